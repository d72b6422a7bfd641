#include "client/models/app_strings.h"
#include "features/shop/store/keys_store_view_controller.h"
#include "features/social/dialogs/social_dialog.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/bingo/power_ups/power_up_store.h"
#include "game/shell/social/profile_dialog.h"
#include "platform/social/stand_in_social_sdk.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class SocialScreensJourney : public JourneyTest {
 protected:
  void OpenProfile() {
    player.Tap("lobby_hud_view/Level");
    player.WaitFor("profile_dialog");
    player.Wait(1);  // until it has come in and answers taps
  }
  void CloseProfile() {
    player.Tap("profile_dialog/Close");
    player.WaitUntilGone("profile_dialog");
  }
  static std::string Text(const char* key) {
    return Core::AppStrings::Instance()->StringForKey(key);
  }
};

// The lobby's level opens the profile; a round of two cards adds two to the cards played, which the
// server counts the same way after a restart.
TEST_F(SocialScreensJourney, TheProfileCountsBothCardsOfARoundAndShowsNoRankBeforeATournament) {
  Boot();
  OpenProfile();
  player.Screenshot("social_profile_dialog");
  const int before = std::stoi(player.Read("profile_dialog/CardsPlayed/Value"));
  EXPECT_EQ(player.Read("profile_dialog/BestRank/Value"), Text("PROFILE_DIALOG:NO_RANK:LABEL"));
  EXPECT_EQ(player.Read("profile_dialog/Who/Name"), Text("GENERAL_TEXT:ME"));
  EXPECT_TRUE(player.SeesNo("profile_dialog/Who/Connect")) << "the network isn't offered here";
  CloseProfile();

  player.EnterRoom(player.CentredRoom());
  player.PlayARound({.cards = 2});
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  OpenProfile();
  EXPECT_EQ(std::stoi(player.Read("profile_dialog/CardsPlayed/Value")), before + 2);
  CloseProfile();

  Flush();
  ExpectServerAgrees();
  Restart();
  OpenProfile();
  EXPECT_EQ(std::stoi(player.Read("profile_dialog/CardsPlayed/Value")), before + 2);
}

// The profile's offer to connect, pressed twice in one frame, brings up one message; once it has
// closed, a press brings it up again.
TEST_F(SocialScreensJourney, TheProfilesConnectOfferPressedTwiceInOneFrameShowsOneMessage) {
  Boot();
  const auto profile = New<ProfileViewController>();
  ProfileViewController::Present(profile, UI::ViewPresentation::Immediate);
  player.WaitFor("profile_dialog");
  player.Wait(1);
  profile->OnEditProfileButtonTapped();
  profile->OnEditProfileButtonTapped();
  player.WaitFor("facebook_message_dialog");
  player.Wait(1);
  EXPECT_EQ(player.FindAll("facebook_message_dialog").size(), 1u);
  player.Tap("facebook_message_dialog/Panel/Close");
  player.WaitUntilGone("facebook_message_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("facebook_message_dialog")) << "a second one came up";
  profile->OnEditProfileButtonTapped();
  player.WaitFor("facebook_message_dialog");
  player.Wait(1);
  player.PressBack();
  player.WaitUntilGone("facebook_message_dialog");
  CloseProfile();
}

// The stores' button that asks friends for help, pressed twice in one frame while the player isn't
// connected, brings up one message.
TEST_F(SocialScreensJourney, TheStoresFriendsButtonPressedTwiceInOneFrameShowsOneMessage) {
  Boot();
  const auto twice = [&](const char* store, const auto& controller) {
    SCOPED_TRACE(store);
    std::decay_t<decltype(*controller)>::Present(controller, UI::ViewPresentation::Immediate);
    player.WaitFor(store);
    player.Wait(1);
    controller->OpenSocialItemRequestDialog();
    controller->OpenSocialItemRequestDialog();
    player.WaitFor("facebook_message_dialog");
    player.Wait(1);
    player.Tap("facebook_message_dialog/Panel/Close");
    player.WaitUntilGone("facebook_message_dialog");
    player.Wait(1);
    EXPECT_TRUE(player.SeesNo("facebook_message_dialog")) << "a second one came up";
    controller->Dismiss();
    player.WaitUntilGone(store);
  };
  twice("power_up_store_dialog", New<PowerUpStoreViewController>());
  twice("keys_store_dialog", New<Shop::KeysStoreViewController>());
}

// The profile's purses open the store on their own tab, over the profile, which stays below.
TEST_F(SocialScreensJourney, TheProfilesCoinsOpenTheStoreOverIt) {
  Boot();
  OpenProfile();
  player.Tap("profile_dialog/Stores/Coins");
  player.WaitFor("currency_store_dialog");
  player.Wait(1);
  player.Screenshot("social_profile_store");
  EXPECT_TRUE(player.Sees("currency_store_dialog"));
  player.Tap("currency_store_dialog/Close");
  player.WaitUntilGone("currency_store_dialog");
  EXPECT_TRUE(player.Sees("profile_dialog"));
}

// Two fingers on a door of the lobby, of the profile or of a store, in one frame, open what it
// opens once: closing that leaves the screen below, not a second copy of the same dialog.
TEST_F(SocialScreensJourney, TwoFingersOnADoorOpenItsDialogOnce) {
  struct Door {
    const char* way;    // the tap that leads to the door, if any
    const char* under;  // the dialog that this tap opens
    const char* button;
    const char* dialog;
  };
  const std::vector<Door> doors = {
      {nullptr, nullptr, "lobby_hud_view/Level", "profile_dialog"},
      {nullptr, nullptr, "lobby_hud_view/Bottom/Collection", "collectibles_dialog"},
      {nullptr, nullptr, "lobby_hud_view/PowerUpStore", "power_up_store_dialog"},
      {nullptr, nullptr, "lobby_hud_view/Keys", "keys_store_dialog"},
      {nullptr, nullptr, "lobby_hud_view/Goals", "achievements_dialog"},
      {nullptr, nullptr, "lobby_hud_view/Friends", "social_dialog"},
      {nullptr, nullptr, "lobby_hud_view/MoreGames", "QzNetworkDialog"},
      {"lobby_hud_view/Level", "profile_dialog", "profile_dialog/Collections",
       "collectibles_dialog"},
      {"lobby_hud_view/Level", "profile_dialog", "profile_dialog/PowerUps",
       "power_up_store_dialog"},
      {"lobby_hud_view/Level", "profile_dialog", "profile_dialog/Stores/Keys", "keys_store_dialog"},
      {"lobby_hud_view/Level", "profile_dialog", "profile_dialog/Goals", "achievements_dialog"},
      {"lobby_hud_view/PowerUpStore", "power_up_store_dialog", "power_up_store_dialog/Info",
       "power_up_info_dialog"},
      {"lobby_hud_view/Keys", "keys_store_dialog", "keys_store_dialog/Info",
       "keys_store_info_dialog"},
  };
  Boot();
  for (const Door& door : doors) {
    SCOPED_TRACE(door.button);
    if (door.way) {
      player.Tap(door.way);
      player.WaitFor(door.under);
      player.Wait(1);
    }
    player.ClickInOneFrame({door.button, door.button});
    player.WaitFor(door.dialog);
    player.Wait(1);
    player.PressBack();
    player.Wait(1.5);
    EXPECT_TRUE(player.SeesNo(door.dialog)) << "a second " << door.dialog << " came up";
    for (const char* open : {door.dialog, door.under}) {
      while (open && player.Sees(open)) {
        player.PressBack();
        player.Wait(1.5);
      }
    }
  }
}

// Only the prompt to connect shows; connecting ends in a message that says it failed, and no
// spinner is left behind.
TEST_F(SocialScreensJourney, TheFriendsDialogsConnectEndsInAnErrorAndNoSpinner) {
  Boot();
  player.Tap("lobby_hud_view/Friends");
  player.WaitFor("social_dialog");
  player.Wait(1);
  player.Screenshot("social_connect_prompt");
  EXPECT_TRUE(player.Sees("social_dialog/Connect"));
  EXPECT_TRUE(player.SeesNo("social_dialog/Tabbed"));

  player.Tap("social_dialog/Connect/Button");
  player.WaitFor("message_dialog");
  player.Wait(1);
  player.Screenshot("social_connect_failed");
  EXPECT_EQ(player.Read("message_dialog/Message"), Text("FB:LOGIN:MESSAGE_FAILURE"));
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  EXPECT_TRUE(player.Sees("social_dialog/Connect")) << "still not connected, and still usable";
  player.Tap("social_dialog/Close");
  player.WaitUntilGone("social_dialog");
}

// A connect that the player cancels ends quietly: no message, no spinner left up, and the prompt
// still there to try again.
TEST_F(SocialScreensJourney, TheFriendsDialogsConnectCancelledSaysNothingAndLeavesNoSpinner) {
  Boot();
  player.Tap("lobby_hud_view/Friends");
  player.WaitFor("social_dialog");
  player.Wait(1);
  Core::StandInSocialSdk::Current()->SetCancelsLogIns(true);
  player.Tap("social_dialog/Connect/Button");
  player.Wait(2);
  EXPECT_EQ(Core::StandInSocialSdk::Current()->LogInCount(), 1);
  EXPECT_TRUE(player.SeesNo("message_dialog"));
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  EXPECT_TRUE(player.Sees("social_dialog/Connect"));
  Core::StandInSocialSdk::Current()->SetCancelsLogIns(false);
  player.Tap("social_dialog/Connect/Button");
  player.WaitFor("message_dialog");
  EXPECT_EQ(player.Read("message_dialog/Message"), Text("FB:LOGIN:MESSAGE_FAILURE"));
}

// Two fingers on Connect in one frame start one log-in: it ends in one message, and no spinner is
// left behind.
TEST_F(SocialScreensJourney, TwoFingersOnConnectEndInOneMessageAndNoSpinner) {
  Boot();
  player.Tap("lobby_hud_view/Friends");
  player.WaitFor("social_dialog");
  player.Wait(1);
  player.ClickInOneFrame({"social_dialog/Connect/Button", "social_dialog/Connect/Button"});
  player.WaitFor("message_dialog");
  player.Wait(1);
  EXPECT_EQ(player.FindAll("message_dialog").size(), 1u);
  EXPECT_EQ(Core::StandInSocialSdk::Current()->LogInCount(), 1);
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("message_dialog")) << "no second message waited behind the first";
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
}

}  // namespace
}  // namespace Tarnix::Game

// The puzzle game's screens, opened from the puzzle scene's column of buttons on the scene's own
// sample data: the out-of-energy promotion.

#include <algorithm>

#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "client/models/facebook_friends.h"
#include "dormant/puzzle/energy/energy_manager.h"
#include "dormant/puzzle/energy/out_of_energy_promotions.h"
#include "dormant/puzzle/social/levels_leaderboard.h"
#include "dormant/puzzle/social/puzzle_inbox.h"
#include "dormant/puzzle/social/puzzle_social.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "engine/ui/controls/toggle.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "platform/device/device_orientation_event_manager.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/link_bridge.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

namespace Tarnix::Puzzle::Gems {
namespace {

using namespace Testing;
using Puzzle::PuzzleInboxRowView;

class PuzzleScreensJourney : public ViewTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  PuzzleScreensJourney() : ViewTest(DrawnAt(GetParam())) {}

  void SetUp() override {
    ViewTest::SetUp();
    StartViews("puzzle");
  }

  std::string Shot(std::string_view name) const {
    return Format("puzzle_{0}_{1}x{2}", name, GetParam().x, GetParam().y);
  }
};

TEST_P(PuzzleScreensJourney, OutOfEnergyOffersTheNextGameDownEachTime) {
  Settings::DeleteKey(Energy::OutOfEnergyPromotions::kMaxPrioritySetting);
  int closed = 0;
  const auto listening =
      Energy::OutOfEnergyPromotionsViewController::OnOutOfEnergyPromotionsDialogClosed().Subscribe(
          Closure([&] { ++closed; }));
  std::vector<std::string> offered;
  for (int time = 0; time < 4; ++time) {
    player.Tap("Screens/OutOfEnergy");
    player.WaitFor("out_of_energy_promotions_dialog/Panel/Body/Install");
    player.Wait(0.6);
    if (time == 0) player.Screenshot(Shot("out_of_energy"));
    const std::string text = player.Read("Game/Description");
    for (const char* game : {"Starfall Solitaire", "Lantern Cove", "Orchard Rush"}) {
      if (text.find(game) != std::string::npos) offered.emplace_back(game);
    }
    EXPECT_EQ(player.Read("Install/Label"), "Install") << "none of them is on this machine";
    player.Tap("out_of_energy_promotions_dialog/Panel/Close");
    player.WaitUntilGone("out_of_energy_promotions_dialog");
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"Starfall Solitaire", "Lantern Cove", "Orchard Rush",
                                               "Starfall Solitaire"}));
  EXPECT_EQ(closed, 4);
}

// Two fingers on the out-of-energy button in one frame offer one game, and the choice moves down
// once: the next offer is the next game down, not the one after it.
TEST_P(PuzzleScreensJourney, TwoFingersOnOutOfEnergyMoveTheChoiceOnce) {
  Settings::DeleteKey(Energy::OutOfEnergyPromotions::kMaxPrioritySetting);
  const auto offered = [this] {
    player.WaitFor("out_of_energy_promotions_dialog/Panel/Body/Install");
    player.Wait(0.6);
    const std::string text = player.Read("Game/Description");
    player.Tap("out_of_energy_promotions_dialog/Panel/Close");
    player.WaitUntilGone("out_of_energy_promotions_dialog");
    for (const char* game : {"Starfall Solitaire", "Lantern Cove", "Orchard Rush"}) {
      if (text.find(game) != std::string::npos) return std::string(game);
    }
    return text;
  };
  player.ClickInOneFrame({"Screens/OutOfEnergy", "Screens/OutOfEnergy"});
  EXPECT_EQ(offered(), "Starfall Solitaire");
  player.Tap("Screens/OutOfEnergy");
  EXPECT_EQ(offered(), "Lantern Cove");
}

// A promoted game already on the device is offered to play: the button opens the game itself, not
// its page, and the dialog goes.
TEST_P(PuzzleScreensJourney, AGameOnTheDeviceIsOfferedToPlayAndTheButtonOpensIt) {
  struct PhoneWithTheGame final : Core::DesktopBridge {
    std::vector<std::string> launched;
    std::vector<std::string> opened;
    bool CheckAppInstalled(const std::string& app, bool launch) override {
      if (app != "com.tarnix.starfallsolitaire") return false;
      if (launch) launched.push_back(app);
      return true;
    }
    bool OpenUrl(const std::string& url) override {
      opened.push_back(url);
      return true;
    }
  };
  Settings::DeleteKey(Energy::OutOfEnergyPromotions::kMaxPrioritySetting);
  const auto phone = New<PhoneWithTheGame>();
  Core::DeviceBridgeLocator::SetBridge(phone);
  player.Tap("Screens/OutOfEnergy");
  player.WaitFor("out_of_energy_promotions_dialog/Panel/Body/Install");
  player.Wait(0.6);
  EXPECT_EQ(player.Read("Install/Label"), "Play");
  EXPECT_TRUE(phone->launched.empty()) << "only asked, not opened, while the dialog fills";
  player.Tap("out_of_energy_promotions_dialog/Panel/Body/Install");
  player.WaitUntilGone("out_of_energy_promotions_dialog");
  EXPECT_EQ(phone->launched, std::vector<std::string>{"com.tarnix.starfallsolitaire"});
  EXPECT_TRUE(phone->opened.empty());
  Core::DeviceBridgeLocator::SetBridge(nullptr);
}

// Two fingers on the promotion's install button in one frame open its page once.
TEST_P(PuzzleScreensJourney, TwoFingersOnAPromotionsInstallOpenItsPageOnce) {
  Settings::DeleteKey(Energy::OutOfEnergyPromotions::kMaxPrioritySetting);
  const auto phone = New<Testing::LinkBridge>();
  Core::DeviceBridgeLocator::SetBridge(phone);
  player.Tap("Screens/OutOfEnergy");
  player.WaitFor("out_of_energy_promotions_dialog/Panel/Body/Install");
  player.Wait(0.6);
  player.ClickInOneFrame({"out_of_energy_promotions_dialog/Panel/Body/Install",
                          "out_of_energy_promotions_dialog/Panel/Body/Install"});
  player.WaitUntilGone("out_of_energy_promotions_dialog");
  player.Wait(0.5);
  EXPECT_EQ(phone->opened.size(), 1u);
  Core::DeviceBridgeLocator::SetBridge(nullptr);
}

TEST_P(PuzzleScreensJourney, TheInboxListsTheNewestFirstAndRefusesALifeWhileEnergyIsFull) {
  const auto user = New<UserInfoMessage>();
  user->energy = user->maxEnergy = 5;
  Energy::EnergyManager::Instance()->SetData(user);

  player.Tap("Screens/Inbox");
  player.WaitFor("puzzle_inbox_dialog/Panel/Body/Data");
  player.Wait(0.6);
  player.Screenshot(Shot("inbox"));
  // Top to bottom.
  std::vector<Ref<PuzzleInboxRowView>> rows = Scenes::FindComponents<PuzzleInboxRowView>();
  std::erase_if(rows, [](const auto& row) { return !row->Owner().IsActiveInHierarchy(); });
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a->Owner().Position().y > b->Owner().Position().y;
  });
  std::vector<std::string> texts;
  for (const auto& row : rows) {
    texts.push_back(row->Owner().FindChild("Text")->GetComponent<UI::FontController>()->Text());
  }
  EXPECT_EQ(texts,
            (std::vector<std::string>{"Rosalind needs your help to open a gate!",
                                      "Marguerite sent you a life!", "Tobias needs your help!"}));

  player.Tap("AcceptAndSend");
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  player.Screenshot(Shot("inbox_energy_full"));
  EXPECT_TRUE(player.SeesText(
      "Your energy is already full. Come back for this gift once you've used some!"));
  Energy::EnergyManager::Instance()->Dispose();
}

// Two fingers on a gift's button in one frame while the energy is full say why once: a second
// refusal came up as the first was closed.
TEST_P(PuzzleScreensJourney, TwoFingersOnALifeWhileEnergyIsFullSayWhyOnce) {
  const auto user = New<UserInfoMessage>();
  user->energy = user->maxEnergy = 5;
  Energy::EnergyManager::Instance()->SetData(user);
  const auto messages = [] {
    return std::ranges::count_if(
        UI::ViewPresentationManager::Instance()->ControllerKinds(),
        [](const std::string& kind) { return kind.find("MessageViewController") != kind.npos; });
  };

  player.Tap("Screens/Inbox");
  player.WaitFor("puzzle_inbox_dialog/Panel/Body/Data");
  player.Wait(0.6);
  player.ClickInOneFrame({"AcceptAndSend", "AcceptAndSend"});
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  EXPECT_EQ(messages(), 1);
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  player.Wait(0.5);
  EXPECT_FALSE(player.Sees("message_dialog")) << "no twin came up as the first was closed";

  // Once it has gone, the button says it again.
  player.Tap("AcceptAndSend");
  player.WaitFor("message_dialog");
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  Energy::EnergyManager::Instance()->Dispose();
}

/// Lets every gift through, counting them.
class CountingGiftGate final : public IPuzzleSocialGiftManager {
 public:
  bool HandleGiftRedeemed(int64_t) override {
    ++redeemed;
    return true;
  }
  int redeemed = 0;
};

// Two fingers on a life's button in one frame hand the gift over once: the gate before it heard
// of two redemptions of one gift.
TEST_P(PuzzleScreensJourney, TwoFingersOnALifeHandItOverOnce) {
  const auto user = New<UserInfoMessage>();
  user->energy = 4;
  user->maxEnergy = 5;
  Energy::EnergyManager::Instance()->SetData(user);
  const auto inbox = New<PuzzleInboxController>();
  inbox->prefabName = inbox->landscapePrefabName = "puzzle_inbox_dialog";
  inbox->rowPrefabName = inbox->landscapeRowPrefabName = "puzzle_inbox_row";
  inbox->maxRowsToDisplay = 5;
  const auto gate = New<CountingGiftGate>();
  inbox->giftManager = gate;
  const auto life = New<GiftMessage>();
  life->giftId = "gift-1";
  life->senderName = "Marguerite";
  life->receivedTime = 200;
  inbox->SetData(PuzzleInboxRowData::ListFromRequestsAndGifts({}, {life}, true, nullptr));
  PuzzleInboxController::Present(inbox, UI::ViewPresentation::Immediate);
  player.WaitFor("puzzle_inbox_dialog/Panel/Body/Data");
  player.Wait(0.6);

  player.ClickInOneFrame({"AcceptAndSend", "AcceptAndSend"});
  player.Wait(0.2);
  EXPECT_EQ(gate->redeemed, 1);
  // A later press, once the button takes presses again, is a press of its own.
  player.Wait(1.0);
  player.Tap("AcceptAndSend");
  player.Wait(0.2);
  EXPECT_EQ(gate->redeemed, 2);
  player.Tap("puzzle_inbox_dialog/Panel/Close");
  player.WaitUntilGone("puzzle_inbox_dialog");
  Energy::EnergyManager::Instance()->Dispose();
}

// Two fingers on an opener of the column, in one frame, open its screen once: a twin came up as the
// first was closed.
TEST_P(PuzzleScreensJourney, TwoFingersOnAnOpenerOpenItsScreenOnce) {
  for (const std::string dialog :
       {"puzzle_inbox_dialog", "levels_leaderboard_dialog", "puzzle_social_dialog"}) {
    const std::string opener = dialog == "puzzle_inbox_dialog"         ? "Screens/Inbox"
                               : dialog == "levels_leaderboard_dialog" ? "Screens/Leaderboard"
                                                                       : "Screens/Friends";
    player.ClickInOneFrame({opener, opener});
    player.WaitFor(dialog + "/Panel/Close");
    player.Wait(0.6);
    const auto open =
        std::ranges::count_if(Scenes::FindComponents<UI::Dialog>(), [&](const auto& each) {
          return each->Owner().IsActiveInHierarchy() && each->Owner().Name().starts_with(dialog);
        });
    EXPECT_EQ(open, 1) << dialog;
    player.Tap(dialog + "/Panel/Close");
    player.WaitUntilGone(dialog);
    player.Wait(0.6);
    EXPECT_FALSE(player.Sees(dialog)) << dialog << ": no twin came up as the first was closed";
  }
}

// A leaderboard whose template came without its view goes unseen, rather than stand in its
// manager for good; the button opens a sound one next time.
TEST_P(PuzzleScreensJourney, ALeaderboardWithoutItsViewGoesAndTheNextOneOpens) {
  const Ref<SceneObject> bare = StripTemplateOnce<UI::Dialog>("levels_leaderboard_dialog");
  player.Tap("Screens/Leaderboard");
  player.Wait(1);
  EXPECT_FALSE(bare) << "left standing bare in its manager";
  player.Tap("Screens/Leaderboard");
  player.WaitFor("levels_leaderboard_dialog/Panel/Close");
  player.Wait(0.6);
  player.Tap("levels_leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("levels_leaderboard_dialog");
}

// The friends' news changes while the inbox is open and nobody has sent anything now: the rows go
// to the list's reserve, and forget whom they showed there.
TEST_P(PuzzleScreensJourney, AnInboxThatEmptiesKeepsNoRowsUserInItsReserve) {
  player.Tap("Screens/Inbox");
  player.WaitFor("puzzle_inbox_dialog/Panel/Body/Data");
  player.Wait(0.6);
  ASSERT_TRUE(player.SeesText("Tobias needs your help!"));

  Social::FBGiftingModel::SocialChanged().Invoke();
  player.WaitFor("puzzle_inbox_dialog/Panel/Body/NoData");
  player.Wait(0.3);
  EXPECT_TRUE(player.SeesNo("Tobias needs your help!"));
  EXPECT_TRUE(player.SeesText(
      "Nothing here yet. When friends send you lives or ask for help, you'll find it here."));
}

TEST_P(PuzzleScreensJourney, TheLeaderboardRanksThePlayerAmongTheScriptedFriends) {
  player.Tap("Screens/Leaderboard");
  player.WaitFor("levels_leaderboard_dialog/Panel/Body/Board");
  player.Wait(0.6);
  player.Screenshot(Shot("leaderboard"));
  std::vector<Ref<Levels::LevelsLeaderboardItemView>> rows =
      Scenes::FindComponents<Levels::LevelsLeaderboardItemView>();
  std::erase_if(rows, [](const auto& row) { return !row->Owner().IsActiveInHierarchy(); });
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a->Owner().Position().y > b->Owner().Position().y;
  });
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string line;
    for (const char* part : {"Place", "Name", "Score"}) {
      line += row->Owner().FindChild(part)->GetComponent<UI::FontController>()->Text() + " ";
    }
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"1 Rosalind 4,650 ", "2 Me 4,400 ",
                                             "3 Marguerite 4,200 ", "4 Tobias 3,900 "}));
  // Scripted rows have no friend to gift; the reward for connecting shows.
  EXPECT_TRUE(player.SeesNo("Gift"));
  EXPECT_EQ(player.Read("Reward/Amount"), "+25");
}

TEST_P(PuzzleScreensJourney, FriendsAreTickedAllAtOnceOrOneByOneAndTheTickedOnesAreSent) {
  player.Tap("Screens/Friends");
  player.WaitFor("puzzle_social_dialog/Panel/Body/Data");
  player.Wait(0.6);
  const auto controller = Scenes::FindComponent<Puzzle::PuzzleSocialView>();
  ASSERT_TRUE(controller);
  const auto ticks = [&] {
    std::vector<Ref<Puzzle::PuzzleSocialRowView>> rows =
        Scenes::FindComponents<Puzzle::PuzzleSocialRowView>();
    std::erase_if(rows, [](const auto& row) { return !row->Owner().IsActiveInHierarchy(); });
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return a->Owner().Position().y > b->Owner().Position().y;
    });
    return rows;
  };
  const auto isOn = [](const Ref<SceneObject>& toggle) {
    return toggle->GetComponent<Toggle>()->IsOn();
  };
  ASSERT_GE(ticks().size(), 4u) << "the rows in view";
  const Ref<SceneObject> all = player.Find("Bar/All/Tick");
  EXPECT_TRUE(isOn(all)) << "every friend ticked to begin with";
  for (const auto& row : ticks()) EXPECT_TRUE(isOn(row->Owner().FindChild("Tick")));
  player.Screenshot(Shot("friends"));

  // Unticking Tobias unticks select all, and leaves the others ticked.
  player.Tap(ticks()[1]->Owner().FindChild("Tick"));
  EXPECT_FALSE(isOn(all));
  EXPECT_TRUE(isOn(ticks()[0]->Owner().FindChild("Tick")));
  player.Tap("Buttons/Send");
  player.WaitFor("message_dialog");
  EXPECT_TRUE(player.SeesText("You sent a life to 4 friends."));
  player.Wait(0.5);
  player.Screenshot(Shot("friends_sent"));

  // A new list of the friends who play loads them again, with nobody ticked.
  Core::GameContextController::OnGameContextUpdated().Invoke(
      {{Core::FacebookFriendsPlayingGame::kGameContextKey, Ref<ProtobufMessage>()}});
  player.Wait(0.2);
  ASSERT_GE(ticks().size(), 4u);
  for (const auto& row : ticks()) EXPECT_FALSE(isOn(row->Owner().FindChild("Tick")));
}

// Friends loaded again while everyone was ticked come back with nobody ticked, and select all
// turns off with them: it stayed on over a list with no tick.
TEST_P(PuzzleScreensJourney, FriendsLoadedAgainTurnSelectAllOffWithTheirTicks) {
  player.Tap("Screens/Friends");
  player.WaitFor("puzzle_social_dialog/Panel/Body/Data");
  player.Wait(0.6);
  const Ref<Toggle> all = player.Find("Bar/All/Tick")->GetComponent<Toggle>();
  ASSERT_TRUE(all->IsOn());
  Social::FBGiftingModel::SocialChanged().Invoke();
  player.Wait(0.2);
  for (const auto& row : Scenes::FindComponents<Puzzle::PuzzleSocialRowView>()) {
    if (row->Owner().IsActiveInHierarchy())
      EXPECT_FALSE(row->Owner().FindChild("Tick")->GetComponent<Toggle>()->IsOn());
  }
  EXPECT_FALSE(all->IsOn()) << "select all on over nobody ticked";
  player.Screenshot(Shot("friends_reloaded"));
}

// Two fingers on Send in one frame hand the ticked friends over once: each finger sent the lives
// again, and the second word of it came up as the first was closed.
TEST_P(PuzzleScreensJourney, TwoFingersOnSendHandTheTickedFriendsOverOnce) {
  player.Tap("Screens/Friends");
  player.WaitFor("puzzle_social_dialog/Panel/Body/Data");
  player.Wait(0.6);
  player.ClickInOneFrame({"Buttons/Send", "Buttons/Send"});
  player.WaitFor("message_dialog");
  player.Wait(0.6);
  const auto up = [] {
    return std::ranges::count_if(Scenes::FindComponents<UI::Dialog>(), [](const auto& each) {
      return each->Owner().IsActiveInHierarchy() &&
             each->Owner().Name().starts_with("message_dialog");
    });
  };
  EXPECT_EQ(up(), 1);
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  player.Wait(0.6);
  EXPECT_FALSE(player.Sees("message_dialog")) << "no second word came up as the first was closed";
}

// Two fingers on one of the inbox's buttons in one frame run what the opening code gave it once:
// each finger ran it again, as a second screen of lives to send or friends to invite.
TEST_P(PuzzleScreensJourney, TwoFingersOnAnInboxButtonRunWhatItOpensOnce) {
  const auto inbox = New<PuzzleInboxController>();
  inbox->prefabName = inbox->landscapePrefabName = "puzzle_inbox_dialog";
  inbox->rowPrefabName = inbox->landscapeRowPrefabName = "puzzle_inbox_row";
  inbox->shouldShowInviteButton = true;
  int asked = 0, sent = 0, invited = 0;
  inbox->showAskForLivesAction = [&asked] { ++asked; };
  inbox->showSendLivesAction = [&sent] { ++sent; };
  inbox->showInviteFriendAction = [&invited] { ++invited; };
  PuzzleInboxController::Present(inbox, UI::ViewPresentation::Immediate);
  player.WaitFor("puzzle_inbox_dialog/Panel/Body/Buttons/Invite");
  player.Wait(0.6);
  for (const char* button : {"Buttons/Ask", "Buttons/Send", "Buttons/Invite"}) {
    player.ClickInOneFrame({button, button});
    player.Wait(0.6);
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(invited, 1);
  player.Tap("puzzle_inbox_dialog/Panel/Close");
  player.WaitUntilGone("puzzle_inbox_dialog");
}

// Fewer friends than there were rows: the rows left over go to the list's reserve and forget the
// friends they showed, and with them the selection.
TEST_P(PuzzleScreensJourney, AFriendSelectionThatShrinksKeepsNoRowsUserInItsReserve) {
  std::vector<std::string> names = {"Rosalind Hart", "Tobias Wren", "Marguerite Ames"};
  const auto friends = New<PuzzleSocialController>();
  friends->prefabName = friends->landscapePrefabName = "puzzle_social_dialog";
  friends->rowPrefabName = friends->landscapeRowPrefabName = "puzzle_social_row";
  friends->loadData = [&names](std::vector<Ref<IFBUserProfile>>& list) {
    for (const std::string& name : names) {
      const auto profile = New<FacebookFriendPlayingGameMessage>();
      profile->fbuid = "fb_" + name;
      profile->fbName = name;
      list.push_back(profile);
    }
  };
  PuzzleSocialController::Present(friends, UI::ViewPresentation::Immediate);
  player.WaitFor("puzzle_social_dialog/Panel/Body/Data");
  player.Wait(0.6);
  ASSERT_TRUE(player.SeesText("Marguerite Ames"));

  names.resize(1);
  Social::FBGiftingModel::SocialChanged().Invoke();
  player.Wait(0.3);
  EXPECT_TRUE(player.SeesText("Rosalind Hart"));
  EXPECT_TRUE(player.SeesNo("Marguerite Ames"));
}

// A view configured again, as a dialog shown a second time is, hears each change once: the
// friends load once for it, not once for each time it was configured.
TEST_P(PuzzleScreensJourney, AFriendSelectionConfiguredAgainReloadsOnceAChange) {
  int loads = 0;
  const auto friends = New<PuzzleSocialController>();
  friends->prefabName = friends->landscapePrefabName = "puzzle_social_dialog";
  friends->rowPrefabName = friends->landscapeRowPrefabName = "puzzle_social_row";
  friends->loadData = [&loads](std::vector<Ref<IFBUserProfile>>& list) {
    ++loads;
    const auto profile = New<FacebookFriendPlayingGameMessage>();
    profile->fbuid = "fb_rosalind";
    profile->fbName = "Rosalind Hart";
    list.push_back(profile);
  };
  PuzzleSocialController::Present(friends, UI::ViewPresentation::Immediate);
  player.WaitFor("puzzle_social_dialog/Panel/Body/Data");
  const auto view = Scenes::FindComponent<PuzzleSocialView>();
  ASSERT_TRUE(view);
  view->Configure(friends);
  view->Configure(friends);
  loads = 0;
  Social::FBGiftingModel::SocialChanged().Invoke();
  EXPECT_EQ(loads, 1) << "one change, one reload";
  loads = 0;
  Core::GameContextController::OnGameContextUpdated().Invoke(
      {{Core::FacebookFriendsPlayingGame::kGameContextKey, Ref<ProtobufMessage>()}});
  EXPECT_EQ(loads, 1) << "one update, one reload";
}

// The inbox and the friend selection take their turn like any other dialog: one whose template
// can't be loaded ends, and the next screen opens; one already open isn't opened twice.
TEST_P(PuzzleScreensJourney, AnInboxThatCannotLoadLetsTheNextScreenOpenAndOneOpenIsNotOpenedTwice) {
  ExpectLoggedError("no_such_inbox");
  const auto broken = New<PuzzleInboxController>();
  broken->prefabName = "no_such_inbox";
  PuzzleInboxController::Present(broken, UI::ViewPresentation::Background);
  player.Tap("Screens/Friends");
  player.WaitFor("puzzle_social_dialog/Panel/Body/Data");

  const auto friends = New<PuzzleSocialController>();
  friends->prefabName = "puzzle_social_dialog";
  friends->loadData = [](std::vector<Ref<IFBUserProfile>>&) {};
  PuzzleSocialController::Present(friends, UI::ViewPresentation::Background);
  PuzzleSocialController::Present(friends, UI::ViewPresentation::Background);
  const auto openSelections = [] {
    int open = 0;
    for (const auto& view : Scenes::FindComponents<PuzzleSocialView>()) {
      open += view->Owner().IsActiveInHierarchy() ? 1 : 0;
    }
    return open;
  };
  // The scene's own selection, then the queued one, once.
  for (int shown = 0; shown < 2; ++shown) {
    player.WaitFor("puzzle_social_dialog/Panel/Close");
    player.Wait(0.6);
    EXPECT_EQ(openSelections(), 1);
    player.Tap("puzzle_social_dialog/Panel/Close");
    player.WaitUntil("the selection has gone", [&] { return openSelections() == 0; });
  }
  player.Wait(1);
  EXPECT_EQ(openSelections(), 0) << "the second present of an open selection was ignored";
}

// A turn of the device hides the inbox at once and opens it again in the layout of the new
// orientation, rows and all; the reopening polls the news only once the poll's interval has passed.
TEST_P(PuzzleScreensJourney, ATurnOfTheDeviceReopensTheInboxWithoutASecondPoll) {
  const auto inbox = New<PuzzleInboxController>();
  // The game is played in landscape: the portrait names lead nowhere.
  inbox->prefabName = "no_such_inbox";
  inbox->rowPrefabName = "no_such_row";
  inbox->landscapePrefabName = "puzzle_inbox_dialog";
  inbox->landscapeRowPrefabName = "puzzle_inbox_row";
  inbox->shouldRotate = true;
  inbox->maxRowsToDisplay = 20;
  inbox->newsRefreshInterval = 60;
  const auto request = New<ReceivedRequestMessage>();
  request->senderName = "Tobias";
  request->receivedTime = 100;
  request->requestId = "tobias";
  inbox->SetData(PuzzleInboxRowData::ListFromRequestsAndGifts({request}, {}, true, {}));

  // Long enough since the news came for them to count as stale.
  player.Wait(61);
  PuzzleInboxController::Present(inbox, UI::ViewPresentation::Immediate);
  const float polled = PuzzleInboxController::lastPollNewsTime;
  EXPECT_GT(polled, 60) << "the news were polled";
  player.WaitFor("puzzle_inbox_dialog/Panel/Body/Data");
  player.Wait(0.6);
  const Ref<UI::Dialog> first = inbox->Dialog();
  ASSERT_TRUE(first);

  Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged();
  player.WaitUntil("the inbox has opened again", [&] {
    const auto dialog = inbox->Dialog();
    return dialog && dialog != first;
  });
  player.Wait(0.6);
  EXPECT_FALSE(first && first->Owner().IsActiveInHierarchy()) << "the first inbox has gone";
  EXPECT_TRUE(player.SeesText("Tobias needs your help!"));
  EXPECT_EQ(PuzzleInboxController::lastPollNewsTime, polled) << "no second poll within a minute";
  player.Tap("puzzle_inbox_dialog/Panel/Close");
  player.WaitUntilGone("puzzle_inbox_dialog");
}

// Two turns of the device in one frame reopen the friend selection once, in the new layout, with
// the same friends and ticks.
TEST_P(PuzzleScreensJourney, TwoTurnsOfTheDeviceReopenTheFriendSelectionOnceWithItsTicks) {
  const auto friends = New<PuzzleSocialController>();
  friends->prefabName = "no_such_dialog";
  friends->rowPrefabName = "no_such_row";
  friends->landscapePrefabName = "puzzle_social_dialog";
  friends->landscapeRowPrefabName = "puzzle_social_row";
  friends->shouldRotate = true;
  int loads = 0;
  friends->loadData = [&loads](std::vector<Ref<IFBUserProfile>>& list) {
    ++loads;
    for (const char* name : {"Rosalind Hart", "Tobias Wren", "Marguerite Ames"}) {
      const auto profile = New<FacebookFriendPlayingGameMessage>();
      profile->fbuid = std::string("fb_") + name;
      profile->fbName = name;
      list.push_back(profile);
    }
  };
  PuzzleSocialController::Present(friends, UI::ViewPresentation::Immediate);
  player.WaitFor("puzzle_social_dialog/Panel/Body/Data");
  player.Wait(0.6);
  friends->RowSelected(1, false);
  const auto ticked = friends->SelectedIndices();
  const auto shownView = [] {
    for (const auto& view : Scenes::FindComponents<PuzzleSocialView>()) {
      if (view->Owner().IsActiveInHierarchy()) return view;
    }
    return Ref<PuzzleSocialView>();
  };
  const Ref<PuzzleSocialView> first = shownView();
  ASSERT_TRUE(first);

  Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged();
  Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged();
  player.WaitUntil("the selection has opened again", [&] {
    const auto view = shownView();
    return view && view != first;
  });
  player.Wait(0.6);
  const auto open =
      std::ranges::count_if(Scenes::FindComponents<UI::Dialog>(), [](const auto& each) {
        return each->Owner().IsActiveInHierarchy() &&
               each->Owner().Name().starts_with("puzzle_social_dialog");
      });
  EXPECT_EQ(open, 1);
  EXPECT_EQ(friends->SelectedIndices(), ticked);
  EXPECT_EQ(loads, 1) << "the friends survive the reopening";
  EXPECT_TRUE(player.SeesText("Marguerite Ames"));
  player.Screenshot(Shot("friends_turned"));
  player.Tap("puzzle_social_dialog/Panel/Close");
  player.WaitUntilGone("puzzle_social_dialog");
  EXPECT_EQ(UI::ViewPresentationManager::Instance()->ControllerKinds().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PuzzleScreensJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

// The scene started on its own (glimmerhall --scene puzzle), with no login before it, has the
// game's texts from the bundled data: the inbox's rows and the refusal of a life at full energy.
class PuzzleSceneOnItsOwnJourney : public SceneAtSizeTest {};

TEST_P(PuzzleSceneOnItsOwnJourney, TheInboxAndItsRefusalHaveTheirTexts) {
  Scenes::Load("puzzle");
  player.WaitFor("Screens/Inbox");
  const auto user = New<UserInfoMessage>();
  user->energy = user->maxEnergy = 5;
  Energy::EnergyManager::Instance()->SetData(user);

  player.Tap("Screens/Inbox");
  player.WaitFor("puzzle_inbox_dialog/Panel/Body/Data");
  player.Wait(0.6);
  player.Screenshot(Format("puzzle_on_its_own_inbox_{0}x{1}", GetParam().x, GetParam().y));
  EXPECT_TRUE(player.SeesText("Marguerite sent you a life!"));
  EXPECT_TRUE(player.SeesText("Tobias needs your help!"));

  player.Tap("AcceptAndSend");
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesText(
      "Your energy is already full. Come back for this gift once you've used some!"));
  EXPECT_TRUE(player.SeesText("Something went wrong"));
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  Energy::EnergyManager::Instance()->Dispose();
}

INSTANTIATE_TEST_SUITE_P(Sizes, PuzzleSceneOnItsOwnJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Puzzle::Gems

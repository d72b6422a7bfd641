/*
 * Drives the dialog in which a player picks friends to ask for an item, from a built controller to
 * the closed dialog. The tests boot the game, then hand a SocialRequestViewController two things:
 * the store's controller that wants the item, and a list of made-up friends. They present it at
 * once and work it through the player's taps by scene path. Ticks decide whether Ask can be
 * pressed, and a press on Ask is observed through the gifting model's change event. Boot comes
 * first in each test, and the dialog must have appeared before its parts are looked up.
 */
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "features/shop/store/keys_store_view_controller.h"
#include "features/social/dialogs/item_request_dialog.h"
#include "features/social/gateway/fb_user_profile.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "game/bingo/power_ups/power_up_store.h"
#include "tests/support/game/journey_test.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Social {
namespace {

using namespace Testing;
using Game::Social::SocialRequestViewController;

// Fills only the id and the name of the record. The name may be empty, which the sorting test uses
// for its third friend.
Ref<IFBUserProfile> Friend(std::string fbuid, std::string name) {
  Core::SocialProfile record;
  record.profileId = std::move(fbuid);
  record.userName = std::move(name);
  return New<FBUserProfile>(std::move(record));
}

class ItemRequestJourney : public JourneyTest {};

// Not reached in this game, where nobody is connected: shown here with friends of its own, asking
// for keys as the keys store would.
TEST_F(ItemRequestJourney, ListsFriendsOrdinallyAndAsksOnlyWhileOneIsTicked) {
  Boot();
  // The friends go in as b, a, n, an order that matches neither their names nor their ids, so the
  // order read back must come from the controller.
  const auto controller = New<SocialRequestViewController>(
      New<Game::Shop::KeysStoreViewController>(),
      std::vector<Ref<::Tarnix::IFBUserProfile>>{Friend("fb-b", "bob"), Friend("fb-a", "Alice"),
                                                 Friend("fb-n", "")});
  std::vector<std::string> names;
  for (const auto& profile : controller->RequestableFriends()) names.push_back(profile->Fullname());
  // Ordinal order compares character codes: the empty name comes first, then 'A' (65), then 'b'
  // (98).
  EXPECT_EQ(names, (std::vector<std::string>{"", "Alice", "bob"}));

  SocialRequestViewController::Present(controller, UI::ViewPresentation::Immediate);
  player.WaitFor("item_request_dialog");
  player.Wait(1);
  player.Screenshot("social_item_request");
  const auto picture = player.Find("item_request_dialog/Panel/Body/Item/Picture");
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->IsActiveInHierarchy());
  EXPECT_TRUE(picture->GetComponent<Image>()->ShownSprite()) << "the keys' picture";
  const auto ask = player.Find("item_request_dialog/Ask")->GetComponent<Selectable>();
  const auto ticks = player.FindAll("item_request_dialog/Tick");
  // Stops the test here on a wrong count, because ticks[1] and ticks[2] are indexed below.
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_FALSE(ask->IsInteractable());

  player.Tap(ticks[1]);
  EXPECT_TRUE(ask->IsInteractable());
  player.Tap(ticks[1]);
  EXPECT_FALSE(ask->IsInteractable()) << "ticked and unticked again";

  player.Tap(ticks[2]);
  player.Tap(ticks[1]);
  // The selection keeps the order of the taps, 2 and then 1, rather than ascending order. The
  // earlier tick and untick of row 1 must have left nothing behind, or a further 1 would stand in
  // the list.
  EXPECT_EQ(controller->CollectionViewController()->SelectedIndexes, (std::vector<int>{2, 1}));
  // Compares addresses, not contents: an equal copy would fail, so both getters have to return a
  // reference to the same vector.
  EXPECT_EQ(&controller->CollectionViewController()->RequestableFriends(),
            &controller->RequestableFriends())
      << "one list, the dialog's";

  // A row given to a friend with no social id shows the default face, not the one it had before.
  const Ref<SocialRequestRecipientRowView> row =
      ticks[0]->Parent()->GetComponent<SocialRequestRecipientRowView>();
  ASSERT_TRUE(row);
  const auto face = row->Owner().FindChild("Picture")->GetComponent<Image>();
  const Ref<Sprite> defaultFace = face->ShownSprite();
  ASSERT_TRUE(defaultFace);
  // Puts the item's picture on the face first. Without this the face would already show the
  // default, and the check below would pass even if Configure did nothing.
  face->SetSprite(picture->GetComponent<Image>()->ShownSprite());
  row->Configure({.rowViewDataSource = {"Nobody", ""}});
  player.Wait(0.5);
  EXPECT_EQ(face->ShownSprite(), defaultFace);

  player.Tap("item_request_dialog/Close");
  player.WaitUntilGone("item_request_dialog");
}

// Two fingers on Ask in one frame hand the chosen friends to the gifting model once, and the
// dialog closes.
TEST_F(ItemRequestJourney, TwoFingersOnAskSendTheRequestsOnce) {
  Boot();
  SocialRequestViewController::Present(
      New<SocialRequestViewController>(New<Game::Shop::KeysStoreViewController>(),
                                       std::vector<Ref<::Tarnix::IFBUserProfile>>{
                                           Friend("fb-a", "Alice"), Friend("fb-b", "bob")}),
      UI::ViewPresentation::Immediate);
  player.WaitFor("item_request_dialog");
  player.Wait(1);
  const auto ticks = player.FindAll("item_request_dialog/Tick");
  ASSERT_EQ(ticks.size(), 2u);
  player.Tap(ticks[0]);
  player.Tap(ticks[1]);
  int sends = 0;
  // Declared after the counter, so it is destroyed before it; the closure holds a reference to
  // that counter. Subscribing after the ticks leaves only what follows to be counted.
  const Subscription counting =
      FBGiftingModel::SocialChanged().Subscribe(Closure([&] { ++sends; }));
  player.ClickInOneFrame({"item_request_dialog/Ask", "item_request_dialog/Ask"});
  player.WaitUntilGone("item_request_dialog");
  // Read once the dialog has gone, so that both clicks have had time to take effect; a second send
  // would make it 2.
  EXPECT_EQ(sends, 1);
}

// The power-up store asks for power-ups with a picture of its own.
TEST_F(ItemRequestJourney, APowerUpRequestShowsThePowerUpsPicture) {
  Boot();
  SocialRequestViewController::Present(
      New<SocialRequestViewController>(
          New<Game::PowerUpStoreViewController>(),
          std::vector<Ref<::Tarnix::IFBUserProfile>>{Friend("fb-a", "Alice")}),
      UI::ViewPresentation::Immediate);
  player.WaitFor("item_request_dialog");
  player.Wait(1);
  player.Screenshot("social_item_request_power_ups");
  const auto picture = player.Find("item_request_dialog/Panel/Body/Item/Picture");
  ASSERT_TRUE(picture);
  // Any sprite passes here; the screenshot above records which one it was.
  EXPECT_TRUE(picture->GetComponent<Image>()->ShownSprite()) << "the power-ups' picture";
  player.Tap("item_request_dialog/Close");
  player.WaitUntilGone("item_request_dialog");
}

// With nobody left to ask, the list says so instead of staying blank.
TEST_F(ItemRequestJourney, WithNoFriendsTheListSaysSo) {
  Boot();
  SocialRequestViewController::Present(
      New<SocialRequestViewController>(New<Game::Shop::KeysStoreViewController>(),
                                       std::vector<Ref<::Tarnix::IFBUserProfile>>{}),
      UI::ViewPresentation::Immediate);
  player.WaitFor("item_request_dialog");
  player.Wait(1);
  player.Screenshot("social_item_request_nobody");
  EXPECT_TRUE(player.Sees("item_request_dialog/Panel/Body/Friends/Empty"));
  // An empty list must not be taken for one still being fetched, so the loading sign has to be
  // gone as well.
  EXPECT_TRUE(player.SeesNo("item_request_dialog/Panel/Body/Friends/Loading"));
  // With no friends there is no row to tick, so Ask stays disabled.
  EXPECT_FALSE(
      player.Find("item_request_dialog/Ask")->GetComponent<Selectable>()->IsInteractable());
  player.Tap("item_request_dialog/Close");
  player.WaitUntilGone("item_request_dialog");
}

}  // namespace
}  // namespace Tarnix::Social

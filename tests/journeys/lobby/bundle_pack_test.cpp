#include <stdexcept>

#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/controls/button.h"
#include "features/shop/bundle_packs/bundle_pack_dialog.h"
#include "features/shop/bundle_packs/bundle_packs_info.h"
#include "features/shop/bundle_packs/bundle_packs_manager.h"
#include "game_data/rooms/room_list.h"
#include "platform/billing/stand_in_store.h"
#include "protocol/messages/live_ops/shop/bundle_pack.gen.h"
#include "tests/support/client/tracking_recorder.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class BundlePackJourney : public JourneyTest {
 protected:
  void TearDown() override {
    Core::StandInStore::SetAnswer(Core::StandInStoreAnswer::Ask);
    JourneyTest::TearDown();
  }

  /// Boots a player of level 2 into the lobby, its button up for the second pack's offer, which
  /// runs `duration` seconds and hides its timer.
  void BootAnOfferWithoutATimer(int duration) {
    auto& catalogue = server.UnpublishedGameModel<BundlePacksInfoMessage>("bundle_packs.yaml");
    catalogue.bundlePacks->data[1]->duration = duration;
    catalogue.bundlePacks->data[1]->displayInfo->hideTimer = true;
    BootToTheOffer();
  }

  /// Boots a player of level 2 into the lobby, where the button of the second pack's offer is up.
  void BootToTheOffer() {
    SetStoredLevel(2);
    Boot();
    player.WaitFor("BundlePack/Content");
  }

  /// Opens the offer's dialog from its button, and lets it settle.
  void OpenTheOffer() {
    player.Tap("BundlePack/Content/Button");
    player.WaitFor("bundle_pack_dialog");
    player.Wait(0.6);
  }
};

// Each pack shown is counted, by the game and by the server, which gives the game the counts at the
// next start: a pack's criteria may ask how often another was offered.
TEST_F(BundlePackJourney, APackShownIsCountedAndTheCountComesBackAtTheNextStart) {
  BootToTheOffer();
  const auto counts = BundlePacks::UserBundlePackOfferCountManager::Instance();
  EXPECT_EQ(counts->OfferCountFor(1), 1);
  Flush();
  const auto stored =
      server.Stored<UserBundlePackOfferCountListMessage>("UserBundlePackOfferCountList");
  ASSERT_EQ(stored->values.size(), 1u);
  EXPECT_EQ(stored->values[0]->bundleId, 1);
  EXPECT_EQ(stored->values[0]->offerCount, 1);
  Restart();
  player.WaitFor("BundlePack/Content");
  EXPECT_EQ(BundlePacks::UserBundlePackOfferCountManager::Instance()->OfferCountFor(1), 1);
}

// An offer that runs for days counts them, on the button and in the dialog, until its last day.
TEST_F(BundlePackJourney, AnOfferOfSeveralDaysCountsItsDays) {
  auto& catalogue = server.UnpublishedGameModel<BundlePacksInfoMessage>("bundle_packs.yaml");
  catalogue.bundlePacks->data[1]->duration = 3 * 86400 + 43200;
  BootToTheOffer();
  EXPECT_EQ(player.Read("BundlePack/Content/Button/Timer/Countdown"), "3 days");
  player.Screenshot("bundle_pack_hud_button_days");
  OpenTheOffer();
  EXPECT_EQ(player.Read("bundle_pack_dialog/Panel/Body/Timer/Countdown"), "Ends in 3 days");
  player.Screenshot("bundle_pack_dialog_days");
}

// An item of the pack that can't be made is left out of the dialog's row, not drawn bare in it;
// the others are shown and the pack can still be closed.
TEST_F(BundlePackJourney, AnItemThatCannotBeMadeIsLeftOutOfThePack) {
  SetStoredLevel(2);
  Boot();
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(bare, "bundle_pack_item_view", 5, "");
  player.WaitFor("BundlePack/Content");
  OpenTheOffer();
  EXPECT_TRUE(Sight::Named("Bare").empty());
  EXPECT_FALSE(player.FindAll("bundle_pack_item_view").empty()) << "the other items are shown";
  player.Screenshot("bundle_pack_dialog_item_left_out");
  player.Tap("bundle_pack_dialog/Panel/Close");
  player.WaitUntilGone("bundle_pack_dialog");
}

/// The plain strategy, counting the items it makes.
class CountingStrategy final : public BundlePacks::BundlePackStrategy {
 public:
  int made = 0;

  std::vector<Ref<BundlePacks::IBundlePackItem>> Items() override {
    return ItemsOfThePack([this](const BundlePackContentMessage& content, bool isFeatured) {
      ++made;
      return Ref<BundlePacks::IBundlePackItem>(
          New<BundlePacks::BundlePackItem>(content, isFeatured));
    });
  }
};

// The offer lays out a pack of many items by reading them once: it read them all again for each
// item, twice over, so that a pack of a few hundred items, as a spoiled catalogue can list, made
// that many times as many in the frame that the offer showed in.
TEST_F(BundlePackJourney, AnOfferReadsItsItemsOnceHoweverManyThereAre) {
  constexpr int kItems = 60;
  auto& catalogue = server.UnpublishedGameModel<BundlePacksInfoMessage>("bundle_packs.yaml");
  auto& content = catalogue.bundlePacks->data[1]->content;
  const auto first = content.front();
  content.clear();
  for (int i = 0; i < kItems; ++i) {
    auto item = New<BundlePackContentMessage>(*first);
    content.push_back(item);
  }
  BootToTheOffer();
  const auto strategy = New<CountingStrategy>();
  BundlePacks::BundlePacksManager::Instance()->SetStrategy(strategy);
  OpenTheOffer();
  EXPECT_EQ(strategy->made, kItems) << "each item made once for the showing";
  player.Tap("bundle_pack_dialog/Panel/Close");
  player.WaitUntilGone("bundle_pack_dialog");
}

// The plain strategy, which the game replaces with its own, lays its items out in cells of its
// own names, featured or not, in the offer and in what the purchase gave: each is in the content.
TEST_F(BundlePackJourney, ThePlainStrategysCellsAreShownInTheOfferAndThePurchase) {
  BootToTheOffer();
  BundlePacks::BundlePacksManager::Instance()->SetStrategy(New<BundlePacks::BundlePackStrategy>());
  OpenTheOffer();
  EXPECT_EQ(player.FindAll("BundlePackFeaturedItemCell").size(), 1u);
  EXPECT_EQ(player.FindAll("BundlePackItemCell").size(), 3u);
  EXPECT_TRUE(player.SeesText("x40"));
  player.Screenshot("bundle_pack_dialog_plain_cells");
  Core::StandInStore::SetAnswer(Core::StandInStoreAnswer::Purchased);
  player.Tap("bundle_pack_dialog/Panel/Body/Price/Buy");
  player.WaitFor("bundle_pack_purchased_dialog");
  player.Wait(0.6);
  EXPECT_EQ(
      player.FindAll("bundle_pack_purchased_dialog/Panel/Body/Items/BundlePackItemCell").size(),
      3u);
  EXPECT_TRUE(player.SeesText("x5,000"));
  player.Screenshot("bundle_pack_purchased_dialog_plain_cells");
}

TEST_F(BundlePackJourney, AnOfferCountsDownInTheLobbyIsBoughtThroughTheStoreAndGoes) {
  // The sample catalogue's first pack is for level 2 on, which the first round reaches.
  SetStoredJustShortOfLevel(2);
  Boot();
  EXPECT_TRUE(player.SeesNo("BundlePack/Content")) << "nothing is on offer at level 1";
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 1});
  Restart();

  player.WaitFor("BundlePack/Content");
  const std::string before = player.Read("BundlePack/Content/Button/Timer/Countdown");
  EXPECT_EQ(before.substr(0, 3), "23:") << before;
  EXPECT_EQ(player.Read("BundlePack/Content/Discount/Label"), "60% off");
  player.Wait(2.2);
  EXPECT_NE(player.Read("BundlePack/Content/Button/Timer/Countdown"), before) << "it counts down";
  // The tilted tag stands clear of the gift that leads the button, with a gap that shows.
  const auto tag = Sight::OwnArea(*player.Find("BundlePack/Content/Discount"));
  const auto gift = Sight::OwnArea(*player.Find("BundlePack/Content/Button/Icon"));
  ASSERT_TRUE(tag && gift);
  EXPECT_GE(gift->x - (tag->x + tag->width), 12) << "the tag runs into the gift";
  player.Screenshot("bundle_pack_hud_button");
  // Nor does it touch the top of the room card below it, which on a wide screen lies under it:
  // any of the first world's rooms of the data, which the carousel shows.
  for (const Ref<IRoom>& shown : RoomList::Instance()->GetRoomsInWorld(1)) {
    const std::string room = shown->LobbyPrefabName();
    for (const auto& card : player.FindAll(room)) {
      const auto area = Sight::OwnArea(*card);
      if (!area || area->x > tag->x + tag->width || area->x + area->width < tag->x) continue;
      EXPECT_GE(tag->y - (area->y + area->height), 2) << "the tag sits on " << room;
    }
  }

  OpenTheOffer();
  EXPECT_EQ(player.Read("bundle_pack_dialog/Panel/Title/Label"), "Starter Parlour Pack");
  EXPECT_EQ(player.Read("bundle_pack_dialog/Panel/Body/Price/Buy/New"), "$4.99");
  EXPECT_EQ(player.Read("bundle_pack_dialog/Panel/Body/Price/Old/Label"), "$12.48");
  EXPECT_TRUE(player.SeesText("x40"));
  player.Screenshot("bundle_pack_dialog");

  const int64_t gems = Balance(Currencies::Gems);
  const int64_t coins = Balance(Currencies::Coins);
  Core::StandInStore::SetAnswer(Core::StandInStoreAnswer::Purchased);
  player.Tap("bundle_pack_dialog/Panel/Body/Price/Buy");
  player.WaitFor("bundle_pack_purchased_dialog");
  player.Wait(0.6);
  EXPECT_TRUE(player.SeesText("x5,000"));
  player.Screenshot("bundle_pack_purchased_dialog");
  player.Tap("bundle_pack_purchased_dialog/Panel/Body/Collect");
  player.WaitUntilGone("bundle_pack_purchased_dialog");

  EXPECT_TRUE(player.SeesNo("BundlePack/Content")) << "the bought pack is no longer offered";
  EXPECT_EQ(Balance(Currencies::Gems), gems + 40);
  EXPECT_EQ(Balance(Currencies::Coins), coins + 5000);
  ExpectServerAgrees();

  Restart();
  EXPECT_TRUE(player.SeesNo("BundlePack/Content"));
  EXPECT_EQ(Balance(Currencies::Gems), gems + 40);
  ExpectServerAgrees();
}

// Buy twice in one frame, before the spinner or the store has answered, as two fingers may make,
// buys once: the second no longer begins a second purchase of the pack, which the store refused as
// owned already and which the game showed as a failure over the first.
TEST_F(BundlePackJourney, BuyTwiceInOneFrameBuysOnce) {
  BootToTheOffer();
  OpenTheOffer();
  const int64_t gems = Balance(Currencies::Gems);
  Core::StandInStore::SetAnswer(Core::StandInStoreAnswer::Purchased);
  player.ClickInOneFrame(
      {"bundle_pack_dialog/Panel/Body/Price/Buy", "bundle_pack_dialog/Panel/Body/Price/Buy"});
  player.WaitFor("bundle_pack_purchased_dialog");
  player.Wait(0.6);
  EXPECT_TRUE(player.SeesNo("message_dialog")) << "no failure shown over the purchase";
  player.Tap("bundle_pack_purchased_dialog/Panel/Body/Collect");
  player.WaitUntilGone("bundle_pack_purchased_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("message_dialog"));
  EXPECT_EQ(Balance(Currencies::Gems), gems + 40);
  ExpectServerAgrees();
}

// Two fingers on the HUD button in one frame open the offer once and count one visit to it; with
// the pack's old product missing from the store, they bring up one error, not one for each.
void ExpectOneAnswerToTwoFingersOnTheButton(GamePlayer& player, const char* answer) {
  const auto rows = PurchaseRowsSentBy([&] {
    player.ClickInOneFrame({"BundlePack/Content/Button", "BundlePack/Content/Button"});
    player.Wait(1);
  });
  EXPECT_EQ(
      std::ranges::count_if(
          rows, [](const TrackedRow& row) { return row.at("ViewName") == "BundlePackButton"; }),
      1);
  EXPECT_EQ(player.FindAll(answer).size(), 1u);
  player.PressBack();
  player.WaitUntilGone(answer, 3);
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("message_dialog")) << "no second error under the first";
  EXPECT_TRUE(player.SeesNo("bundle_pack_dialog")) << "no second offer under the first";
}

TEST_F(BundlePackJourney, TwoFingersOnTheButtonOpenTheOfferOnce) {
  BootToTheOffer();
  ExpectOneAnswerToTwoFingersOnTheButton(player, "bundle_pack_dialog");
}

TEST_F(BundlePackJourney, TwoFingersOnTheButtonOfAPackTheStoreLacksBringUpOneError) {
  auto& catalogue = server.UnpublishedGameModel<BundlePacksInfoMessage>("bundle_packs.yaml");
  catalogue.bundlePacks->data[1]->displayInfo->oldProduct = "com.tarnix.glimmerhall.no_such";
  BootToTheOffer();
  ExpectOneAnswerToTwoFingersOnTheButton(player, "message_dialog");
}

// The offer's failures, from the HUD button: a store that lacks the pack's old product shows the
// error instead of the offer; a purchase that fails keeps the offer open under the error, so that
// the player can try again; a cancelled one closes the offer and says nothing. The pack stays on
// offer through all three, and nothing is paid.
struct ButtonFailure {
  const char* shot;
  bool oldProductMissing;
  Core::StandInStoreAnswer answer;
  bool offerStays;
  bool error;
};

class BundlePackFailureJourney : public BundlePackJourney,
                                 public ::testing::WithParamInterface<ButtonFailure> {};

TEST_P(BundlePackFailureJourney, FromTheButtonAFailureSaysSoAndAFailedPurchaseKeepsTheOffer) {
  const ButtonFailure& c = GetParam();
  if (c.oldProductMissing) {
    auto& catalogue = server.UnpublishedGameModel<BundlePacksInfoMessage>("bundle_packs.yaml");
    catalogue.bundlePacks->data[1]->displayInfo->oldProduct = "com.tarnix.glimmerhall.no_such";
  }
  BootToTheOffer();
  const int64_t gems = Balance(Currencies::Gems);
  player.Tap("BundlePack/Content/Button");
  if (!c.oldProductMissing) {
    player.WaitFor("bundle_pack_dialog");
    player.Wait(0.6);
    Core::StandInStore::SetAnswer(c.answer);
    player.Tap("bundle_pack_dialog/Panel/Body/Price/Buy");
  }
  player.Wait(1);
  player.Screenshot(Format("bundle_pack_failure_{0}", c.shot));
  EXPECT_EQ(player.SeesText("Something went wrong"), c.error);
  EXPECT_TRUE(player.SeesNo("bundle_pack_purchased_dialog"));
  // The error has no button; the back key closes it, and shows what was under it.
  if (player.Sees("message_dialog")) {
    player.PressBack();
    player.WaitUntilGone("message_dialog", 3);
    player.Wait(0.5);
  }
  EXPECT_EQ(player.Sees("bundle_pack_dialog"), c.offerStays);
  if (player.Sees("bundle_pack_dialog")) {
    player.PressBack();
    player.WaitUntilGone("bundle_pack_dialog", 3);
  }
  EXPECT_TRUE(player.Sees("BundlePack/Content")) << "the pack is still on offer";
  EXPECT_EQ(Balance(Currencies::Gems), gems);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BundlePackFailureJourney,
    ::testing::Values(
        ButtonFailure{"purchase_error", false, Core::StandInStoreAnswer::Error, true, true},
        ButtonFailure{"cancel", false, Core::StandInStoreAnswer::Cancelled, false, false},
        ButtonFailure{"no_old_product", true, Core::StandInStoreAnswer::Ask, false, true}),
    [](const ::testing::TestParamInfo<ButtonFailure>& info) {
      std::string name = info.param.shot;
      std::erase(name, '_');
      return name;
    });

// A purchase that the device's store can't even begin has failed: the player is told as of any
// failed purchase, no spinner stays up over the offer, and nothing is paid, where the spinner
// stayed up for good and the failure went to the tap.
TEST_F(BundlePackJourney, APurchaseTheStoreCannotBeginSaysSoAndLeavesNoSpinner) {
  BootToTheOffer();
  const int64_t gems = Balance(Currencies::Gems);
  OpenTheOffer();
  Core::StandInStore::SetConfirmer(Closure([](const Core::StandInProduct&, Delegate<void(bool)>) {
    throw std::runtime_error("the store's service is gone");
  }));
  player.Tap("bundle_pack_dialog/Panel/Body/Price/Buy");
  Core::StandInStore::SetConfirmer(nullptr);
  player.Wait(1);
  EXPECT_TRUE(player.SeesText("Something went wrong"));
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  EXPECT_TRUE(player.SeesNo("bundle_pack_purchased_dialog"));
  EXPECT_EQ(Balance(Currencies::Gems), gems);
}

// From a notice, a store that lacks the pack's product shows nothing at all.
TEST_F(BundlePackJourney, FromANoticeAMissingProductShowsNothing) {
  auto& catalogue = server.UnpublishedGameModel<BundlePacksInfoMessage>("bundle_packs.yaml");
  catalogue.bundlePacks->data[1]->displayInfo->oldProduct = "com.tarnix.glimmerhall.no_such";
  BootToTheOffer();
  New<BundlePacks::UI::BundlePackViewController>()->Present(UI::ViewPresentation::Background);
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo("bundle_pack_dialog"));
  EXPECT_TRUE(player.SeesNo("message_dialog"));
}

// A notice's offer that waits in the queue behind the one the player opens from the button, and
// buys, doesn't come up afterwards to sell the bought pack again.
TEST_F(BundlePackJourney, AnOfferQueuedBehindOneThatWasBoughtStaysAway) {
  BootToTheOffer();
  OpenTheOffer();
  New<BundlePacks::UI::BundlePackViewController>()->Present(UI::ViewPresentation::Background);
  player.Wait(0.5);
  Core::StandInStore::SetAnswer(Core::StandInStoreAnswer::Purchased);
  player.Tap("bundle_pack_dialog/Panel/Body/Price/Buy");
  player.WaitFor("bundle_pack_purchased_dialog");
  player.Wait(0.6);
  player.Tap("bundle_pack_purchased_dialog/Panel/Body/Collect");
  player.WaitUntilGone("bundle_pack_purchased_dialog");
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo("bundle_pack_dialog")) << "the bought pack is offered again";
  EXPECT_TRUE(player.SeesNo("BundlePack/Content"));
}

// An offer that hides its timer and puts no text in its place shows the button bare, and takes it
// away within about a second of its end.
TEST_F(BundlePackJourney, AnOfferWithoutATimerStillEndsOnTime) {
  BootAnOfferWithoutATimer(6);
  EXPECT_TRUE(player.SeesNo("BundlePack/Content/Button/Timer"));
  const int64_t left = BundlePacks::BundlePacksManager::Instance()->TimeLeft();
  ASSERT_GT(left, 0);
  player.Wait(static_cast<double>(left) - 0.5);
  EXPECT_TRUE(player.Sees("BundlePack/Content")) << "gone before its end";
  player.WaitUntilGone("BundlePack/Content", 2.5);
}

// The same offer, ended while the player is in a room, with the lobby's HUD put away: the button
// is gone soon after the player is back, and doesn't stay to open nothing.
TEST_F(BundlePackJourney, AnOfferWithoutATimerThatEndsInARoomIsGoneBackInTheLobby) {
  BootAnOfferWithoutATimer(40);
  player.EnterRoom("Moonlit Garden");
  const int64_t left = BundlePacks::BundlePacksManager::Instance()->TimeLeft();
  ASSERT_GT(left, 0) << "the offer ended before the lobby was left";
  player.Wait(static_cast<double>(left) + 1);
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.WaitUntilGone("BundlePack/Content", 2.5);
}

}  // namespace
}  // namespace Tarnix::Game

#include "features/shop/bundle_packs/bundle_packs_info.h"
#include "features/shop/bundle_packs/bundle_packs_manager.h"
#include "game_data/rooms/room_list.h"
#include "platform/billing/stand_in_store.h"
#include "protocol/messages/live_ops/shop/bundle_pack.gen.h"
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
};

// Each pack shown is counted, by the game and by the server, which gives the game the counts at the
// next start: a pack's criteria may ask how often another was offered.
TEST_F(BundlePackJourney, APackShownIsCountedAndTheCountComesBackAtTheNextStart) {
  SetStoredLevel(2);
  Boot();
  player.WaitFor("BundlePack/Content");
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
  SetStoredLevel(2);
  Boot();
  player.WaitFor("BundlePack/Content");
  EXPECT_EQ(player.Read("BundlePack/Content/Button/Timer/Countdown"), "3 days");
  player.Screenshot("bundle_pack_hud_button_days");
  player.Tap("BundlePack/Content/Button");
  player.WaitFor("bundle_pack_dialog");
  player.Wait(0.6);
  EXPECT_EQ(player.Read("bundle_pack_dialog/Panel/Body/Timer/Countdown"), "Ends in 3 days");
  player.Screenshot("bundle_pack_dialog_days");
}

TEST_F(BundlePackJourney, AnOfferCountsDownInTheLobbyIsBoughtThroughTheStoreAndGoes) {
  // The sample catalogue's first pack is for level 2 on, which the first round reaches.
  SetStoredJustShortOfLevel(2);
  Boot();
  EXPECT_FALSE(player.Sees("BundlePack/Content")) << "nothing is on offer at level 1";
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

  player.Tap("BundlePack/Content/Button");
  player.WaitFor("bundle_pack_dialog");
  player.Wait(0.6);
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

  EXPECT_FALSE(player.Sees("BundlePack/Content")) << "the bought pack is no longer offered";
  EXPECT_EQ(Balance(Currencies::Gems), gems + 40);
  EXPECT_EQ(Balance(Currencies::Coins), coins + 5000);
  ExpectServerAgrees();

  Restart();
  EXPECT_FALSE(player.Sees("BundlePack/Content"));
  EXPECT_EQ(Balance(Currencies::Gems), gems + 40);
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game

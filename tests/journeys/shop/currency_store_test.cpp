#include <array>
#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "client/change_events/change_event_controller.h"
#include "engine/text/text_layout.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"
#include "features/ads/interstitial_ads.h"
#include "features/shop/store/currency_shop_utils.h"
#include "features/shop/store/currency_store_view_controller.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "platform/billing/stand_in_store.h"
#include "platform/tracking/iap_tracker.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/live_ops/shop/purchase.gen.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/test_server.h"
#include "tests/support/client/tracking_recorder.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
using Core::StandInStore;
using Core::StandInStoreAnswer;

constexpr char kStore[] = "currency_store_dialog";
constexpr char kCoinsTab[] = "currency_store_dialog/Panel/Body/Tabs/Coins";
constexpr char kGemsTab[] = "currency_store_dialog/Panel/Body/Tabs/Gems";
constexpr char kCoinsPage[] = "currency_store_dialog/Panel/Body/Pages/Coins";
constexpr char kGemsPage[] = "currency_store_dialog/Panel/Body/Pages/Gems";

class CurrencyStoreJourney : public JourneyTest {
 protected:
  explicit CurrencyStoreJourney(Vector2Int size = {1280, 720})
      : JourneyTest(DrawnJourneyOptions(size)) {}

  void TearDown() override {
    StandInStore::SetAnswer(StandInStoreAnswer::Ask);
    if (std::exchange(_recording, false)) QzLog::QzLogger::SetInstance(nullptr);
    JourneyTest::TearDown();
  }

  /// Boots, opens the store on its coins tab and records the store's rows from then on.
  const std::vector<TrackedRow>& RecordFromTheCoinsTab() {
    Boot();
    OpenStoreFromTheLobby("Coins");
    QzLog::QzLogger::SetInstance(
        New<TrackingRecorder<QzLog::QzLogIAPTracker, QzLog::QzLogIAPTrackData>>(
            QzLog::QzLogger::CAT_IAP, _rows));
    _recording = true;
    return _rows;
  }

  void OpenStoreFromTheLobby(const char* counter) {
    player.Tap(Format("lobby_hud_view/Top/{0}", counter));
    player.WaitFor(kStore);
    player.Wait(0.6);
  }

  /// The place of a tab's list that shows the package of that name.
  std::string SlotOf(const char* page, const std::string& name) {
    for (int slot = 0; slot < 5; ++slot) {
      const std::string path = Format("{0}/Slot{1}", page, slot);
      if (player.Sees(path + "/Name") && player.Read(path + "/Name") == name) return path;
    }
    ADD_FAILURE() << "no package " << name;
    return "";
  }

  void BuyIn(const std::string& slot, bool discounted = false) {
    player.Tap(slot + (discounted ? "/BuyDiscounted" : "/Buy"));
  }

  /// Presses the cut-price sack's Buy with two fingers in one frame: one row is recorded, and as
  /// many confirmations come up as are given.
  void ExpectOnePurchaseFromTwoFingersOnBuy(size_t confirmations) {
    const std::vector<TrackedRow>& rows = RecordFromTheCoinsTab();
    const std::string buy = SlotOf(kCoinsPage, "Sack of Coins") + "/BuyDiscounted";
    player.ClickInOneFrame({buy, buy});
    player.Wait(1);
    EXPECT_EQ(std::ranges::count_if(
                  rows, [](const TrackedRow& row) { return row.at("Action") == "BuyClicked"; }),
              1);
    EXPECT_EQ(player.FindAll("purchase_confirmation_dialog").size(), confirmations);
  }

  void ConfirmThePurchase() {
    player.WaitFor("purchase_confirmation_dialog", 5);
    player.Wait(0.5);
  }

 private:
  std::vector<TrackedRow> _rows;
  bool _recording = false;
};

TEST_F(CurrencyStoreJourney, ACoinPackageCutFrom60To45GemsIsBoughtAndSurvivesARestart) {
  SetStoredBalance(Currencies::Gems, 45);
  Boot();
  OpenStoreFromTheLobby("Coins");
  const std::string sack = SlotOf(kCoinsPage, "Sack of Coins");
  EXPECT_EQ(player.Read(sack + "/Discount/Label"), "25% off");
  EXPECT_EQ(player.Read(sack + "/BuyDiscounted/Label"), "45");
  EXPECT_EQ(player.Read(sack + "/BuyDiscounted/Was/Text"), "60");
  EXPECT_TRUE(player.Sees(sack + "/BuyDiscounted/Was/Icon")) << "the old price is in gems too";
  player.Screenshot("currency_store_coins");

  const int64_t coins = Balance(Currencies::Coins);
  BuyIn(sack, true);
  ConfirmThePurchase();
  player.Screenshot("currency_store_confirmation");
  player.Tap("purchase_confirmation_dialog/Panel/Body/Ok");
  player.WaitUntilGone("purchase_confirmation_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), 0);
  EXPECT_EQ(Balance(Currencies::Coins), coins + 6500);
  ExpectServerAgrees();

  Restart();
  EXPECT_EQ(Balance(Currencies::Coins), coins + 6500);
  EXPECT_EQ(Balance(Currencies::Gems), 0);
  ExpectServerAgrees();
}

// A purchase records one row, under its tab, with the price that it charged and its outcome.
TEST_F(CurrencyStoreJourney, ABoughtPackageIsRecordedOnceWithWhatItCost) {
  SetStoredBalance(Currencies::Gems, 45);
  const std::vector<TrackedRow>& rows = RecordFromTheCoinsTab();
  BuyIn(SlotOf(kCoinsPage, "Sack of Coins"), true);
  ConfirmThePurchase();
  std::vector<TrackedRow> purchases;
  std::ranges::copy_if(rows, std::back_inserter(purchases),
                       [](const TrackedRow& row) { return row.at("Action") == "BuyClicked"; });
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].at("ViewName"), "CoinStoreDialogView");
  EXPECT_EQ(purchases[0].at("Status"), "Success");
  EXPECT_EQ(purchases[0].at("CurrencyCost"), "45");
  EXPECT_EQ(purchases[0].at("CurrencyType"), "Gems");
  player.Tap("purchase_confirmation_dialog/Panel/Body/Ok");
  player.WaitUntilGone("purchase_confirmation_dialog");
}

// Two fingers on a package's Buy in one frame make one purchase, and one row, whether the gems
// pay for it or fall short.
TEST_F(CurrencyStoreJourney, BuyTwiceInOneFrameIsOnePurchaseAndOneRow) {
  SetStoredBalance(Currencies::Gems, 45);
  ExpectOnePurchaseFromTwoFingersOnBuy(1);
  EXPECT_EQ(Balance(Currencies::Gems), 0);
}

TEST_F(CurrencyStoreJourney, BuyTwiceInOneFrameWithTooFewGemsIsOneFailureAndOneRow) {
  SetStoredBalance(Currencies::Gems, 44);
  ExpectOnePurchaseFromTwoFingersOnBuy(0);
  EXPECT_EQ(Balance(Currencies::Gems), 44);
}

TEST_F(CurrencyStoreJourney, WithTooFewGemsTheGemsTabOpensInstead) {
  SetStoredBalance(Currencies::Gems, 44);
  Boot();
  OpenStoreFromTheLobby("Coins");
  const int64_t coins = Balance(Currencies::Coins);
  BuyIn(SlotOf(kCoinsPage, "Sack of Coins"), true);
  player.WaitFor(kGemsPage + std::string("/Slot0/Name"), 5);
  EXPECT_TRUE(player.Sees(kGemsPage));
  EXPECT_TRUE(player.SeesNo(kCoinsPage));
  EXPECT_TRUE(player.SeesNo("purchase_confirmation_dialog"));
  EXPECT_EQ(Balance(Currencies::Gems), 44);
  EXPECT_EQ(Balance(Currencies::Coins), coins);
  ExpectServerAgrees();
}

// The tabs share one list: a purchase that fails on the coins tab is the coins tab's, though the
// failure has moved the player to the gems tab by the time it is recorded. The spinner that goes
// is the purchase's own, not one that another screen put up.
TEST_F(CurrencyStoreJourney,
       AFailedPurchaseIsRecordedUnderTheTabItBeganOnAndEndsOnlyItsOwnSpinner) {
  SetStoredBalance(Currencies::Gems, 44);
  const std::vector<TrackedRow>& rows = RecordFromTheCoinsTab();
  BuyIn(SlotOf(kCoinsPage, "Sack of Coins"), true);
  player.WaitFor(kGemsPage + std::string("/Slot0/Name"), 5);
  const auto purchase = std::ranges::find_if(
      rows, [](const TrackedRow& row) { return row.at("Action") == "BuyClicked"; });
  ASSERT_NE(purchase, rows.end());
  EXPECT_EQ(purchase->at("ViewName"), "CoinStoreDialogView");
  EXPECT_TRUE(std::ranges::any_of(rows, [](const TrackedRow& row) {
    return row.at("ViewName") == "GemStoreDialogView";
  })) << "the gems tab's page was seen after it";
}

// Two fingers on the lobby's gems counter in one frame open the store once and count one click on
// it, not one for the finger whose store was refused as a twin.
TEST_F(CurrencyStoreJourney, TwoFingersOnTheGemsCounterCountOneClick) {
  Boot();
  const auto rows = PurchaseRowsSentBy([&] {
    player.ClickInOneFrame({"lobby_hud_view/Top/Gems", "lobby_hud_view/Top/Gems"});
    player.WaitFor(kStore);
  });
  EXPECT_EQ(std::ranges::count_if(
                rows, [](const TrackedRow& row) { return row.at("Action") == "GemHUDClicked"; }),
            1);
  EXPECT_EQ(player.FindAll(kStore).size(), 1u);
}

TEST_F(CurrencyStoreJourney, GemsBoughtWithATestCardAreCreditedOnceEvenWhenTheReplyIsLost) {
  Boot();
  OpenStoreFromTheLobby("Gems");
  const std::string pouch = SlotOf(kGemsPage, "Pouch of Gems");
  EXPECT_EQ(player.Read(pouch + "/BuyDiscounted/Label"), "$1.99");
  EXPECT_EQ(player.Read(pouch + "/BuyDiscounted/Was/Text"), "$3.98");
  EXPECT_TRUE(player.SeesNo(pouch + "/BuyDiscounted/Was/Icon"))
      << "a price in money has no picture";
  player.Screenshot("currency_store_gems");

  // The test card asks; this time the server's reply is lost.
  const int64_t gems = Balance(Currencies::Gems);
  server.FailNext<CompletePurchaseMessage>(Fault::DropReply);
  BuyIn(SlotOf(kGemsPage, "Bag of Gems"));
  player.WaitFor("message_dialog", 5);
  player.Wait(0.4);
  player.Screenshot("currency_store_test_card");
  EXPECT_TRUE(player.SeesText("$4.99"));
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  // A lost reply is a lost connection.
  player.WaitFor("connection_error_dialog", 8);
  EXPECT_EQ(StoredBalance(Currencies::Gems), gems + 55) << "granted, though the reply was lost";

  Restart();
  Settle();
  player.Wait(1);
  Settle();
  EXPECT_EQ(Balance(Currencies::Gems), gems + 55);
  EXPECT_TRUE(StandInStore::OwnedProductIds().empty()) << "completed at the start, and consumed";
  ExpectServerAgrees();
}

// The store is kept between showings and set up before it shows: opened again on another tab, its
// packages, taken back from the pool, show that tab's currency and not the last one's.
TEST_F(CurrencyStoreJourney, OpenedAgainOnAnotherTabItsPackagesShowThatTabsCurrency) {
  Boot();
  const auto pictures = [&](const char* page) {
    std::vector<std::string> names;
    for (int slot = 0; slot < 4; ++slot) {
      const Ref<SceneObject> picture = player.Find(Format("{0}/Slot{1}/Picture", page, slot));
      const Ref<Image> image = picture ? picture->GetComponent<Image>() : nullptr;
      names.push_back(image && image->GetSprite() ? image->GetSprite()->Name() : "");
    }
    return names;
  };
  OpenStoreFromTheLobby("Gems");
  EXPECT_EQ(pictures(kGemsPage), std::vector<std::string>(4, "currency_gems"));
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone(kStore);
  OpenStoreFromTheLobby("Coins");
  EXPECT_EQ(pictures(kCoinsPage), std::vector<std::string>(4, "currency_coins"));
}

// The tag that hangs from the gem counter, "No ads" or "Sale!", opens the store as the counter
// does: it is what a player taps.
TEST_F(CurrencyStoreJourney, TheGemCountersTagOpensTheStore) {
  offerInterstitials = true;
  SetStoredLevel(5);
  Boot();
  player.CloseCollectionLevelsIntro();
  ASSERT_TRUE(player.Sees("lobby_hud_view/Top/Gems/Sale"));
  EXPECT_TRUE(player.CanTap("lobby_hud_view/Top/Gems/Sale"));
  player.Tap("lobby_hud_view/Top/Gems/Sale");
  player.WaitFor(kStore);
}

// A player who sees ads is told on each real-money tile that buying ends them; a purchase makes
// them a payer, whom the game shows no ads.
TEST_F(CurrencyStoreJourney, RealMoneyTilesSayNoAdsUntilThePlayerHasBought) {
  offerInterstitials = true;
  SetStoredLevel(5);
  Boot();
  player.CloseCollectionLevelsIntro();
  EXPECT_EQ(player.Read("lobby_hud_view/Top/Gems/Sale/Label"), "No ads");
  OpenStoreFromTheLobby("Gems");
  const std::string bag = SlotOf(kGemsPage, "Bag of Gems");
  EXPECT_TRUE(player.Sees(bag + "/NoAds"));
  player.Screenshot("currency_store_no_ads");
  player.Tap(kCoinsTab);
  player.Wait(0.6);
  EXPECT_TRUE(player.SeesNo(kCoinsPage + std::string("/Slot0/NoAds"))) << "bought with gems";
  player.Tap(kGemsTab);
  player.Wait(0.6);

  const int64_t gems = Balance(Currencies::Gems);
  StandInStore::SetAnswer(StandInStoreAnswer::Purchased);
  BuyIn(bag);
  ConfirmThePurchase();
  player.Tap("purchase_confirmation_dialog/Panel/Body/Ok");
  player.WaitUntilGone("purchase_confirmation_dialog");
  EXPECT_EQ(Balance(Currencies::Gems), gems + 55);
  EXPECT_FALSE(Tarnix::RewardedVideoAds::InterstitialAdsManagerFactory::GetInterstitialAdsManager()
                   ->IsUserEligibleForInterstitialAds());
  EXPECT_TRUE(player.SeesNo(SlotOf(kGemsPage, "Bag of Gems") + "/NoAds"));
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog");
  // The lobby's gem button promised no ads; bought, it promises nothing more.
  EXPECT_FALSE(player.Sees("lobby_hud_view/Top/Gems/Sale") &&
               player.Read("lobby_hud_view/Top/Gems/Sale/Label") == "No ads");
  ExpectServerAgrees();
  Restart();
  EXPECT_FALSE(Tarnix::RewardedVideoAds::InterstitialAdsManagerFactory::GetInterstitialAdsManager()
                   ->IsUserEligibleForInterstitialAds());
  ExpectServerAgrees();
}

// A package of the gems tab pressed with the special sales' button, then a bundle of the special
// sales that loaded meanwhile, begin one purchase, the bag's, whose spinner shows until its end.
// The bundle's had begun beside it and taken over the store's answer: the bag's ended as cancelled
// and took its spinner down, and the bundle was bought in its place.
TEST_F(CurrencyStoreJourney, APackagePressedInAnotherListWhileAPurchaseIsUnderWayBuysNothing) {
  Boot();
  OpenStoreFromTheLobby("Gems");
  const int64_t gems = Balance(Currencies::Gems);
  const int64_t coins = Balance(Currencies::Coins);
  const std::string bag = SlotOf(kGemsPage, "Bag of Gems") + "/Buy";
  player.ClickInOneFrame({bag, "currency_store_dialog/Panel/Body/SpecialSale"});
  // The bundles load and one is pressed before the store has asked about the bag.
  constexpr char kBundle[] = "special_sale_dialog/Slot0/BuyDiscounted";
  player.WaitUntil("the bundles", [&] { return bool(player.Find(kBundle)); });
  player.Wait(player.pace);
  player.ClickInOneFrame({kBundle});
  player.Wait(0.5);
  player.Tap("special_sale_dialog/Panel/Close");
  player.WaitFor("message_dialog", 5);
  player.Wait(0.5);
  player.Screenshot("currency_store_one_purchase");
  EXPECT_TRUE(player.SeesText("$4.99")) << "the store asks about the bag";
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  ConfirmThePurchase();
  EXPECT_EQ(player.FindAll("purchase_confirmation_dialog").size(), 1u);
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  EXPECT_TRUE(player.SeesNo("message_dialog")) << "the store asked about the bundle too";
  EXPECT_EQ(Balance(Currencies::Gems), gems + 55) << "the bag of gems, and only it, was bought";
  EXPECT_EQ(Balance(Currencies::Coins), coins) << "the bundle was bought";
  player.Tap("purchase_confirmation_dialog/Panel/Body/Ok");
  player.WaitUntilGone("purchase_confirmation_dialog");
  EXPECT_TRUE(player.CanTap(bag)) << "the end of the purchase let no other begin";
  UI::ProcessingSpinner next;  // it shows once no other holds the place
  player.WaitUntil("the next spinner", [&] {
    next.Show();
    return next.IsUp();
  });
  next.Hide();
  player.WaitUntilGone("processing_view_dialog");
  ExpectServerAgrees();
}

TEST_F(CurrencyStoreJourney, APendingOrCancelledTestPurchaseChangesNothingAndFreesTheTiles) {
  Boot();
  OpenStoreFromTheLobby("Gems");
  const int64_t gems = Balance(Currencies::Gems);
  for (const StandInStoreAnswer answer :
       {StandInStoreAnswer::Pending, StandInStoreAnswer::Cancelled}) {
    StandInStore::SetAnswer(answer);
    BuyIn(SlotOf(kGemsPage, "Bag of Gems"));
    player.Wait(1);
    EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
    EXPECT_TRUE(player.SeesNo("purchase_confirmation_dialog"));
    EXPECT_TRUE(player.CanTap(SlotOf(kGemsPage, "Bag of Gems") + "/Buy"));
  }
  EXPECT_EQ(Balance(Currencies::Gems), gems);
  ExpectServerAgrees();
}

// A test card whose question can't be shown buys nothing, and the store stays usable.
TEST_F(CurrencyStoreJourney, ATestCardWhoseQuestionCantShowBuysNothingAndFreesTheTiles) {
  Boot();
  OpenStoreFromTheLobby("Gems");
  const int64_t gems = Balance(Currencies::Gems);
  BreakTemplateOnce("message_dialog");
  BuyIn(SlotOf(kGemsPage, "Bag of Gems"));
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  EXPECT_TRUE(player.CanTap(SlotOf(kGemsPage, "Bag of Gems") + "/Buy"));
  EXPECT_TRUE(StandInStore::OwnedProductIds().empty());
  EXPECT_EQ(Balance(Currencies::Gems), gems);
  ExpectServerAgrees();
}

// After a purchase and its confirmation every package of the tab can be bought again: the tiles
// that the purchase held back come back from their pool freed, for coins bought with gems and for
// gems bought with money.
TEST_F(CurrencyStoreJourney, AfterAPurchaseEveryTileCanBeBoughtAgain) {
  SetStoredBalance(Currencies::Gems, 45);
  Boot();
  const auto expectEveryTileFree = [&](const char* page) {
    int tiles = 0;
    for (int slot = 0; slot < 5; ++slot) {
      const std::string path = Format("{0}/Slot{1}", page, slot);
      if (!player.Sees(path + "/Name")) continue;
      ++tiles;
      const bool free = player.CanTap(path + "/Buy") || player.CanTap(path + "/BuyDiscounted");
      EXPECT_TRUE(free) << path;
    }
    EXPECT_GE(tiles, 3) << page;
  };
  OpenStoreFromTheLobby("Coins");
  BuyIn(SlotOf(kCoinsPage, "Sack of Coins"), true);
  ConfirmThePurchase();
  player.Tap("purchase_confirmation_dialog/Panel/Body/Ok");
  player.WaitUntilGone("purchase_confirmation_dialog");
  player.Wait(0.5);
  expectEveryTileFree(kCoinsPage);

  player.Tap(kGemsTab);
  player.WaitFor(kGemsPage + std::string("/Slot0/Name"), 5);
  player.Wait(0.5);
  BuyIn(SlotOf(kGemsPage, "Bag of Gems"));
  player.WaitFor("message_dialog", 5);
  player.Wait(0.4);
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  ConfirmThePurchase();
  player.Tap("purchase_confirmation_dialog/Panel/Body/Ok");
  player.WaitUntilGone("purchase_confirmation_dialog");
  player.Wait(0.5);
  expectEveryTileFree(kGemsPage);
}

// A store that goes while a purchase waits on the player's answer puts its tiles back in their pool
// held back; the next store takes them from there free, whatever the purchase's end.
TEST_F(CurrencyStoreJourney, TilesPutAwayDuringAPurchaseComeBackFreeInTheNextStore) {
  Boot();
  OpenStoreFromTheLobby("Gems");
  Delegate<void(bool)> answer;
  StandInStore::SetConfirmer(
      Closure([&](const Core::StandInProduct&, Delegate<void(bool)> decide) { answer = decide; }));
  BuyIn(SlotOf(kGemsPage, "Bag of Gems"));
  player.WaitUntil("the store's question", [&] { return bool(answer); });
  StandInStore::SetConfirmer(nullptr);
  CurrencyShop::CurrencyStoreViewController::Current()->Dismiss();
  player.WaitUntilGone(kStore);
  std::exchange(answer, nullptr)(false);
  player.WaitUntilGone("processing_view_dialog");

  OpenStoreFromTheLobby("Gems");
  const std::string bag = SlotOf(kGemsPage, "Bag of Gems");
  EXPECT_TRUE(player.CanTap(bag + "/Buy") || player.CanTap(bag + "/BuyDiscounted"));
}

// A package shows the ribbon of its banner, and no other ribbon; one without a banner shows none.
TEST_F(CurrencyStoreJourney, APackageShowsTheRibbonOfItsBannerAlone) {
  Boot();
  OpenStoreFromTheLobby("Gems");
  player.Screenshot("currency_store_gems_ribbons");
  struct Case {
    const char* package;
    std::string_view ribbon;
  };
  for (const auto& [package, ribbon] :
       {Case{"Box of Gems", "MostPopular"}, Case{"Vault of Gems", "BestValue"},
        Case{"Chest of Gems", ""}}) {
    const std::string slot = SlotOf(kGemsPage, package);
    for (const std::string_view each : {"BestValue", "MostPopular", "BonusSale"})
      EXPECT_EQ(player.Sees(Format("{0}/{1}", slot, each)), each == ribbon)
          << package << ": " << each;
  }
}

TEST_F(CurrencyStoreJourney, AskingForAnotherCurrencySwitchesTheTabOfTheStoreThatShows) {
  Boot();
  OpenStoreFromTheLobby("Gems");
  CurrencyShop::GoToCurrencyStoreAction().Perform({"goToCurrencyStore", "1"});
  player.Wait(0.6);
  EXPECT_TRUE(player.Sees(kCoinsPage));
  EXPECT_TRUE(player.SeesNo(kGemsPage));
  EXPECT_EQ(player.FindAll(kStore).size(), 1u);
  // An id that is no number opens the favor points' tab, as no id does.
  CurrencyShop::GoToCurrencyStoreAction().Perform({"goToCurrencyStore", "gems"});
  player.Wait(0.6);
  EXPECT_TRUE(player.Sees(kGemsPage));
  CurrencyShop::GoToCurrencyStoreAction().Perform({"goToCurrencyStore", "1"});
  player.Wait(0.6);
  EXPECT_TRUE(player.Sees(kCoinsPage));

  // A price short of coins and gems opens the tab of the first that the server's order lists.
  const auto group = New<GameCurrencyAmountGroupMessage>();
  group->requireAll = true;
  group->currencyAmounts = {New<GameCurrencyAmountMessage>(3, 1000000),
                            New<GameCurrencyAmountMessage>(2, 1000000)};
  const auto cost = New<Currency::GameCurrencyCost>(group);
  Shop::CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(*cost);
  player.Wait(0.6);
  const std::vector<int> order = AppConstants::Instance()->CurrencyIdPriorityList();
  const auto gems = std::ranges::find(order, 2);
  const auto tickets = std::ranges::find(order, 3);
  EXPECT_TRUE(
      player.Sees(gems < tickets ? kGemsPage : "currency_store_dialog/Panel/Body/Pages/Tickets"));
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone(kStore);

  // An id below 1 at the head of the server's order names no currency: the price's own order
  // decides, rather than nothing opening.
  AppConstants::Instance()->Data()->currencyIdPriorityList = {0, 2, 3};
  group->currencyAmounts = {New<GameCurrencyAmountMessage>(3, 1000000),
                            New<GameCurrencyAmountMessage>(0, 5),
                            New<GameCurrencyAmountMessage>(2, 1000000)};
  Shop::CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(
      *New<Currency::GameCurrencyCost>(group));
  player.Wait(0.6);
  EXPECT_TRUE(player.Sees("currency_store_dialog/Panel/Body/Pages/Tickets"));
  EXPECT_EQ(player.FindAll(kStore).size(), 1u);
  player.Screenshot("currency_store_tickets");
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone(kStore);
}

// The server's order is read against the first amount of each currency in the price, and a long
// order with a long price costs their lengths: read against every amount, the two multiplied, and a
// price and an order of sixty thousand lines each held the frame for seconds.
TEST_F(CurrencyStoreJourney, ALongPriceAndALongOrderOpenTheStoreAtOnce) {
  Boot();
  constexpr int kLines = 60000;
  std::vector<int> order;
  for (int id = 100; id < 100 + kLines; ++id) order.push_back(id);
  order.insert(order.end(), {3, 2});
  AppConstants::Instance()->Data()->currencyIdPriorityList = order;
  const auto group = New<GameCurrencyAmountGroupMessage>();
  group->requireAll = true;
  group->currencyAmounts = {New<GameCurrencyAmountMessage>(3, 0),
                            New<GameCurrencyAmountMessage>(3, 1000000)};
  for (int line = 0; line < kLines; ++line) {
    group->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(1, 0));
  }
  group->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(2, 1000000));
  const auto cost = New<Currency::GameCurrencyCost>(group);

  const auto start = Tarnix::Testing::WorkClock::now();
  Shop::CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(*cost);
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - start, std::chrono::seconds(2));
  player.Wait(0.6);
  EXPECT_TRUE(player.Sees(kGemsPage)) << "the tickets' first amount is paid";
  EXPECT_EQ(player.FindAll(kStore).size(), 1u);
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone(kStore);
}

// A store asked for again before it shows, while it loads or waits its turn, opens on the tab
// asked for last, as one that shows switches to it.
TEST_F(CurrencyStoreJourney, AskedForAnotherCurrencyBeforeItShowsItOpensOnTheLastTabAsked) {
  Boot();
  Shop::CurrencyShopUtils::OpenCurrencyStore(2);
  Shop::CurrencyShopUtils::OpenCurrencyStore(1);
  player.WaitFor(kStore);
  player.Wait(0.6);
  EXPECT_TRUE(player.Sees(kCoinsPage));
  EXPECT_TRUE(player.SeesNo(kGemsPage));
  EXPECT_EQ(player.FindAll(kStore).size(), 1u);
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone(kStore);
}

// A store that showed when the connection failed belongs to the earlier run: after the retry the
// store opens anew, on the tab asked for.
TEST_F(CurrencyStoreJourney, AStoreOpenAtAConnectionErrorOpensAnewAfterTheRetry) {
  Boot();
  OpenStoreFromTheLobby("Gems");
  const Weak<CurrencyShop::CurrencyStoreViewController> earlier =
      CurrencyShop::CurrencyStoreViewController::Current();
  ASSERT_TRUE(earlier.Lock());
  server.FailNext(Fault::Unreachable);
  Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
  player.WaitForConnectionError();
  player.Retry();
  player.WaitForLobby();
  Settle();
  EXPECT_FALSE(earlier.Lock()) << "the earlier run's store is still held";

  Shop::CurrencyShopUtils::OpenCurrencyStore(1);
  player.WaitFor(kStore);
  player.Wait(0.6);
  EXPECT_TRUE(player.Sees(kCoinsPage));
  EXPECT_TRUE(player.SeesNo(kGemsPage));
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone(kStore);
}

// A store asked for a currency that no tab sells says so once, however many fingers asked for it
// in one frame: the second ask, the twin of the first, opens nothing and counts as not opened.
TEST_F(CurrencyStoreJourney, ACurrencyWithoutATabIsToldOnceToTwoFingers) {
  Boot();
  EXPECT_TRUE(Shop::CurrencyShopUtils::OpenCurrencyStore(9999));
  EXPECT_FALSE(Shop::CurrencyShopUtils::OpenCurrencyStore(9999));
  player.WaitFor("message_dialog");
  player.Wait(0.6);
  EXPECT_EQ(player.FindAll("message_dialog").size(), 1u);
  player.PressBack();
  player.WaitUntilGone("message_dialog", 3);
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("message_dialog")) << "no second message under the first";
  EXPECT_TRUE(Shop::CurrencyShopUtils::OpenCurrencyStore(9999)) << "a later ask is told again";
  player.WaitFor("message_dialog");
}

// A price in keys that the player can't pay opens the keys store once, however many fingers asked
// in one frame: the twin's ask opens nothing and says so, so that its caller records no second try.
TEST_F(CurrencyStoreJourney, APriceInKeysOpensTheKeysStoreOnceToTwoFingers) {
  Boot();
  const int keys = AppConstants::Instance()->KeysCurrencyId();
  const Currency::GameCurrencyCost cost(keys, 1000000, true);
  EXPECT_TRUE(Shop::CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(cost));
  EXPECT_FALSE(Shop::CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(cost));
  player.WaitFor("keys_store_dialog");
  player.Wait(0.6);
  EXPECT_EQ(player.FindAll("keys_store_dialog").size(), 1u);
  player.PressBack();
  player.WaitUntilGone("keys_store_dialog", 3);
  player.Wait(0.5);
  EXPECT_TRUE(Shop::CurrencyShopUtils::OpenCurrencyStore(keys)) << "a later ask opens it again";
  player.WaitFor("keys_store_dialog");
}

// A package whose template comes without its view, as one saved broken, is destroyed where it was
// made: its place stays empty rather than showing a bare tile that can't be bought, it goes to no
// pool, and the next showing of the store has every package whole.
TEST_F(CurrencyStoreJourney, APackageWithoutItsViewLeavesItsPlaceEmptyAndComesWholeNextTime) {
  Boot();
  const auto packagesShown = [&] {
    int shown = 0;
    for (int slot = 0; slot < 5; ++slot) {
      if (player.Sees(Format("{0}/Slot{1}/Name", kCoinsPage, slot))) ++shown;
    }
    return shown;
  };
  const Ref<SceneObject> bare = StripTemplateOnce<Image>("currency_store_package_normal");
  OpenStoreFromTheLobby("Coins");
  player.Wait(0.5);
  EXPECT_FALSE(bare) << "left standing in its place, or kept for the next store";
  const int withOneBroken = packagesShown();
  player.Screenshot("currency_store_package_without_its_view");
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone(kStore);
  player.Wait(0.5);

  OpenStoreFromTheLobby("Coins");
  EXPECT_EQ(packagesShown(), withOneBroken + 1) << "every package whole the next time";
  EXPECT_GE(withOneBroken, 1) << "the others still shown";
}

// The tabs are one group: a tap lights the tab tapped and puts out the others, and a tap on the
// lit tab leaves it lit, so one tab is always lit and its page shown.
TEST_F(CurrencyStoreJourney, ExactlyOneTabIsLitAndItsPageShown) {
  Boot();
  OpenStoreFromTheLobby("Tickets");
  constexpr std::array<const char*, 3> kTabs = {"Coins", "Gems", "Tickets"};
  for (const char* tapped : {"Coins", "Gems", "Tickets", "Tickets", "Gems", "Gems", "Coins"}) {
    SCOPED_TRACE(tapped);
    player.Tap(Format("{0}/Panel/Body/Tabs/{1}", kStore, tapped));
    player.Wait(0.6);
    for (const char* tab : kTabs) {
      const std::string path = Format("{0}/Panel/Body/Tabs/{1}", kStore, tab);
      const bool chosen = std::string_view(tab) == tapped;
      EXPECT_EQ(player.Find(path)->GetComponent<Toggle>()->IsOn(), chosen) << tab;
      EXPECT_EQ(player.Sees(path + "/Selected"), chosen) << tab;
      EXPECT_EQ(player.Sees(Format("{0}/Panel/Body/Pages/{1}", kStore, tab)), chosen) << tab;
    }
  }
}

class CurrencyStoreScreensJourney : public CurrencyStoreJourney,
                                    public ::testing::WithParamInterface<Vector2Int> {
 protected:
  CurrencyStoreScreensJourney() : CurrencyStoreJourney(GetParam()) {}

  /// A discount's tag, and the no-ads one, lie within their package and apart, where each stuck out
  /// past an edge, and hold their words whole at 18 px or more.
  void ExpectTheTagsWithinTheirPackages(std::initializer_list<std::string> slots) {
    for (const std::string& slot : slots) {
      const Rect package = player.AreaOf(slot);
      std::vector<Rect> tags;
      for (const char* tag : {"/Discount", "/NoAds"}) {
        if (!player.Sees(slot + tag)) continue;
        const Rect drawn = player.AreaOf(slot + tag);
        EXPECT_GE(drawn.x, package.x) << slot << tag;
        EXPECT_LE(drawn.XMax(), package.XMax()) << slot << tag;
        const Ref<SceneObject> label = player.Find(slot + tag + "/Label");
        const TextLayout& laid = label->GetComponent<SdfText>()->GetLayout();
        const float scale =
            player.AreaOf(slot + tag + "/Label").width / label->GetRectTransform()->Size().x;
        EXPECT_TRUE(laid.fits && laid.lineCount == 1) << slot << tag;
        EXPECT_GE(laid.fontSize * scale, 18 - 0.01f) << slot << tag;
        tags.push_back(drawn);
      }
      if (tags.size() == 2) EXPECT_FALSE(tags[0].Overlaps(tags[1])) << slot;
    }
  }
};

TEST_P(CurrencyStoreScreensJourney, EachTabShowsItsPackagesWhole) {
  SetStoredBalance(Currencies::Gems, 500);
  Boot();
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  OpenStoreFromTheLobby("Tickets");
  player.Screenshot("currency_store_tickets_" + size);
  player.Tap(kCoinsTab);
  player.Wait(0.6);
  player.Screenshot("currency_store_coins_" + size);
  player.Tap(kGemsTab);
  player.Wait(0.6);
  player.Screenshot("currency_store_gems_" + size);

  // A cut price's old price stands clear of its button and of the name above it; a sale's old
  // amount and its badge stand clear of the new amount, and that of the name.
  const auto area = [&](const std::string& path) { return player.AreaOf(path); };
  const std::string pouch = SlotOf(kGemsPage, "Pouch of Gems");
  const float unit = area(pouch).height / 380;  // a package is 380 high
  const Rect was = area(pouch + "/BuyDiscounted/Was");
  EXPECT_GE(was.y - area(pouch + "/BuyDiscounted").YMax(), 12 * unit);
  EXPECT_GE(area(pouch + "/Name").y - was.YMax(), -0.01f);
  const std::string box = SlotOf(kGemsPage, "Box of Gems");
  const Rect after = area(box + "/Sale/After");
  EXPECT_GE(area(box + "/Sale/Badge").y - after.YMax(), -0.01f);
  EXPECT_GE(area(box + "/Sale/Before").y - after.YMax(), -0.01f);
  EXPECT_GE(after.y - area(box + "/Name").YMax(), -0.01f);

  // The sale's badge holds its words whole, clear of the pill's round ends, where "+20% more" ran
  // from end to end of it and out past them: beside the old amount struck through, "+20%" says it.
  const std::string label = box + "/Sale/Badge/Label";
  const TextLayout& laid = player.Find(label)->GetComponent<SdfText>()->GetLayout();
  EXPECT_EQ(player.Read(label), "+20%");
  EXPECT_TRUE(laid.fits) << label;
  const Rect badge = area(box + "/Sale/Badge");
  const float drawnWidth =
      laid.size.x * area(label).width / player.Find(label)->GetRectTransform()->Size().x;
  EXPECT_LE(drawnWidth + badge.height, badge.width) << "the badge's words reach its round ends";
  ExpectTheTagsWithinTheirPackages({pouch, box});
  EXPECT_TRUE(player.Sees(pouch + "/Discount"));
}

// A player who would see ads, at their level and never having paid, is told on each package bought
// with money that buying it ends them; the tag lies within its package, where it stuck out past the
// right edge.
TEST_P(CurrencyStoreScreensJourney, APlayerWhoSeesAdsIsToldThatBuyingWithMoneyEndsThem) {
  offerInterstitials = true;
  SetStoredLevel(5);
  Boot();
  player.CloseCollectionLevelsIntro();
  Restart();  // the first launch runs on the built-in data, without the server's ads
  OpenStoreFromTheLobby("Gems");
  player.Screenshot(Format("currency_store_no_ads_{0}x{1}", GetParam().x, GetParam().y));
  const std::string pouch = SlotOf(kGemsPage, "Pouch of Gems");
  const std::string box = SlotOf(kGemsPage, "Box of Gems");
  EXPECT_TRUE(player.Sees(pouch + "/NoAds"));
  EXPECT_EQ(player.Read(pouch + "/NoAds"), "No ads");
  ExpectTheTagsWithinTheirPackages({pouch, box});
  player.Tap(kCoinsTab);
  player.Wait(0.6);
  EXPECT_TRUE(player.SeesNo(SlotOf(kCoinsPage, "Sack of Coins") + "/NoAds")) << "bought with gems";
}

INSTANTIATE_TEST_SUITE_P(Sizes, CurrencyStoreScreensJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Game

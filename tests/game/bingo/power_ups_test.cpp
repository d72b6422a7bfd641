#include <cmath>
#include <set>

#include "client/context/login_controller.h"
#include "features/economy/chests/mystery_chest_manager.h"
#include "game/bingo/instant_power_ups/instant_power_up_purchase_view.h"
#include "game/bingo/power_ups/bingo_power_up_behaviour.h"
#include "game/bingo/power_ups/power_up_level_count_map.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/power_ups/power_up.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/round/bingo_game_stats.h"
#include "input/audio/audio_controller.h"
#include "protocol/messages/bingo/power_ups/power_up.gen.h"
#include "protocol/messages/bingo/shop/app_item.gen.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "server/call.h"
#include "server/features/round.h"
#include "server/features/wallet.h"
#include "tests/game/bingo/round_fixture.h"

namespace Tarnix::Game::Bingo::Testing {
namespace {

using PowerUps::PowerUpManager;
using PowerUps::PowerUpMeter;
using Tarnix::Testing::RunFrames;
using Tarnix::Testing::RunSeconds;

using PowerUpTest = RoundTest;

TEST_F(PowerUpTest, TheMeterClimbsItsThreeLevels) {
  struct Case {
    int multiplier;
    std::vector<int> levelsAfterEachDaub;
  };
  for (const auto& [multiplier, levels] :
       {Case{1, {1, 1, 1, 2, 2, 2, 2, 3}}, Case{2, {1, 2, 2, 3}}}) {
    PowerUpMeter meter({112000, 448000, 896000});
    for (size_t daub = 0; daub < levels.size(); ++daub) {
      meter.AddCharge(multiplier * 112000);
      EXPECT_EQ(meter.ChargeLevel(), levels[daub]) << multiplier << " " << daub;
    }
  }
  PowerUpMeter beyondTable({100});
  EXPECT_EQ(beyondTable.GetPowerUpMeterCapacityAtLevel(2),
            PowerUpMeter::kDefaultPowerUpMeterCapacity);

  // An instant purchase fills the meter to the capacity of its top level, beyond the table, and it
  // reads full, whatever the server's thresholds.
  PowerUpMeter bought({100, 200, 300});
  bought.MaxOutCharge();
  EXPECT_EQ(bought.ChargeLevel(), 3);
  EXPECT_EQ(bought.ChargeAmount(), PowerUpMeter::kDefaultPowerUpMeterCapacity);
  EXPECT_EQ(bought.ChargeRatio(), 1);
}

// The server's charge per daub, times the round's multiplier, and the charge they add up to are
// kept within an int: a charge too great for one stays the most there is, where it wrapped round
// to nothing and left the meter empty for the round.
TEST_F(PowerUpTest, AChargeTooGreatForAnIntFillsTheMeter) {
  PowerUpMeter meter({2000000000, 2100000000, 2147483647});
  EXPECT_FALSE(meter.AddCharge(1500000000));
  EXPECT_TRUE(meter.AddCharge(1500000000));
  EXPECT_EQ(meter.ChargeLevel(), 3);
  EXPECT_EQ(meter.ChargeAmount(), 2147483647);

  AppConstants::Instance()->Data()->powerUpChargeAmountPerDaub = 1073741824;
  AppConstants::Instance()->Data()->powerUpChargeRequiredPerLevel = {112000, 448000, 896000};
  const auto game = MakeGame(MakeDeal({.bingoCount = 10, .bingoTimes = {}}));
  game->StartGame(true);
  powerUps->HandleGameStarted(game, {nullptr, game->CardCollection()}, 2);
  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  ASSERT_TRUE(Tarnix::Testing::RunUntil(
      [&] {
        for (const int number : game->GetBallTrain()->GetAllCalledBallNumbers()) {
          if (card->DaubTile(number) && card->IsTileCorrectlyDaubed(number)) return true;
        }
        return false;
      },
      300));
  EXPECT_EQ(powerUps->PowerUpChargeLevel(), 3);
}

// A rest that the server's schedule makes no number lasts the default 18 s; one without end reads
// as whole while it runs.
TEST_F(PowerUpTest, ARestOfNoNumberTakesTheDefaultAndOneWithoutEndStaysWhole) {
  PowerUps::PowerUpCooldown cooldown;
  cooldown.SetCooldown(std::nanf(""));
  cooldown.HandlePowerUpUsed();
  EXPECT_EQ(cooldown.CooldownTimeSeconds(), PowerUps::PowerUpCooldown::kDefaultPowerUpCooldownTime);
  EXPECT_TRUE(cooldown.IsOnCooldown());
  EXPECT_EQ(cooldown.CooldownPercentageRemaining(), 1);
  cooldown.SetCooldown(std::numeric_limits<float>::infinity());
  EXPECT_TRUE(cooldown.IsOnCooldown());
  EXPECT_EQ(cooldown.CooldownPercentageRemaining(), 1);
  cooldown.Reset();
  EXPECT_EQ(cooldown.CooldownPercentageRemaining(), 0);
}

// Room 1 rests the meter for 5 s after a use.
TEST_F(PowerUpTest, DaubsChargeTheMeterAndAUseStartsACooldown) {
  AppConstants::Instance()->Data()->powerUpChargeAmountPerDaub = 112000;
  AppConstants::Instance()->Data()->powerUpChargeRequiredPerLevel = {112000, 448000, 896000};
  const auto game = MakeGame(MakeDeal({.cards = 2, .bingoCount = 10, .bingoTimes = {}}));
  int updates = 0;
  int levelsGained = 0;
  powerUps->MeterChargeUpdated += Closure([&] { ++updates; });
  powerUps->MeterChargeLevelGained += Closure([&] { ++levelsGained; });
  powerUps->HandlePowerUpButtonPressed();  // no round yet: nothing
  game->StartGame(true);
  const int stock = PowerUpManager::Instance()->GetTotalUserPowerUpAmount();
  ASSERT_GT(stock, 0);
  EXPECT_TRUE(PowerUps::IBingoPowerUpExtensions::IsValid(powerUps->ActivePowerUp()));
  // The stock as the server holds it until it hears of the round's end.
  const auto serverStock =
      Server::CopyOf(*As<AppUserItemListMessage>(Context().GetCachedMessage("AppUserItemList")));

  powerUps->HandlePowerUpButtonPressed();  // level 0: nothing
  EXPECT_EQ(PowerUpManager::Instance()->GetTotalUserPowerUpAmount(), stock);

  PlayAttentively(game);
  ASSERT_TRUE(Tarnix::Testing::RunUntil([&] { return powerUps->PowerUpChargeLevel() >= 1; }, 120));
  EXPECT_EQ(levelsGained, 1);
  EXPECT_GE(updates, 1);

  const int fired = powerUps->ActivePowerUp()->PowerUpId();
  powerUps->HandlePowerUpButtonPressed();
  EXPECT_EQ(powerUps->PowerUpChargeLevel(), 0);
  EXPECT_TRUE(powerUps->IsPowerUpOnCooldown());
  EXPECT_FALSE(PowerUps::IBingoPowerUpExtensions::IsValid(powerUps->ActivePowerUp()));
  EXPECT_EQ(PowerUpManager::Instance()->GetTotalUserPowerUpAmount(), stock - 1);
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(), 1);
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(fired, 1), 1);
  // A login's answer in the middle of the round brings that stock: the round's use stays spent.
  DeliverModels({{"AppUserItemList", serverStock}});
  EXPECT_EQ(PowerUpManager::Instance()->GetTotalUserPowerUpAmount(), stock - 1);

  RunSeconds(5.1);
  EXPECT_FALSE(powerUps->IsPowerUpOnCooldown());
  EXPECT_TRUE(PowerUps::IBingoPowerUpExtensions::IsValid(powerUps->ActivePowerUp()));

  // Leaving in the middle of the round gives the stock back.
  powerUps->Dispose();
  EXPECT_EQ(PowerUpManager::Instance()->GetTotalUserPowerUpAmount(), stock);
}

// The record of uses can be replaced; the next round starts its own, empty.
TEST_F(PowerUpTest, ARecordOfUsesCanBeReplacedAndANewRoundStartsAnEmptyOne) {
  PowerUps::PowerUpLevelCountMap paid;
  paid.Increment(1, 2);
  PowerUps::PowerUpLevelCountMap free;
  free.Increment(2, 3);
  free.Increment(2, 3);
  powerUps->SetUsedPowerUps(paid);
  powerUps->SetUsedPowerUpsForFree(free);
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(1, 2), 1);
  EXPECT_EQ(powerUps->UsedPowerUpsForFree().GetTotalCount(2, 3), 2);
  EXPECT_EQ(powerUps->UsedPowerUpsForFree().GetTotalCount(), 2);

  MakeGame(MakeDeal({.cards = 2, .bingoCount = 10, .bingoTimes = {}}))->StartGame(true);
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(), 0);
  EXPECT_EQ(powerUps->UsedPowerUpsForFree().GetTotalCount(), 0);
}

// A meter charged while the stock held a power-up may be left with none to fire, when the stock
// changes in the middle of the round: the press then fires nothing, so it counts no use and starts
// no cooldown.
TEST_F(PowerUpTest, AChargedMeterWithNothingToFireIgnoresThePress) {
  AppConstants::Instance()->Data()->powerUpChargeAmountPerDaub = 112000;
  AppConstants::Instance()->Data()->powerUpChargeRequiredPerLevel = {112000, 448000, 896000};
  const auto game = MakeGame(MakeDeal({.cards = 2, .bingoCount = 10, .bingoTimes = {}}));
  game->StartGame(true);
  PlayAttentively(game);
  ASSERT_TRUE(Tarnix::Testing::RunUntil([&] { return powerUps->PowerUpChargeLevel() >= 1; }, 120));
  std::vector<int> every;
  for (const auto& powerUp : PowerUpManager::Instance()->GetPowerUpList()) {
    every.push_back(powerUp->PowerUpId());
  }
  powerUps->DebugSetBlacklistedPowerUps(every);
  ASSERT_FALSE(powerUps->HasActivePowerUp());
  const int level = powerUps->PowerUpChargeLevel();
  powerUps->HandlePowerUpButtonPressed();
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(), 0);
  EXPECT_EQ(powerUps->UsedPowerUpsForFree().GetTotalCount(), 0);
  EXPECT_FALSE(powerUps->IsPowerUpOnCooldown());
  EXPECT_EQ(powerUps->PowerUpChargeLevel(), level);
}

// The instant-purchase panel answers to the controller that made it without keeping it: a room that
// lets its controller go frees it, its round's cards and its panels, disposed or not.
TEST_F(PowerUpTest, AControllerLetGoIsFreedWithItsInstantPurchasePanel) {
  const auto maker = PowerUps::PowerUpController::InstantPurchaseViewMaker();
  PowerUps::InstantPowerUpPurchaseViewController::Register();
  auto controller = New<PowerUps::PowerUpController>(PowerUps::PowerUpControllerConfig{
      .powerUpMeter = New<PowerUpMeter>(),
      .powerUpQueue = New<PowerUps::PowerUpQueue>(PowerUpManager::Instance()),
      .powerUpCooldown = New<PowerUps::PowerUpCooldown>(),
      .instantPowerUpPurchaseEnabled = true});
  ASSERT_TRUE(controller->InstantPowerUpPurchaseViewPresenter());
  const Weak<PowerUps::PowerUpController> watched = controller;
  const Weak<IHUDSubviewPresenter> panel = controller->InstantPowerUpPurchaseViewPresenter();
  controller = nullptr;
  RunFrames(1);
  EXPECT_FALSE(watched);
  EXPECT_FALSE(panel);
  PowerUps::PowerUpController::InstantPurchaseViewMaker() = maker;
}

// A tear-down of the game can take the stock before the room: the room's round then leaves it
// gone rather than give its uses back to a new, empty one.
TEST_F(PowerUpTest, LeavingARoundAfterTheStockWentMakesNoNewStock) {
  const auto game = MakeGame(MakeDeal({.cards = 2, .bingoCount = 10, .bingoTimes = {}}));
  game->StartGame(true);
  DestroyImmediate(PowerUpManager::Instance()->Owner());
  ASSERT_FALSE(PowerUpManager::IsInstantiated());
  powerUps->Dispose();
  EXPECT_FALSE(PowerUpManager::IsInstantiated());
}

// The server spends a round's uses only when it applies the round's end: a stock that it sends
// before then, after the round or during it, still holds them, and one sent after doesn't.
TEST_F(PowerUpTest, AUseStaysSpentUntilTheServerHearsOfTheRoundsEnd) {
  AppConstants::Instance()->Data()->powerUpChargeAmountPerDaub = 112000;
  AppConstants::Instance()->Data()->powerUpChargeRequiredPerLevel = {112000, 448000, 896000};
  const auto game = MakeGame(MakeDeal({.cards = 2, .bingoCount = 10, .bingoTimes = {}}));
  game->StartGame(true);
  const auto stock = PowerUpManager::Instance();
  const int held = stock->GetTotalUserPowerUpAmount();
  const auto serverStock =
      Server::CopyOf(*As<AppUserItemListMessage>(Context().GetCachedMessage("AppUserItemList")));
  PlayAttentively(game);
  ASSERT_TRUE(Tarnix::Testing::RunUntil([&] { return powerUps->PowerUpChargeLevel() >= 1; }, 120));
  const int fired = powerUps->ActivePowerUp()->PowerUpId();
  powerUps->HandlePowerUpButtonPressed();
  ASSERT_EQ(stock->GetTotalUserPowerUpAmount(), held - 1);

  // The game's own login, which isn't held back for what is queued, answers with the stock that the
  // server holds, and with the version of the last event that it applied.
  Core::LoginController::Instance()->supportsAsyncLogin = false;
  const auto answerWith = [&](const Ref<AppUserItemListMessage>& items) {
    const auto header = New<GameContextMessage>();
    header->SetChangeEventVersion(server.ChangeEventVersion());
    const auto answer = New<ResponseMessage>();
    answer->gameContext = header->Serialize();
    answer->deserializedModelMessages["UserInfo"] = Context().GetCachedMessage("UserInfo");
    answer->deserializedModelMessages["AppUserItemList"] = items;
    Context().UpdateGameContext(*answer, false);
  };

  // The round is over, and its end is queued but not yet sent: a login's answer comes meanwhile.
  powerUps->HandleGameEnded();
  Events().AddChangeEvent(New<ConnectionErrorChangeEventMessage>("the round's end"));
  stock->UsesReportedWith(Events().NextChangeEventVersion() - 1);
  answerWith(Server::CopyOf(*serverStock));
  EXPECT_EQ(stock->GetTotalUserPowerUpAmount(), held - 1) << "a use came back as held";
  answerWith(Server::CopyOf(*serverStock));
  EXPECT_EQ(stock->GetTotalUserPowerUpAmount(), held - 1);

  // Once the server has applied it, its stock is the one to hold: the use isn't taken twice.
  Flush();
  auto spent = Server::CopyOf(*serverStock);
  for (auto& item : spent->values) {
    if (item->metaItemId == stock->GetPowerUp(fired)->ItemId()) --item->count;
  }
  answerWith(spent);
  EXPECT_EQ(stock->GetTotalUserPowerUpAmount(), held - 1);
  EXPECT_EQ(stock->UsesTheServerHasNotHeardOf(), 0);
}

// With auto-apply, the daub that fills the meter fires it at the top level; ending the round
// empties the meter and tells the views in a fixed order.
TEST_F(PowerUpTest, AutoApplyFiresAFullMeterAndTheRoundsEndResetsIt) {
  AppConstants::Instance()->Data()->powerUpChargeAmountPerDaub = 448000;
  AppConstants::Instance()->Data()->powerUpChargeRequiredPerLevel = {112000, 448000, 896000};
  powerUps->Configure({.powerUpMeter = New<PowerUpMeter>(),
                       .powerUpQueue = New<PowerUps::PowerUpQueue>(PowerUpManager::Instance()),
                       .powerUpCooldown = New<PowerUps::PowerUpCooldown>(),
                       .autoApplyPowerUpsEnabled = true});
  const auto deal = MakeDeal({.bingoCount = 10, .bingoTimes = {}});
  const auto game = MakeGame(deal);
  game->StartGame(true);
  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  const int fired = powerUps->ActivePowerUp()->PowerUpId();
  std::vector<std::string> told;
  powerUps->MeterChargeLevelGained += Closure([&] { told.push_back("level"); });
  powerUps->PowerUpOnCooldown += Closure([&] { told.push_back("cooldown"); });
  const auto daubed = [&] {
    int n = 0;
    for (const int number : card->Numbers()) n += card->IsTileCorrectlyDaubed(number);
    return n;
  };
  ASSERT_TRUE(Tarnix::Testing::RunUntil(
      [&] {
        for (const int number : game->GetBallTrain()->GetAllCalledBallNumbers()) {
          card->DaubTile(number);
        }
        return daubed() >= 2;
      },
      300));
  // The first daub reaches level 2 and fires nothing; the second fills the meter, which fires.
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(fired, 3), 1);
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(), 1);
  EXPECT_EQ(told, (std::vector<std::string>{"level", "level", "cooldown"}));
  EXPECT_EQ(powerUps->PowerUpChargeLevel(), 0);
  EXPECT_TRUE(powerUps->IsPowerUpOnCooldown());

  told.clear();
  powerUps->PowerUpCooldownComplete += Closure([&] { told.push_back("cooldown over"); });
  powerUps->MeterChargeUpdated += Closure([&] { told.push_back("meter"); });
  powerUps->GameStateChanged += Closure([&] { told.push_back("state"); });
  game->StopGame();
  told.clear();
  powerUps->HandleGameEnded();
  EXPECT_EQ(told, (std::vector<std::string>{"cooldown over", "meter", "state"}));
  EXPECT_FALSE(powerUps->IsPowerUpOnCooldown());
  // After the round's end, leaving the room gives nothing back.
  const int stock = PowerUpManager::Instance()->GetTotalUserPowerUpAmount();
  powerUps->Dispose();
  EXPECT_EQ(PowerUpManager::Instance()->GetTotalUserPowerUpAmount(), stock);
}

// A power-up that daubs, fired by hand below the top level, charges the meter with its own daubs
// as it lands. With auto-apply those must not fill the meter and fire it again inside the press:
// one press is one use, of one power-up from the stock, and the meter ends empty.
TEST_F(PowerUpTest, APowerUpsOwnDaubsDoNotFireTheMeterAgainInsideItsPress) {
  AppConstants::Instance()->Data()->powerUpChargeAmountPerDaub = 448000;
  AppConstants::Instance()->Data()->powerUpChargeRequiredPerLevel = {112000, 448000, 896000};
  powerUps->Configure({.powerUpMeter = New<PowerUpMeter>(),
                       .powerUpQueue = New<PowerUps::PowerUpQueue>(PowerUpManager::Instance()),
                       .powerUpCooldown = New<PowerUps::PowerUpCooldown>(),
                       .autoApplyPowerUpsEnabled = true});
  const auto game = MakeGame(MakeDeal({.cards = 3, .bingoCount = 10, .bingoTimes = {}}));
  game->StartGame(true);
  std::vector<int> others;
  for (const auto& powerUp : PowerUpManager::Instance()->GetPowerUpList()) {
    if (powerUp->PowerUpId() != 1) others.push_back(powerUp->PowerUpId());
  }
  powerUps->DebugSetBlacklistedPowerUps(others);
  ASSERT_EQ(powerUps->ActivePowerUp()->PowerUpId(), 1) << "the free daub, which daubs open tiles";
  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  ASSERT_TRUE(Tarnix::Testing::RunUntil(
      [&] {
        for (const int number : game->GetBallTrain()->GetAllCalledBallNumbers()) {
          if (card->DaubTile(number)) break;
        }
        return powerUps->PowerUpChargeLevel() >= 1;
      },
      300));
  ASSERT_EQ(powerUps->PowerUpChargeLevel(), 2);
  const int stock = PowerUpManager::Instance()->GetTotalUserPowerUpAmount();
  int cooldowns = 0;
  powerUps->PowerUpOnCooldown += Closure([&] { ++cooldowns; });

  powerUps->HandlePowerUpButtonPressed();
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(), 1);
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(1, 2), 1);
  EXPECT_EQ(PowerUpManager::Instance()->GetTotalUserPowerUpAmount(), stock - 1);
  EXPECT_EQ(cooldowns, 1);
  EXPECT_EQ(powerUps->PowerUpChargeLevel(), 0);
  EXPECT_TRUE(powerUps->IsPowerUpOnCooldown());
}

// A listener to the meter that fails (the meter's panel, the instant purchase's) is logged, and the
// round's start still sets the meter listening to the daubs, its end still empties the meter and
// goes on to the room's own end, where the failure left a meter that no daub charged, or a meter
// charged into the next round and the room's end never reached.
TEST_F(PowerUpTest, AListenerToTheMeterThatFailsHoldsNeitherItsChargeNorTheRoundsEnd) {
  Tarnix::Testing::ExpectLoggedError("The listener failed");
  AppConstants::Instance()->Data()->powerUpChargeAmountPerDaub = 112000;
  AppConstants::Instance()->Data()->powerUpChargeRequiredPerLevel = {112000, 448000, 896000};
  const auto game = MakeGame(MakeDeal({.cards = 2, .bingoCount = 10, .bingoTimes = {}}));
  const auto fail = [] { throw Error("The listener failed"); };
  powerUps->ActivePowerUpUpdated += Closure(fail);
  powerUps->PowerUpCooldownComplete += Closure(fail);
  int stateChanges = 0;
  powerUps->GameStateChanged += Closure([&stateChanges] { ++stateChanges; });
  EXPECT_NO_THROW(game->StartGame(true));
  EXPECT_GE(stateChanges, 1);
  PlayAttentively(game);
  ASSERT_TRUE(Tarnix::Testing::RunUntil([&] { return powerUps->PowerUpChargeLevel() >= 1; }, 120));
  game->StopGame();
  EXPECT_NO_THROW(powerUps->HandleGameEnded());
  EXPECT_EQ(powerUps->PowerUpChargeLevel(), 0);
}

// A room without a rest for this many cards ends the cooldown inside the use, so the next daubs
// charge the meter again at once.
TEST_F(PowerUpTest, ACooldownOfNothingEndsInsideTheUse) {
  AppConstants::Instance()->Data()->powerUpChargeAmountPerDaub = 896000;
  AppConstants::Instance()->Data()->powerUpChargeRequiredPerLevel = {112000, 448000, 896000};
  powerUps->Configure({.powerUpMeter = New<PowerUpMeter>(),
                       .powerUpQueue = New<PowerUps::PowerUpQueue>(PowerUpManager::Instance()),
                       .powerUpCooldown = New<PowerUps::PowerUpCooldown>(),
                       .autoApplyPowerUpsEnabled = true});
  const auto game = MakeGame(MakeDeal({.bingoCount = 10, .bingoTimes = {}}));
  game->StartGame(true);
  powerUps->DebugSetCooldown(0);
  std::vector<std::string> told;
  powerUps->PowerUpCooldownComplete += Closure([&] { told.push_back("cooldown over"); });
  powerUps->PowerUpOnCooldown += Closure([&] { told.push_back("cooldown"); });
  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  ASSERT_TRUE(Tarnix::Testing::RunUntil(
      [&] {
        for (const int number : game->GetBallTrain()->GetAllCalledBallNumbers()) {
          card->DaubTile(number);
        }
        return powerUps->UsedPowerUps().GetTotalCount() >= 2;
      },
      300));
  EXPECT_FALSE(powerUps->IsPowerUpOnCooldown());
  EXPECT_EQ(told,
            (std::vector<std::string>{"cooldown over", "cooldown", "cooldown over", "cooldown"}));
}

TEST_F(PowerUpTest, AFreeDaubPowerUpDaubsOpenTilesOnEveryCard) {
  const auto game = MakeGame(MakeDeal({.cards = 3}));
  game->StartGame(true);
  const auto freeDaub = New<PowerUps::BingoPowerUp>(PowerUpManager::Instance()->GetPowerUp(1));
  powerUps->ApplyPowerUp(freeDaub, 3);
  const Ref<ICardCollectionData> cards = game->CardCollection();
  for (const int index : cards->GetCardIndices()) {
    int daubed = 0;
    for (const int number : cards->GetCardForIndex(index)->Numbers()) {
      daubed += cards->GetCardForIndex(index)->IsTileCorrectlyDaubed(number);
    }
    EXPECT_EQ(daubed, 3) << index;
  }
  // A free use: no cooldown, nothing from the stock. Its daubs charge the meter like any other.
  EXPECT_EQ(powerUps->UsedPowerUpsForFree().GetTotalCount(1, 3), 1);
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(), 0);
  EXPECT_FALSE(powerUps->IsPowerUpOnCooldown());
}

Ref<PowerUps::IBingoPowerUpBehaviour> MakeBehaviour(const std::string& name, int amount,
                                                    int cardCount, float cardMultiplier,
                                                    int specialTileId) {
  const auto record = New<PowerUpBehaviourMessage>();
  record->behaviour = name;
  record->amount = amount;
  record->cardCount = cardCount;
  record->cardMultiplier = cardMultiplier;
  record->specialTileId = specialTileId;
  return PowerUps::BingoPowerUpBehaviourFactory::MakeBingoPowerUpBehaviour(
      New<PowerUps::PowerUpBehaviour>(record));
}

int CardsWithSpecialTiles(const ICardCollectionData& cards, std::vector<int>* which = nullptr) {
  int count = 0;
  for (const int index : cards.GetCardIndices()) {
    const Ref<IBingoCardController> card = cards.GetCardForIndex(index);
    bool planted = false;
    for (const int number : card->Numbers()) planted |= card->TileHasSpecialTile(number);
    count += planted;
    if (planted && which) which->push_back(index);
  }
  return count;
}

// How many cards a planting power-up reaches: its own count, else its share of all cards rounded
// up, else every card; the shown page comes first.
TEST_F(PowerUpTest, APlantingPowerUpReachesItsShareOfTheCardsShownPageFirst) {
  struct Case {
    int cards;
    int cardCount;
    float cardMultiplier;
    int specialTileId;
    int reached;
  };
  for (const auto& [cards, cardCount, multiplier, tileId, reached] :
       {Case{6, 2, 0, SpecialTileType::Chest, 2}, Case{5, 0, 0.5f, SpecialTileType::Chest, 3},
        Case{5, 0, 0, SpecialTileType::Chest, 5}, Case{4, 9, 0, SpecialTileType::Chest, 4},
        Case{6, 1, 0, SpecialTileType::Chest, 1}, Case{4, 1, 0, 0, 0}}) {
    const auto game = MakeGame(MakeDeal({.cards = cards}));
    game->StartGame(true);
    const auto behaviour = MakeBehaviour("Gems", 2, cardCount, multiplier, tileId);
    ASSERT_TRUE(Is<PowerUps::BingoPowerUpBehaviourSpecialTile>(behaviour));
    const PowerUps::BingoPowerUpBehaviourContext context{.CardCollection = game->CardCollection()};
    behaviour->Apply(context, 1);
    std::vector<int> planted;
    EXPECT_EQ(CardsWithSpecialTiles(*game->CardCollection(), &planted), reached) << cards;
    const auto collection = game->CardCollection();
    int shown = 0;
    for (const int index : collection->GetCardIndices()) {
      shown += collection->IsCardIndexInActivePage(index);
    }
    ASSERT_GT(shown, 0);
    if (reached <= shown) {
      for (const int index : planted)
        EXPECT_TRUE(collection->IsCardIndexInActivePage(index)) << index;
    }
    game->Dispose();
    games.clear();
  }
}

// A free daub takes the open tiles without a bomb first, and a bomb's tile only when those run out.
TEST_F(PowerUpTest, AFreeDaubSparesTheBombsWhileItCan) {
  for (const int plain : {3, 2}) {
    auto deal = MakeDeal({.bingoCount = 10, .bingoTimes = {}});
    const auto bombs = New<SpecialTileDistributionMessage>();
    bombs->specialTileId = SpecialTileType::BombLow;
    for (int position = 0; position < 25 - plain; ++position) bombs->positions.push_back(position);
    deal->cards[0]->specialTileDistributionList.push_back(bombs);
    const auto game = MakeGame(deal);
    game->StartGame(true);
    const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
    const auto freeDaub = MakeBehaviour("FreeDaub", 3, 1, 0, SpecialTileType::FreeDaub);
    freeDaub->Apply({.CardCollection = game->CardCollection()}, 1);
    int bombsDaubed = 0;
    for (int position = 0; position < 25; ++position) {
      const int number = deal->cards[0]->numbers[position];
      if (position >= 25 - plain) {
        EXPECT_TRUE(card->IsTileCorrectlyDaubed(number)) << plain << " " << position;
      } else {
        bombsDaubed += card->IsTileCorrectlyDaubed(number);
      }
    }
    if (plain == 3) {
      EXPECT_EQ(bombsDaubed, 0);
    } else {
      EXPECT_GE(bombsDaubed, 1);
    }
    game->Dispose();
    games.clear();
  }
}

// A Free Daub's last resort is the bombs and the instant bingos; a bomb that one of its daubs sets
// off may daub the tiles that it picked next, and those daubs go to the tiles still open, where
// they were spent on tiles already daubed. Here one bomb of two daubs and four instant bingos are
// the only open tiles: three daubs open three of them, or all five when the bomb is among them.
TEST_F(PowerUpTest, AFreeDaubThatSetsOffABombSpendsNoDaubOnATileItDaubed) {
  const std::vector<int> open = {0, 4, 10, 20, 24};
  for (int attempt = 0; attempt < 20; ++attempt) {
    auto deal = MakeDeal({.bingoCount = 10, .bingoTimes = {}});
    const auto add = [&](int id, const std::vector<int>& positions) {
      const auto tiles = New<SpecialTileDistributionMessage>();
      tiles->specialTileId = id;
      tiles->positions = positions;
      deal->cards[0]->specialTileDistributionList.push_back(tiles);
    };
    std::vector<int> daubedFromTheStart;
    for (int position = 0; position < 25; ++position) {
      if (std::ranges::find(open, position) == open.end()) daubedFromTheStart.push_back(position);
    }
    add(SpecialTileType::FreeDaub, daubedFromTheStart);
    add(SpecialTileType::BombLow, {0});
    add(SpecialTileType::InstantBingo, {4, 10, 20, 24});
    const auto game = MakeGame(deal);
    game->StartGame(true);
    const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
    const auto freeDaub = MakeBehaviour("FreeDaub", 3, 1, 0, SpecialTileType::FreeDaub);
    freeDaub->Apply({.CardCollection = game->CardCollection()}, 1);
    int opened = 0;
    for (const int position : open) {
      opened += card->IsTileCorrectlyDaubed(deal->cards[0]->numbers[position]);
    }
    const bool bombWent = card->IsTileCorrectlyDaubed(deal->cards[0]->numbers[0]);
    EXPECT_EQ(opened, bombWent ? 5 : 3) << attempt;
    game->Dispose();
    games.clear();
  }
}

/// A card with a gift square on every tile but those given: a chest on a layer of its own, as the
/// server deals them.
Ref<GameDataMessage> DealWithGiftsBut(const std::set<int>& plain) {
  auto deal = MakeDeal({.bingoCount = 10, .bingoTimes = {}});
  const auto chests = New<SpecialTileDistributionMessage>();
  chests->specialTileId = SpecialTileType::Chest;
  chests->layer = 1;
  for (int position = 0; position < 25; ++position) {
    if (!plain.contains(position)) chests->positions.push_back(position);
  }
  deal->cards[0]->specialTileDistributionList.push_back(chests);
  return deal;
}

bool IsGift(const IBingoCardController& card, int number) {
  return card.TileHasSpecialTileType(number, SpecialTileType::Chest);
}

// A power-up's coins, gems, chest, bomb or instant bingo covered a gift square: the gift looked
// taken, and the results then asked for gift squares to be daubed. With the game's own constants
// they pass the gift squares by.
TEST_F(PowerUpTest, APlantingPowerUpPassesTheGiftSquaresBy) {
  const std::set<int> plain{0, 6, 18, 24};
  for (const auto& [name, tileId] : {std::pair{"Cash", 1},
                                     {"Chest", SpecialTileType::Chest},
                                     {"Gems", 3},
                                     {"Bomb", SpecialTileType::BombHigh},
                                     {"InstantBingo", SpecialTileType::InstantBingo}}) {
    const auto game = MakeGame(DealWithGiftsBut(plain));
    game->StartGame(true);
    const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
    MakeBehaviour(name, 2, 1, 0, tileId)->Apply({.CardCollection = game->CardCollection()}, 1);
    int planted = 0;
    for (int index = 0; index < card->TileCount(); ++index) {
      int onTile = 0;
      for (const auto& [layer, tiles] : card->GetTileDataAtIndex(index)->SpecialTiles())
        onTile += std::ssize(tiles);
      if (plain.contains(index)) {
        planted += onTile;
      } else {
        EXPECT_EQ(onTile, 1) << name << " covered the gift on tile " << index;
      }
    }
    EXPECT_EQ(planted, 2) << name;
    game->Dispose();
    games.clear();
  }
}

// A gift square that the free daub power-up falls on wins its chest as a hand's daub does.
TEST_F(PowerUpTest, AGiftSquareThatAFreeDaubFallsOnWinsItsChest) {
  for (const int powerUpId : {1}) {
    BingoGameStats::StartNewRecord();
    const auto game = MakeGame(DealWithGiftsBut({}));
    game->StartGame(true);
    const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
    const auto powerUp =
        New<PowerUps::BingoPowerUp>(PowerUpManager::Instance()->GetPowerUp(powerUpId));
    powerUps->ApplyPowerUp(powerUp, 3);
    PlayAttentively(game);
    RunSeconds(3 + 3.5 * 20);
    int daubedGifts = 0;
    for (const int number : card->Numbers()) {
      daubedGifts += card->IsTileCorrectlyDaubed(number) && IsGift(*card, number);
    }
    ASSERT_GT(daubedGifts, 0) << powerUpId;
    EXPECT_EQ(BingoGameStats::CurrentInstance().ChestCount, daubedGifts) << powerUpId;
    game->StopGame();
    EXPECT_EQ(game->Result()->mysteryChestManager->UnopenedChests(), daubedGifts) << powerUpId;
    game->Dispose();
    games.clear();
  }
}

TEST_F(PowerUpTest, ACrystalBallRevealsTheNextBalls) {
  const auto deal = MakeDeal({});
  const auto game = MakeGame(deal);
  game->StartGame(true);
  powerUps->ApplyPowerUp(New<PowerUps::BingoPowerUp>(PowerUpManager::Instance()->GetPowerUp(5)), 1);
  const int revealed =
      PowerUpManager::Instance()->GetPowerUp(5)->GetBehaviourAtChargeLevel(1)->Amount();
  ASSERT_GT(revealed, 0);
  EXPECT_TRUE(game->HasBallBeenCalledOrRevealed(deal->ballTrain[revealed - 1]));
  EXPECT_FALSE(game->HasBallBeenCalledOrRevealed(deal->ballTrain[revealed]));
  EXPECT_TRUE(game->GetBallTrain()->GetAllCalledBallNumbers().empty());
}

// The controller serves the room's next round, not the last one: once a round has ended, and once
// the room has let the controller go, it holds neither that round's cards nor its ball caller, and
// a power-up applied then reaches no card.
TEST_F(PowerUpTest, ARoundEndedOrLeftKeepsNoCardsAndAPowerUpAppliedThenDaubsNothing) {
  const auto freeDaub = New<PowerUps::BingoPowerUp>(PowerUpManager::Instance()->GetPowerUp(1));
  const auto daubedTiles = [](const ICardCollectionData& cards) {
    int daubed = 0;
    for (const int index : cards.GetCardIndices()) {
      for (const int number : cards.GetCardForIndex(index)->Numbers())
        daubed += cards.GetCardForIndex(index)->IsTileCorrectlyDaubed(number);
    }
    return daubed;
  };
  for (const bool roomLeft : {false, true}) {
    SCOPED_TRACE(roomLeft ? "the room left" : "the round ended");
    Weak<ICardCollectionData> kept;
    Weak<IBallCaller> caller;
    {
      const auto game = MakeGame(MakeDeal({.cards = 2}));
      game->StartGame(true);
      kept = game->PowerUpBehaviourContext().CardCollection;
      caller = game->PowerUpBehaviourContext().BallCaller;
      ASSERT_TRUE(kept.Lock() && caller.Lock());
      game->StopGame();
      if (roomLeft) {
        powerUps->Dispose();
      } else {
        powerUps->HandleGameEnded();
      }
      powerUps->ApplyPowerUp(freeDaub, 3);
      EXPECT_EQ(daubedTiles(*game->CardCollection()), 0);
      EXPECT_EQ(powerUps->UsedPowerUpsForFree().GetTotalCount(), 0);
      game->Dispose();
      std::erase(games, game);
    }
    RunFrames(1);
    EXPECT_FALSE(kept.Lock()) << "the ended round's cards are still held";
    EXPECT_FALSE(caller.Lock()) << "the ended round's ball caller is still held";
  }
}

TEST_F(PowerUpTest, AnUnknownBehaviourDoesNothing) {
  const auto made = PowerUps::BingoPowerUpBehaviourFactory::MakeBingoPowerUpBehaviour(nullptr);
  EXPECT_TRUE(Is<PowerUps::NullBingoPowerUpBehaviour>(made));
  const auto game = MakeGame(MakeDeal({}));
  game->StartGame(true);
  powerUps->ApplyPowerUp(PowerUps::NullBingoPowerUp::Instance(), 3);
  EXPECT_EQ(powerUps->UsedPowerUpsForFree().GetTotalCount(), 0);
}

/// A kind of planting behaviour of the game's own: it plants as its base does, and lets go of what
/// it holds when it is disposed.
class CountingPlantingBehaviour final : public PowerUps::BingoPowerUpBehaviourSpecialTile {
 public:
  using BingoPowerUpBehaviourSpecialTile::AddSpecialTile;
  int disposed = 0;

 protected:
  void HandleOnDispose() override { ++disposed; }
};

TEST_F(PowerUpTest, APlantingBehavioursOwnKindPlantsThroughItsBaseAndHearsItsDispose) {
  const auto game = MakeGame(MakeDeal({.cards = 2}));
  game->StartGame(true);
  const auto record = New<PowerUpBehaviourMessage>();
  record->behaviour = "Chest";
  record->amount = 2;
  record->specialTileId = SpecialTileType::Chest;
  const auto behaviour = New<CountingPlantingBehaviour>();
  behaviour->Configure(New<PowerUps::PowerUpBehaviour>(record));
  behaviour->AddSpecialTile({.CardCollection = game->CardCollection()});
  EXPECT_EQ(CardsWithSpecialTiles(*game->CardCollection()), 2);
  behaviour->Dispose();
  EXPECT_EQ(behaviour->disposed, 1);
}

// Effects are silent while a round catches up, and come back at the volume they had, also when a
// second resume falls inside the first catch-up.
TEST_F(PowerUpTest, EffectsComeBackAtTheirVolumeAfterTwoQuickResumes) {
  const auto audio = Core::AudioController::Instance();
  audio->SetMasterVolumeSFX(0.75f);
  PauseApp(10);
  EXPECT_TRUE(SimulatedTime::IsActive());
  EXPECT_EQ(audio->MasterVolumeSFX(), 0);
  PauseApp(10);
  RunFrames(6);
  EXPECT_FALSE(SimulatedTime::IsActive());
  EXPECT_FLOAT_EQ(audio->MasterVolumeSFX(), 0.75f);
}

// Room 1 sells a full meter for 10 gems, 5 more for each purchase before it in the round. The
// server charges the same, whatever price the client writes, for the round that it dealt.
TEST_F(PowerUpTest, AnInstantPurchaseFiresAtTheTopLevelAndCostsTheSameOnBothSides) {
  powerUps->Configure({.powerUpMeter = New<PowerUpMeter>(),
                       .powerUpQueue = New<PowerUps::PowerUpQueue>(PowerUpManager::Instance()),
                       .powerUpCooldown = New<PowerUps::PowerUpCooldown>(),
                       .instantPowerUpPurchaseEnabled = true});
  const auto deal = MakeDeal({.cards = 2});
  server.WithPlayer([&](Server::Call& call) { Server::RoundStart::Open(call, *deal, 1); });
  const auto game = MakeGame(deal);
  game->StartGame(true);
  const auto gems = [] {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrency(2)->Amount();
  };
  const int64_t before = gems();
  ASSERT_TRUE(powerUps->CanPurchaseInstantPowerUp());
  const int fired = powerUps->ActivePowerUp()->PowerUpId();
  powerUps->HandleInstantPowerUpButtonPressed();
  EXPECT_EQ(gems(), before - 10);
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(fired, 3), 1);
  EXPECT_EQ(BingoGameStats::CurrentInstance().InstantBoostPurchaseCount, 1);
  EXPECT_TRUE(powerUps->IsPowerUpOnCooldown());

  // During the cooldown the use would be refused, and so is the purchase: nothing is spent.
  powerUps->HandleInstantPowerUpButtonPressed();
  EXPECT_EQ(gems(), before - 10);
  RunSeconds(5.1);
  powerUps->HandleInstantPowerUpButtonPressed();
  EXPECT_EQ(gems(), before - 25);

  Flush();
  server.WithPlayer(
      [&](Server::Call& call) { EXPECT_EQ(Server::Wallet::Balance(call, 2), before - 25); });
}

// A chain of delays that re-arms itself runs back to back in the resume frame for as long as the
// budget covers each step, as the countdown's 0.1 s checks do.
TEST_F(PowerUpTest, DelaysThatThePauseCoveredRunAtOnce) {
  const float start = ScaledRealtimeManager::Time();
  int steps = 0;
  std::vector<bool> ends;
  Delegate<void(bool)> step;
  step = Closure([&](bool stopped) {
    ends.push_back(stopped);
    if (++steps < 1000) SimulatedTimeUtil::DoAfterDelay(0.1f, step);
  });
  SimulatedTimeUtil::DoAfterDelay(0.1f, step);
  RunSeconds(1.05);
  const int beforePause = steps;
  EXPECT_NEAR(beforePause, 10, 1);
  PauseApp(3);
  RunFrames(1);
  EXPECT_NEAR(steps - beforePause, 30, 2);  // three seconds of steps in one frame
  EXPECT_GE(ScaledRealtimeManager::Time() - start, 4.0f);

  // A handle that waits can be stopped: its callback comes later, with true.
  bool stoppedReported = false;
  const auto waiting =
      SimulatedTimeUtil::DoAfterDelay(2, Closure([&](bool stopped) { stoppedReported = stopped; }));
  waiting->Stop();
  RunSeconds(2.1);
  EXPECT_TRUE(stoppedReported);
  steps = 1000;
}

// The round clock adds an absence only while the game stood still, from the last departure and
// once: a focus lost while the frames go on adds nothing, and a pause inside a lost focus is
// counted from the pause and not again when the focus comes back.
TEST_F(PowerUpTest, TheRoundClockCountsAnAbsenceOnceAndOnlyWhileTheGameStoodStill) {
  const auto clockAhead = [start = ScaledRealtimeManager::Time(), game = Time::Now()] {
    return (ScaledRealtimeManager::Time() - start) - (Time::Now() - game);
  };
  engine->SetFocus(false);
  RunSeconds(10);
  engine->SetFocus(true);
  RunFrames(2);
  EXPECT_NEAR(clockAhead(), 0, 0.01f);

  engine->SetFocus(false);
  Time::Skip(4);  // between the focus going and the pause, the frames stood still too
  engine->SetPaused(true);
  Time::Skip(10);
  engine->SetPaused(false);
  RunFrames(3);
  engine->SetFocus(true);
  RunFrames(3);
  EXPECT_NEAR(clockAhead(), 10, 0.01f);
}

// A delay that is already due still waits for a later frame, so a chain that re-arms itself from
// its callback, on a clock that hasn't moved, can't recurse in one call.
TEST_F(PowerUpTest, ADelayAlreadyDueRunsOnALaterFrame) {
  int calls = 0;
  Delegate<void(bool)> again;
  again = Closure([&](bool) {
    if (++calls < 3) SimulatedTimeUtil::DoAfterDelay(0, again);
  });
  SimulatedTimeUtil::DoAfterDelay(0, again);
  EXPECT_EQ(calls, 0);
  RunFrames(1);
  EXPECT_EQ(calls, 1);
  RunFrames(5);
  EXPECT_EQ(calls, 3);

  // A budget of exactly the delay pays it, but the callback still comes later, with false.
  PauseApp(2);
  const float budget = SimulatedTime::SimulatedTimeLeftThisFrame();
  ASSERT_GT(budget, 0);
  std::optional<bool> stopped;
  SimulatedTimeUtil::DoAfterDelay(budget, Closure([&](bool s) { stopped = s; }));
  EXPECT_FALSE(stopped);
  EXPECT_EQ(SimulatedTime::SimulatedTimeLeftThisFrame(), 0);
  RunFrames(2);
  EXPECT_EQ(stopped, std::optional<bool>(false));
}

// A rest that a catch-up's budget covers is paid from it once and ends inside the use: the clock
// that the rest is measured on stands still meanwhile, and asking it again paid the same rest over
// and over, one call inside another, until the budget ran out or the stack did.
TEST_F(PowerUpTest, ACooldownThatACatchUpCoversEndsInsideTheUse) {
  RunSeconds(20);
  PauseApp(2);
  const float budget = SimulatedTime::SimulatedTimeLeftThisFrame();
  ASSERT_GT(budget, 1);
  PowerUps::PowerUpCooldown cooldown;
  int completions = 0;
  cooldown.PowerUpCooldownComplete += Closure([&] { ++completions; });
  cooldown.SetCooldown(0.25f);
  cooldown.HandlePowerUpUsed();
  EXPECT_FALSE(cooldown.IsOnCooldown());
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(SimulatedTime::SimulatedTimeLeftThisFrame(), budget - 0.25f);
  RunFrames(2);
  EXPECT_EQ(completions, 1);
}

// A rest that the clock can't tell apart from none, as what is left of one at its very end can be:
// the check that finds it still running waits for the clock instead of calling itself.
TEST_F(PowerUpTest, ACooldownTooShortForTheClockEndsOnALaterFrame) {
  RunSeconds(20);
  const float now = ScaledRealtimeManager::Time();
  const float tooShort = (std::nextafter(now, 1e9f) - now) / 4;
  PowerUps::PowerUpCooldown cooldown;
  int completions = 0;
  cooldown.PowerUpCooldownComplete += Closure([&] { ++completions; });
  cooldown.SetCooldown(tooShort);
  cooldown.HandlePowerUpUsed();
  EXPECT_TRUE(cooldown.IsOnCooldown());
  EXPECT_EQ(completions, 0);
  RunFrames(2);
  EXPECT_FALSE(cooldown.IsOnCooldown());
  EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo::Testing

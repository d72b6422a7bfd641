/*
 * Runs the cycle of charge, use and cooldown for the power-ups of a room's rounds. A start hands
 * in the round, its cards and the charge multiplier; correct daubs then fill the meter, and a
 * press applies the queue's power-up, records the use, takes it from the stock and starts the
 * cooldown. An instant purchase fills the meter and goes through the same press. The null round
 * marks the time between rounds, so the round, its cards and the context have to be replaced
 * together. Listeners are told of a change after it is made, so they read the new state.
 */
#include "game/bingo/power_ups/power_up_controller.h"

#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/i_change_event_controller.h"
#include "client/models/user_level.h"
#include "core/time/time_utils.h"
#include "game/bingo/cards/card_collection_data.h"
#include "game/bingo/free_power_ups/free_power_up_manager.h"
#include "game/bingo/power_ups/power_up_package.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_game_stats.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix::Game::PowerUps {
namespace {

// What hears of the meter is the round's panels: one that fails is logged, and the others still
// hear, and the start, the use or the end that told them still goes on.
void TellMeterListeners(const Multicast<void()>& event) {
  event.RaiseEach([](const std::exception& error) {
    Log::Exception(error, "a listener to the power-up meter");
  });
}

struct PanelMakers {
  PowerUpController::PanelMaker meterView;
  PowerUpController::PanelMaker instantPurchaseView;
};

// One set of makers for all controllers, so a view that registers once serves every later visit to
// a room.
Static<PanelMakers> panelMakers;

}  // namespace

// Returned by reference so that a view can assign its maker. The constructor reads this one a
// single time: a maker registered later gives no panel to a controller that already exists.
PowerUpController::PanelMaker& PowerUpController::MeterViewMaker() {
  return panelMakers->meterView;
}

PowerUpController::PanelMaker& PowerUpController::InstantPurchaseViewMaker() {
  return panelMakers->instantPurchaseView;
}

PowerUpController::PowerUpController(const PowerUpControllerConfig& config)
    : _currentGame(NullPowerUpRound::Instance()),
      _currentCardCollection(Bingo::NullCardCollection::Instance()) {
  _powerUpBehaviourContext.CardCollection = _currentCardCollection;
  // Comes before the meter's panel is made, because the panel receives this controller and its
  // getters need the meter, the queue and the cooldown to be set.
  Configure(config);
  if (MeterViewMaker()) _powerUpMeterViewController = MeterViewMaker()(this);
  // Lets the queue follow the stock before the first round; a round's start clears this
  // subscription and makes it again.
  _subscriptions += PowerUpManager::PowerUpInventoryChanged().Subscribe(
      BindWeak(this, &PowerUpController::HandlePowerUpInventoryChanged));
  TellMeterListeners(GameStateChanged);
}

// Parts that the config leaves empty are made here, so the meter, the queue and the cooldown are
// never null afterwards. The disabled power-ups are set on a supplied queue as well as on a new
// one.
void PowerUpController::Configure(const PowerUpControllerConfig& config) {
  _powerUpMeter = config.powerUpMeter ? config.powerUpMeter : New<PowerUpMeter>();
  _powerUpQueue = config.powerUpQueue;
  _powerUpCooldown = config.powerUpCooldown ? config.powerUpCooldown : New<PowerUpCooldown>();
  if (!_powerUpQueue) _powerUpQueue = New<PowerUpQueue>(PowerUpManager::Instance());
  _powerUpQueue->SetDisabledPowerUps(config.disabledPowerUps);
  _instantPowerUpPurchaseEnabled = config.instantPowerUpPurchaseEnabled;
  SetupInstantPowerUpControllerIfNecessary();
  _autoApplyPowerUpsEnabled = config.autoApplyPowerUpsEnabled;
}

void PowerUpController::HandleGameStarted(Ref<IPowerUpRound> round,
                                          BingoPowerUpBehaviourContext behaviourContext,
                                          int chargeMultiplier) {
  _powerUpBehaviourContext = std::move(behaviourContext);
  // Replaced here because the card count and the subscriptions below use the collection without a
  // check. The ball caller may stay null, and the behaviour that uses it checks for that.
  if (!_powerUpBehaviourContext.CardCollection) {
    _powerUpBehaviourContext.CardCollection = Bingo::NullCardCollection::Instance();
  }
  _currentCardCollection = _powerUpBehaviourContext.CardCollection;
  _currentGame = round ? std::move(round) : NullPowerUpRound::Instance();
  // Both records survive the end of a round and are emptied only here, so they can still be read
  // after the round is over.
  SetUsedPowerUps({});
  SetUsedPowerUpsForFree({});

  const int cards = _currentCardCollection->CardCount();
  const Ref<IRoom> room = _currentGame->Room();
  _powerUpCooldown->SetCooldown(room ? room->PowerUpCooldownSchedule().GetCurrentValue(cards, 0)
                                     : 0);
  // Stops at the limits of an int instead of wrapping. With a multiplier of 3 and 10 per daub,
  // each daub adds 30.
  _chargePerDaub = SaturateToInt(
      SaturatingMultiply(chargeMultiplier, AppConstants::Instance()->PowerUpChargeAmountPerDaub()));

  TellMeterListeners(ActivePowerUpUpdated);
  TellMeterListeners(GameStateChanged);
  // Drops what the constructor or an earlier round subscribed; otherwise one inventory change
  // would be handled twice.
  Unsubscribe();
  Subscribe();
}

// Call it only after the round's cards are set, since the daub subscription binds to the
// collection held at that moment.
void PowerUpController::Subscribe() {
  _subscriptions += _currentCardCollection->TileCorrectlyDaubed.Subscribe(
      BindWeak(this, &PowerUpController::HandleTileCorrectlyDaubed));
  _subscriptions += _powerUpCooldown->PowerUpCooldownComplete.Subscribe(
      BindWeak(this, &PowerUpController::HandlePowerUpCooldownComplete));
  _subscriptions += PowerUpManager::PowerUpInventoryChanged().Subscribe(
      BindWeak(this, &PowerUpController::HandlePowerUpInventoryChanged));
  _subscriptions += Core::UserLevelManager::OnUserLevelChanged().Subscribe(
      BindWeak(this, &PowerUpController::HandleLevelUp));
}

void PowerUpController::Unsubscribe() {
  _subscriptions.Clear();
}

void PowerUpController::HandleGameResumed() {
  TellMeterListeners(ActivePowerUpUpdated);
  TellMeterListeners(GameStateChanged);
}

// Forgetting the round before the listeners are told makes IsActive answer false when they ask. It
// also means that a later Dispose gives nothing back to the stock, so the uses of a finished round
// stay spent.
void PowerUpController::HandleGameEnded() {
  _powerUpQueue->HandleGameEnded();
  ForgetRound();
  _powerUpCooldown->Reset();
  TellMeterListeners(PowerUpCooldownComplete);
  _powerUpMeter->Reset();
  TellMeterListeners(MeterChargeUpdated);
  TellMeterListeners(GameStateChanged);
}

// The null round set here is what ApplyPowerUp and Dispose compare against to tell that no round
// is under way. The used records are left as they are.
void PowerUpController::ForgetRound() {
  // The room's next round brings its own: until then nothing keeps the last one's cards and balls.
  _currentGame = NullPowerUpRound::Instance();
  _currentCardCollection = Bingo::NullCardCollection::Instance();
  _powerUpBehaviourContext = {.BallCaller = nullptr, .CardCollection = _currentCardCollection};
}

void PowerUpController::ApplyPowerUp(const Ref<IBingoPowerUp>& powerUp, int chargeLevel) {
  // With no round under way there are no cards of its to reach.
  if (!IBingoPowerUpExtensions::IsValid(powerUp) || _currentGame == NullPowerUpRound::Instance())
    return;
  powerUp->Apply(_powerUpBehaviourContext, chargeLevel);
  // Recorded as free whatever the power-up, so Dispose doesn't return to the stock something that
  // never came from it.
  _usedPowerUpsForFree.Increment(powerUp->PowerUpId(), chargeLevel);
}

void PowerUpController::HandleTileCorrectlyDaubed(const Ref<Bingo::IBingoCardController>&,
                                                  const Ref<Bingo::IBingoTileData>&) {
  // Daubs made during a cooldown, without stock or with a full meter are lost to the meter, not
  // saved for later.
  if (_isApplyingPowerUp || IsPowerUpOnCooldown() || !HasActivePowerUp() ||
      _powerUpMeter->IsAtMaxChargeLevel()) {
    return;
  }
  const bool levelChanged = _powerUpMeter->AddCharge(_chargePerDaub);
  TellMeterListeners(MeterChargeUpdated);
  // Most of the work is done for a daub that stays within a level; the rest is for a daub that
  // reaches a new one.
  if (!levelChanged) return;
  TellMeterListeners(MeterChargeLevelGained);
  // Auto-apply waits for the top level; the lower ones can be fired only by a press.
  if (_autoApplyPowerUpsEnabled && _powerUpMeter->IsAtMaxChargeLevel()) {
    HandlePowerUpButtonPressed();
  }
}

// Serves the player's press, auto-apply and the instant purchase, so the conditions are checked
// here for all three. At least one full level is needed, and what is applied depends on the level
// reached.
void PowerUpController::HandlePowerUpButtonPressed() {
  if (_isApplyingPowerUp || IsPowerUpOnCooldown() || _powerUpMeter->ChargeLevel() < 1 ||
      !IsActive()) {
    return;
  }
  const Ref<IBingoPowerUp> powerUp = _powerUpQueue->ActivePowerUp();
  // The stock may have emptied since the meter charged: a press with nothing to fire would count
  // a use of no power-up in the round's result and rest the meter for nothing.
  if (!IBingoPowerUpExtensions::IsValid(powerUp)) return;
  // Read before HandlePowerUpUsed empties the meter, as both the effect and the record need it.
  const int level = _powerUpMeter->ChargeLevel();
  {
    // The power-up's own daubs land while it is applied. They charge nothing, as the meter empties
    // with this use; with auto-apply they would fill it and fire it again inside this press.
    struct Applying {
      // Bound to the member itself, as the assignment in the initializer sets it and yields a
      // reference to it. The destructor clears it even if Apply throws; left set, it would block
      // every later press and daub.
      bool& flag;
      ~Applying() { flag = false; }
    } applying{_isApplyingPowerUp = true};
    powerUp->Apply(_powerUpBehaviourContext, level);
  }
  (FreePowerUpsActive() ? _usedPowerUpsForFree : _usedPowerUps)
      .Increment(powerUp->PowerUpId(), level);
  const auto stock = PowerUpManager::Instance();
  // The amounts before and after are compared because a use need not lower the stock. Going from 3
  // to 2 is kept for the server, while 3 and still 3 is not.
  const int held = stock->GetUserPowerUpAmount(powerUp->PowerUpId())->amount;
  stock->ConsumePowerUp(powerUp->PowerUpId());
  if (stock->GetUserPowerUpAmount(powerUp->PowerUpId())->amount < held) {
    stock->KeepUseUntilServerHears(powerUp->PowerUpId());
  }
  // All three parts take in the use before any listener hears of it, so a panel that asks for the
  // active power-up gets the answer that fits the cooldown.
  _powerUpMeter->HandlePowerUpUsed();
  _powerUpQueue->HandlePowerUpUsed();
  _powerUpCooldown->HandlePowerUpUsed();
  TellMeterListeners(MeterChargeUpdated);
  TellMeterListeners(ActivePowerUpUpdated);
  TellMeterListeners(PowerUpOnCooldown);
}

void PowerUpController::HandleInstantPowerUpButtonPressed() {
  if (!CanPurchaseInstantPowerUp() || !HasActivePowerUp()) return;
  // The purchase ends in a use: where the use would be refused, so is the purchase, or the price
  // would be paid for nothing. The panel hides itself then, but a press may still come through.
  if (_isApplyingPowerUp || IsPowerUpOnCooldown() || IsAtMaxChargeLevel() || !IsActive()) return;
  // Can't be null here, because CanPurchaseInstantPowerUp has refused a room without a cost.
  const Ref<Currency::ICurrencyCost> cost = InstantPowerUpCost();
  Bingo::BingoGameStats& stats = Bingo::BingoGameStats::CurrentInstance();
  const auto price = New<GameCurrencyAmountGroupMessage>();
  Currency::InitializeFromICurrencyCost(*price, cost);
  // Built before the count goes up, so it carries the number of earlier purchases: with a count of
  // 0 it sends 0 and leaves 1 for the next.
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(
      New<BuyInstantPowerUpChangeEventMessage>(
          ActivePowerUp()->PowerUpId(), stats.InstantBoostPurchaseCount,
          _currentGame->Room()->RoomId(),
          SaturatingSubtract(Core::TimeUtils::Now(), stats.StartTime), price));
  Currency::CurrencyManagerFactory::GetCurrencyManager()->SpendAllCurrency(*cost);
  ++stats.InstantBoostPurchaseCount;
  // Has to precede the press, which refuses a meter below level 1 and fires at the level it finds.
  _powerUpMeter->MaxOutCharge();
  HandlePowerUpButtonPressed();
}

void PowerUpController::HandlePowerUpCooldownComplete() {
  TellMeterListeners(ActivePowerUpUpdated);
  TellMeterListeners(PowerUpCooldownComplete);
}

// The queue goes first, so that listeners who ask for the active power-up get its updated choice.
void PowerUpController::HandlePowerUpInventoryChanged() {
  _powerUpQueue->HandlePowerUpInventoryChanged();
  TellMeterListeners(PowerUpInventoryChanged);
}

// The instant-purchase panel is made anew on each level-up from the minimum level on, not just on
// the one that reaches it.
void PowerUpController::HandleLevelUp(int level) {
  if (level >= AppConstants::Instance()->InstantBoostFeatureMinLevel()) {
    SetupInstantPowerUpControllerIfNecessary();
  }
}

// Safe to repeat: an earlier panel is disposed and let go before another is made, so there is
// never more than one. The cast is needed because a presenter need not be disposable.
void PowerUpController::SetupInstantPowerUpControllerIfNecessary() {
  if (_instantPowerUpPurchaseViewController) {
    if (const auto disposable = As<Core::IDisposable>(_instantPowerUpPurchaseViewController)) {
      disposable->Dispose();
    }
    _instantPowerUpPurchaseViewController = nullptr;
  }
  if (_instantPowerUpPurchaseEnabled && InstantPurchaseViewMaker()) {
    _instantPowerUpPurchaseViewController = InstantPurchaseViewMaker()(this);
  }
}

// Levels already passed show full and later ones empty. At level 1 with a ratio of 0.4, level 0
// gives 1, level 1 gives 0.4 and level 2 gives 0.
float PowerUpController::GetMeterChargeRatioAtLevel(int level) const {
  const int current = _powerUpMeter->ChargeLevel();
  if (level < current) return 1;
  if (level > current) return 0;
  return _powerUpMeter->ChargeRatio();
}

float PowerUpController::PowerUpCooldownTimeRemaining() const {
  return _powerUpCooldown->CooldownTimeRemaining();
}

float PowerUpController::PowerUpCooldownPercentageRemaining() const {
  return _powerUpCooldown->CooldownPercentageRemaining();
}

// Gives the null power-up during a cooldown or outside an active round, while HasActivePowerUp
// looks only at the available amount and can still be true then.
Ref<IBingoPowerUp> PowerUpController::ActivePowerUp() const {
  if (!IsActive() || IsPowerUpOnCooldown()) return NullBingoPowerUp::Instance();
  return _powerUpQueue->ActivePowerUp();
}

// Needs no null check, since the null round takes the place of an absent one and answers false.
bool PowerUpController::IsActive() const {
  return _currentGame->IsActive();
}
bool PowerUpController::GameStopped() const {
  return _currentGame->GameStopped();
}

Ref<IPowerUpPackage> PowerUpController::InGamePowerUpPackage() const {
  return PowerUpPackageManager::Instance()->GetInGamePowerUpPackageForGame();
}

bool PowerUpController::CanUserPurchasePowerUpPackage() const {
  const Ref<IPowerUpPackage> package = InGamePowerUpPackage();
  return package && package->CanUserPurchasePowerUpPackage();
}

Ref<Currency::ICurrencyCost> PowerUpController::InstantPowerUpCost() const {
  return _currentGame->Room()->BuyInstantBoostCurrencyCost();
}

// A room without a cost doesn't sell the instant power-up, so null counts as not purchasable.
bool PowerUpController::CanPurchaseInstantPowerUp() const {
  const Ref<Currency::ICurrencyCost> cost = InstantPowerUpCost();
  return cost &&
         Currency::CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(*cost);
}

// Subscriptions go first, so that nothing raised during the tear-down comes back into this
// controller. The round is forgotten last because the give-back depends on it; a second call then
// finds the null round and returns nothing twice.
void PowerUpController::Dispose() {
  Unsubscribe();
  if (_instantPowerUpPurchaseViewController) {
    if (const auto disposable = As<Core::IDisposable>(_instantPowerUpPurchaseViewController)) {
      disposable->Dispose();
    }
    _instantPowerUpPurchaseViewController = nullptr;
  }
  if (_powerUpMeterViewController) {
    _powerUpMeterViewController->Dismiss();
    _powerUpMeterViewController = nullptr;
  }
  _powerUpCooldown->Dispose();
  // Left in the middle of a round: what the round took from the stock goes back, unless the
  // stock itself went first in a tear-down of the game.
  if (_currentGame != NullPowerUpRound::Instance() && PowerUpManager::IsInstantiated()) {
    // Only the uses from the stock are returned, each as one item whatever its level: two at level
    // 1 and one at level 3 give back 3.
    for (const auto& [powerUpId, levels] : _usedPowerUps) {
      PowerUpManager::Instance()->CollectPowerUp(powerUpId, levels.GetTotalCount());
    }
    PowerUpManager::Instance()->ForgetUnreportedUses();
  }
  ForgetRound();
}

void PowerUpController::DebugSetBlacklistedPowerUps(std::span<const int> powerUpIds) {
  _powerUpQueue->SetDisabledPowerUps(powerUpIds);
  // Called by hand because the stock itself hasn't changed, yet the queue has to choose again and
  // the panels have to hear of it.
  HandlePowerUpInventoryChanged();
}

}  // namespace Tarnix::Game::PowerUps

#pragma once

#include <span>
#include <vector>

#include "base/subscription.h"
#include "game/bingo/power_ups/i_power_up_round.h"
#include "game/bingo/power_ups/power_up_cooldown.h"
#include "game/bingo/power_ups/power_up_level_count_map.h"
#include "game/bingo/power_ups/power_up_meter.h"
#include "game/bingo/power_ups/power_up_queue.h"
#include "game/bingo/power_ups/power_up_view_contracts.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::Bingo {
class IBingoCardController;
class IBingoTileData;
}  // namespace Tarnix::Game::Bingo

namespace Tarnix::Game::PowerUps {

struct PowerUpControllerConfig {
  Ref<PowerUpMeter> powerUpMeter;
  Ref<IPowerUpQueue> powerUpQueue;
  Ref<IPowerUpCooldown> powerUpCooldown;
  bool instantPowerUpPurchaseEnabled = false;
  std::vector<int> disabledPowerUps;
  /// A full meter fires by itself.
  bool autoApplyPowerUpsEnabled = false;
};

/// The power-ups of one visit to a room: daubs charge the meter, the player fires, and a cooldown
/// follows. A press that isn't allowed is ignored.
class PowerUpController final : public UI::IConfigurable<PowerUpControllerConfig>,
                                public IPowerUpMeterViewControllerDelegate,
                                public IPowerUpMeterViewControllerDataSource,
                                public IInstantPowerUpViewControllerDelegate,
                                public IInstantPowerUpViewControllerDataSource,
                                public Core::IDisposable {
 public:
  static constexpr char kFeatureName[] = "PowerUps";

  /// The panels live with the views, which register how to make them: the meter's panel when the
  /// controller is built, the instant-purchase panel while instant purchase is enabled.
  using PanelMaker = Delegate<Ref<Bingo::IHUDSubviewPresenter>(const Ref<PowerUpController>&)>;
  static PanelMaker& MeterViewMaker();
  static PanelMaker& InstantPurchaseViewMaker();

  explicit PowerUpController(const PowerUpControllerConfig& config);

  void Configure(const PowerUpControllerConfig& config) override;
  /// In the middle of a round, it gives back what the round took from the stock.
  void Dispose() override;

  void HandleGameStarted(Ref<IPowerUpRound> round, BingoPowerUpBehaviourContext behaviourContext,
                         int chargeMultiplier);
  void HandleGameResumed();
  void HandleGameStopped() { GameStateChanged(); }
  void HandleGameEnded();

  void HandlePowerUpButtonPressed() override;
  void HandleInstantPowerUpButtonPressed() override;
  /// A free use that leaves the meter, the cooldown and the stock alone.
  void ApplyPowerUp(const Ref<IBingoPowerUp>& powerUp, int chargeLevel);

  /// This round's uses: those that came from the stock, and the others.
  const PowerUpLevelCountMap& UsedPowerUps() const { return _usedPowerUps; }
  const PowerUpLevelCountMap& UsedPowerUpsForFree() const { return _usedPowerUpsForFree; }
  /// Replaces a record of this round's uses: the round's result copies it when the round stops,
  /// and a round left in the middle gives back to the stock what the first one holds.
  void SetUsedPowerUps(PowerUpLevelCountMap used) { _usedPowerUps = std::move(used); }
  void SetUsedPowerUpsForFree(PowerUpLevelCountMap used) { _usedPowerUpsForFree = std::move(used); }
  /// The meter's panel, for the HUD; empty when no view registered one.
  const Ref<Bingo::IHUDSubviewPresenter>& PowerUpMeterViewPresenter() const {
    return _powerUpMeterViewController;
  }
  const Ref<Bingo::IHUDSubviewPresenter>& InstantPowerUpPurchaseViewPresenter() const {
    return _instantPowerUpPurchaseViewController;
  }

  int PowerUpChargeLevel() const override { return _powerUpMeter->ChargeLevel(); }
  int MaxPowerUpChargeLevel() const override { return PowerUpMeter::kMaxChargeLevel; }
  bool IsAtMaxChargeLevel() const { return _powerUpMeter->IsAtMaxChargeLevel(); }
  float MeterChargeRatio() const override { return _powerUpMeter->ChargeRatio(); }
  float GetMeterChargeRatioAtLevel(int level) const override;

  bool IsPowerUpOnCooldown() const override { return _powerUpCooldown->IsOnCooldown(); }
  float PowerUpCooldownTimeRemaining() const override;
  float PowerUpCooldownPercentageRemaining() const override;

  Ref<IBingoPowerUp> ActivePowerUp() const override;
  int AvailablePowerUpAmount() const override { return _powerUpQueue->AvailablePowerUpAmount(); }
  bool HasActivePowerUp() const override { return AvailablePowerUpAmount() > 0; }
  bool AutoApplyEnabled() const override { return _autoApplyPowerUpsEnabled; }

  bool IsActive() const override;
  bool GameStopped() const override;
  bool GameStarted() const override { return IsActive() || GameStopped(); }

  /// The debug menu's cheats: a cooldown of its choosing, and power-ups that the round may not
  /// offer, after which the active one is chosen again.
  void DebugSetCooldown(float seconds) { _powerUpCooldown->SetCooldown(seconds); }
  void DebugSetBlacklistedPowerUps(std::span<const int> powerUpIds);

  Ref<IPowerUpPackage> InGamePowerUpPackage() const override;
  bool CanUserPurchasePowerUpPackage() const override;
  Ref<Currency::ICurrencyCost> InstantPowerUpCost() const override;
  bool CanPurchaseInstantPowerUp() const override;

 private:
  void Subscribe();
  void Unsubscribe();
  void ForgetRound();
  void SetupInstantPowerUpControllerIfNecessary();
  void HandleTileCorrectlyDaubed(const Ref<Bingo::IBingoCardController>& cardController,
                                 const Ref<Bingo::IBingoTileData>& tileData);
  void HandlePowerUpCooldownComplete();
  void HandlePowerUpInventoryChanged();
  void HandleLevelUp(int level);

  // What `UsedPowerUps` and `UsedPowerUpsForFree` give out.
  PowerUpLevelCountMap _usedPowerUps;
  PowerUpLevelCountMap _usedPowerUpsForFree;
  Ref<PowerUpMeter> _powerUpMeter;
  Ref<IPowerUpQueue> _powerUpQueue;
  Ref<IPowerUpCooldown> _powerUpCooldown;
  BingoPowerUpBehaviourContext _powerUpBehaviourContext;
  /// The round, as much of it as the power-ups read; the null round between rounds.
  Ref<IPowerUpRound> _currentGame;
  /// The round's cards, as the context that the power-ups act on has them.
  Ref<Bingo::ICardCollectionData> _currentCardCollection;
  Ref<Bingo::IHUDSubviewPresenter> _powerUpMeterViewController;
  Ref<Bingo::IHUDSubviewPresenter> _instantPowerUpPurchaseViewController;
  bool _instantPowerUpPurchaseEnabled = false;
  bool _autoApplyPowerUpsEnabled = false;
  int _chargePerDaub = 0;
  bool _isApplyingPowerUp = false;  // while a press applies the meter's power-up
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Game::PowerUps

#pragma once

#include "base/static.h"
#include "base/subscription.h"
#include "core/events/event_manager.h"
#include "core/lifecycle/disposable.h"
#include "core/rules/criteria.h"
#include "core/rules/hook_list.h"
#include "game_data/events/round_events.h"
#include "game_data/power_ups/power_up_manager.h"

namespace Tarnix::Game {
class IRoom;
}

// Times when power-ups cost nothing: in a room whose game type says so, and in a free period that
// the server sets. The player may then fire any power-up of the catalogue, and nothing is taken.
namespace Tarnix::Game::PowerUps {

/// Answers whether power-ups are free now. During a round the answer of its start holds, so a
/// round that began free stays free, and one that began paid stays paid.
class FreePowerUpManager final : public Core::IDisposable,
                                 public Events::IEventListener<Events::BingoGameBeginEvent>,
                                 public Events::IEventListener<Events::BingoGameEndEvent> {
 public:
  FreePowerUpManager();

  bool FreePowerUpsActive();

  void Dispose() override { _listening.Reset(); }
  void AttachToEvents() override;
  void OnEventReceived(const Events::BingoGameBeginEvent& event) override;
  void OnEventReceived(const Events::BingoGameEndEvent& event) override;

 private:
  void HandleRoomExit(const Ref<IRoom>& room);
  bool ComputeFreePowerUpsActive() const;

  bool _inActiveGame = false;
  bool _cachedFreePowerUpsActive = false;
  Subscription _listening;  // from its making until it is disposed of
};

/// Holds the one manager. Without one, power-ups are never free.
class FreePowerUpManagerFactory {
 public:
  static void RegisterManager(Ref<FreePowerUpManager> manager);
  static Ref<FreePowerUpManager> GetManager();
  /// Detaches the manager from its events.
  static void Dispose();

 private:
  static Static<Ref<FreePowerUpManager>> _manager;
};

/// Whether power-ups cost nothing now: the registered manager's answer, else no.
bool FreePowerUpsActive();

/// While power-ups are free, the player's list holds each of the catalogue once. The list is made
/// when the hook is, and again whenever the catalogue has been replaced since.
class FreePowerUpListHook final : public Core::IHook<PowerUpManager, PowerUpAmounts> {
 public:
  FreePowerUpListHook();

  PowerUpAmounts GetValue(const PowerUpManager& target, PowerUpAmounts baseValue) override;

 private:
  void MakeList(std::vector<Ref<IPowerUp>> catalogue);

  std::vector<Ref<IPowerUp>> _catalogue;
  PowerUpAmounts _powerUpAmounts;
};

/// Met unless power-ups are free: firing then takes nothing from the stock.
class CriterionConsumePowerUp final : public Core::ICriterion<PowerUpManager> {
 public:
  bool IsCriterionMet(const PowerUpManager& manager) const override;
};

/// Puts the hook and the criterion on the catalogue; at the end of shared start-up.
void InstallFreePowerUpRules();

}  // namespace Tarnix::Game::PowerUps

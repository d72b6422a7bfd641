/*
 * Decides when power-ups cost nothing and turns that into two rules on the power-up manager: what
 * the player's list holds and whether firing uses up stock. Both rules ask the free function
 * FreePowerUpsActive, which goes through the factory to the registered manager, so they share one
 * answer. Outside a round that answer is worked out afresh at each call; between the begin and end
 * events the last one computed is returned unchanged.
 */
#include "game/bingo/free_power_ups/free_power_up_manager.h"

#include <algorithm>

#include "base/static.h"
#include "core/time/time_utils.h"
#include "features/tutorials/tutorial_manager.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "game_data/round/bingo_room_interfaces.h"

namespace Tarnix::Game::PowerUps {

FreePowerUpManager::FreePowerUpManager() {
  _listening = ListenWhileHeld();
}

void FreePowerUpManager::AttachToEvents() {
  Listen<Events::BingoGameBeginEvent, Events::BingoGameEndEvent>(this);
  _attachedEvents += Bingo::BingoRoomEvents::RoomExit().Subscribe(
      BindWeak(this, &FreePowerUpManager::HandleRoomExit));
}

void FreePowerUpManager::OnEventReceived(const Events::BingoGameBeginEvent&) {
  _inActiveGame = true;
}

void FreePowerUpManager::OnEventReceived(const Events::BingoGameEndEvent&) {
  _inActiveGame = false;
}

// Leaving the room also ends the hold on the cached answer, so a round left before its end event
// can't keep it frozen.
void FreePowerUpManager::HandleRoomExit(const Ref<IRoom>&) {
  _inActiveGame = false;
}

bool FreePowerUpManager::FreePowerUpsActive() {
  if (_inActiveGame) return _cachedFreePowerUpsActive;
  _cachedFreePowerUpsActive = ComputeFreePowerUpsActive();
  return _cachedFreePowerUpsActive;
}

// A room whose game type grants free power-ups answers yes at once, whatever the clock or the
// tutorial says. Otherwise the period decides, with both ends excluded: with start 100 and end
// 200, 101 and 199 are free, 100 and 200 are not. A start of zero or less means no period.
bool FreePowerUpManager::ComputeFreePowerUpsActive() const {
  const auto application = ApplicationControllerLocator::Get();
  if (application->IsInRoom()) {
    const auto room = RoomList::Instance()->LoadById(application->GetCurrentRoomId());
    const auto gameType =
        IRoomExtensions::IsValid(room) ? IRoomExtensions::GetGameType(room) : nullptr;
    if (gameType && gameType->FreePowerUpsEnabled()) return true;
  }
  const auto constants = AppConstants::Instance();
  const int64_t start = constants->FreePowerUpStartTime();
  const int64_t end = constants->FreePowerUpEndTime();
  const int64_t now = Core::TimeUtils::Now();
  return start > 0 && start < now && now < end &&
         !Tutorials::TutorialManager::Instance()->IsUserInTutorial(constants->FTUETutorialId());
}

Static<Ref<FreePowerUpManager>> FreePowerUpManagerFactory::_manager;

void FreePowerUpManagerFactory::RegisterManager(Ref<FreePowerUpManager> freePowerUpManager) {
  *_manager = std::move(freePowerUpManager);
}

Ref<FreePowerUpManager> FreePowerUpManagerFactory::GetManager() {
  return *_manager;
}

void FreePowerUpManagerFactory::Dispose() {
  if (*_manager) (*_manager)->Dispose();
}

bool FreePowerUpsActive() {
  const auto freePowerUps = FreePowerUpManagerFactory::GetManager();
  return freePowerUps && freePowerUps->FreePowerUpsActive();
}

FreePowerUpListHook::FreePowerUpListHook() {
  MakeList(PowerUpManager::Instance()->GetPowerUpList());
}

// Amounts are rebuilt in catalogue order, one entry of 1 per power-up, so three power-ups give
// three entries. The catalogue is kept beside them for GetValue to compare with.
void FreePowerUpListHook::MakeList(std::vector<Ref<IPowerUp>> catalogue) {
  _catalogue = std::move(catalogue);
  _powerUpAmounts.clear();
  for (const auto& powerUp : _catalogue) _powerUpAmounts.push_back(New<PowerUpAmount>(powerUp, 1));
}

PowerUpAmounts FreePowerUpListHook::GetValue(const PowerUpManager& target,
                                             PowerUpAmounts baseValue) {
  if (!FreePowerUpsActive()) return baseValue;
  // The hook goes on at start-up, on the catalogue of the cache or of the built-in data: the one
  // that the login's answer puts in its place makes new power-ups, and it is those that are free,
  // not the ones that it replaced (a power-up that the server took away among them).
  std::vector<Ref<IPowerUp>> catalogue = target.GetPowerUpList();
  // Compares object identity, not contents: a reloaded catalogue with equal data still counts as
  // new, as does a change of order or length.
  if (!std::ranges::equal(catalogue, _catalogue, {}, &Ref<IPowerUp>::Get, &Ref<IPowerUp>::Get)) {
    MakeList(std::move(catalogue));
  }
  return _powerUpAmounts;
}

bool CriterionConsumePowerUp::IsCriterionMet(const PowerUpManager&) const {
  return !FreePowerUpsActive();
}

void InstallFreePowerUpRules() {
  *PowerUpManager::ShouldConsumePowerUpCriteria = New<CriterionConsumePowerUp>();
  *PowerUpManager::UserPowerUpHook = New<FreePowerUpListHook>();
}

}  // namespace Tarnix::Game::PowerUps

/*
 * Keeps the power-ups that the player can use now and draws one of them at random as the next to
 * fire. A build clears the old state, reads the provider's list through the filter and then draws,
 * in that order, because the draw is an index into the filtered list. The active power-up and the
 * total are worked out when first asked for and kept until a new draw or a refresh drops them.
 */
#include "game/bingo/power_ups/power_up_queue.h"

#include "base/numbers.h"
#include "core/random/random_providers.h"

namespace Tarnix::Game::PowerUps {

PowerUpQueue::PowerUpQueue(Ref<IUserPowerUpListProvider> powerUpListProvider)
    : _powerUpListProvider(std::move(powerUpListProvider)), _random(Core::FreshSeed()) {
  BuildQueue();
}

Ref<IBingoPowerUp> PowerUpQueue::ActivePowerUp() const {
  if (_userValidPowerUpAmounts.empty()) return NullBingoPowerUp::Instance();
  if (!_cachedActivePowerUp) {
    _cachedActivePowerUp =
        New<BingoPowerUp>(_userValidPowerUpAmounts[_activePowerUpIndex]->powerUp);
  }
  return _cachedActivePowerUp;
}

int PowerUpQueue::AvailablePowerUpAmount() const {
  if (_userValidPowerUpAmounts.empty()) return 0;
  if (!_cachedAvailablePowerUpAmount) {
    int64_t total = 0;  // each stock may stand at the most an int holds
    for (const auto& entry : _userValidPowerUpAmounts) total += entry->amount;
    _cachedAvailablePowerUpAmount = SaturateToInt(total);
  }
  return *_cachedAvailablePowerUpAmount;
}

void PowerUpQueue::SetDisabledPowerUps(std::span<const int> disabledPowerUps) {
  _blacklistedPowerUps.Clear();
  for (const int id : disabledPowerUps) _blacklistedPowerUps.Add(id);
  BuildQueue();
}

void PowerUpQueue::HandlePowerUpUsed() {
  RefreshUserValidPowerUps();
  // The refresh may have dropped a kind that ran out, so the old index could name another entry or
  // none.
  ChooseNewActivePowerUp();
}

void PowerUpQueue::BuildQueue() {
  Reset();
  RefreshUserValidPowerUps();
  ChooseNewActivePowerUp();
}

void PowerUpQueue::Reset() {
  _userValidPowerUpAmounts.clear();
  _activePowerUpIndex = 0;
  _cachedActivePowerUp = nullptr;
  _cachedAvailablePowerUpAmount.reset();
}

void PowerUpQueue::RefreshUserValidPowerUps() {
  _userValidPowerUpAmounts.clear();
  if (_powerUpListProvider) {
    for (const auto& entry : _powerUpListProvider->GetUserPowerUpList()) {
      if (!entry || !entry->powerUp || entry->amount <= 0) continue;
      if (_blacklistedPowerUps.Contains(entry->powerUp->PowerUpId())) continue;
      _userValidPowerUpAmounts.push_back(entry);
    }
  }
  _cachedAvailablePowerUpAmount.reset();
}

void PowerUpQueue::ChooseNewActivePowerUp() {
  const int count = static_cast<int>(_userValidPowerUpAmounts.size());
  // With no entry the index rests at 0 and is not used: ActivePowerUp gives the null power-up
  // first.
  _activePowerUpIndex = count > 0 ? _random.Next(count) : 0;
  _cachedActivePowerUp = nullptr;
}

}  // namespace Tarnix::Game::PowerUps

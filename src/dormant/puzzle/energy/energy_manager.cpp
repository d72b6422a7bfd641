#include "dormant/puzzle/energy/energy_manager.h"

#include <algorithm>

#include "base/numbers.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "dormant/puzzle/user/puzzle_user_info.h"
#include "protocol/messages/dormant/puzzle/puzzle_events.gen.h"

namespace Tarnix::Energy {
namespace {

/// The low 32 bits of the game's clock, as the records keep times.
int Now() {
  return static_cast<int32_t>(static_cast<uint32_t>(Core::TimeUtils::Now()));
}

/// The end of the stored window, without overflowing.
int64_t InfiniteEnergyEnd() {
  const auto user = Puzzle::PuzzleUserInfo::Instance();
  return static_cast<int64_t>(user->InfiniteEnergyLastCheckPoint()) + user->TimeForInfiniteEnergy();
}

}  // namespace

UserInfoMessage* EnergyManager::Record() const {
  const auto& data = Data();
  if (!data) return nullptr;
  return data->UserInfo().Get();
}

int EnergyManager::MaxEnergy() {
  const auto* record = Record();
  return record ? record->maxEnergy : 0;
}

int EnergyManager::Energy() {
  if (!Record()) return 0;
  RefreshInfiniteEnergy();
  RefreshCheckpoint();
  return Record()->energy;
}

void EnergyManager::RefreshInfiniteEnergy() {
  if (!Puzzle::PuzzleUserInfo::IsAvailable()) {
    _isInfiniteEnergyActive = false;
    return;
  }
  // No time is no window, whatever the clock: one kept as (0, 0) "ended" at 0, which is after a now
  // that reads below 0, as the clock's low 32 bits do from January 2038 on.
  const bool isOpen = Puzzle::PuzzleUserInfo::Instance()->TimeForInfiniteEnergy() >= 1 &&
                      InfiniteEnergyEnd() > Now();
  if (_isInfiniteEnergyActive) {
    if (!isOpen) StopInfiniteEnergy();
  } else if (isOpen) {
    // A window stored earlier, before a restart say, goes on.
    _isInfiniteEnergyActive = true;
  } else if (Puzzle::PuzzleUserInfo::Instance()->TimeForInfiniteEnergy() >= 1) {
    // One that ended meanwhile is closed and its refill given.
    StopInfiniteEnergy();
  }
}

void EnergyManager::RefreshCheckpoint() {
  auto* record = Record();
  if (!record) return;
  const int maxEnergy = record->maxEnergy;
  const int balance = record->energy;
  const auto checkpoint = Core::TimeUtils::CalculateNewCheckpoint(
      {record->energyLastCheckpoint, balance}, EnergyRecoveryTime(), EnergyIncrement(), maxEnergy,
      Now());
  record->energyLastCheckpoint = checkpoint.checkpointTime;
  if (maxEnergy == 0) {
    // Without a maximum a refill only adds; the checkpoint's cap at 0 would wipe the balance.
    record->energy = std::max(balance, checkpoint.value);
  } else if (balance < maxEnergy) {
    record->energy = std::min(checkpoint.value, maxEnergy);
  }
}

int EnergyManager::AddToEnergy(int change, bool allowOverMax) {
  if (!Record()) return 0;
  const int64_t current = Energy();
  const int64_t maxEnergy = MaxEnergy();
  int64_t result = current;
  if (maxEnergy == 0 || allowOverMax) {
    result = current + change;
  } else if (current < maxEnergy) {
    result = std::min(maxEnergy, current + change);
  } else if (change < 0) {
    result = current + change;
  }
  const int clamped = SaturateToInt(result);
  Record()->energy = std::max(clamped, 0);
  return clamped;
}

void EnergyManager::ResetFullEnergy() {
  AddToEnergy(MaxEnergy(), false);
}

bool EnergyManager::IsEnergyFull() {
  if (!Record()) return false;
  if (Energy() == MaxEnergy()) return true;
  return IsInfiniteEnergyActive();
}

bool EnergyManager::IsInfiniteEnergyActive() {
  RefreshInfiniteEnergy();
  return _isInfiniteEnergyActive;
}

int EnergyManager::EnergyRecoveryTime() const {
  return _dataSource ? _dataSource->EnergyRecoveryTime() : 0;
}

int EnergyManager::EnergyIncrement() const {
  return _dataSource ? _dataSource->EnergyIncrement() : 0;
}

int EnergyManager::TimeUntilNextEnergy() {
  if (!Record()) return 0;
  if (Energy() == MaxEnergy()) return 0;
  const int64_t period = EnergyRecoveryTime();
  if (period <= 0) return 0;
  const int64_t since = SaturatingSubtract(Now(), Record()->energyLastCheckpoint);
  return SaturateToInt(period - since % period);
}

int EnergyManager::TimeUntilFullEnergy() {
  const auto* record = Record();
  if (!record) return 0;
  const int64_t missing = static_cast<int64_t>(std::max(record->maxEnergy, 1)) - record->energy;
  if (missing < 1) return 0;
  const int64_t step = EnergyIncrement();
  // Without a step energy never refills by time.
  if (step <= 0) return 0;
  const int64_t next = TimeUntilNextEnergy();
  if (step >= missing) return SaturateToInt(next);
  const int64_t furtherSteps = (missing - step + step - 1) / step;
  return SaturateToInt(next + furtherSteps * EnergyRecoveryTime());
}

int EnergyManager::TimeUntilInfiniteEnergyStop() {
  if (!Puzzle::PuzzleUserInfo::IsAvailable()) return 0;
  return SaturateToInt(SaturatingSubtract(InfiniteEnergyEnd(), Now()));
}

void EnergyManager::StartInfiniteEnergy(int timeForInfiniteEnergy, bool shouldSendChangeEvent) {
  if (!Puzzle::PuzzleUserInfo::IsAvailable()) return;
  // The flag is this run's: a window kept from before a restart is taken up first, so that one
  // still open is extended and one that has ended is closed with its refill, not written over.
  RefreshInfiniteEnergy();
  if (_isInfiniteEnergyActive) {
    AddInfiniteEnergyTime(timeForInfiniteEnergy, shouldSendChangeEvent);
    return;
  }
  const auto user = Puzzle::PuzzleUserInfo::Instance();
  const int now = Now();
  _isInfiniteEnergyActive = true;
  user->SetTimeForInfiniteEnergy(timeForInfiniteEnergy);
  user->SetInfiniteEnergyLastCheckPoint(now);
  if (shouldSendChangeEvent) SendInfiniteEnergyChangeEventMessage(timeForInfiniteEnergy, now);
}

void EnergyManager::AddInfiniteEnergyTime(int timeForInfiniteEnergy, bool shouldSendChangeEvent) {
  if (!Puzzle::PuzzleUserInfo::IsAvailable()) return;
  const auto user = Puzzle::PuzzleUserInfo::Instance();
  const int total =
      SaturateToInt(static_cast<int64_t>(user->TimeForInfiniteEnergy()) + timeForInfiniteEnergy);
  user->SetTimeForInfiniteEnergy(total);
  if (shouldSendChangeEvent) {
    SendInfiniteEnergyChangeEventMessage(total, user->InfiniteEnergyLastCheckPoint());
  }
}

void EnergyManager::RecoverInfiniteEnergy() {
  _isInfiniteEnergyActive = true;
}

void EnergyManager::StopInfiniteEnergy() {
  if (!Puzzle::PuzzleUserInfo::IsAvailable()) return;
  const auto user = Puzzle::PuzzleUserInfo::Instance();
  user->SetTimeForInfiniteEnergy(0);
  user->SetInfiniteEnergyLastCheckPoint(0);
  _isInfiniteEnergyActive = false;
  AddToEnergy(MaxEnergy(), false);
  SendInfiniteEnergyChangeEventMessage(0, 0);
}

void EnergyManager::SendInfiniteEnergyChangeEventMessage(int timeForInfiniteEnergy,
                                                         int infiniteEnergyLastCheckPoint) {
  auto event = New<InfiniteEnergyChangeEventMessage>();
  event->timeForInfiniteEnergy = timeForInfiniteEnergy;
  event->infiniteEnergyLastCheckPoint = infiniteEnergyLastCheckPoint;
  Core::QueueEvent(event);
}

}  // namespace Tarnix::Energy

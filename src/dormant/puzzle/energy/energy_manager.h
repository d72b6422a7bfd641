#pragma once

#include "client/context/game_context_model.h"
#include "protocol/messages/core/user/user_info.gen.h"

namespace Tarnix::Energy {

class IEnergyManager : public virtual Object {
 public:
  virtual int Energy() = 0;
  virtual int MaxEnergy() = 0;
  /// Returns the new balance before it is floored at 0.
  virtual int AddToEnergy(int change, bool allowOverMax) = 0;
  virtual int TimeUntilNextEnergy() = 0;
  virtual int TimeUntilFullEnergy() = 0;
};

/// Where the refill rule comes from.
class IEnergyDataSource : public virtual Object {
 public:
  /// Seconds per refill step.
  virtual int EnergyRecoveryTime() = 0;
  /// Energy added per step.
  virtual int EnergyIncrement() = 0;
};

/// The puzzle game's energy: a balance and a maximum in the user record, a refill by time from the
/// data source, and a window of infinite energy kept in the puzzle user record. Times are the low
/// 32 bits of the game's clock. Without the user record every answer is 0 and nothing changes;
/// without the puzzle user record there is no infinite energy.
class EnergyManager final : public Core::SharedModel<IUserInfoMessage, EnergyManager>,
                            public IEnergyManager {
 public:
  /// No refill by time until a puzzle game installs one.
  void SetDataSource(Ref<IEnergyDataSource> dataSource) { _dataSource = std::move(dataSource); }

  int MaxEnergy() override;
  /// Refreshes infinite energy and the refill checkpoint first.
  int Energy() override;
  /// Over the maximum only with `allowOverMax` or without a maximum; a rise at or above the
  /// maximum is dropped otherwise. The balance is floored at 0. Tells the server nothing.
  int AddToEnergy(int change, bool allowOverMax) override;
  void ResetFullEnergy();
  /// At the maximum exactly, or while infinite energy lasts.
  bool IsEnergyFull();
  bool IsInfiniteEnergyActive();

  int TimeUntilNextEnergy() override;
  int TimeUntilFullEnergy() override;
  /// Negative once the window has ended.
  int TimeUntilInfiniteEnergyStop();
  int EnergyRecoveryTime() const;
  int EnergyIncrement() const;

  /// Extends the window when one is open.
  void StartInfiniteEnergy(int timeForInfiniteEnergy, bool shouldSendChangeEvent);
  void AddInfiniteEnergyTime(int timeForInfiniteEnergy, bool shouldSendChangeEvent);
  /// Sets the flag and nothing else.
  void RecoverInfiniteEnergy();
  /// Closes the window, refills the balance to the maximum and tells the server (0, 0).
  void StopInfiniteEnergy();
  void SendInfiniteEnergyChangeEventMessage(int timeForInfiniteEnergy,
                                            int infiniteEnergyLastCheckPoint);

 private:
  UserInfoMessage* Record() const;
  void RefreshInfiniteEnergy();
  void RefreshCheckpoint();

  Ref<IEnergyDataSource> _dataSource;
  bool _isInfiniteEnergyActive = false;
};

}  // namespace Tarnix::Energy

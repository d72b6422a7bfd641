#pragma once

#include "base/multicast.h"
#include "base/numbers.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/bingo/lobby/schedules.gen.h"

namespace Tarnix::Game::DailyBonus {

/// The server's schedule of tickets a day, by level.
class DailyBonusManager final
    : public Core::GameContextModel<DailyBonusScheduleMessage, DailyBonusManager> {
 public:
  /// That of the last pair, in the order the server sent them, whose level is reached; else 0. A
  /// level sent twice counts at each of its places.
  int GetValueForLevel(int level) const;
};

class IDailyBonusModel : public virtual Object {
 public:
  virtual int LevelBonusAmount() const = 0;
  /// What completed collections add.
  virtual int CollectionBonusAmount() const = 0;
  virtual int RewardAmount() const = 0;
  /// False when it is not due.
  virtual bool ClaimBonus() = 0;
  /// True until the first claim, whose amount is the welcome gift's. Beyond the bonus's own
  /// operations: the dialog's hint says which of the two it pays.
  virtual bool IsWelcomeBonus() const = 0;
};

/// Free tickets, due again a fixed time after each claim whatever the calendar says.
class DailyBonusModel final : public IDailyBonusModel {
 public:
  /// Raised after each claim. It starts with no handler: raised to nobody, an event does nothing.
  static Multicast<void()>& OnClaimBonus();
  /// Never on the built-in data of a first start, which knows nothing of the player's claims.
  static bool CanClaimBonus();
  /// When the next bonus may be claimed, in Unix seconds. A last claim and an interval from the
  /// server that would together pass the end of time give the end of time: never, rather than a
  /// time long past.
  static int64_t NextClaimTime();
  /// The schedule's bonus at a level after the first claim; never below nothing.
  static int ScheduledBonusFor(int level);

  int LevelBonusAmount() const override;
  int CollectionBonusAmount() const override;
  int RewardAmount() const override {
    return SaturateToInt(int64_t{LevelBonusAmount()} + CollectionBonusAmount());
  }
  bool ClaimBonus() override;
  bool IsWelcomeBonus() const override;
};

}  // namespace Tarnix::Game::DailyBonus

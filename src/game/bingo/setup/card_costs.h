#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/color.h"
#include "client/context/game_context_model.h"
#include "core/collections/schedule.h"
#include "protocol/messages/bingo/lobby/schedules.gen.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}
namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

/// The most cards that a player of some level may play.
class ICardCapSchedule : public virtual Object {
 public:
  virtual int GetCardCap(int level) const = 0;
};

/// The levels that a player of `level` may still reach, after it: from the next one, and never
/// below the first, to the last level of the level schedule or, without one, a little way ahead.
/// The player's level is the server's, anywhere in an int's range, so the range never holds more
/// than the schedule's levels and those few.
struct LevelsAhead {
  int64_t first = 1;
  int64_t last = 0;
};
LevelsAhead LevelsAheadOf(int level);

/// Where the highest cap of the levels ahead of `level` rises, in their order: a level, and the cap
/// that it is the first of them to reach. The first level ahead that allows some number of cards
/// is that of the first rise to that number or more, so one walk of the levels answers for every
/// number.
struct CapRise {
  int level = 0;
  int cap = 0;
};
std::vector<CapRise> CapRisesAhead(const ICardCapSchedule& schedule, int level);

/// The most cards that a player of `level` may be dealt in a round, at that level or any level
/// ahead of it: the highest cap among them.
int MostCardsFromLevel(const ICardCapSchedule& schedule, int level);

/// However few cards the caps allow, the card picker still shows up to a dozen counts, and the
/// pay table the tiers of up to a dozen cards: as many items as the picker keeps for reuse. A cap
/// schedule that is absent, or low at every level, locks counts but hides none of a room's table.
inline constexpr int kCardCountsShownAtLeast = 12;

/// The most card counts that the picker and the pay table show for a player of `level`.
int CardCountsShown(const ICardCapSchedule& schedule, int level);

/// The most cards that a round of this player's holds: the most that they may be dealt at their
/// level or any ahead, and a dozen at the least. A pay table counts bingoed cards to it.
int MostCardsOfARound();

/// Model "CardCapSchedule": from each level on, a cap. Below the first level, or without data, 0.
class CardCapSchedule final : public Core::SharedModel<CardCapScheduleMessage, CardCapSchedule>,
                              public ICardCapSchedule {
 public:
  int GetCardCap(int level) const override;

 private:
  void HandleDataUpdated(const Ref<CardCapScheduleMessage>& data) override;

  std::optional<Core::Schedule<int, int>> _cardCapSchedule;
};

/// What a number of cards costs at the value of the picker's stepper (the bet for each card, a
/// bet-mode multiplier, or 0 without a stepper).
class ICardCostDataSource : public virtual Object {
 public:
  virtual Ref<Currency::ICurrencyCost> GetCardCostForCardCount(int cardCount,
                                                               int costModifier) const = 0;
};

/// The room's own table, or tickets for a bet.
class RoomCardCostDataSource final : public ICardCostDataSource {
 public:
  explicit RoomCardCostDataSource(Ref<IRoom> room) : _room(std::move(room)) {}

  Ref<Currency::ICurrencyCost> GetCardCostForCardCount(int cardCount,
                                                       int energyBetPerCard) const override;

 private:
  Ref<IRoom> _room;
};

namespace CardCostDataSourceFactory {
/// A new one at every call: energy bets price from the room even where bet modes are on.
Ref<ICardCostDataSource> MakeCardSelectCardCostDataSource(const Ref<IRoom>& room);
}  // namespace CardCostDataSourceFactory

/// The stepper of the card picker, and the texts that follow its value.
class ICardSelectStepperDataSource : public virtual Object {
 public:
  virtual std::string CardSelectPrefabName() const = 0;
  /// Empty keeps the template's.
  virtual std::string HeaderText() const = 0;
  virtual int StepperMinValue() const = 0;
  virtual int StepperMaxValue() const = 0;
  virtual int StepValue() const = 0;
  virtual int StepperStartingValue() const = 0;
  virtual std::optional<Color32> GetHeaderTextColor(int stepperValue) const = 0;
  virtual std::string GetUnlockText(int stepperValue) const = 0;
  virtual std::optional<Color32> GetUnlockTextColor(int stepperValue) const = 0;
  /// Empty keeps the picture.
  virtual std::string GetBackgroundImageName(int stepperValue) const = 0;
  virtual std::string GetStepperNameText(int stepperValue) const = 0;
  virtual std::string GetStepperValueText(int stepperValue) const = 0;
  virtual std::string GetStepperSecondaryText(int stepperValue) const = 0;
  virtual std::string GetGameRewardMultiplierText(int stepperValue) const = 0;
  virtual bool ShowSpecialGameRewardMultiplier(int stepperValue) const = 0;
};

}  // namespace Tarnix::Game::Bingo

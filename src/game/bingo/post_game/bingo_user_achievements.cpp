/*
 * Keeps running totals of a player's bingo results and answers queries about them. Events and the
 * direct add methods change the message held by the model, and the getters read that same message,
 * so a change shows on the next read. Plain totals are single fields, while ranks, ball counts,
 * patterns and bonus daubs are counted per key in records made on first write. Reads never make a
 * record: a missing one counts as 0.
 */
#include "game/bingo/post_game/bingo_user_achievements.h"

#include <algorithm>

#include "base/numbers.h"
#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/core/collections.gen.h"

namespace Tarnix::Game::Bingo {
namespace {

/// The counters come from the server's record: one near the top of the range stays there as the
/// player's play adds to it, rather than turning negative.
void AddSaturating(int& counter, int64_t amount) {
  // The 64-bit amount widens the sum before it is narrowed, so 2147483647 + 1 is held as
  // 2147483648 and then clamped, with no int overflow on the way.
  counter = SaturateToInt(counter + amount);
}

// Takes the field itself by reference, so a new record stays in the message; with a copy, the
// counts added to it would be lost.
IntToIntDictionaryMessage& Ensure(Ref<IntToIntDictionaryMessage>& record) {
  if (!record) record = New<IntToIntDictionaryMessage>();
  return *record;
}

// The limit is inclusive and the whole record is scanned. With counts {1: 2, 2: 3, 5: 4}, a limit
// of 2 gives 2 + 3 = 5.
int SumOfKeysUpTo(const Ref<IntToIntDictionaryMessage>& record, int limit) {
  if (!record) return 0;
  int sum = 0;
  for (const auto& [key, count] : record->data) {
    if (key <= limit) AddSaturating(sum, count);
  }
  return sum;
}

void AddTo(IntToIntDictionaryMessage& record, int key, int amount) {
  AddSaturating(record.data[key], amount);
}

}  // namespace

// An event needs three things to be counted here: its place in this list, its listener base in the
// class and its `OnEventReceived` overload.
void BingoUserAchievements::AttachToEvents() {
  Listen<Events::BingoWinCalledRankEvent, Events::BingoAtBallsCalledEvent,
         Events::WinPatternGainedEvent, Events::PowerUpUseByTypeEvent,
         Tarnix::Events::BonusDaubByTypeEvent, Events::ChestOpenedEvent, Events::CashPerGameEvent,
         Events::TournamentRewardCollectedEvent>(this);
}

int BingoUserAchievements::CardsBingoed() const {
  return HasData() ? Data()->cardsBingoed : 0;
}
int BingoUserAchievements::UserDaubs() const {
  return HasData() ? Data()->userDaubs : 0;
}
int BingoUserAchievements::CardsPlayed() const {
  return HasData() ? Data()->cardsPlayed : 0;
}
int BingoUserAchievements::BoostsUsed() const {
  return HasData() ? Data()->boostsUsed : 0;
}
int BingoUserAchievements::OpenedChestsCount() const {
  return HasData() ? Data()->openedChestsCount : 0;
}
int BingoUserAchievements::MaxCashPerGame() const {
  return HasData() ? Data()->maxCashPerGame : 0;
}
int BingoUserAchievements::TournamentsPlayedCount() const {
  return HasData() ? Data()->tournamentsPlayedCount : 0;
}
int BingoUserAchievements::HighestTournamentRank() const {
  return HasData() ? Data()->highestTournamentRank : 0;
}

// An entry must match both id and level, so uses of one power-up at different levels are counted
// apart.
int BingoUserAchievements::GetBoostsUsedByType(int powerUpId, int level) const {
  if (!HasData() || !Data()->powerUpsUsed) return 0;
  for (const auto& use : Data()->powerUpsUsed->values) {
    if (use->powerUpId == powerUpId && use->level == level) return use->useCount;
  }
  return 0;
}

int BingoUserAchievements::GetBonusDaubByType(int daubType) const {
  return HasData() && Data()->bonusDaubs ? Data()->bonusDaubs->data.GetOr(daubType) : 0;
}

int BingoUserAchievements::GetWinPatternCountById(int winPatternId) const {
  return HasData() && Data()->winPatternGainedList
             ? Data()->winPatternGainedList->data.GetOr(winPatternId)
             : 0;
}

// Rank 1 is the best, so "at least" means keys up to `rank`, not from it upwards.
int BingoUserAchievements::GetBingosAtLeastAtRank(int rank) const {
  return HasData() ? SumOfKeysUpTo(Data()->winRanks, rank) : 0;
}

int BingoUserAchievements::GetBingosAtLeastAtBallsCalled(int ballsCalled) const {
  return HasData() ? SumOfKeysUpTo(Data()->bingosAtNumberOfBallsCalledMap, ballsCalled) : 0;
}

// Writes into the message, so callers test `HasData()` first. They use the reference at once, as
// the server's copy may replace the record.
PowerUpUseListMessage& BingoUserAchievements::PowerUpsUsedMap() {
  if (!Data()->powerUpsUsed) Data()->powerUpsUsed = New<PowerUpUseListMessage>();
  return *Data()->powerUpsUsed;
}
IntToIntDictionaryMessage& BingoUserAchievements::BonusDaubs() {
  return Ensure(Data()->bonusDaubs);
}
IntToIntDictionaryMessage& BingoUserAchievements::WinPatternCounts() {
  return Ensure(Data()->winPatternGainedList);
}
IntToIntDictionaryMessage& BingoUserAchievements::WinRanks() {
  return Ensure(Data()->winRanks);
}
IntToIntDictionaryMessage& BingoUserAchievements::BingoAtBallsCalled() {
  return Ensure(Data()->bingosAtNumberOfBallsCalledMap);
}

// A negative count is taken as 0, so the total can't go down.
void BingoUserAchievements::AddToCardsBingoed(int count) {
  if (HasData()) AddSaturating(Data()->cardsBingoed, std::max(count, 0));
}
void BingoUserAchievements::AddToUserDaubs(int count) {
  if (HasData()) AddSaturating(Data()->userDaubs, std::max(count, 0));
}
void BingoUserAchievements::AddToCardsPlayed(int count) {
  if (HasData()) AddSaturating(Data()->cardsPlayed, std::max(count, 0));
}
void BingoUserAchievements::IncrementTournamentsPlayed() {
  if (HasData()) AddSaturating(Data()->tournamentsPlayedCount, 1);
}

void BingoUserAchievements::OnEventReceived(const Events::BingoWinCalledRankEvent& event) {
  // Rank 0 is left out: as a key it would be summed into each query for rank 1 or worse.
  if (!HasData() || event.Rank() == 0) return;
  AddTo(WinRanks(), event.Rank(), 1);
}

void BingoUserAchievements::OnEventReceived(const Events::BingoAtBallsCalledEvent& event) {
  if (HasData()) AddTo(BingoAtBallsCalled(), event.BallsCalled(), 1);
}

void BingoUserAchievements::OnEventReceived(const Events::WinPatternGainedEvent& event) {
  if (HasData()) AddTo(WinPatternCounts(), event.WinPatternId(), event.Count());
}

void BingoUserAchievements::OnEventReceived(const Events::PowerUpUseByTypeEvent& event) {
  if (!HasData()) return;
  AddSaturating(Data()->boostsUsed, std::max(event.Count(), 0));
  // The first use decides the entry's `free`; later uses at that level add to it either way.
  auto& uses = PowerUpsUsedMap().values;
  // One entry is kept for each pair of id and level: counts of 1 and then 2 for the same pair
  // leave one entry with 3.
  for (const auto& use : uses) {
    if (use->powerUpId == event.PowerUpId() && use->level == event.Level()) {
      AddSaturating(use->useCount, event.Count());
      return;
    }
  }
  uses.push_back(
      New<PowerUpUseMessage>(event.PowerUpId(), event.Level(), event.Count(), event.Free()));
}

void BingoUserAchievements::OnEventReceived(const Tarnix::Events::BonusDaubByTypeEvent& event) {
  if (HasData()) AddTo(BonusDaubs(), event.SpecialTileId(), event.Count());
}

void BingoUserAchievements::OnEventReceived(const Events::ChestOpenedEvent& event) {
  if (HasData()) AddSaturating(Data()->openedChestsCount, std::max(event.Count(), 0));
}

void BingoUserAchievements::OnEventReceived(const Events::CashPerGameEvent& event) {
  // A record high, not a sum: 50, 80, then 60 leaves 80.
  if (HasData()) Data()->maxCashPerGame = std::max(event.Amount(), Data()->maxCashPerGame);
}

void BingoUserAchievements::OnEventReceived(const Events::TournamentRewardCollectedEvent& event) {
  if (!HasData()) return;
  int& best = Data()->highestTournamentRank;
  // A lower rank is better, and 0 or less means none yet. The first rank is therefore taken as it
  // comes, since a plain minimum would stay at 0: from 0, ranks 7, 3 and 5 give 7, 3 and 3.
  best = best <= 0 ? event.Rank() : std::max(std::min(event.Rank(), best), 0);
}

REGISTER_TYPE(BingoUserAchievements);

}  // namespace Tarnix::Game::Bingo

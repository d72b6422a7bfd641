/*
 * Works out how many cards a player may play, now and at the levels ahead, and picks the source
 * that prices a card count. The cap functions build on one another: a level gives the range of
 * levels ahead, one walk of it gives the rises of the cap, and the last rise gives the highest
 * cap.
 */
#include "game/bingo/setup/card_costs.h"

#include <algorithm>
#include <climits>

#include "client/context/user_info.h"
#include "client/models/user_level.h"
#include "game/bingo/setup/bet_modes.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::Bingo {

LevelsAhead LevelsAheadOf(int level) {
  // Widened before the addition, so that a level of INT_MAX doesn't overflow: first then lies one
  // past INT_MAX, last is INT_MAX, and the range is empty. A level of -5 starts at 1.
  const int64_t first = std::max<int64_t>(int64_t{level} + 1, 1);
  const int64_t last = std::min<int64_t>(
      std::max<int64_t>(Core::LevelScheduleManager::Instance()->MaxLevel(), first + 50), INT_MAX);
  return {.first = first, .last = last};
}

std::vector<CapRise> CapRisesAhead(const ICardCapSchedule& schedule, int level) {
  std::vector<CapRise> rises;
  const auto [first, last] = LevelsAheadOf(level);
  for (int64_t ahead = first; ahead <= last; ++ahead) {
    const int cap = schedule.GetCardCap(static_cast<int>(ahead));
    // Caps of 4, 4, 6, 5 and 8 from level 11 on give the rises {11, 4}, {13, 6} and {15, 8}.
    if (rises.empty() || cap > rises.back().cap) rises.push_back({static_cast<int>(ahead), cap});
  }
  return rises;
}

int MostCardsFromLevel(const ICardCapSchedule& schedule, int level) {
  const int here = schedule.GetCardCap(level);
  const auto rises = CapRisesAhead(schedule, level);
  // Recorded caps strictly increase, so the last is the highest. The walk leaves out the player's
  // own level, hence the comparison with it.
  return rises.empty() ? here : std::max(here, rises.back().cap);
}

int CardCountsShown(const ICardCapSchedule& schedule, int level) {
  return std::max(MostCardsFromLevel(schedule, level), kCardCountsShownAtLeast);
}

int MostCardsOfARound() {
  if (!CardCapSchedule::IsAvailable()) return kCardCountsShownAtLeast;
  return CardCountsShown(*CardCapSchedule::Instance(), Core::UserInfo::Instance()->Level());
}

int CardCapSchedule::GetCardCap(int level) const {
  if (!_cardCapSchedule) return 0;
  return _cardCapSchedule->GetCurrentValue(level, 0);
}

void CardCapSchedule::HandleDataUpdated(const Ref<CardCapScheduleMessage>& data) {
  _cardCapSchedule = Core::Schedule<int, int>(data ? data->cardCapSchedule : nullptr);
}

Ref<Currency::ICurrencyCost> RoomCardCostDataSource::GetCardCostForCardCount(
    int cardCount, int energyBetPerCard) const {
  return _room->GetCardCostForCardCount(cardCount, energyBetPerCard);
}

Ref<ICardCostDataSource> CardCostDataSourceFactory::MakeCardSelectCardCostDataSource(
    const Ref<IRoom>& room) {
  const auto betModes = BetModes::BetModesManagerLocator::GetManager();
  const auto gameType = IRoomExtensions::GetGameType(room);
  if ((gameType && gameType->CanBetEnergy()) || !betModes->BetModesEnabledForRoom(room)) {
    return New<RoomCardCostDataSource>(room);
  }
  return New<BetModes::BetModesCardDataSource>(room);
}

}  // namespace Tarnix::Game::Bingo

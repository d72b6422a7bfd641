#include "game/bingo/setup/card_costs.h"

#include "game/bingo/setup/bet_modes.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::Bingo {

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

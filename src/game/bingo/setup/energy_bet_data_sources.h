#pragma once

#include "game/bingo/round/bingo_game_reward_data_source.h"
#include "game/bingo/setup/card_costs.h"

namespace Tarnix::Game::Bingo {

class IBingoedWinPatternDataSource;
class IHUDSubviewPresenter;

/// The bet of an energy-bet room: its stepper, its pay table, and what its rounds pay.
// TODO(energy bets): the steppers, the pay table and the payout rules. Until then such a room has
// no stepper and no pay table, and pays as an ordinary room.
namespace EnergyBetDataSourceFactory {

inline Ref<ICardSelectStepperDataSource> MakeCardSelectStepperDataSource(const Ref<IRoom>&, int) {
  return nullptr;
}
/// A pay-table panel; none without one.
inline Ref<IHUDSubviewPresenter> MakeEnergyBetPayTableViewPresenter(const Ref<IRoom>&, int, bool) {
  return nullptr;
}
inline Ref<IBingoGameRewardDataSource> MakeBingoGameRewardDataSource(const Ref<IRoom>& room, int) {
  return New<BingoGameRewardDataSource>(room);
}
inline Ref<IBingoedWinPatternDataSource> MakeBingoedWinPatternDataSource(const Ref<IRoom>&, int) {
  return nullptr;
}

}  // namespace EnergyBetDataSourceFactory
}  // namespace Tarnix::Game::Bingo

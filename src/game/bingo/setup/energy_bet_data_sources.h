#pragma once

#include "game/bingo/round/bingo_game_reward_data_source.h"
#include "game/bingo/setup/card_costs.h"

namespace Tarnix::Game::Bingo {

class BingoGameResult;
class IBingoedWinPatternDataSource;
class IHUDSubviewPresenter;
class IPostGameRewardBingoCalledDataSource;
class IPostGameRewardSpecialInfoDataSource;

/// The bet of an energy-bet room: its stepper, its pay table, and what its rounds pay.
// TODO(energy bets): the steppers, the pay table, the payout rules and the post-game texts. Until
// then such a room has no stepper and no pay table, and pays as an ordinary room.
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
/// The post-game's texts of such a room; none, and the caller shows the plain ones.
inline Ref<IPostGameRewardBingoCalledDataSource> MakePostGameRewardBingoCalledDataSource(
    const Ref<IRoom>&, int, const Ref<BingoGameResult>&, bool) {
  return nullptr;
}
inline Ref<IPostGameRewardSpecialInfoDataSource> MakePostGameRewardSpecialInfoDataSource(
    const Ref<IRoom>&, const Ref<BingoGameResult>&, int) {
  return nullptr;
}

}  // namespace EnergyBetDataSourceFactory
}  // namespace Tarnix::Game::Bingo

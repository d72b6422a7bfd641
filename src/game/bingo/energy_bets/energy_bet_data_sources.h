#pragma once

#include "game/bingo/round/bingo_game_reward_data_source.h"
#include "game/bingo/setup/card_costs.h"

namespace Tarnix::Game::Bingo {

class BingoGameResult;
class IBingoedWinPatternDataSource;
class IEnergyBetPayTableDataSource;
class IEnergyBetPayoutDataSource;
class IPostGameRewardBingoCalledDataSource;
class IPostGameRewardSpecialInfoDataSource;

/// The one place that chooses, for a room, how its energy bet is stepped, tabled, paid and told
/// after the round. A room bets when its game type does, whatever its overrides say; every call
/// makes new objects but for the shared null ones.
namespace EnergyBetDataSourceFactory {

/// None where the room doesn't bet.
Ref<ICardSelectStepperDataSource> MakeCardSelectStepperDataSource(const Ref<IRoom>& room,
                                                                  int previousBetPerCard);
Ref<IEnergyBetPayTableDataSource> MakeEnergyBetPayTableDataSource(const Ref<IRoom>& room,
                                                                  int previousBetPerCard,
                                                                  bool inCardSelect);
Ref<IEnergyBetPayoutDataSource> MakeEnergyBetPayoutDataSource(const Ref<IRoom>& room);
/// None where cards bingo once, as in ordinary rooms.
Ref<IBingoedWinPatternDataSource> MakeBingoedWinPatternDataSource(const Ref<IRoom>& room,
                                                                  int betPerCard);
Ref<IBingoGameRewardDataSource> MakeBingoGameRewardDataSource(const Ref<IRoom>& room,
                                                              int energyBetPerCard);
Ref<IPostGameRewardBingoCalledDataSource> MakePostGameRewardBingoCalledDataSource(
    const Ref<IRoom>& room, int betPerCard, const Ref<BingoGameResult>& gameResult,
    bool finiteBallGame);
/// None where the dialog shows the plain texts.
Ref<IPostGameRewardSpecialInfoDataSource> MakePostGameRewardSpecialInfoDataSource(
    const Ref<IRoom>& room, const Ref<BingoGameResult>& gameResult, int betPerCard);

}  // namespace EnergyBetDataSourceFactory
}  // namespace Tarnix::Game::Bingo

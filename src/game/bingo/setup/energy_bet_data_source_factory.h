#pragma once

#include "base/object.h"

// TODO(energy bet): the post-game texts of an energy-bet room. Until then such a room shows the
// plain ones.
namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

class BingoGameResult;
class IPostGameRewardBingoCalledDataSource;
class IPostGameRewardSpecialInfoDataSource;

namespace EnergyBetDataSourceFactory {

/// Empty: the caller then uses the plain source.
inline Ref<IPostGameRewardBingoCalledDataSource> MakePostGameRewardBingoCalledDataSource(
    const Ref<IRoom>& room, int energyBetPerCard, const Ref<BingoGameResult>& result,
    bool finiteBallGame) {
  return nullptr;
}

inline Ref<IPostGameRewardSpecialInfoDataSource> MakePostGameRewardSpecialInfoDataSource(
    const Ref<IRoom>& room, const Ref<BingoGameResult>& result, int energyBetPerCard) {
  return nullptr;
}

}  // namespace EnergyBetDataSourceFactory
}  // namespace Tarnix::Game::Bingo

#pragma once

#include "base/object.h"

// TODO(bet modes): the manager and its post-game texts. Until then no room bets.
namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

class BingoGameResult;
class IPostGameRewardSpecialInfoDataSource;

class IBetModesManager : public virtual Object {
 public:
  virtual bool BetModesEnabledForRoom(const IRoom& room) const { return false; }
  /// Empty for an ordinary round.
  virtual Ref<IPostGameRewardSpecialInfoDataSource> GetPostGameRewardSpecialInfoDataSource(
      const Ref<BingoGameResult>& result, int multiplier) const {
    return nullptr;
  }
};

namespace BetModesManagerLocator {
inline Ref<IBetModesManager> GetManager() {
  return New<IBetModesManager>();
}
}  // namespace BetModesManagerLocator

}  // namespace Tarnix::Game::Bingo

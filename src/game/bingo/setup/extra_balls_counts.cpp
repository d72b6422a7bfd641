#include "game/bingo/setup/extra_balls_counts.h"

#include <algorithm>

#include "base/numbers.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/game_type_overrides.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::Bingo {

int ExtraBallsCounts::ForPurchase(const Ref<IRoom>& room) {
  const auto gameType = IRoomExtensions::GetGameType(room);
  if (!gameType) return 0;
  const int overridden = room->GameTypeOverrides().ExtraBallsReleaseCount();
  const int releases = overridden >= 1 ? overridden : gameType->ExtraBallsReleaseCount();
  // Two counts below 1 make no balls, though their product is positive.
  if (releases < 1 || gameType->BallsPerRelease() < 1) return 0;
  return SaturateToInt(int64_t{releases} * gameType->BallsPerRelease());
}

int ExtraBallsCounts::ForExtraBallsCurrency(const Ref<IRoom>& room) {
  const auto gameType = IRoomExtensions::GetGameType(room);
  if (!gameType) return 0;
  const int overridden = room->GameTypeOverrides().ExtraBallsCountForExtraBallsCurrency();
  // A count below 0 from the game type is none: added to the round, it would take balls away
  // from a purchase that was paid for.
  return overridden >= 0 ? overridden
                         : std::max(gameType->ExtraBallsCountForExtraBallsCurrency(), 0);
}

}  // namespace Tarnix::Game::Bingo

/*
 * Decides which patterns a set of daubed tiles completes and how far a card is towards its win.
 * The pattern model turns each pattern into a 32-bit mask once and afterwards answers with bit
 * tests; the other models count daubs, listed tiles or whole groups. The factory at the end picks
 * the model from the daub groups, the game type and the pattern ids, in that order.
 */
#include "game_data/game_types/win_pattern_model.h"

#include <algorithm>

#include "base/lists.h"
#include "base/numbers.h"
#include "base/static.h"
#include "game_data/game_types/game_type.h"

namespace Tarnix::Game::Bingo {
namespace {

// Extra daubs do no harm: pattern 0b0111 is complete with 0b1111 daubed, but not with 0b1011. A
// pattern of 0 is complete with any daubs.
bool IsComplete(uint32_t pattern, uint32_t daubed) {
  return (daubed & pattern) == pattern;
}

bool HasTile(uint32_t mask, int tileIndex) {
  return (mask & MaskForTileIndices({&tileIndex, 1})) != 0;
}

struct Makers {
  WinPatternModelFactory::PathfindingModelMaker pathfinding = nullptr;
};
Static<Makers> makers;

}  // namespace

// The loop reads the member, as the parameter has been moved from by then.
WinPatternModel::WinPatternModel(WinPatternMap winPatterns) : _winPatterns(std::move(winPatterns)) {
  for (const WinPattern& pattern : _winPatterns.WinPatterns()) {
    _winPatternMasks[pattern.WinPatternId()] = MaskForTileIndices(pattern.TileIndices());
  }
}

OrderedSet<int> WinPatternModel::GetWinningPatternsForIndices(
    std::span<const int> tileIndices) const {
  const uint32_t daubed = MaskForTileIndices(tileIndices);
  OrderedSet<int> ids;
  for (const auto& [id, mask] : _winPatternMasks) {
    if (IsComplete(mask, daubed)) ids.Add(id);
  }
  return ids;
}

// Joins the tiles of the given patterns and tests the one tile against them; whether a pattern is
// complete plays no part. An id that the model doesn't know adds no tiles.
bool WinPatternModel::IsPartOfWinningPattern(int tileIndex,
                                             const OrderedSet<int>& winPatternsToCheck) const {
  uint32_t tiles = 0;
  for (const int id : winPatternsToCheck) tiles |= _winPatternMasks.GetOr(id);
  return HasTile(tiles, tileIndex);
}

int WinPatternModel::CountWinningPatternsForIndices(std::span<const int> tileIndices) const {
  const uint32_t daubed = MaskForTileIndices(tileIndices);
  int count = 0;
  for (const auto& [id, mask] : _winPatternMasks) count += IsComplete(mask, daubed);
  return count;
}

// `tileMask` must already include the new tile, as it is not added here. The total counts every
// complete pattern, the map only those that contain the tile: for pattern {0, 1, 2} and mask
// 0b100111, tile 2 gives a total of 1 and one entry, tile 5 a total of 1 and none.
SetTileIndexWinPatternResult WinPatternModel::GetWinningPatternsCompletedByTileIndex(
    uint32_t tileMask, int tileIndex) const {
  SetTileIndexWinPatternResult result;
  for (const auto& [id, mask] : _winPatternMasks) {
    if (!IsComplete(mask, tileMask)) continue;
    ++result.TotalCompletedWinPatterns;
    if (HasTile(mask, tileIndex)) result.WinPatternsCompletedByTile[id] = _winPatterns.LoadById(id);
  }
  result.IsCollectionComplete = result.TotalCompletedWinPatterns == _winPatterns.Count();
  return result;
}

// Daubs beyond the required number add nothing: 7 of 5 gives 5.
int WinPatternModelDaubAnyTile::GetCurrentProgress(std::span<const int> daubedTileIndices) const {
  return Clamp(Count(daubedTileIndices), 0, _daubsRequired);
}

// Counts single tiles; daubs outside the list are ignored, and an index passed twice counts twice.
int WinPatternModelWhiteList::GetCurrentProgress(std::span<const int> daubedTileIndices) const {
  int progress = 0;
  for (const int index : daubedTileIndices) progress += _whiteListedIndices.Contains(index);
  return progress;
}

int WinPatternModelGroupedWhiteList::GetCurrentProgress(
    std::span<const int> daubedTileIndices) const {
  const auto isDaubed = [&](int index) { return Contains(daubedTileIndices, index); };
  int progress = 0;
  // A group counts only when all its tiles are daubed. With groups {1, 2} and {3}, daubs 1 and 3
  // give a progress of 1.
  for (const auto& [group, tiles] : _whiteListedIndices) {
    progress += std::all_of(tiles.begin(), tiles.end(), isDaubed);
  }
  return progress;
}

// Has to run before a pathfinding card's model is made; models that already exist are not
// affected. A later maker replaces the earlier one.
void WinPatternModelFactory::SetPathfindingModelMaker(PathfindingModelMaker maker) {
  makers->pathfinding = maker;
}

// The order of the checks is the precedence: daub groups win over a daub count, and both over
// pathfinding and the pattern ids, which are read only in the last case.
Ref<IWinPatternModel> WinPatternModelFactory::MakeForWinDaubGroups(
    std::span<const int> winPatternIds, WinDaubGroups groups, const GameType& gameType,
    const Ref<IBingoCardController>& cardController) {
  // A lone group with key 0 is a plain list, where each tile is progress. With tiles {1, 2, 3} and
  // 1 and 2 daubed, it gives 2, where the grouped model would give 0.
  if (groups.size() == 1 && groups.Contains(0)) return New<WinPatternModelWhiteList>(groups.At(0));
  if (!groups.empty()) return New<WinPatternModelGroupedWhiteList>(std::move(groups));
  if (gameType.WinDaubCount() > 0) return New<WinPatternModelDaubAnyTile>(gameType.WinDaubCount());

  if (gameType.IsPathfinding()) {
    if (makers->pathfinding) return makers->pathfinding(cardController);
    // Without the pathfinding row (a program that installs no pathfinding), a card of the type
    // wins by no pattern, as one of a room whose patterns are all unknown: nothing of another
    // game type's model would fit its walks.
    return New<WinPatternModel>(WinPatternMap());
  }

  return New<WinPatternModel>(
      WinPatternList::Instance()->LoadByIdList(winPatternIds, WinPatternType::StandardBingo));
}

}  // namespace Tarnix::Game::Bingo

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/ordered_map.h"
#include "game/bingo/cards/bingo_tile.h"
#include "game/bingo/pathfinding/pathfinding_character_path.h"

// The search behind the rule that characters walk only over correctly daubed tiles. Stateless.
namespace Tarnix::Game::Pathfinding::PathfindingHelper {

using Cell = Core::IntVector2;
using Bingo::IBingoTileData;
using Bingo::ITileCoordinateModel;

/// One possible move of a character: stop on `targetCoords`, walking `path` from `startIndex` to
/// `endIndex`. An empty path stays put.
struct PathCandidate {
  Cell targetCoords;
  double distance = 0;
  int32_t startIndex = 0;
  int32_t endIndex = 0;
  PathfindingCharacterPath path;

  int Length() const { return endIndex - startIndex + 1; }
  static PathCandidate MakeEmpty(Cell fromCoords, double distance) {
    return {fromCoords, distance, 0, 0, {}};
  }
  /// By distance, then the shorter first.
  int CompareTo(const PathCandidate& other) const;
};

/// The walks grow as a power of the daubed tiles around the start, and the card's shape is the
/// server's. A five by five card daubed throughout takes 153,745 steps from a corner, and its
/// 40,440 walks hold 800,720 cells; past these bounds each walk ends where it stands.
inline constexpr int64_t kMostWalkSteps = int64_t{1} << 20;
inline constexpr int64_t kMostListedCells = int64_t{1} << 20;

/// Every maximal walk from the tile over correctly daubed tiles, none revisiting a tile, until
/// the walks listed hold `kMostListedCells` cells or have taken `kMostWalkSteps` steps.
std::vector<PathfindingCharacterPath> GetConnectedPaths(const ITileCoordinateModel& model,
                                                        const IBingoTileData& currentTile,
                                                        uint32_t visitedMask = 0);
/// Joined by correctly daubed tiles; the two ends need not be daubed.
bool AreTilesConnected(const ITileCoordinateModel& model, const Ref<IBingoTileData>& first,
                       const Ref<IBingoTileData>& second);
uint32_t VisitAdjacentTiles(const ITileCoordinateModel& model, const IBingoTileData& tile,
                            std::vector<Ref<IBingoTileData>>& queue, uint32_t mask);
/// The stop that brings the character closest to one of the targets, the fewest steps first, and
/// the one found last among equals. No stop on a blacklisted cell; passing over one is fine.
PathCandidate GetShortestPathToClosestTile(const ITileCoordinateModel& model,
                                           const IBingoTileData& fromTile,
                                           std::span<const Cell> targets,
                                           const OrderedSet<Cell>* blacklist = nullptr);
/// Along the row first, then the column; without the start.
std::vector<Cell> GetStraightPathToTile(Cell from, Cell to);
/// The first of the nearest.
std::optional<Cell> GetClosestTile(Cell from, std::span<const Cell> candidates);
/// Manhattan distance.
double RelativeTileDistance(Cell from, Cell to);
bool IsTileAlreadyVisited(const IBingoTileData& tile, uint32_t mask);

}  // namespace Tarnix::Game::Pathfinding::PathfindingHelper

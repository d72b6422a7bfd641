#include "game/bingo/pathfinding/pathfinding_helper.h"

#include <cstdlib>

namespace Tarnix::Game::Pathfinding::PathfindingHelper {
namespace {

uint32_t Bit(int tileIndex) {
  return 1u << (tileIndex & 31);
}

bool CanEnter(const Ref<IBingoTileData>& tile, uint32_t mask) {
  return tile && tile->IsCorrectlyDaubed() && !IsTileAlreadyVisited(*tile, mask);
}

}  // namespace

int PathCandidate::CompareTo(const PathCandidate& other) const {
  if (distance < other.distance) return -1;
  if (distance > other.distance) return 1;
  if (Length() != other.Length()) return Length() < other.Length() ? -1 : 1;
  return 0;
}

std::vector<PathfindingCharacterPath> GetConnectedPaths(const ITileCoordinateModel& model,
                                                        const IBingoTileData& currentTile,
                                                        uint32_t visitedMask) {
  const uint32_t mask = visitedMask | Bit(currentTile.Index());
  const Cell cell = model.GetTileCoordinates(currentTile.Index());
  std::vector<PathfindingCharacterPath> result;
  for (const Ref<IBingoTileData>& neighbour : model.GetAdjacentTiles(currentTile.Index())) {
    if (!CanEnter(neighbour, mask)) continue;
    for (PathfindingCharacterPath& path : GetConnectedPaths(model, *neighbour, mask)) {
      path.PrependPosition(cell);
      result.push_back(std::move(path));
    }
  }
  if (result.empty()) {
    PathfindingCharacterPath only;
    only.AddPosition(cell);
    result.push_back(std::move(only));
  }
  return result;
}

uint32_t VisitAdjacentTiles(const ITileCoordinateModel& model, const IBingoTileData& tile,
                            std::vector<Ref<IBingoTileData>>& queue, uint32_t mask) {
  for (const Ref<IBingoTileData>& neighbour : model.GetAdjacentTiles(tile.Index())) {
    if (!CanEnter(neighbour, mask)) continue;
    queue.push_back(neighbour);
    mask |= Bit(neighbour->Index());
  }
  return mask;
}

bool AreTilesConnected(const ITileCoordinateModel& model, const Ref<IBingoTileData>& first,
                       const Ref<IBingoTileData>& second) {
  if (!Bingo::BingoTileDataExtensions::IsValid(first)) return false;
  if (!Bingo::BingoTileDataExtensions::IsValid(second)) return false;
  std::vector<Ref<IBingoTileData>> queueA{first};
  std::vector<Ref<IBingoTileData>> queueB{second};
  uint32_t maskA = Bit(first->Index());
  uint32_t maskB = Bit(second->Index());
  size_t a = 0;
  size_t b = 0;
  while (a < queueA.size() && b < queueB.size()) {
    const Ref<IBingoTileData> tileA = queueA[a++];
    const Ref<IBingoTileData> tileB = queueB[b++];
    if (tileA->Index() == tileB->Index() || IsTileAlreadyVisited(*tileA, maskB) ||
        IsTileAlreadyVisited(*tileB, maskA)) {
      return true;
    }
    maskA = VisitAdjacentTiles(model, *tileA, queueA, maskA);
    maskB = VisitAdjacentTiles(model, *tileB, queueB, maskB);
  }
  return false;
}

PathCandidate GetShortestPathToClosestTile(const ITileCoordinateModel& model,
                                           const IBingoTileData& fromTile,
                                           std::span<const Cell> targets,
                                           const OrderedSet<Cell>* blacklist) {
  const OrderedSet<Cell> none;
  const OrderedSet<Cell>& barred = blacklist ? *blacklist : none;
  const std::vector<PathfindingCharacterPath> paths = GetConnectedPaths(model, fromTile);
  const Cell from = model.GetTileCoordinates(fromTile.Index());

  // The top of a queue in which an added candidate rises above every one not strictly smaller.
  std::optional<PathCandidate> top;
  const auto add = [&](PathCandidate candidate) {
    if (!top || candidate.CompareTo(*top) <= 0) top = std::move(candidate);
  };
  for (const Cell target : targets)
    add(PathCandidate::MakeEmpty(from, RelativeTileDistance(from, target)));
  for (const PathfindingCharacterPath& path : paths) {
    for (int j = 0; j < path.Count(); ++j) {
      const Cell cell = path.At(j);
      for (const Cell target : targets) {
        if (barred.Contains(cell)) continue;
        const double distance = RelativeTileDistance(cell, target);
        if (top && distance > top->distance) continue;
        add({cell, distance, 0, j, path});
      }
    }
  }
  return top ? *top : PathCandidate::MakeEmpty(from, 0);
}

std::vector<Cell> GetStraightPathToTile(Cell from, Cell to) {
  const auto sign = [](int v) { return (v > 0) - (v < 0); };
  const Cell step{sign(to.x - from.x), sign(to.y - from.y)};
  std::vector<Cell> cells;
  Cell at = from;
  while (at.x != to.x) {
    at.x += step.x;
    cells.push_back(at);
  }
  while (at.y != to.y) {
    at.y += step.y;
    cells.push_back(at);
  }
  return cells;
}

std::optional<Cell> GetClosestTile(Cell from, std::span<const Cell> candidates) {
  std::optional<Cell> best;
  for (const Cell candidate : candidates) {
    if (!best || RelativeTileDistance(from, candidate) < RelativeTileDistance(from, *best)) {
      best = candidate;
    }
  }
  return best;
}

double RelativeTileDistance(Cell from, Cell to) {
  return static_cast<double>(std::abs(from.x - to.x) + std::abs(from.y - to.y));
}

bool IsTileAlreadyVisited(const IBingoTileData& tile, uint32_t mask) {
  return (mask & Bit(tile.Index())) != 0;
}

}  // namespace Tarnix::Game::Pathfinding::PathfindingHelper

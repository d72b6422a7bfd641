#include "game/bingo/pathfinding/pathfinding_helper.h"

#include <cstdlib>
#include <unordered_map>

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

namespace {

/// The walks of `GetConnectedPaths`, depth first in neighbour order, each listed as it ends.
class WalkList {
 public:
  explicit WalkList(const ITileCoordinateModel& model) : _model(model) {}

  void Visit(const IBingoTileData& tile, uint32_t visitedMask) {
    const uint32_t mask = visitedMask | Bit(tile.Index());
    _walk.push_back(_model.GetTileCoordinates(tile.Index()));
    bool wentOn = false;
    if (++_steps <= kMostWalkSteps && _cells < kMostListedCells) {
      for (const Ref<IBingoTileData>& neighbour : _model.GetAdjacentTiles(tile.Index())) {
        if (!CanEnter(neighbour, mask)) continue;
        wentOn = true;
        Visit(*neighbour, mask);
      }
    }
    if (!wentOn) {
      PathfindingCharacterPath path;
      path.Path().assign(_walk.begin(), _walk.end());
      _cells += std::ssize(_walk);
      walks.push_back(std::move(path));
    }
    _walk.pop_back();
  }

  std::vector<PathfindingCharacterPath> walks;

 private:
  const ITileCoordinateModel& _model;
  std::vector<Cell> _walk;
  int64_t _steps = 0;
  int64_t _cells = 0;
};

}  // namespace

std::vector<PathfindingCharacterPath> GetConnectedPaths(const ITileCoordinateModel& model,
                                                        const IBingoTileData& currentTile,
                                                        uint32_t visitedMask) {
  WalkList list(model);
  list.Visit(currentTile, visitedMask);
  return std::move(list.walks);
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

namespace {

/// The walk to the best stop among the connected walks, found in one pass over them rather than
/// by listing them first: a card with most of its tiles daubed has tens of thousands of walks,
/// and listing them, each with cells of its own, held the round up for a moment at every daub.
/// The tiles that the walks can reach are looked at once, before the walks; the answer is the one
/// that the list would give, walk by walk in the order listed.
///
/// The walks grow in number as a power of the daubed tiles, and the card's shape is the server's:
/// on one of eleven by eleven, all daubed, a daub held its frame for half a minute. Past
/// `kMostWalkSteps`, several times what a whole five by five card takes, each walk ends where it
/// stands, and the stop is the best of the walks gone through.
class StopSearch {
 public:
  StopSearch(const ITileCoordinateModel& model, const IBingoTileData& fromTile,
             std::span<const Cell> targets, const OrderedSet<Cell>& barred) {
    Add(model, fromTile, targets, barred);
    // Breadth first over what the walks may enter; each tile's neighbours keep their order.
    for (size_t next = 0; next < _tiles.size(); ++next) {
      for (const Ref<IBingoTileData>& neighbour : model.GetAdjacentTiles(_tiles[next].index)) {
        if (!neighbour || !neighbour->IsCorrectlyDaubed()) continue;
        const auto known = _ids.find(neighbour->Index());
        const size_t id =
            known != _ids.end() ? known->second : Add(model, *neighbour, targets, barred);
        _tiles[next].neighbours.push_back(static_cast<int>(id));
      }
    }
  }

  /// The best so far, which the walks may replace.
  void Walk(std::optional<PathCandidate>& top) {
    _top = top ? std::optional<Stop>(Stop{top->targetCoords, top->distance, top->Length() - 1})
               : std::nullopt;
    Visit(0, 0, std::nullopt);
    if (!_chosen) return;
    PathfindingCharacterPath path;
    for (const int id : _chosenWalk) path.AddPosition(_tiles[static_cast<size_t>(id)].cell);
    top = PathCandidate{_top->cell, _top->distance, 0, _top->index, std::move(path)};
  }

 private:
  /// A stop on a walk: its cell, its distance to the target it was measured against, its index.
  struct Stop {
    Cell cell;
    double distance = 0;
    int index = 0;

    /// As `PathCandidate::CompareTo`: by distance, then the fewer steps.
    bool NotAbove(const Stop& other) const {
      if (distance != other.distance) return distance < other.distance;
      return index <= other.index;
    }
  };

  struct Tile {
    int index = 0;
    Cell cell;
    std::optional<double> distance;  // to its nearest target, the last of equals; none if barred
    std::vector<int> neighbours;     // those that a walk may enter, in neighbour order
  };

  size_t Add(const ITileCoordinateModel& model, const IBingoTileData& tile,
             std::span<const Cell> targets, const OrderedSet<Cell>& barred) {
    // Each tile is looked up by its index as often as it neighbours another: a search of the list
    // would cost the square of the tiles that the server's card may hold.
    _ids.emplace(tile.Index(), _tiles.size());
    Tile& added = _tiles.emplace_back();
    added.index = tile.Index();
    added.cell = model.GetTileCoordinates(tile.Index());
    if (!barred.Contains(added.cell)) {
      for (const Cell target : targets) {
        const double distance = RelativeTileDistance(added.cell, target);
        if (!added.distance || distance <= *added.distance) added.distance = distance;
      }
    }
    return _tiles.size() - 1;
  }

  /// `best` is the best stop of the walk before this tile, the last among equals.
  void Visit(int id, uint32_t visitedMask, std::optional<Stop> best) {
    const Tile& tile = _tiles[static_cast<size_t>(id)];
    const uint32_t mask = visitedMask | Bit(tile.index);
    const int depth = static_cast<int>(_walk.size());
    _walk.push_back(id);
    if (tile.distance) {
      const Stop stop{tile.cell, *tile.distance, depth};
      if (!best || stop.NotAbove(*best)) best = stop;
    }
    bool wentOn = false;
    if (++_steps <= kMostWalkSteps) {
      for (const int next : tile.neighbours) {
        if ((mask & Bit(_tiles[static_cast<size_t>(next)].index)) != 0) continue;
        wentOn = true;
        Visit(next, mask, best);
      }
    }
    // At the end of a walk its best stop replaces the best so far unless that is strictly better.
    if (!wentOn && best && (!_top || best->NotAbove(*_top))) {
      _top = best;
      _chosen = true;
      _chosenWalk.assign(_walk.begin(), _walk.end());
    }
    _walk.pop_back();
  }

  std::vector<Tile> _tiles;              // the start first
  std::unordered_map<int, size_t> _ids;  // by tile index
  std::vector<int> _walk;
  int64_t _steps = 0;
  std::optional<Stop> _top;
  bool _chosen = false;
  std::vector<int> _chosenWalk;
};

}  // namespace

PathCandidate GetShortestPathToClosestTile(const ITileCoordinateModel& model,
                                           const IBingoTileData& fromTile,
                                           std::span<const Cell> targets,
                                           const OrderedSet<Cell>* blacklist) {
  const OrderedSet<Cell> none;
  const Cell from = model.GetTileCoordinates(fromTile.Index());

  // Staying put, measured against each target; an equal stop found later wins.
  std::optional<PathCandidate> top;
  for (const Cell target : targets) {
    PathCandidate stay = PathCandidate::MakeEmpty(from, RelativeTileDistance(from, target));
    if (!top || stay.CompareTo(*top) <= 0) top = std::move(stay);
  }
  if (!top) return PathCandidate::MakeEmpty(from, 0);
  StopSearch(model, fromTile, targets, blacklist ? *blacklist : none).Walk(top);
  return *top;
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

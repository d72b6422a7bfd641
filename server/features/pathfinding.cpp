// The rooms of the game type in which characters walk over daubed tiles to targets. Their rounds
// are dealt and completed as any other room's: the layouts travel in this model, not in the deal.
#include "server/features/pathfinding.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

#include "core/math/matrix_array_utils.h"
#include "protocol/messages/features/pathfinding.gen.h"
#include "server/feature.h"

namespace Tarnix::Server {
namespace {

const GameModel<PathfindingRoomListMessage> kPathfindingRooms{"PathfindingRoomList",
                                                              "pathfinding.yaml"};

}  // namespace

std::optional<Pathfinding::Walk> Pathfinding::WalkOf(Call& call, int roomId, int cardIndex,
                                                     int width, int height) {
  // Sides of a game type whose product passes an int are no small card, as the client reckons.
  if (cardIndex < 0 || width < 1 || height < 1 || int64_t{width} * height > 32) return std::nullopt;
  const int tiles = width * height;
  const int base = cardIndex / Core::MatrixArrayUtils::kSquareVariations;
  // The client turns only a square card; another keeps its layout as it stands.
  const int variation = width == height ? cardIndex % Core::MatrixArrayUtils::kSquareVariations : 0;
  for (const auto& room : call.Get(kPathfindingRooms).values) {
    if (!room || room->pathfindingRoomId != roomId) continue;
    for (const auto& card : room->pathfindingCards) {
      if (!card || card->cardIndex != base) continue;
      // The special tiles that a layout puts down before play act as the client's own do, which
      // this server doesn't follow: such a card is taken as able to bingo.
      if (!card->presetTiles.empty()) return std::nullopt;
      Walk walk{.width = width, .height = height};
      const auto place = [&](const Ref<PathfindingCardTileMessage>& tile, uint32_t& into) {
        if (!tile || tile->tileIndex < 0 || tile->tileIndex >= tiles) return;
        const uint32_t bit = 1u << Core::MatrixArrayUtils::GetIndexForSquareVariation(
                                 tile->tileIndex, width, variation);
        into |= bit;
        if (!tile->isHidden) walk.daubedFromStart |= bit;
      };
      for (const auto& character : card->characterTiles)
        if (character) place(character->pathfindingCardTileMessage, walk.characters);
      for (const auto& target : card->targetTiles) {
        if (!target) continue;
        const uint32_t before = walk.targets;
        place(target->pathfindingCardTileMessage, walk.targets);
        if (walk.targets != before)
          walk.places.push_back({walk.targets & ~before, std::max(target->capacity, 0)});
      }
      if (!room->canCharacterContinueMove) {
        walk.arrivals =
            std::max({card->winConditionCharacterCount, card->winConditionTargetCount, 1});
      }
      return walk;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<int64_t> Pathfinding::TilesShort(const Walk& walk, uint32_t daubed) {
  if (walk.characters == 0 || walk.targets == 0) return std::nullopt;
  const int tiles = walk.width * walk.height;
  daubed |= walk.daubedFromStart;
  const auto cost = [&](int tile) -> int64_t { return (daubed >> tile & 1u) ? 0 : 1; };
  // Fewest undaubed tiles from any character: a walk through a daubed tile costs nothing.
  constexpr int64_t kFar = std::numeric_limits<int64_t>::max();
  std::vector<int64_t> fewest(static_cast<size_t>(tiles), kFar);
  std::deque<int> queue;
  for (int tile = 0; tile < tiles; ++tile) {
    if (!(walk.characters >> tile & 1u)) continue;
    fewest[static_cast<size_t>(tile)] = cost(tile);
    if (cost(tile) == 0) {
      queue.push_front(tile);
    } else {
      queue.push_back(tile);
    }
  }
  while (!queue.empty()) {
    const int tile = queue.front();
    queue.pop_front();
    const int x = tile / walk.height;
    const int y = tile % walk.height;
    const int neighbours[][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& [nx, ny] : neighbours) {
      if (nx < 0 || ny < 0 || nx >= walk.width || ny >= walk.height) continue;
      const int next = nx * walk.height + ny;
      const int64_t reached = fewest[static_cast<size_t>(tile)] + cost(next);
      if (reached >= fewest[static_cast<size_t>(next)]) continue;
      fewest[static_cast<size_t>(next)] = reached;
      if (cost(next) == 0) {
        queue.push_front(next);
      } else {
        queue.push_back(next);
      }
    }
  }
  int64_t best = kFar;
  for (int tile = 0; tile < tiles; ++tile)
    if (walk.targets >> tile & 1u) best = std::min(best, fewest[static_cast<size_t>(tile)]);
  return best == kFar ? std::nullopt : std::optional<int64_t>(best);
}

namespace {

/// The most characters matched to places that they reach (`reaches`, each character's places), a
/// place taking up to its capacity (any number at 0), one augmenting walk at a time.
int64_t Matched(const Pathfinding::Walk& walk, const std::vector<std::vector<size_t>>& reaches) {
  std::vector<std::vector<size_t>> taken(walk.places.size());
  const auto capacityOf = [&](size_t p) {
    const int capacity = walk.places[p].capacity;
    return capacity > 0 ? static_cast<size_t>(capacity) : reaches.size();
  };
  std::vector<bool> seen;
  const auto assign = [&](auto& self, size_t c) -> bool {
    for (const size_t p : reaches[c]) {
      if (seen[p]) continue;
      seen[p] = true;
      if (taken[p].size() < capacityOf(p)) {
        taken[p].push_back(c);
        return true;
      }
      for (size_t& other : taken[p]) {
        if (self(self, other)) {
          other = c;
          return true;
        }
      }
    }
    return false;
  };
  int64_t arrived = 0;
  for (size_t c = 0; c < reaches.size(); ++c) {
    seen.assign(walk.places.size(), false);
    if (assign(assign, c)) ++arrived;
  }
  return arrived;
}

std::vector<uint32_t> CharactersOf(const Pathfinding::Walk& walk) {
  std::vector<uint32_t> characters;
  for (int tile = 0; tile < 32; ++tile)
    if (walk.characters >> tile & 1u) characters.push_back(1u << tile);
  return characters;
}

/// The tiles of `open` that a walk from `from` reaches, a tile up, down, left or right at a time;
/// none where `from` isn't open.
uint32_t Reached(const Pathfinding::Walk& walk, uint32_t from, uint32_t open) {
  const int tiles = walk.width * walk.height;
  const uint32_t all = tiles >= 32 ? ~0u : (1u << tiles) - 1;
  // Tiles in the first row and in the last: a step down from the last row of a column doesn't
  // reach the first of the next.
  uint32_t firstRow = 0;
  uint32_t lastRow = 0;
  for (int column = 0; column < walk.width; ++column) {
    firstRow |= 1u << (column * walk.height);
    lastRow |= 1u << (column * walk.height + walk.height - 1);
  }
  uint32_t reached = from & open;
  for (;;) {
    const uint32_t next = (reached | ((reached & ~lastRow) << 1) | ((reached & ~firstRow) >> 1) |
                           (reached << walk.height) | (reached >> walk.height)) &
                          open & all;
    if (next == reached) return reached;
    reached = next;
  }
}

/// Whether `needed` characters reach a target of their own over the tiles of `open` alone.
bool ArriveOver(const Pathfinding::Walk& walk, const std::vector<uint32_t>& characters,
                uint32_t open, int64_t needed) {
  std::vector<std::vector<size_t>> reaches(characters.size());
  for (size_t c = 0; c < characters.size(); ++c) {
    const uint32_t reached = Reached(walk, characters[c], open);
    for (size_t p = 0; p < walk.places.size(); ++p)
      if (walk.places[p].tile & reached) reaches[c].push_back(p);
  }
  return Matched(walk, reaches) >= needed;
}

}  // namespace

int64_t Pathfinding::Arrivals(const Walk& walk, uint32_t daubed, int64_t freeDaubs) {
  const std::vector<uint32_t> characters = CharactersOf(walk);
  // Which places each character can walk to alone.
  std::vector<std::vector<size_t>> reaches(characters.size());
  for (size_t c = 0; c < characters.size(); ++c) {
    for (size_t p = 0; p < walk.places.size(); ++p) {
      Walk alone = walk;
      alone.characters = characters[c];
      alone.targets = walk.places[p].tile;
      const std::optional<int64_t> missing = TilesShort(alone, daubed);
      if (missing && *missing <= freeDaubs) reaches[c].push_back(p);
    }
  }
  return Matched(walk, reaches);
}

bool Pathfinding::ArriveTogether(const Walk& walk, uint32_t daubed, int64_t freeDaubs,
                                 int64_t needed) {
  if (Arrivals(walk, daubed, freeDaubs) < needed) return false;
  if (freeDaubs <= 0) return true;
  const int tiles = walk.width * walk.height;
  const uint32_t all = tiles >= 32 ? ~0u : (1u << tiles) - 1;
  const uint32_t open = (daubed | walk.daubedFromStart) & all;
  std::vector<int> closed;
  for (int tile = 0; tile < tiles; ++tile)
    if (!(open >> tile & 1u)) closed.push_back(tile);
  const auto chosen = static_cast<size_t>(std::min<int64_t>(freeDaubs, std::ssize(closed)));
  // Every choice of that many closed tiles, while they are few enough to try; past that, the walks
  // that fit each alone are taken as fitting together.
  constexpr double kMostChoicesTried = 20000;
  double choices = 1;
  for (size_t i = 0; i < chosen; ++i)
    choices = choices * static_cast<double>(closed.size() - i) / static_cast<double>(i + 1);
  if (choices > kMostChoicesTried) return true;
  const std::vector<uint32_t> characters = CharactersOf(walk);
  std::vector<size_t> pick(chosen);
  for (size_t i = 0; i < chosen; ++i) pick[i] = i;
  for (;;) {
    uint32_t free = 0;
    for (const size_t i : pick) free |= 1u << closed[i];
    if (ArriveOver(walk, characters, open | free, needed)) return true;
    // The next choice, in order.
    size_t i = chosen;
    while (i > 0 && pick[i - 1] == closed.size() - chosen + i - 1) --i;
    if (i == 0) return false;
    ++pick[i - 1];
    for (size_t j = i; j < chosen; ++j) pick[j] = pick[j - 1] + 1;
  }
}

}  // namespace Tarnix::Server

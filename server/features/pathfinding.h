#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/call.h"

// The rooms in which characters walk over daubed tiles to their targets.
namespace Tarnix::Server::Pathfinding {

/// What a card of such a room needs to bingo: a character's walk to a target. Tiles are bits of
/// the card, tile i at column i / height and row i % height.
struct Walk {
  uint32_t characters = 0;
  uint32_t targets = 0;
  /// The characters and targets that show from the start, which the client daubs at once.
  uint32_t daubedFromStart = 0;
  int width = 0;
  int height = 0;
  /// How many of the characters must each walk to a target for the card to bingo: as many as the
  /// layout asks arrive or reach targets (a character that can't walk on from a target arrives
  /// once and fills one place of one), else one, where a character may walk on to more targets.
  int arrivals = 1;
  /// Each target's tile and the characters that it takes before it closes; 0 takes any number.
  struct Place {
    uint32_t tile = 0;
    int capacity = 0;
  };
  std::vector<Place> places;
};

/// The walk of card `cardIndex` of a round in the room, as the client lays it out: variation
/// `cardIndex % 8` of the room's layout `cardIndex / 8`. None for a room without layouts, a card
/// that none covers, or one whose layout puts special tiles of its own on the card.
std::optional<Walk> WalkOf(Call& call, int roomId, int cardIndex, int width, int height);

/// The fewest tiles outside `daubed` that a character must cross to reach a target, a tile up,
/// down, left or right at a time (the character's and the target's own tiles among them); none
/// when the card has no character or no target.
std::optional<int64_t> TilesShort(const Walk& walk, uint32_t daubed);

/// The most characters that can each walk to a target of their own, within `freeDaubs` tiles
/// outside `daubed` each, no target taking more of them than it has places for.
int64_t Arrivals(const Walk& walk, uint32_t daubed, int64_t freeDaubs);

/// Whether `needed` characters can each walk to a target of their own at once, with no more than
/// `freeDaubs` tiles outside `daubed` for all of their walks together, no target taking more of
/// them than it has places for.
bool ArriveTogether(const Walk& walk, uint32_t daubed, int64_t freeDaubs, int64_t needed);

}  // namespace Tarnix::Server::Pathfinding

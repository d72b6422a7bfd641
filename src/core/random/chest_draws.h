#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/lists.h"
#include "core/random/random_providers.h"
#include "core/random/seeded_hash.h"
#include "core/random/weighted_selection.h"

// The draw of a round's chests. The server repeats it to check what the client reports, so both
// run this code: each chest is drawn by a generator seeded with the deal that won it and with the
// chest's place among the round's chests, which the client can't choose. It needs no running
// engine.
namespace Tarnix::Core::ChestDraws {

/// What seeds the draws of one round's chests: its room, the ball order that the server dealt it,
/// and the player.
struct RoundChests {
  int roomId = 0;
  std::vector<int32_t> ballTrain;
  int userId = 0;
};

/// The seed of the round's chest of that number, counted from 0 over all of the round's openings:
/// the hash of the room, the ball order and the number, keyed by the player's id.
inline int SeedOfChest(const RoundChests& round, int chest) {
  std::string text = std::to_string(round.roomId) + ':';
  for (size_t ball = 0; ball < round.ballTrain.size(); ++ball) {
    if (ball > 0) text += ',';
    text += std::to_string(round.ballTrain[ball]);
  }
  text += ':' + std::to_string(chest);
  return MathUtils::ComputeHash(text, round.userId);
}

/// The seed of what the round's chest of that number drops for a limited-time event (a letter or a
/// puzzle piece): the hash of the event's id and the chest's own seed, keyed by the player's id.
/// The chest's roll against the drop rate is its first draw, and the pick among what the event's
/// task still needs its second.
inline int SeedOfEventDrop(const RoundChests& round, int chest, int eventId) {
  return MathUtils::ComputeHash(
      std::to_string(eventId) + ':' + std::to_string(SeedOfChest(round, chest)), round.userId);
}

/// Draws `chests` chests by weight from `candidates`, a list of `Ref`s or pointers to weighted
/// objects, the first of them the round's chest number `firstChest`. Each chest reseeds the one
/// generator with its own number and picks until `take(candidate)` pays the chest with the pick:
/// a pick that it refuses leaves the candidates, one that it takes stays for the chests after it.
/// Ends early, with fewer chests paid, when nothing with weight is left.
template <class Candidates, class Take>
void Draw(Candidates& candidates, const RoundChests& round, int firstChest, int chests,
          Take&& take) {
  UniformlyDistributedSystemRandomProvider random(0);
  for (int chest = 0; chest < chests; ++chest) {
    random.SetSeed(SeedOfChest(round, firstChest + chest));
    while (true) {
      const auto candidate = WeightedSelection::SelectRandomElementWith(candidates, random);
      if (!candidate) return;
      if (take(candidate)) break;
      RemoveFirst(candidates, candidate);
    }
  }
}

}  // namespace Tarnix::Core::ChestDraws

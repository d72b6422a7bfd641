#pragma once

#include <optional>

#include "core/random/chest_draws.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "server/feature.h"

namespace Tarnix {
class OpenChestsChangeEventMessage;
}  // namespace Tarnix

// The chests that a round wins. The client draws their payouts from the pool that the deal
// carries, each chest by a seed of the deal and its number among the round's chests, and reports
// them; the server repeats the draw and pays only what it gives. Collectibles and event payouts are
// stored by their own features, which handle the same event.
namespace Tarnix::Server::Chests {

/// The pool for a deal, the same at every stake: a bet mode multiplies the chests that a round
/// wins, as the client counts them, and not what each of them pays as well.
Ref<MysteryChestPayoutListMessage> MakePayoutPool(Call& call);

/// The chests of an opening whose draws the deal seeds: the round's seed and the number of the
/// opening's first chest among the round's.
struct DrawnOpening {
  Core::ChestDraws::RoundChests round;
  int firstChest = 0;
};

/// For a handler of the opening that runs after the chests' own: its chests, when they were the
/// last completed round's and its deal seeds them. Empty for the tutorial's free opening and a
/// tester's, which nothing seeds.
std::optional<DrawnOpening> LastDrawnOpening(Call& call, const OpenChestsChangeEventMessage& event);

}  // namespace Tarnix::Server::Chests

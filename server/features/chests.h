#pragma once

#include "protocol/messages/features/mystery_chest.gen.h"
#include "server/feature.h"

// The chests that a round wins. The client draws their payouts from the pool that the deal
// carries, each chest by a seed of the deal and its number among the round's chests, and reports
// them; the server repeats the draw and pays only what it gives. Collectibles and event payouts are
// stored by their own features, which handle the same event.
namespace Tarnix::Server::Chests {

/// The pool for a deal. A higher bet multiplies its currencies and experience.
Ref<MysteryChestPayoutListMessage> MakePayoutPool(Call& call, int multiplier = 1);

}  // namespace Tarnix::Server::Chests

#pragma once

#include <vector>

#include "client/context/game_context_model.h"
#include "protocol/messages/live_ops/shop/end_game_bundle.gen.h"

// Named sets of items by bundle id, which a round's end could offer. The game's start-up registers
// no key for them, so that nothing fills or reads them; one that does chooses its key and cache.
namespace Tarnix::EndGameBundles {

class EndGameBundleDictionary final
    : public Core::SharedModel<EndGameBundleDictionaryMessage, EndGameBundleDictionary> {
 public:
  /// Empty without data, and for a bundle that the data lacks.
  std::vector<int32_t> ItemIdsInBundle(int bundleId) const;
};

}  // namespace Tarnix::EndGameBundles

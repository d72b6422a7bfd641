/*
 * Computes the total weight lazily, skipping null entries; the optional tells a computed 0 from a
 * total not yet computed.
 */
#include "protocol/messages/dormant/board/decoration_node.gen.h"

namespace Tarnix {

uint64_t DecorationNodeTypeMessage::TotalWeight() const {
  if (!_totalWeight) {
    uint64_t total = 0;
    for (const Ref<DecorationNodeTypeEntryMessage>& entry : _decorationNodeTypeEntries) {
      if (entry) total += entry->weight;
    }
    _totalWeight = total;
  }
  return *_totalWeight;
}

}  // namespace Tarnix

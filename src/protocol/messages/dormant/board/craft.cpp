/*
 * Gives crafts a three-way order by comparing with `<` rather than subtracting, so extreme values
 * can't overflow.
 */
#include "protocol/messages/dormant/board/craft.gen.h"

namespace Tarnix {

int CraftMessage::CompareTo(const CraftMessage& other) const {
  if (minLevel != other.minLevel) return minLevel < other.minLevel ? -1 : 1;
  if (craftId != other.craftId) return craftId < other.craftId ? -1 : 1;
  return 0;
}

}  // namespace Tarnix

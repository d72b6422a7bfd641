#include "protocol/messages/board/record_interfaces.h"

namespace Tarnix {

class CraftMessage {
 public:
  /// -1, 0 or 1: by `minLevel`, then by `craftId`.
  int CompareTo(const CraftMessage& other) const;
};

}  // namespace Tarnix

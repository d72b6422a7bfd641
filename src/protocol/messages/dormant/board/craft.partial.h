#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix {

/// The plain craft is its own definition; a game's richer record derives from it.
class CraftMessage : public ICraftMessage {
 public:
  CraftMessage& BaseCraft() override { return *this; }
  /// -1, 0 or 1: by `minLevel`, then by `craftId`.
  int CompareTo(const CraftMessage& other) const;
};

}  // namespace Tarnix

#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix {

/// A catalogue's values are whatever record a game wraps its crafts in. The plain craft answers
/// for itself as well, so that a game with nothing to add, as the board's own scene and its tests,
/// can list plain crafts; a game with fields of its own keeps a record that holds a CraftMessage
/// and returns it from its own BaseCraft.
class CraftMessage : public ICraftMessage {
 public:
  CraftMessage& BaseCraft() override { return *this; }
  /// -1, 0 or 1: by `minLevel`, then by `craftId`. It takes a craft by reference, so neither a
  /// record of another type nor none can be compared.
  int CompareTo(const CraftMessage& other) const;
};

}  // namespace Tarnix

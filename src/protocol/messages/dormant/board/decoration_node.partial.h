#include <optional>

#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix {

/// A node answers for itself, as a plain craft does (craft.partial.h), so that a list of plain
/// nodes serves a game that has nothing to add to them, as the board's own scene does.
class DecorationNodeMessage : public IDecorationNodeMessage {
 public:
  DecorationNodeMessage& BaseDecorationNodeMessage() override { return *this; }
};

class DecorationNodeTypeMessage {
 public:
  std::vector<Ref<DecorationNodeTypeEntryMessage>>& DecorationNodeTypeEntries() {
    return _decorationNodeTypeEntries;
  }

  /// The sum of the weights as they stood at the first call. It is kept in 64 bits: the server's
  /// weights can add up past 32, where a wrapped total would give some entries no chance, or the
  /// type none at all.
  uint64_t TotalWeight() const;

 private:
  mutable std::optional<uint64_t> _totalWeight;
};

}  // namespace Tarnix

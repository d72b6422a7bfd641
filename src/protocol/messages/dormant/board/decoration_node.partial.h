#include <optional>

#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix {

class DecorationNodeMessage : public IDecorationNodeMessage {
 public:
  DecorationNodeMessage& BaseDecorationNodeMessage() override { return *this; }
};

class DecorationNodeTypeMessage {
 public:
  std::vector<Ref<DecorationNodeTypeEntryMessage>>& DecorationNodeTypeEntries() {
    return _decorationNodeTypeEntries;
  }

  /// The wrapping sum of the weights as they stood at the first call.
  uint32_t TotalWeight() const;

 private:
  mutable std::optional<uint32_t> _totalWeight;
};

}  // namespace Tarnix

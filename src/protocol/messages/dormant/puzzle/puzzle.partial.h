#include "protocol/messages/dormant/puzzle/record_interfaces.h"

namespace Tarnix {

class TileMessage {
 public:
  /// Tiles compare by type.
  bool Equals(const ProtobufMessage* other) const;
  int32_t GetHashCode() const { return type; }
};

class TileSlotMessage : public ITileSlotMessage {
 public:
  /// Slots compare by place and tile.
  bool Equals(const ProtobufMessage* other) const;
  int32_t GetHashCode() const;
};

}  // namespace Tarnix

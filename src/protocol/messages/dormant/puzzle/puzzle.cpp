#include <functional>

#include "base/wrapping.h"
#include "protocol/messages/dormant/puzzle/puzzle.gen.h"

namespace Tarnix {

namespace {

constexpr int32_t kHashMultiplier = 397;

// A slot may hold a record of any type; one that isn't a TileMessage is equal only to itself.
bool SameTile(const ProtobufMessage* a, const ProtobufMessage* b) {
  const auto* tile = dynamic_cast<const TileMessage*>(a);
  return tile ? tile->Equals(b) : a == b;
}

int32_t TileHash(const ProtobufMessage& record) {
  const auto* tile = dynamic_cast<const TileMessage*>(&record);
  return tile ? tile->GetHashCode() : static_cast<int32_t>(std::hash<const void*>()(&record));
}

}  // namespace

bool TileMessage::Equals(const ProtobufMessage* other) const {
  const auto* tile = dynamic_cast<const TileMessage*>(other);
  return tile && tile->type == type;
}

bool TileSlotMessage::Equals(const ProtobufMessage* other) const {
  const auto* slot = dynamic_cast<const TileSlotMessage*>(other);
  return slot && slot->x == x && slot->y == y && SameTile(tile.Get(), slot->tile.Get());
}

int32_t TileSlotMessage::GetHashCode() const {
  // The products wrap round, as the hash is meant to, where a plain signed product is undefined.
  const int32_t place = WrappingMultiply(x, kHashMultiplier) ^ y;
  return tile ? WrappingMultiply(place, kHashMultiplier) ^ TileHash(*tile) : place;
}

}  // namespace Tarnix

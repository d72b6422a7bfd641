#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix {

/// What the market's slot lists hold. The wire doesn't change: the values are self-describing.
/// The one slot record of the wire is itself a slot: the lists read each value as the marker, and
/// without it would refuse every slot that the server sends as one of another record type.
class CategorySlotMessage : public ICategorySlotMessage {};

}  // namespace Tarnix

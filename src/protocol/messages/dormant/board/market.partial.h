#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix {

/// What the market's slot lists hold. The wire doesn't change: the values are self-describing.
class CategorySlotMessage : public ICategorySlotMessage {};

}  // namespace Tarnix

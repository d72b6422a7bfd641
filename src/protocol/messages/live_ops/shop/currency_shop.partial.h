/*
 * Exposes a coin package's fields for reading; the reference to the name lasts only as long as the
 * package.
 */
#include "protocol/messages/live_ops/shop/coin_package_message.h"

namespace Tarnix {

class CoinPackageMessage {
 public:
  int32_t ItemId() const { return _itemId; }
  const std::string& Name() const { return _name; }
  int32_t FavorCost() const { return _favorCost; }
};

}  // namespace Tarnix

/*
 * Both accessors return the record's own list, so edits through the reference change the record.
 */
namespace Tarnix {

class OrderMessage {
 public:
  std::vector<Ref<ItemQuantityMessage>>& ItemRequirements() { return _itemRequirements; }
};

class UserBufferedOrdersMessage {
 public:
  std::vector<Ref<ProtobufMessage>>& BufferedOrders() { return _bufferedOrders; }
};

}  // namespace Tarnix

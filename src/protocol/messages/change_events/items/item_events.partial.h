namespace Tarnix {

class BuyItemChangeEventMessage {
 public:
  explicit BuyItemChangeEventMessage(int32_t itemId) : BuyItemChangeEventMessage(itemId, 1) {}
};

class BuyAllItemsChangeEventMessage {
 public:
  explicit BuyAllItemsChangeEventMessage(Core::ChangeEvents::BuyAllItemsChangeEventSource source);
};

class SellItemFromStorageChangeEventMessage {
 public:
  explicit SellItemFromStorageChangeEventMessage(int32_t itemId)
      : SellItemFromStorageChangeEventMessage(itemId, 1) {}
};

class LootChangeEventMessage {
 public:
  /// Encodes `message` as it is now and takes over its time, but not its version.
  explicit LootChangeEventMessage(const IChangeEvent& message);
};

}  // namespace Tarnix

#pragma once

#include <string>

#include "base/object.h"
#include "base/static.h"
#include "core/debug/method_trace.h"
#include "core/rules/hook_list.h"

namespace Tarnix {
class ItemMessage;
class ItemQuantityMessage;
}  // namespace Tarnix

namespace Tarnix::Items {

class IItemIdInfo : public virtual Object {
 public:
  virtual int ItemId() const = 0;
};

/// Something of the server's catalogue that can be owned, granted, sold or given.
class IItem : public virtual IItemIdInfo {
 public:
  /// What the user's list of unlocked things calls it.
  virtual std::string ItemKey() const = 0;
  virtual std::string Name() const = 0;
  virtual int Quantity() const = 0;
  virtual std::string Icon() const = 0;
  virtual std::string LabelReplacement() const = 0;
  virtual int BonusAmount() const = 0;
};

class Item : public virtual IItem {
 public:
  /// An absent message gives an item of zeros.
  explicit Item(const Ref<ItemMessage>& message);
  Item(int itemId, int quantity) : _itemId(itemId), _quantity(quantity) {}

  int ItemId() const override { return _itemId; }
  std::string ItemKey() const override { return std::to_string(_itemId); }
  std::string Name() const override { return _name; }
  int Quantity() const override;
  std::string Icon() const override { return _icon; }
  std::string LabelReplacement() const override { return _labelReplacement; }
  int BonusAmount() const override { return _bonusAmount; }

 private:
  int _itemId = 0;
  std::string _name;
  int _quantity = 0;  // read through `Quantity`, past the hooks
  std::string _icon;
  std::string _labelReplacement;
  int _bonusAmount = 0;
};

class NullItem final : public IItem {
 public:
  static Ref<IItem> Instance();

  int ItemId() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  std::string ItemKey() const override {
    Core::QzDebug::LogMethod();
    return "";
  }
  std::string Name() const override {
    Core::QzDebug::LogMethod();
    return "";
  }
  int Quantity() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  std::string Icon() const override {
    Core::QzDebug::LogMethod();
    return "";
  }
  std::string LabelReplacement() const override {
    Core::QzDebug::LogMethod();
    return "";
  }
  int BonusAmount() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }

 private:
  /// Made on first use.
  static inline Static<Ref<IItem>> _instance;
};

class ItemHooks final {
 public:
  ItemHooks() = delete;
  /// What every `Item::Quantity` passes through. At first it is a list that changes nothing.
  static Ref<Core::HookList<IItem, int>>& quantityHooks();

 private:
  static inline Static<Ref<Core::HookList<IItem, int>>> _quantityHooks;
};

inline namespace IItemExtensions {

bool IsValid(const Ref<IItem>& item);

}  // namespace IItemExtensions

/// So many of one item.
class ItemQuantity {
 public:
  ItemQuantity(int itemId, int quantity) : _itemId(itemId), _quantity(quantity) {}
  explicit ItemQuantity(const ItemQuantityMessage& message);

  int ItemId() const { return _itemId; }
  int Quantity() const { return _quantity; }
  Ref<ItemQuantityMessage> MakeItemQuantityMessage() const;

  bool operator==(const ItemQuantity&) const = default;

 private:
  int _itemId;
  int _quantity;
};

/// A model that takes granted items.
class IItemGranter : public virtual Object {
 public:
  virtual void AddItem(int bonusType, int quantity) = 0;
};

}  // namespace Tarnix::Items

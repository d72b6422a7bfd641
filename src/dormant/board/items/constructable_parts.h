#pragma once

#include <vector>

#include "base/numbers.h"
#include "base/static.h"
#include "game_data/items/item.h"
#include "protocol/messages/change_events/items/item_events.gen.h"
#include "protocol/messages/core/currency_type.h"
#include "protocol/messages/core/item.gen.h"

// Building or upgrading something on the board takes parts: a quantity of a board item, or an
// amount of a legacy currency. Each part knows the progress made toward it and reads the player's
// holdings whenever it is asked.

namespace Tarnix::Items {

class ConstructablePart : public virtual Object {
 public:
  ConstructablePart(int partId, int quantity, int progress)
      : _partId(partId), _quantity(quantity), _progress(progress) {}

  virtual bool IsCurrency() const { return false; }
  /// Held in the board's storage.
  virtual int QuantityOwned() const;
  /// Held, plus the progress already made.
  virtual int QuantityTowardProgress() const;
  /// What buying the missing quantity costs in favor points.
  virtual int BuyNowFavorCost() const;
  /// What buying the missing quantity buys.
  virtual std::vector<Ref<IItem>> PurchaseItemList() const;
  /// Grants the missing quantity.
  virtual void GrantAll();
  /// Spends the full quantity; progress doesn't count.
  virtual bool SpendAll();

  int PartId() const { return _partId; }
  int QuantityNeeded() const { return _quantity; }
  int QuantityMissing() const;
  bool HasEnoughQuantity() const { return QuantityMissing() < 1; }
  bool IsUnlocked() const;
  int MinLevel() const;

 protected:
  int _partId;
  int _quantity;
  int _progress;
};

/// A part paid in a legacy currency. Its price, purchase list and grant come from the package
/// converter; while none prices currencies, it costs nothing, lists nothing and grants nothing.
class ConstructableCurrencyPart final : public ConstructablePart {
 public:
  ConstructableCurrencyPart(int partId, int quantity, int progress,
                            Currency::CurrencyType currencyType)
      : ConstructablePart(partId, quantity, progress), _currencyType(currencyType) {}

  Currency::CurrencyType CurrencyType() const { return _currencyType; }

  bool IsCurrency() const override { return true; }
  int QuantityOwned() const override;
  int QuantityTowardProgress() const override;
  int BuyNowFavorCost() const override;
  std::vector<Ref<IItem>> PurchaseItemList() const override;
  void GrantAll() override;
  bool SpendAll() override;

 private:
  /// Not clamped: the converter decides what a surplus gives.
  int Difference() const { return SaturateToInt(int64_t{_quantity} - QuantityTowardProgress()); }

  Currency::CurrencyType _currencyType;
};

class IConstructablePartFactory : public virtual Object {
 public:
  virtual Ref<ConstructablePart> MakeConstructablePart(int partId, int quantity) = 0;
};

/// A currency part for an item that stands for a legacy currency, a plain part otherwise.
class ConstructablePartFactory final : public IConstructablePartFactory {
 public:
  static Ref<ConstructablePartFactory> GetFactory();

  Ref<ConstructablePart> MakeConstructablePartWithProgress(int partId, int quantity, int progress);
  /// Always a currency part; its id is the item that stands for the currency, or 0.
  Ref<ConstructablePart> MakeConstructablePartWithProgress(Currency::CurrencyType currencyType,
                                                           int quantity, int progress);
  Ref<ConstructablePart> MakeConstructablePart(int partId, int quantity) override {
    return MakeConstructablePartWithProgress(partId, quantity, 0);
  }
  Ref<ConstructablePart> MakeConstructablePart(Currency::CurrencyType currencyType, int quantity) {
    return MakeConstructablePartWithProgress(currencyType, quantity, 0);
  }

 private:
  /// The one shared factory, made by the first `GetFactory`.
  static inline Static<Ref<ConstructablePartFactory>> _factoryInstance;
};

/// The parts of one construction, in order.
class ConstructablePartList final : public Object {
 public:
  static constexpr int kNotFoundIndex = -1;

  ConstructablePartList() = default;
  explicit ConstructablePartList(size_t capacity) { _parts.reserve(capacity); }
  explicit ConstructablePartList(std::vector<Ref<ConstructablePart>> parts)
      : _parts(std::move(parts)) {}
  /// These keep every entry, of any quantity.
  explicit ConstructablePartList(const std::vector<Ref<ItemPartMessage>>& partMessages);
  explicit ConstructablePartList(const std::vector<ItemQuantity>& quantities);

  const std::vector<Ref<ConstructablePart>>& Parts() const { return _parts; }
  size_t Count() const { return _parts.size(); }

  /// Favor points for everything missing.
  int BuyAllCost() const;
  bool NeedsParts() const;
  /// True for an empty list.
  bool AllPartsUnlocked() const;
  /// Something is missing, and all that is missing is currency.
  bool NeedsOnlyCurrency() const;
  Ref<ConstructablePartList> GetMissingParts() const;
  void GrantAll();
  /// All of it, or nothing when any part can't be paid; the parts of one item or currency are
  /// paid together. A part of no quantity needs nothing.
  bool SpendAll();

  // These skip a quantity of 0 or less.
  void AppendPart(int partId, int quantity, int progress = 0);
  void AppendCurrencyPart(Currency::CurrencyType currencyType, int quantity, int progress = 0);
  void AppendParts(const std::vector<Ref<ItemPartMessage>>& partMessages);

  /// What was missing, as one list of item ids and one of quantities. A target of 0 or less is
  /// left unset.
  Ref<BuyAllItemsChangeEventMessage> CreateBuyAllItemsChangeEventMessage(
      Core::ChangeEvents::BuyAllItemsChangeEventSource source, int targetItemId) const;

  int IndexOfPart(int partId) const;
  int IndexOfPart(const Ref<ConstructablePart>& part) const;

 private:
  std::vector<Ref<ConstructablePart>> _parts;
};

}  // namespace Tarnix::Items

#pragma once

#include <utility>

#include "client/context/game_context_model.h"
#include "features/shop/items/currency_shop_item.h"
#include "protocol/messages/live_ops/shop/currency_shop.gen.h"

namespace Tarnix::CurrencyShop {

/// Coins for gems, both of the legacy kind.
class CoinPackage final : public ICurrencyShopItem {
 public:
  static constexpr char PurchaseErrorMsg[] = "You do not have enough gems.";

  explicit CoinPackage(Ref<ICoinPackageMessage> message) : _message(std::move(message)) {}

  std::string Name() const override { return _message->BaseCoinPackage().Name(); }
  /// In gems.
  int Price() const override { return _message->BaseCoinPackage().FavorCost(); }
  int PriceBeforeDiscount() const { return Price(); }
  std::string PriceString() const override;
  std::string PriceCurrencyName() const override;
  int RewardAmount() const override { return Price(); }
  Currency::CurrencyType RewardType() const override { return Currency::CurrencyType::CASH; }
  int ItemId() const override { return _message->BaseCoinPackage().ItemId(); }
  StoreProductType ProductType() const override { return StoreProductType::CoinPackage; }
  /// Ends before it returns.
  void Purchase(PurchaseSuccessCallback successCallback, PurchaseErrorCallback errorCallback,
                PurchaseCancelCallback cancelCallback) override;

 private:
  Ref<ICoinPackageMessage> _message;
};

/// Base of a game's model of coin packages, whose records are of type `TRecord`.
template <class TSelf, class TRecord>
class CoinPackageList : public Core::GameContextModel<CoinPackageDictionaryMessage, TSelf> {
 public:
  /// Throws `KeyNotFoundError` for an unknown id.
  Ref<TRecord> operator[](int itemId) const { return Cast<TRecord>(this->Data()->data.At(itemId)); }
  bool ContainsKey(int itemId) const { return this->Data() && this->Data()->data.Contains(itemId); }
  /// Empty for an unknown id.
  Ref<TRecord> LoadById(int itemId) const {
    return ContainsKey(itemId) ? (*this)[itemId] : nullptr;
  }

  /// Walks the records in the map's order: `for (const Ref<TRecord>& record : list)`.
  class Iterator {
   public:
    using Entries = OrderedMap<int32_t, Ref<ProtobufMessage>>::const_iterator;

    Iterator() = default;
    explicit Iterator(Entries entries) : _entries(entries) {}

    Ref<TRecord> operator*() const { return Cast<TRecord>(_entries->second); }
    Iterator& operator++() {
      ++_entries;
      return *this;
    }
    bool operator==(const Iterator& other) const { return _entries == other._entries; }

   private:
    Entries _entries;  // at its end when made empty
  };
  /// None when there is no data.
  Iterator begin() const {
    return this->Data() ? Iterator(std::as_const(this->Data()->data).begin()) : Iterator();
  }
  Iterator end() const {
    return this->Data() ? Iterator(std::as_const(this->Data()->data).end()) : Iterator();
  }

  std::vector<Ref<TRecord>> CoinPackages() const {
    std::vector<Ref<TRecord>> records;
    if (!this->Data()) return records;
    for (const auto& [itemId, record] : this->Data()->data)
      records.push_back(Cast<TRecord>(record));
    return records;
  }
};

}  // namespace Tarnix::CurrencyShop

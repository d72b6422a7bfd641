#include "features/shop/products/store_product.h"

#include "features/shop/products/price_text.h"
#include "features/shop/products/purchase_completion.h"
#include "protocol/messages/live_ops/shop/store_product.gen.h"

namespace Tarnix::CurrencyShop {

using Currency::GameCurrencyReward;

namespace {

/// The store says whether it refused before any charge; an answer it couldn't give whole, or a
/// product still owned, may stand for money taken.
bool StoreMayHaveCharged(Android::GoogleIAB::ResponseCode code) {
  using ResponseCode = Android::GoogleIAB::ResponseCode;
  return code == ResponseCode::BadResponse || code == ResponseCode::ItemAlreadyOwned;
}
}  // namespace

StoreProduct::StoreProduct(const StoreProductMessage& message, const IAPProduct& iapProduct)
    : _productId(iapProduct.productId),
      _title(message.displayName),
      _price(iapProduct.price),
      _description(iapProduct.description),
      _currencyCode(iapProduct.currencyCode),
      _image(message.productImage),
      _formattedPrice(iapProduct.formattedPrice),
      _bannerType(static_cast<StoreProductBannerType>(message.bannerType)),
      _currencyReward(
          GameCurrencyReward::CreateGameCurrencyReward(message.currencyRewardGroupMessage)),
      _saleCurrencyReward(_currencyReward),
      _amount(message.amount),
      _discount(message.discount),
      _productType(static_cast<StoreProductType>(message.productType)) {
  if (message.saleCurrencyRewardGroupMessage) {
    _saleCurrencyReward = New<GameCurrencyReward>(message.saleCurrencyRewardGroupMessage);
  }
}

void StoreProduct::SetPrice(std::string price) {
  if (price == _price) return;
  _price = std::move(price);
  _numericPrice = 0;
  _priceBeforeDiscount.clear();
}

void StoreProduct::SetFormattedPrice(std::string formattedPrice) {
  if (formattedPrice == _formattedPrice) return;
  _formattedPrice = std::move(formattedPrice);
  _priceBeforeDiscount.clear();
}

std::string StoreProduct::PriceStringBeforeDiscount() const {
  // From a discount of 100 the earlier price cannot be worked out.
  if (_discount == 0 || _discount >= 100) return PriceString();
  if (_priceBeforeDiscount.empty())
    _priceBeforeDiscount = PriceText(PriceString()).BeforeDiscount(_discount, NumericPrice());
  return _priceBeforeDiscount;
}

// Read with the separators that the price itself shows, as for the price before discount: taking
// every comma and full stop for a decimal point would make "Rp 15.000" fifteen and "1.234,56 €"
// unreadable, and put those products at the wrong end of a shop sorted by price.
float StoreProduct::NumericPrice() const {
  if (_numericPrice <= 0) _numericPrice = static_cast<float>(PriceText(Price()).Amount());
  return _numericPrice;
}

class StoreProductDevice::Transaction final : public Object {
 public:
  Transaction(SuccessCallback successCallback, PurchaseErrorCallback errorCallback,
              PurchaseCancelCallback cancelCallback)
      : _successCallback(std::move(successCallback)),
        _errorCallback(std::move(errorCallback)),
        _cancelCallback(std::move(cancelCallback)) {}

  void HandleTransactionSuccess(const QzGooglePurchase& storePurchase) {
    PurchaseCompletion::Instance()->Complete(
        storePurchase, Bind(this, [this, storePurchase](bool completed, const std::string& error) {
          HandleCompletion(storePurchase, completed, error);
        }));
  }

  void HandleTransactionError(const std::string& errorMsg, Android::GoogleIAB::ResponseCode code) {
    // Also an answer that couldn't be read: whatever the store took is listed again at the next
    // start and completed then, and the screen must not wait for it meanwhile. A failure to
    // consume after the purchase has been reported reaches nobody: the store lists that one again
    // too.
    Fail(errorMsg, StoreMayHaveCharged(code));
  }

  void HandleTransactionCancelled() {
    const auto cancel = _cancelCallback;
    End();
    cancel();
  }

 private:
  void HandleCompletion(const QzGooglePurchase& storePurchase, bool completed,
                        const std::string& error) {
    if (!completed) {
      // The store keeps what it took the money for, and it is completed at the next start.
      Fail(error, true);
      return;
    }
    const auto succeed = _successCallback;
    End();
    succeed({storePurchase.ProductId()}, {storePurchase.GooglePurchase.OrderId});
  }

  void Fail(const std::string& error, bool mayHaveCharged) {
    const auto fail = _errorCallback;
    End();
    fail({error, mayHaveCharged});
  }

  /// Each purchase ends once: a late report reaches nobody.
  void End() {
    _successCallback = nullptr;
    _errorCallback = nullptr;
    _cancelCallback = nullptr;
  }

  SuccessCallback _successCallback;
  PurchaseErrorCallback _errorCallback;
  PurchaseCancelCallback _cancelCallback;
};

void StoreProductDevice::Purchase(SuccessCallback successCallback,
                                  PurchaseErrorCallback errorCallback,
                                  PurchaseCancelCallback cancelCallback) {
  const auto transaction = New<Transaction>(std::move(successCallback), std::move(errorCallback),
                                            std::move(cancelCallback));
  IAPAdapter::PurchaseStoreProduct(ProductId(),
                                   Bind(transaction, &Transaction::HandleTransactionSuccess),
                                   Bind(transaction, &Transaction::HandleTransactionError),
                                   Bind(transaction, &Transaction::HandleTransactionCancelled));
}

Ref<IStoreProduct> StoreProductFactory::MakeStoreProduct(const StoreProductMessage& message,
                                                         const IAPProduct& iapProduct) {
  return New<StoreProductAndroid>(message, iapProduct);
}

}  // namespace Tarnix::CurrencyShop

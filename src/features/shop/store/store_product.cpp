/*
 * Joins the server's message about a product with the app store's entry for it. The constructor
 * copies the message's fields and settles the normal and sale rewards; the price methods work from
 * the price text.
 */
#include "features/shop/store/store_product.h"

#include "features/shop/store/price_text.h"
#include "protocol/messages/live_ops/shop/store_product.gen.h"

namespace Tarnix::CurrencyShop {

using Currency::GameCurrencyReward;

// Members are initialised in the order of their declaration, so `_currencyReward` must be declared
// before `_saleCurrencyReward`, which starts from it.
StoreProduct::StoreProduct(const StoreProductMessage& message, IAPProduct iapProduct)
    : _iapProduct(std::move(iapProduct)),
      _title(message.displayName),
      _image(message.productImage),
      _bannerType(static_cast<StoreProductBannerType>(message.bannerType)),
      _productType(static_cast<StoreProductType>(message.productType)),
      _amount(message.amount),
      _discount(message.discount),
      _currencyReward(
          GameCurrencyReward::CreateGameCurrencyReward(message.currencyRewardGroupMessage)),
      _saleCurrencyReward(_currencyReward) {
  // Without a sale group both members keep the same reward, so readers of the sale reward need no
  // special case.
  if (message.saleCurrencyRewardGroupMessage) {
    _saleCurrencyReward = New<GameCurrencyReward>(message.saleCurrencyRewardGroupMessage);
  }
}

std::string StoreProduct::PriceStringBeforeDiscount() const {
  // From a discount of 100 the earlier price cannot be worked out.
  if (_discount == 0 || _discount >= 100) return PriceString();
  // Worked out at the first call and kept; a discount of 0 never gets this far.
  if (_priceBeforeDiscount.empty())
    _priceBeforeDiscount = PriceText(PriceString()).BeforeDiscount(_discount);
  return _priceBeforeDiscount;
}

float StoreProduct::NumericPrice() const {
  return static_cast<float>(PriceText(Price()).Amount());
}

Ref<IStoreProduct> StoreProductFactory::MakeStoreProduct(const StoreProductMessage& message,
                                                         const IAPProduct& iapProduct) {
  return New<StoreProductAndroid>(message, iapProduct);
}

}  // namespace Tarnix::CurrencyShop

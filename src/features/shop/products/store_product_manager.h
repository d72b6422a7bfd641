#pragma once

#include "client/context/game_context_model.h"
#include "features/shop/products/store_product.h"

namespace Tarnix::CurrencyShop {

using StoreProducts = std::vector<Ref<IStoreProduct>>;

/// What is sold for real money: the products that both the server and the app store know, in the
/// app store's order. It asks the store again whenever the server's catalogue changes.
class StoreProductManager final : public Core::Singleton<StoreProductManager>,
                                  public Core::IGameContextModel {
 public:
  StoreProductManager();

  void InitGameContextModel(Core::IGameContextController& gcController) override;
  void OnDestroy() override;

  /// Calls one of the two, once; at once if products are held and no load is forced or running.
  /// An empty catalogue fails it at once: nothing is sold.
  void RequestStoreProductList(Delegate<void(const StoreProducts&)> successCallback,
                               Delegate<void()> errorCallback, bool forceReload = false);
  /// The app store's answer. An empty one is a failure, and keeps the products that are held.
  void RequestProductDataComplete(const std::vector<IAPProduct>& iapProducts);

  /// Empty when there is none.
  Ref<IStoreProduct> ProductForProductId(const std::string& productId) const;
  bool HasProducts() const { return !_storeProducts.empty(); }
  /// Also counts products that the app store doesn't know.
  bool HasProductsOnSale() const;

  bool ProductIdIncludedForTypeAndProductId(StoreProductType type,
                                            const std::string& productId) const;
  std::optional<std::string> BaseProductIdForTypeAndProductId(StoreProductType type,
                                                              const std::string& productId) const;

 private:
  class ProductListModel;

  void ReloadStoreProducts();
  StoreProducts MergeStoreProductsWithIAPProducts(const std::vector<IAPProduct>& iapProducts) const;

  StoreProducts _storeProducts;
  bool _pendingRequest = false;
  Ref<ProductListModel> _productList;
  Multicast<void(const StoreProducts&)> _productListRequestSuccess;
  Multicast<void()> _productListRequestError;
};

}  // namespace Tarnix::CurrencyShop

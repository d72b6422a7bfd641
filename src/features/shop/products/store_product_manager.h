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

  /// The catalogue's products, none once the manager is destroyed.
  std::span<const Ref<StoreProductMessage>> CatalogueProducts() const;
  void ReloadStoreProducts();
  StoreProducts MergeStoreProductsWithIAPProducts(const std::vector<IAPProduct>& iapProducts) const;

  /// None until the first load.
  StoreProducts _storeProducts;
  bool _pendingRequest = false;
  /// Empty once the manager is destroyed.
  Ref<ProductListModel> _productList;

 public:
  /// Those who wait for the load under way, each called once, and forgotten as it ends. Each
  /// starts with no handler: raised with none it does nothing, as an empty one would.
  Multicast<void(const StoreProducts&)> ProductListRequestSuccess;
  Multicast<void()> ProductListRequestError;
};

}  // namespace Tarnix::CurrencyShop

#include "features/shop/products/store_product_manager.h"

#include "base/format.h"
#include "client/context/shared_constants.h"
#include "features/shop/products/purchase_completion.h"
#include "platform/diagnostics/crash_reporter.h"
#include "protocol/messages/live_ops/shop/store_product.gen.h"

namespace Tarnix::CurrencyShop {

using namespace Core;

class StoreProductManager::ProductListModel final
    : public GameContextModel<StoreProductListMessage> {
 public:
  std::span<const Ref<StoreProductMessage>> Products() const {
    if (!Data()) return {};
    return Data()->products;
  }

  /// Run after each update of the catalogue. Until set it is empty, and a call of an empty callback
  /// does nothing.
  Delegate<void()> ListUpdated;
  /// Whether any product of the catalogue is discounted, whether or not the app store knows it.
  bool HasProductsOnSale = false;

 private:
  void HandleDataUpdated(const Ref<StoreProductListMessage>&) override {
    HasProductsOnSale = std::ranges::any_of(
        Products(),
        [](const Ref<StoreProductMessage>& product) { return product->IsDiscounted(); });
    ListUpdated();
  }
};

StoreProductManager::StoreProductManager() : _productList(New<ProductListModel>()) {}

void StoreProductManager::InitGameContextModel(IGameContextController& gcController) {
  if (_productList) _productList->Dispose();
  _productList = New<ProductListModel>();
  _productList->ListUpdated = Bind(this, &StoreProductManager::ReloadStoreProducts);
  _productList->InitGameContextModel(gcController, "StoreProductList", CacheDataType::System, true);
  // Ready before the store is first asked, as it then lists what an earlier run left unfinished.
  PurchaseCompletion::Instance();
}

void StoreProductManager::OnDestroy() {
  if (const auto productList = std::exchange(_productList, nullptr)) productList->Dispose();
}

std::span<const Ref<StoreProductMessage>> StoreProductManager::CatalogueProducts() const {
  if (!_productList) return {};
  return _productList->Products();
}

void StoreProductManager::RequestStoreProductList(
    Delegate<void(const StoreProducts&)> successCallback, Delegate<void()> errorCallback,
    bool forceReload) {
  if (!_pendingRequest && HasProducts() && !forceReload) {
    successCallback(StoreProducts(_storeProducts));
    return;
  }
  ProductListRequestSuccess += std::move(successCallback);
  ProductListRequestError += std::move(errorCallback);
  if (!_pendingRequest) ReloadStoreProducts();
}

void StoreProductManager::ReloadStoreProducts() {
  if (CatalogueProducts().empty()) {
    _storeProducts.clear();
    // There is nothing to ask the app store for, so no answer would come: those who wait hear now
    // that nothing is sold, as from a store that knows none, and are let go. A load under way
    // answers its own.
    if (!_pendingRequest) {
      ProductListRequestSuccess = {};
      std::exchange(ProductListRequestError, {})();
    }
    return;
  }
  if (!SharedConstants::IsAvailable()) return;

  std::vector<std::string> productIds;
  for (const auto& product : CatalogueProducts()) productIds.push_back(product->productId);
  _pendingRequest = true;
  IAPAdapter::RequestProductData(productIds,
                                 Bind(this, &StoreProductManager::RequestProductDataComplete));
}

void StoreProductManager::RequestProductDataComplete(const std::vector<IAPProduct>& iapProducts) {
  // Idle first, so that a callback can make a request of its own.
  _pendingRequest = false;
  const auto succeed = std::exchange(ProductListRequestSuccess, {});
  const auto fail = std::exchange(ProductListRequestError, {});

  const auto reporter = CrashReporterController::Instance();
  if (iapProducts.empty()) {
    reporter->LeaveBreadcrumb("StoreProductManager#RequestProductDataComplete - no iapProducts");
    fail();
    return;
  }
  _storeProducts = MergeStoreProductsWithIAPProducts(iapProducts);
  succeed(StoreProducts(_storeProducts));
  reporter->LeaveBreadcrumb(
      Format("StoreProductManager#RequestProductDataComplete - loaded {0} iapProducts",
             iapProducts.size()));
}

StoreProducts StoreProductManager::MergeStoreProductsWithIAPProducts(
    const std::vector<IAPProduct>& iapProducts) const {
  OrderedMap<std::string, Ref<StoreProductMessage>> catalogue;
  for (const auto& product : CatalogueProducts()) catalogue.TryAdd(product->productId, product);

  StoreProducts merged;
  for (const IAPProduct& iapProduct : iapProducts) {
    if (const auto message = catalogue.GetOr(iapProduct.productId)) {
      merged.push_back(StoreProductFactory::MakeStoreProduct(*message, iapProduct));
    }
  }
  return merged;
}

Ref<IStoreProduct> StoreProductManager::ProductForProductId(const std::string& productId) const {
  if (productId.empty()) return nullptr;
  for (const auto& product : _storeProducts) {
    if (product->ProductId() == productId) return product;
  }
  return nullptr;
}

bool StoreProductManager::HasProductsOnSale() const {
  return _productList && _productList->HasProductsOnSale;
}

bool StoreProductManager::ProductIdIncludedForTypeAndProductId(StoreProductType type,
                                                               const std::string& productId) const {
  return BaseProductIdForTypeAndProductId(type, productId).has_value();
}

std::optional<std::string> StoreProductManager::BaseProductIdForTypeAndProductId(
    StoreProductType type, const std::string& productId) const {
  if (!_productList) return std::nullopt;
  const auto& data = _productList->Data();
  if (!data || !data->productsByType) return std::nullopt;
  const auto ofType = data->productsByType->data.GetOr(static_cast<int>(type));
  if (!ofType || !ofType->data.Contains(productId)) return std::nullopt;
  return ofType->data.At(productId);
}

}  // namespace Tarnix::CurrencyShop

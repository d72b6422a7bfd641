// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "features/shop/billing/test_purchase_dialog.h"
#include "features/shop/bundle_packs/app_bundle_pack_strategy.h"
#include "features/shop/bundle_packs/bundle_pack_dialog.h"
#include "features/shop/bundle_packs/bundle_packs_info.h"
#include "features/shop/packages/currency_package.h"
#include "features/shop/products/store_product_manager.h"
#include "features/shop/reward_group_bundles/reward_group_bundle.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

// The store's products, which every game on this client has.
void InstallStoreProducts(FeatureInstall& install) {
  CurrencyShop::StoreProductManager::Instance()->InitGameContextModel(install.Context());
}
const FeatureInstaller kStoreProducts{FeatureStage::Shared, 20, &InstallStoreProducts};

void InstallBundlePacks(FeatureInstall& install) {
  install.DisposeLater(
      install.Load(BundlePacks::BundlePacksInfo::Instance(), "BundlePacksInfo", System, kOptional));
  // The counts of the packs shown, which a pack's criteria may ask for; the server keeps them.
  install.DisposeLater(install.Load(BundlePacks::UserBundlePackOfferCountManager::Instance(),
                                    "UserBundlePackOfferCountList", User, kOptional));
}
const FeatureInstaller kBundlePacks{FeatureStage::Game, 160, &InstallBundlePacks};

void InstallCurrencyPackages(FeatureInstall& install) {
  CurrencyShop::CurrencyPackageManager::Instance()->InitGameContextModel(install.Context());
}
const FeatureInstaller kCurrencyPackages{FeatureStage::Game, 320, &InstallCurrencyPackages};

void InstallRewardGroupBundles(FeatureInstall& install) {
  {
    using namespace RewardGroupBundles;
    const auto bundles = install.DisposeLater(
        New<RewardGroupBundleManager>(CurrencyShop::StoreProductManager::Instance()));
    bundles->InitGameContextModel(install.Context());
    RewardGroupManagerLocator::SetManager(bundles);
  }
}
const FeatureInstaller kRewardGroupBundles{FeatureStage::Game, 640, &InstallRewardGroupBundles};

void StartBundlePacks(FeatureInstall&) {
  BundlePacks::BundlePacksManager::Instance()->Initialize(New<AppBundlePackStrategy>());
  BundlePacks::UI::BundlePackViewController::Register();
  CurrencyShop::InstallTestPurchaseDialog();
}
const FeatureInstaller kBundlePacksStarted{FeatureStage::Started, 600, &StartBundlePacks};

}  // namespace
}  // namespace Tarnix::Game

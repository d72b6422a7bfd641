/*
 * Starts a promoted app that is on the device, or else leads to where it can be installed.
 * `LaunchOrInstall` tries the launch first and then falls to `GoToAppStore`, which opens the plain
 * install address, or sends tracking and opens the direct one from the callback. The store handler
 * keeps a single request in its fields from `OpenAppInStore` until `ClearData`, which both of its
 * callbacks reach.
 */
#include "features/ads/cross_promotion/promotion_ads_launcher.h"

#include "base/log.h"
#include "client/context/shared_constants.h"
#include "platform/diagnostics/tracking_helper.h"
#include "ui/views/dialog.h"

namespace Tarnix::Ads {

// False means that an earlier request is still waiting and this one was dropped. True means only
// that tracking was sent; the store opens later, from the callback.
bool PromotionAdsNativeAppStoreHandler::OpenAppInStore(const std::string& appId,
                                                       const std::string& trackingUrl,
                                                       const std::string& fallbackUrl) {
  if (_requestInFlight) return false;
  _requestInFlight = true;
  // Kept in fields, and set before the tracking goes out, because the callbacks take no arguments.
  _appId = appId;
  _trackingUrl = trackingUrl;
  _fallbackUrl = fallbackUrl;
  _deviceUtils = &Core::DeviceBridgeLocator::GetBridge();
  bool hasStoreApp = false;
  try {
    // A bridge that throws leaves `hasStoreApp` false, so the request goes on through
    // `OpenFallback`.
    hasStoreApp = _deviceUtils->HasPlayStoreApp();
  } catch (const std::exception& error) {
    Log::Warning("The store app could not be asked for: {0}", error.what());
  }
  Tracking::TrackingHelper::Instance()->SendTracking(
      _trackingUrl, hasStoreApp ? Bind(this, &PromotionAdsNativeAppStoreHandler::OpenInStoreApp)
                                : Bind(this, &PromotionAdsNativeAppStoreHandler::OpenFallback));
  return true;
}

void PromotionAdsNativeAppStoreHandler::OpenInStoreApp() {
  // A store app that fails still ends the request, or every later one would be refused.
  try {
    if (_deviceUtils) _deviceUtils->OpenAppInPlayStore(_fallbackUrl);
  } catch (const std::exception& error) {
    Log::Warning("The store app could not open {0}: {1}", _fallbackUrl, error.what());
  }
  // Comes last, as the call and the warning above both read `_fallbackUrl`.
  ClearData();
}

void PromotionAdsNativeAppStoreHandler::OpenFallback() {
  Core::OpenExternalUrl(_fallbackUrl);
  ClearData();
}

void PromotionAdsNativeAppStoreHandler::ClearData() {
  _requestInFlight = false;
  _appId.clear();
  _trackingUrl.clear();
  _fallbackUrl.clear();
  _deviceUtils = nullptr;
}

}  // namespace Tarnix::Ads

namespace Tarnix::Ads::UI {

void PromotionAdsLauncher::LaunchOrInstall(const std::string& appHandler,
                                           const std::string& installUrl, const std::string& appId,
                                           const std::string& directInstallUrl,
                                           const std::string& directInstallTrackingUrl) {
  // With `true` the check also starts the app it finds, so nothing but hiding the dialog is left
  // to do.
  if (CheckAppInstalled(appHandler, true)) return HideDialog();
  GoToAppStore(installUrl, appId, directInstallUrl, directInstallTrackingUrl);
}

// With `launch` false it only asks, as the menu does for its rows. An empty handler or a failing
// bridge counts as not installed, which sends `LaunchOrInstall` on to the store.
bool PromotionAdsLauncher::CheckAppInstalled(const std::string& appHandler, bool launch) {
  if (appHandler.empty()) return false;
  try {
    return Core::DeviceBridgeLocator::GetBridge().CheckAppInstalled(appHandler, launch);
  } catch (const std::exception& error) {
    Log::Warning("Could not tell whether {0} is installed: {1}", appHandler, error.what());
    return false;
  }
}

void PromotionAdsLauncher::HideDialog() {
  // A launcher whose object carries no dialog hides nothing.
  if (const auto dialog = Owner().GetComponent<Tarnix::UI::DialogBase>()) dialog->Hide();
}

void PromotionAdsLauncher::GoToAppStore(const std::string& installUrl, const std::string& appId,
                                        const std::string& directInstallUrl,
                                        const std::string& directInstallTrackingUrl) {
  const auto& constants = *Core::SharedConstants::Instance();
  // Direct install needs the setting and all three strings; if one is missing, the plain address
  // opens without tracking.
  if (!constants.XpromoDirectInstallEnabled() || appId.empty() || directInstallUrl.empty() ||
      directInstallTrackingUrl.empty()) {
    Core::OpenExternalUrl(installUrl);
  } else if (constants.DisableNativeAppStore()) {
    Tracking::TrackingHelper::Instance()->SendTracking(
        directInstallTrackingUrl,
        Closure([directInstallUrl] { Core::OpenExternalUrl(directInstallUrl); }));
  } else {
    PromotionAdsNativeAppStoreHandler::Instance()->OpenAppInStore(appId, directInstallTrackingUrl,
                                                                  directInstallUrl);
  }
  HideDialog();
}

}  // namespace Tarnix::Ads::UI

#pragma once

#include <string>

#include "core/lifecycle/managed_singleton.h"
#include "engine/scene/component.h"
#include "platform/device/device_bridge.h"

// Where a tap on a promoted app leads: the app itself when it is installed, otherwise its store
// page or its install link. Every address goes through the game's one checked opener.
namespace Tarnix::Ads {

/// Opens an app's store page in the device's store app, after a tracking ping, or its fallback
/// link when the device has no store app. One request at a time.
class PromotionAdsNativeAppStoreHandler final
    : public Core::ManagedSingleton<PromotionAdsNativeAppStoreHandler> {
 public:
  /// False, and nothing changes, while another request is under way, whatever app it names.
  bool OpenAppInStore(const std::string& appId, const std::string& trackingUrl,
                      const std::string& fallbackUrl);
  void ClearData();
  void Dispose() override { ClearData(); }

 private:
  void OpenInStoreApp();
  void OpenFallback();

  std::string _appId;
  std::string _trackingUrl;
  std::string _fallbackUrl;
  /// The device's, as it was when the request came, until the request ends.
  Ref<Core::IDeviceBridge> _deviceUtils;
  // Held from the request until its follow-up, whatever it names: a request of no app id, as a
  // quest's action may send, would otherwise let the next one in to take its link.
  bool _requestInFlight = false;
};

}  // namespace Tarnix::Ads

namespace Tarnix::Ads::UI {

/// Sits on a promotion's dialog (its view derives from it) or on the news icon.
class PromotionAdsLauncher : public Behaviour {
 public:
  void LaunchOrInstall(const std::string& appHandler, const std::string& installUrl,
                       const std::string& appId, const std::string& directInstallUrl,
                       const std::string& directInstallTrackingUrl);
  /// Whether the app of that package is installed; with `launch`, it is started too.
  bool CheckAppInstalled(const std::string& appHandler, bool launch);
  /// Hides the dialog that this object is, if it is one.
  void HideDialog();
  void GoToAppStore(const std::string& installUrl, const std::string& appId,
                    const std::string& directInstallUrl,
                    const std::string& directInstallTrackingUrl);
};

}  // namespace Tarnix::Ads::UI

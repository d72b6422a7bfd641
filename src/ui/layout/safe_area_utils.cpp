/*
 * Keeps the device's latest safe area and tells subscribers when it changes. `Initialize` reads it
 * once and then registers to be called on changes, and `Dispose` takes those registrations back.
 * An app setting decides whether it follows the device and accepts subscribers.
 */
#include "ui/layout/safe_area_utils.h"

#include "client/config/app_config.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "platform/device/device_utils.h"

namespace Tarnix::UI {
namespace {

using Core::DeviceUtils;
using Core::EngineLifecycleHelper;

constexpr char kPluginCallback[] = "safeAreaUpdated";

}  // namespace

bool SafeAreaUtils::ShouldHandleSafeArea() {
  return Core::Initialization::AppConfig::Instance()->HandleSafeArea();
}

void SafeAreaUtils::Initialize() {
  if (!ShouldHandleSafeArea() || _initialized) return;
  CheckForSafeAreaUpdate();
  // Held weakly, as a hearer of a long-lived notice: one let go without its disposal still goes.
  EngineLifecycleHelper::RegisterForPluginCallback(
      kPluginCallback, BindWeak(this, &SafeAreaUtils::CheckForSafeAreaUpdate));
  DeviceUtils::Instance()->RegisterForSafeAreaUpdate(EngineLifecycleHelper::GameObjectName(),
                                                     "HandlePluginCallback");
  _initialized = true;
}

void SafeAreaUtils::Dispose() {
  // One never initialised registered with nothing, and asks the device bridge nothing now.
  if (std::exchange(_initialized, false)) {
    DeviceUtils::Instance()->UnregisterForSafeAreaUpdate(EngineLifecycleHelper::GameObjectName());
    // Removal goes by an equal delegate, so it must be bound just as it was in `Initialize`.
    EngineLifecycleHelper::UnregisterForPluginCallback(
        kPluginCallback, BindWeak(this, &SafeAreaUtils::CheckForSafeAreaUpdate));
  }
  ManagedSingleton::Dispose();
}

void SafeAreaUtils::CheckForSafeAreaUpdate() {
  if (_usingDebugSafeArea) return;
  const Rect safeArea = DeviceUtils::Instance()->GetSafeArea();
  // The new area is stored before the event is raised, so a subscriber that reads `SafeArea()`
  // sees it too; an unchanged area raises nothing.
  if (std::exchange(_safeArea, safeArea) != safeArea) SafeAreaUpdate.Invoke(safeArea);
}

void SafeAreaUtils::RegisterForSafeAreaUpdate(Callback callback) {
  // A newcomer isn't told the present area and must read it itself, as
  // `SafeAreaAdjuster::OnEnable` does.
  if (ShouldHandleSafeArea()) SafeAreaUpdate += std::move(callback);
}

void SafeAreaUtils::UnregisterForSafeAreaUpdate(const Callback& callback) {
  if (ShouldHandleSafeArea()) SafeAreaUpdate -= callback;
}

}  // namespace Tarnix::UI

#pragma once

#include "base/geometry.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/managed_singleton.h"

namespace Tarnix::UI {

/// Knows the part of the screen that no notch or rounded corner hides, and reports its changes.
class SafeAreaUtils final : public Core::ManagedSingleton<SafeAreaUtils> {
 public:
  static constexpr char kSafeAreaContainerPrefabName[] = "safe_area_dialog_container";

  using Callback = Delegate<void(Rect)>;

  static bool ShouldHandleSafeArea();

  /// Starts following the device. Start-up calls it.
  void Initialize();
  void Dispose() override;

  /// In pixels; all zero until the first check.
  Rect SafeArea() const { return _safeArea; }
  void SetSafeArea(Rect safeArea) { _safeArea = safeArea; }
  void CheckForSafeAreaUpdate();

  void RegisterForSafeAreaUpdate(Callback callback);
  void UnregisterForSafeAreaUpdate(const Callback& callback);

  /// For the debug menu; this client has no pretend notch to switch.
  void ToggleDebugSafeArea() {}

  /// Raised with the new safe area when it changes.
  Core::QzEvent<Rect> SafeAreaUpdate;

 private:
  Rect _safeArea;
  bool _initialized = false;
  /// While set, the device isn't asked. Nothing sets it in this client.
  bool _usingDebugSafeArea = false;
};

}  // namespace Tarnix::UI

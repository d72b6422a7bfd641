#include "features/social/apple_sign_in_manager.h"

#include "base/static.h"
#include "core/lifecycle/application_lifecycle_utils.h"

namespace Tarnix::Social {

// The three events start with no handler: raised to nobody, an event does nothing, so none needs
// a handler that does nothing.
Core::QzEvent<>& AppleSignInManager::OnSignInSuccess() {
  static Static<Core::QzEvent<>> event;
  return *event;
}

Core::QzEvent<std::string, bool>& AppleSignInManager::OnSignInFailure() {
  static Static<Core::QzEvent<std::string, bool>> event;
  return *event;
}

Core::QzEvent<>& AppleSignInManager::OnSignOutSuccess() {
  static Static<Core::QzEvent<>> event;
  return *event;
}

void AppleSignInManager::Initialize() {
  if (_initialized) return;
  // Held weakly, as a hearer of a long-lived notice: one let go without its disposal still goes.
  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &AppleSignInManager::HandleApplicationPause));
  _initialized = true;
}

void AppleSignInManager::Dispose() {
  if (!_initialized) return;
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
      BindWeak(this, &AppleSignInManager::HandleApplicationPause));
  _initialized = false;
  ManagedSingleton<AppleSignInManager>::Dispose();
}

void AppleSignInManager::SignIn() {
  OnSignInFailure().Invoke(kNotEnabledReason, false);
}

}  // namespace Tarnix::Social

/*
 * Keeps the sign-in interface usable where sign-in itself is unavailable. The events are
 * class-wide, while the pause registration belongs to the manager and lasts from Initialize to
 * Dispose.
 */
#include "features/social/apple_sign_in_manager.h"

#include "core/lifecycle/application_lifecycle_utils.h"

namespace Tarnix::Social {

Core::QzEvent<>& AppleSignInManager::OnSignInSuccess() {
  return *_onSignInSuccess;
}

Core::QzEvent<std::string, bool>& AppleSignInManager::OnSignInFailure() {
  return *_onSignInFailure;
}

Core::QzEvent<>& AppleSignInManager::OnSignOutSuccess() {
  return *_onSignOutSuccess;
}

void AppleSignInManager::Initialize() {
  if (_initialized) return;
  // Held weakly, as a hearer of a long-lived notice: one let go without its disposal still goes.
  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &AppleSignInManager::HandleApplicationPause));
  _initialized = true;
}

void AppleSignInManager::Dispose() {
  // Does nothing, not even the base's disposal, unless Initialize has run.
  if (!_initialized) return;
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
      BindWeak(this, &AppleSignInManager::HandleApplicationPause));
  _initialized = false;
  ManagedSingleton<AppleSignInManager>::Dispose();
}

void AppleSignInManager::SignIn() {
  // Raised before SignIn returns, so a listener must subscribe beforehand. The false says that the
  // player did not cancel.
  OnSignInFailure().Invoke(kNotEnabledReason, false);
}

}  // namespace Tarnix::Social

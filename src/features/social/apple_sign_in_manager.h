#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/static.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/managed_singleton.h"

namespace Tarnix::Social {

/// Signing in with Apple, which this platform lacks: the manager is disabled and signed out, and
/// every sign-in fails at once.
class AppleSignInManager final : public Core::ManagedSingleton<AppleSignInManager> {
 public:
  static constexpr int kMinSupportedOS = 13;
  static constexpr char kSignInStartFlowKey[] = "AppleSignInStart";
  static constexpr char kSignInFailureFlowKey[] = "AppleSignInFailure";
  static constexpr char kSignInCancellationFlowKey[] = "AppleSignInCancellation";
  static constexpr char kSignInSuccessFlowKey[] = "AppleSignInSuccess";
  static constexpr char kCredentialCheckStartFlowKey[] = "AppleSignInCredentialCheckStart";
  static constexpr char kCredentialCheckEndFlowKey[] = "AppleSignInCredentialCheckEnd";
  static constexpr char kNotEnabledReason[] = "Apple sign in not enabled";

  // What the three result events hear.
  using SignInSuccessCallback = std::function<void()>;
  using SignInFailureCallback = std::function<void(std::string failureReason, bool userCanceled)>;
  using SignOutSuccessCallback = std::function<void()>;
  static Core::QzEvent<>& OnSignInSuccess();
  /// (the reason, whether the player cancelled).
  static Core::QzEvent<std::string, bool>& OnSignInFailure();
  static Core::QzEvent<>& OnSignOutSuccess();

  /// Once per manager.
  void Initialize();
  void Dispose() override;
  bool IsInitialized() const { return _initialized; }

  bool AppleSignInEnabled() const { return false; }
  bool IsSignedIn() const { return false; }
  void SignIn();

  /// Asks that no failure dialog follow a sign-in.
  bool DisableSignInFailureDialog = false;

 private:
  void HandleApplicationPause(bool) {}

  // The three class-wide events. They start with no handler: raised to nobody, an event does
  // nothing, so none needs a handler that does nothing.
  static inline Static<Core::QzEvent<>> _onSignInSuccess;
  static inline Static<Core::QzEvent<std::string, bool>> _onSignInFailure;
  static inline Static<Core::QzEvent<>> _onSignOutSuccess;

  std::optional<bool> _isSupportedOS;
  bool _initialized = false;
};

}  // namespace Tarnix::Social

#pragma once

#include <functional>
#include <string>

#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/managed_singleton.h"
#include "features/social/gateway/fb_user_profile.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix {
class ErrorMessage;
}  // namespace Tarnix

namespace Tarnix::Social {

/// What screens ask of Facebook: whether the player is connected, who they are there, and a way
/// to log in or out and hear how it went. This game keeps Facebook unconnected: the queries say
/// so at all times, while the log-in and log-out still run their flows.
class FacebookManager final : public Core::ManagedSingleton<FacebookManager> {
 public:
  static constexpr char kLoginFailureHeaderKey[] = "FB:LOGIN:HEADER_FAILURE";
  static constexpr char kLoginFailureMessageKey[] = "FB:LOGIN:MESSAGE_FAILURE";
  static constexpr char kLoginSuccessHeaderKey[] = "FB:LOGIN:HEADER_SUCCESS";
  static constexpr char kLoginSuccessMessageKey[] = "FB:LOGIN:MESSAGE_SUCCESS";
  static constexpr char kLogoutFailureMessageKey[] = "FB:LOGOUT:MESSAGE_FAILURE";

  // What the four result events hear.
  using LoginSuccessCallback = std::function<void()>;
  using LoginFailureCallback =
      std::function<void(std::string messageAppStringKey, bool userCancelled)>;
  using LogoutSuccessCallback = std::function<void()>;
  using LogoutFailureCallback = std::function<void(std::string messageAppStringKey)>;

  // The five events start with no handler: raised to nobody, an event does nothing.
  static Core::QzEvent<>& OnLoginStarted();
  static Core::QzEvent<>& OnLoginSuccess();
  /// (the key of the failure's text, whether the player cancelled).
  static Core::QzEvent<std::string, bool>& OnLoginFailure();
  static Core::QzEvent<>& OnLogoutSuccess();
  static Core::QzEvent<std::string>& OnLogoutFailure();

  FacebookManager();

  bool IsConnected() const { return false; }
  bool IsEnabled() const { return false; }
  bool ShouldAwardLoginIncentive() const { return false; }
  /// The player's own id on the network; empty while the player isn't known to it.
  std::string GetMyUserId() const { return {}; }
  std::string GetMyAccessToken() const { return {}; }
  Ref<FBUserProfile> GetMyProfile() const;

  void Login();
  void Logout(bool silentLogout);
  /// What the server said of a sign-in that followed a Facebook log-in.
  void HandleServerLoginSuccess();
  void HandleServerLoginFailed(const std::string& message, bool userCancelled);
  void HandleServerLogoutSuccess();
  void HandleServerLogoutFailed(const Ref<ErrorMessage>& message);

  /// A restart makes a new manager: this one stops hearing the server's log-outs, and lets go.
  void Dispose() override;

  bool disableLoginSuccessDialog = false;
  bool disableLoginFailureDialog = false;
  bool shouldFetchAppRequestsOnLogin = false;
  std::string mostRecentRequesterFbuid;
  std::string mostRecentRequesterName;

 private:
  void HandleLoginFailure(const std::string& messageAppStringKey, bool userCancelled);
  void ShowMessage(const std::string& headerKey, const std::string& messageKey);
  void HandleLogoutFailed(const std::string& message);

  Subscriptions _subscriptions;
  // Each flow ends only the spinner that it put up: the log-out's ends when the server's answer
  // to it comes back here, whichever object asked the server.
  UI::ProcessingSpinner _loginSpinner;
  UI::ProcessingSpinner _logoutSpinner;
};

}  // namespace Tarnix::Social

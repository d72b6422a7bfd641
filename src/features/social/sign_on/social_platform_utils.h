#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/static.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "features/social/sign_on/social_sign_on_manager.h"

namespace Tarnix {
struct FrameStep;
}  // namespace Tarnix

namespace Tarnix::Social {

class ISocialPlatformAuthenticationHelper : public virtual Object {
 public:
  virtual void Cleanup() = 0;
  virtual bool CanAuthenticateAutomatically() = 0;
};

/// May sign in without asking once the server allows it.
class SocialPlatformAuthenticationHelper final : public ISocialPlatformAuthenticationHelper {
 public:
  void Cleanup() override {}
  bool CanAuthenticateAutomatically() override;
};

/// The game's face to the phone's game service: signs the player in (silently first), links the
/// service's player to the game account as "googleplay", follows a change of player, signs out,
/// and offers leaderboards and achievements.
class SocialPlatformUtils : public Object {
 public:
  /// The phone's service unless another was set.
  static Ref<SocialPlatformUtils> Instance();
  static void SetInstance(Ref<SocialPlatformUtils> instance);

  static Core::QzEvent<>& OnSocialPlatformAuthenticationStarted() {
    return *_onSocialPlatformAuthenticationStarted;
  }
  static Core::QzEvent<>& OnSocialPlatformAuthenticationSuccess() {
    return *_onSocialPlatformAuthenticationSuccess;
  }
  static Core::QzEvent<bool>& OnSocialPlatformAuthenticationFailure() {  // userCancelled
    return *_onSocialPlatformAuthenticationFailure;
  }
  static Core::QzEvent<>& OnSocialPlatformAuthenticationSignInStarted() {
    return *_onSocialPlatformAuthenticationSignInStarted;
  }
  static Core::QzEvent<>& OnSocialPlatformSignOutSuccess() {
    return *_onSocialPlatformSignOutSuccess;
  }
  static Core::QzEvent<>& OnSocialPlatformSignOutFailure() {
    return *_onSocialPlatformSignOutFailure;
  }

  SocialPlatformUtils();

  virtual void AuthenticationStatusChanged();
  virtual void DidSignInToSocialPlatform(bool success, const Ref<ResponseMessage>& response,
                                         bool userCancelled);
  virtual std::string GetNetworkId();
  virtual void Initialize();
  virtual void AuthenticateWithPrompt() = 0;
  virtual void AuthenticateWithFirstTimeUser() = 0;
  virtual void Authenticate(bool automatically) = 0;
  virtual void DidStartAuthentication();
  virtual bool CanAuthenticateAutomatically();
  virtual bool IsSocialPlatformAuthenticated();
  virtual bool Authenticated() = 0;
  virtual void ShowLeaderboardUI(const std::string& leaderboardName) = 0;
  virtual void ReportScore(int64_t highScore, const std::string& leaderboardName,
                           std::function<void(bool)> callback) = 0;
  virtual void UnlockAchievement(const std::string& achievementName,
                                 std::function<void(bool)> callback) = 0;
  virtual void ShowAchievementUI() = 0;
  virtual void SignOut(bool silently) = 0;
  virtual std::string GetUserName() = 0;
  virtual std::string GetNetworkName() = 0;

  void SetSocialPlatformAuthenticationHelper(Ref<ISocialPlatformAuthenticationHelper> helper);
  void AttemptToSignOut(const std::string& network);
  void InGameInitiatedAttemptToSignOut(
      Core::SocialSignOn::SocialSignOnManager::SocialSignOutAttemptCallback callback);
  void HandleSignOutAttempt();
  void DidLogoutOfSocialPlatform(bool success, const Ref<ResponseMessage>& response);

 protected:
  void HandleSignIn();
  /// Takes the processing dialog away at each end of a sign-in or a sign-out; once is enough.
  void DismissDialogAtEachEnd();
  bool _initialized = false;
  bool _wasAuthenticated = false;
  bool _inGameInitiatedSignOut = false;
  Ref<ISocialPlatformAuthenticationHelper> _authenticationHelper;

 private:
  /// The one service object; `Instance` makes the phone's on first use.
  static inline Static<Ref<SocialPlatformUtils>> _instance;
  /// The class-wide events, which their accessors give. An event with no handler raises to nobody,
  /// so none starts with a handler that does nothing.
  static inline Static<Core::QzEvent<>> _onSocialPlatformAuthenticationStarted;
  static inline Static<Core::QzEvent<>> _onSocialPlatformAuthenticationSuccess;
  static inline Static<Core::QzEvent<bool>> _onSocialPlatformAuthenticationFailure;
  static inline Static<Core::QzEvent<>> _onSocialPlatformAuthenticationSignInStarted;
  static inline Static<Core::QzEvent<>> _onSocialPlatformSignOutSuccess;
  static inline Static<Core::QzEvent<>> _onSocialPlatformSignOutFailure;
  /// Lets the phone's service give up an attempt that has waited too long.
  static const FrameStep kTimeOutStep;
  void HandleAuthenticationChange();
  /// Asks the server to sign the service's player out, and hears its answer.
  void SignOutOfServer(const std::string& network);
  bool _dismissesDialog = false;
  /// From the server's sign-out that this object asked for to its answer.
  bool _signingOut = false;
  Subscriptions _dialogSubscriptions;
};

/// The phone's game service.
class SocialPlatformUtilsAndroid final : public SocialPlatformUtils {
 public:
  void Initialize() override;
  void AuthenticateWithPrompt() override;
  void AuthenticateWithFirstTimeUser() override;
  void Authenticate(bool automatically) override;
  bool Authenticated() override;
  void ShowLeaderboardUI(const std::string& leaderboardName) override;
  void ReportScore(int64_t highScore, const std::string& leaderboardName,
                   std::function<void(bool)> callback) override;
  void UnlockAchievement(const std::string& achievementName,
                         std::function<void(bool)> callback) override;
  void ShowAchievementUI() override;
  void SignOut(bool silently) override;
  std::string GetUserName() override;
  std::string GetNetworkName() override { return Core::SocialSignOn::SocialConstants::kGooglePlay; }

  bool IsAuthenticating() const { return _authenticating; }
  /// Game-time seconds, whole, at which the attempt running gives up.
  int64_t TimeOutAt() const { return _timeOutAt; }
  /// Ends an attempt whose time is up; the engine calls it every frame.
  void CheckTimeOut();

 private:
  void FinishAttempt(bool success, bool timedOut);

  /// The service's own set-up, apart from the shared part's.
  bool _initialized = false;
  bool _authenticating = false;
  bool _isFirstTimeUser = false;
  bool _attemptSilentLogin = true;
  bool _timeOutRunning = false;
  int64_t _timeOutAt = 0;
  /// The number of the latest attempt, the only one whose answer counts.
  int _attemptNumber = 0;
};

/// For platforms without a game service.
class SocialPlatformUtilsDefault final : public SocialPlatformUtils {
 public:
  void Initialize() override {}
  void AuthenticateWithPrompt() override {}
  void AuthenticateWithFirstTimeUser() override {}
  void Authenticate(bool) override {}
  bool Authenticated() override { return false; }
  void ShowLeaderboardUI(const std::string&) override {}
  void ReportScore(int64_t, const std::string&, std::function<void(bool)>) override {}
  void UnlockAchievement(const std::string&, std::function<void(bool)>) override {}
  void ShowAchievementUI() override {}
  void SignOut(bool) override {}
  std::string GetUserName() override { return {}; }
  std::string GetNetworkName() override { return {}; }
};

}  // namespace Tarnix::Social

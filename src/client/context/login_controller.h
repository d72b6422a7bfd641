#pragma once

#include "base/static.h"
#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "client/context/game_context_data.h"
#include "client/init/progress_notifier.h"
#include "core/lifecycle/singleton.h"

namespace Tarnix {
class FacebookLoginMessage;
class LoginMessage;
}  // namespace Tarnix

namespace Tarnix::Core {

/// Opens the player's session, and opens it again by itself: after a failure, with a growing
/// delay; when the game context asks; and every few hours.
class LoginController final : public Singleton<LoginController>,
                              public IAPIRequestObserver,
                              public IProgressNotifier {
 public:
  static constexpr char kHasLoadedFromBootstrapPlayerPrefsKey[] = "hasLoadedFromBootstrap";
  static constexpr char kBannedPlayerPrefsKey[] = "BannedPlayerPrefsKey";
  static constexpr char kBannedStringFromServer[] = "banned";
  /// Why a login did not go out.
  static constexpr char kNoRoomToKeepTheAccount[] =
      "There is no room on this device to keep your game. Free some space, then try again.";
  // Seconds.
  static constexpr int kMinTimeBetweenLogins = 1;
  static constexpr int kDefaultTimedOutLoginDelay = 14400;
  static constexpr int kDefaultTimedOutLoginRetryDelay = 60;
  static constexpr int kMaxTimedOutLoginRetryDelay = 3600;
  static constexpr int kMaxNumberOfTimedOutLoginAttempts = 5;

  static void Describe(Fields<LoginController>& fields);

  /// It starts with no handler: raised to nobody, an event does nothing.
  static Multicast<void()>& OnLoginStart();
  /// The game context has taken the answer by then.
  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  static APIRequestEvent& OnLoginSuccess();
  static APIRequestEvent& OnLoginError();

  /// How a failed login that the player is waiting for reaches the screen.
  static Delegate<void(const Ref<ResponseMessage>&)>& ConnectionErrorHook();
  /// Adds the outside accounts to a login; the social sign-on fills it.
  static Delegate<void(LoginMessage&)>& SocialSignOnHook();

  /// Does nothing unless `CanLogin`.
  void Login(bool showConnectionErrorWithAsyncLogin);
  bool CanLogin() const;
  bool IsLoggingIn() const { return _isCurrentlyLoggingIn; }
  bool UseAsyncLogin() const { return !_isUserBanned && supportsAsyncLogin; }
  bool ShouldOfflineLoadFromCache() const { return !_isUserBanned && supportsOfflineLoadFromCache; }
  bool IsOfflineCacheExpired() const;
  /// Seconds between the periodic logins.
  int TimedOutLoginDelay() const;

  /// 1 while logged in and not logging in again, else 0.
  float Progress() const override { return isLoggedIn && !_isCurrentlyLoggingIn ? 1 : 0; }

  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;

  void OnWake() override;
  void OnFrame() override;

  /// The first login may run while the game goes ahead on cached data.
  bool supportsAsyncLogin = false;
  bool dontUseBootstrap = false;
  /// A failed login may fall back on the cache.
  bool supportsOfflineLoadFromCache = false;

  bool isLoggedIn = false;
  /// Asks for another login at once.
  bool forceTimedOutLogin = false;

 private:
  /// The class-wide events and hooks, which their accessors give.
  static inline Static<Multicast<void()>> _onLoginStart;
  static inline Static<APIRequestEvent> _onLoginSuccess;
  static inline Static<APIRequestEvent> _onLoginError;
  static inline Static<Delegate<void(const Ref<ResponseMessage>&)>> _connectionErrorHook;
  static inline Static<Delegate<void(LoginMessage&)>> _socialSignOnHook;
  bool ShouldPerformTimedOutLogin() const;
  void PerformTimedOutLogin();
  void HandleOnGameContextUpdated(const GameContextData& updatedKeys);
  static void HandleOnLoginEnd(const Ref<IAPIRequest>& request,
                               const Ref<ResponseMessage>& response);
  void BanUserIfNeeded(const ResponseMessage& response);
  void UnbanUser();
  void SendSuccessTracking();

  std::string _systemDataVersion;
  std::string _systemDataPatchId;
  bool _isUserBanned = false;
  bool _showConnectionErrorDialogWithAsyncLogin = false;
  int _numberOfTimedOutLoginAttempts = 0;
  // Whole seconds of real time; 0 is never.
  int _lastLoginTime = 0;
  int _lastTimedOutLoginAttemptTime = 0;
  int _timedOutLoginRetryDelay = kDefaultTimedOutLoginRetryDelay;
  bool _isCurrentlyLoggingIn = false;
  Subscription _gameContextUpdated;
  /// A login held back, since the disk can't keep the id that it names.
  Ref<LoginMessage> _unsentForWantOfAKeptId;
};

namespace LoginMessageExtensions {
/// Describes the client, the device and the outside accounts.
LoginMessage& Initialize(LoginMessage& message);
}  // namespace LoginMessageExtensions

namespace FacebookLoginMessageExtensions {
/// The profile travels encrypted.
void Setup(FacebookLoginMessage& message, std::string fbuid, std::string_view fbProfile,
           std::string appRequests, std::string accessToken);
}  // namespace FacebookLoginMessageExtensions

}  // namespace Tarnix::Core

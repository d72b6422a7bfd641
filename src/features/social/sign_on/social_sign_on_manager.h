#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "core/events/qz_event.h"
#include "features/social/sign_on/social_identity_manager.h"
#include "features/social/social_constants.h"

namespace Tarnix {
class IAPIRequest;
class LoginMessage;
class ResponseMessage;
}  // namespace Tarnix

namespace Tarnix::Core::SocialSignOn {

/// One game account as the profile chooser offers it.
class ISocialUserProfile : public virtual Object {
 public:
  virtual bool IsCurrentProfile() const = 0;
  virtual std::string AccountId() const = 0;
  virtual std::string Network() const = 0;
  virtual std::string NetworkDisplayName() const = 0;
  virtual int SecsSinceLastLogin() const = 0;
};

using SelectUserProfileCallback = std::function<void(const Ref<ISocialUserProfile>&)>;

/// Lets the player choose between the current account and another; calls back once with the one
/// chosen.
class IConflictingSocialUserViewController : public virtual Object {
 public:
  virtual void ShowView(const std::vector<Ref<ISocialUserProfile>>& userProfiles,
                        SelectUserProfileCallback callback, bool userWillGetTransferred) = 0;
};

class ISocialUserProfileFactory : public virtual Object {
 public:
  virtual Ref<ISocialUserProfile> GetSocialUserProfileFromMessage(
      const Ref<ProtobufMessage>& message) = 0;
  virtual Ref<ISocialUserProfile> GetCurrentProfile() = 0;
  virtual Ref<ISocialUserProfile> GetCurrentProfileAsGuest() = 0;
  virtual Ref<ISocialUserProfile> GetEmptyUserProfile() = 0;
};

/// No factory until one is set.
class SocialUserProfileFactory final {
 public:
  SocialUserProfileFactory() = delete;
  static Ref<ISocialUserProfileFactory> GetFactory();
  static void SetSocialUserProfileFactory(Ref<ISocialUserProfileFactory> factory);

 private:
  /// The installed factory.
  static inline Static<Ref<ISocialUserProfileFactory>> _factory;
};

/// Links the player's game account to outside networks through the server, and undoes the link.
/// Signing in with an id that another game account owns moves the device to that account and
/// reloads the game on it; signing out of the last network may reload the game afresh. After
/// every login it drops the networks whose link the server no longer knows. One for the whole
/// run: it outlives scenes, reloads and the managed singletons.
///
/// Without a profile chooser a conflict keeps the current account, as if the player chose it.
class SocialSignOnManager final : public Object {
 public:
  enum class ReloadMode { Relogin = 0, WaitForGameData = 1 };

  /// (success, the answer or none, whether the player kept the current account).
  using SocialSignInCallback =
      std::function<void(bool success, const Ref<ResponseMessage>& response, bool userCancelled)>;
  using SocialSignOutCallback =
      std::function<void(bool success, const Ref<ResponseMessage>& response)>;
  /// The sign-out may go ahead.
  using SocialSignOutAttemptCallback = std::function<void()>;

  static constexpr char kLoginSceneName[] = "LoginScene";
  /// This game's login scene, which a full reload starts from.
  static constexpr char kGameLoginSceneName[] = "boot";

  static Ref<SocialSignOnManager> Instance();

  // Both start with no handler: raised with none they do nothing, as an empty one would.
  /// The device is about to move to another game account.
  static QzEvent<>& OnWillSwitchUser();
  /// The game has reloaded on another account and reached its first screen.
  static QzEvent<>& OnDidChangeUserFromSocialSignIn();

  SocialSignOnManager();

  /// Once: listens to every login's outcome.
  void Initialize();
  void SetConflictingSocialUserViewController(Ref<IConflictingSocialUserViewController> chooser);
  bool CanConnect() const { return !_isBusy; }
  /// Puts the stored ids and sign-in parameters into a login.
  void SetSocialSignOnFieldsForLogin(LoginMessage& login);

  /// `signInParameters` may be none; only Facebook's are taken.
  void SignInToNetwork(const std::string& network, const std::string& socialId,
                       SocialSignInCallback callback,
                       const Ref<ProtobufMessage>& signInParameters = nullptr);
  void SocialSignOutAttemptForNetwork(const std::string& network,
                                      SocialSignOutAttemptCallback callback);
  void SignOutOfNetwork(const std::string& network, SocialSignOutCallback callback);

  std::string GetSocialId(const std::string& network) const;
  void EnableSocialSignOn(const std::string& network);
  void DisableSocialSignOn(const std::string& network, const std::string& socialId);
  bool IsSocialSignOnDisabled(const std::string& network, const std::string& socialId) const;
  std::vector<std::string> GetListOfSignedInNetworks() const;
  bool DoSignedInSocialIdsContainNetwork(const std::string& network) const;
  void UpdateAdditionalIds(const Ref<ProtobufMessage>& message, const std::string& network);
  void RemoveAdditionalIds(const std::string& network);

  bool IsBusy() const { return _isBusy; }
  bool IsLoadingDifferentAccount() const { return _isLoadingDifferentAccount; }
  /// What the server said the current account is linked to.
  const SocialIdMap& SocialIdsWithSocialAccount() const { return _socialIdsWithSocialAccount; }
  SocialIdentityManager& Identities() { return *_socialIdentityManager; }

 private:
  class SocialUserProfileRequest;
  class SocialSignInRequest;
  class SocialSignOutAttemptRequest;
  class SocialSignOutRequest;

  void HandleOnLoginSuccess(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void HandleOnLoginError(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void HandleFacebookLogoutOnSocialSdkInitialized();
  void SilentLogout(const SocialIdMap& ids);

  void SendSocialUserProfileRequest();
  void SendSocialSignInRequest();
  void ProcessSocialUserProfileRequestResult(bool success, const Ref<ResponseMessage>& response);
  void ShowSignInSelectProfiles(const Ref<ProtobufMessage>& profile);
  void HandleSignInProfileSelectionResult(const Ref<ISocialUserProfile>& chosen);
  void KeepCurrentAccount();
  void ProcessSocialSigninResult(bool success, const Ref<ResponseMessage>& response);
  void ProcessSocialSignOutAttemptRequestResult(bool success, const Ref<ResponseMessage>& response);
  void ShowSignOutSelectProfiles(const Ref<ProtobufMessage>& profile, bool userWillGetTransferred);
  void HandleSignOutProfileSelectionResult(const Ref<ISocialUserProfile>& chosen);
  void ProcessSocialSignOutResult(bool success, const Ref<ResponseMessage>& response);
  void HandlePostSignOutIfNecessary(bool userReloaded);
  void JumpToTitleScreen(ReloadMode mode);
  void ClearUserSettings();
  void ShowLoadingSceneAndWaitForGameData();
  void HandleWaitSuccess(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void HandleWaitError(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void EndWait();

  Ref<SocialIdentityManager> _socialIdentityManager;
  Ref<IConflictingSocialUserViewController> _conflictingSocialUserViewController;
  bool _isBusy = false;
  bool _isLoadingDifferentAccount = false;
  SocialIdMap _socialIdsWithSocialAccount;
  Ref<SocialNetworkSignInParameters> _additionalSignInParams;
  SocialIdMap _selectedIds;
  OrderedMap<std::string, SocialSignInCallback> _socialNetworkSignInCallbacks;
  OrderedMap<std::string, SocialSignOutCallback> _socialNetworkSignOutCallbacks;
  SocialSignOutAttemptCallback _socialSignOutAttemptCallback;
  bool _initialized = false;

  Subscriptions _loginSubscriptions;
  Subscription _sdkInitialised;
  Subscriptions _waitSubscriptions;
  // The reload listens before the loading scene is there: a quick answer may come first. Only
  // once the scene has loaded does an answer end the wait.
  bool _loadingSceneLoaded = false;
  bool _answerWhileLoading = false;
};

}  // namespace Tarnix::Core::SocialSignOn

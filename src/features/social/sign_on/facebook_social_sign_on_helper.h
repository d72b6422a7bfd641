#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/static.h"
#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "core/events/qz_event.h"
#include "engine/scene/component.h"
#include "features/social/gateway/i_facebook_sign_on.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "platform/social/social_sdk.h"

namespace Tarnix {
class ErrorMessage;
}  // namespace Tarnix

namespace Tarnix::Core::SocialSignOn {

/// What the Facebook log-in gave, and the Facebook side of signing in and out with the server.
class FacebookSocialSignOnHelper final : public Social::IFacebookSignOn {
 public:
  /// Text longer than this is cut into pieces before it is encrypted.
  static constexpr size_t kEncryptChunkCharacters = 500;

  static Ref<FacebookSocialSignOnHelper> Instance();

  /// Signed in with the id of the last Facebook log-in.
  bool IsSignedIn() const override;
  void StoreParameters(const SocialProfile& profile,
                       const std::optional<std::string>& accessToken) override;
  void SignIn(SocialSignOnManager::SocialSignInCallback callback);
  void HandleSignInResult(bool success, const Ref<ResponseMessage>& response);
  void AttemptToSignOut(SocialSignOnManager::SocialSignOutAttemptCallback callback) override;
  /// A silent sign-out succeeds at once and tells nobody.
  void SignOut(SocialSignOnManager::SocialSignOutCallback callback, bool silentSignOut);
  void HandleSignOutResult(bool success, const Ref<ResponseMessage>& response);
  void SignOutOfTheServer(bool silentSignOut) override;
  /// Sends the profile to the server, encrypted for it alone.
  void UpdateProfile(const std::string& userProfileString);

  /// The profile text as the server receives it: Base64 of its encrypted pieces. Nothing without
  /// a usable key.
  static std::optional<std::string> EncryptProfile(const std::string& text);

  const std::string& FacebookId() const { return _facebookId; }
  const std::string& SocialId() const { return _socialId; }

  std::string name;
  std::string firstName;
  std::string appRequests;

 private:
  std::string _facebookId;
  std::string _socialId;
  std::string _profileJson;
  std::optional<std::string> _accessToken;
};

}  // namespace Tarnix::Core::SocialSignOn

namespace Tarnix::Core {

/// Notices that the social service has logged the player out of Facebook, and tells the server.
/// The scene that starts the Facebook side carries one.
class FBLogoutLinker final : public Behaviour, public IAPIRequestObserver {
 public:
  using FBLogoutEventCallback = std::function<void()>;
  using FBLogoutFailedCallback = std::function<void(Ref<ErrorMessage> message)>;
  // The two class-wide events are `FacebookServerLogout`'s, beneath the sign-on, where the Facebook
  // manager hears them without reaching up to this; they start with no handler, as raising an
  // event that has none does nothing.
  static QzEvent<>& OnServerFBLogoutSuccess();
  /// With the answer's error, or none when there was no answer.
  static QzEvent<Ref<ErrorMessage>>& OnServerFBLogoutFailed();

  void OnWake() override;
  void OnDestroy() override;
  /// Signs out through the helper's `SignOutOfTheServer`, whose result handler is the one this
  /// would have (its bookkeeping, then the event): the Facebook manager signs out of the server
  /// through it as well.
  void PerformLogoutRequest();

  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {}
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {}

 private:
  void HandleLogoutFinished(SocialProvider provider);
  Subscription _logoutFinished;
};

}  // namespace Tarnix::Core

namespace Tarnix::Core::SocialSignOn {

/// The one network-specific notice that the sign-on flows show.
class ISocialSignOnMessagePresenter : public virtual Object {
 public:
  virtual void ShowReconnectToGameCenterView() = 0;
};

class NullSocialSignOnMessagePresenter final : public ISocialSignOnMessagePresenter {
 public:
  void ShowReconnectToGameCenterView() override {}
};

/// The null presenter unless another was set.
class SocialSignOnMessagePresenterFactory final {
 public:
  SocialSignOnMessagePresenterFactory() = delete;
  /// The null presenter, made and kept, until one is set.
  static Ref<ISocialSignOnMessagePresenter> GetSocialSignOnMessagePresenter();
  static void SetSocialSignOnMessagePresenter(Ref<ISocialSignOnMessagePresenter> presenter);

 private:
  /// The installed presenter.
  static inline Static<Ref<ISocialSignOnMessagePresenter>> _presenter;
};

}  // namespace Tarnix::Core::SocialSignOn

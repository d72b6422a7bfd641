#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/singleton.h"
#include "engine/forward.h"
#include "engine/scene/routine.h"
#include "features/social/gateway/fb_user_profile.h"
#include "platform/social/social_sdk.h"

namespace Tarnix::Social {

/// The app events that the game can tell Facebook of.
enum class AppEventType {
  AchievedLevel = 0,
  ActivatedApp = 1,
  AddedPaymentInfo = 2,
  AddedToCart = 3,
  AddedToWishlist = 4,
  CompletedRegistration = 5,
  CompletedTutorial = 6,
  InitiatedCheckout = 7,
  Purchased = 8,
  Rated = 9,
  Searched = 10,
  SpentCredits = 11,
  UnlockedAchievement = 12,
  ViewedContent = 13,
};

/// The one way to Facebook. Every operation is a request object that listens for one kind of the
/// social service's results and hands the first that matches to the caller; any number may wait
/// at once. Callbacks are optional.
class FacebookHelper final : public Core::Singleton<FacebookHelper> {
 public:
  static constexpr char kUserFriendPermission[] = "user_friends";
  static constexpr char kPlayerPrefsFbPermissionsKey[] = "CachedFbPermissions";
  static constexpr char kPlayerPrefsFbFieldsRequestedKey[] = "CachedFbFieldsRequested";
  /// The base of the social service's picture addresses, with its closing slash, unless the
  /// deployment sets another (`ProfilePictureLinks::kGraphBaseAddressVariable`).
  static constexpr char kInGameFriendProfileUrlPrefix[] = "https://graph.facebook.com/";
  /// Seconds after a return from the background before an unanswered request counts as lost.
  static constexpr float kAppDiedCheckSeconds = 2;

  using LoginSuccess = std::function<void(const Ref<FBUserProfile>&)>;
  using LoginFailed = std::function<void(const std::string& message, bool userCancelled)>;
  using LogoutSuccess = std::function<void()>;
  using LogoutFailed = std::function<void(const std::string& message)>;
  using ContactsSuccess = std::function<void(const std::vector<Ref<FBUserProfile>>&)>;
  using ContactsFailed = std::function<void(const std::string& message)>;
  using AddAppRequestSuccess =
      std::function<void(const std::string& requestId, const std::vector<std::string>&)>;
  using AddAppRequestFailed = std::function<void(const std::string& message)>;
  using PermissionSuccess = std::function<void(const std::string& permission)>;
  using PermissionFailed =
      std::function<void(const std::string& permission, const std::string& message)>;
  using RemoveAppRequestsFinished = std::function<void(const std::vector<std::string>& successList,
                                                       const Core::SocialRequestFailures&)>;
  using RemoveAppRequestsFromFbuidFinished =
      std::function<void(const std::string& requester, const std::vector<std::string>&,
                         const Core::SocialRequestFailures&)>;
  using RemoveAppRequestsFromFbuidFailed =
      std::function<void(const std::string& requester, const std::string& message)>;
  using GetAppRequestSuccess =
      std::function<void(const std::string& requestId, const Core::SocialJson&)>;
  using GetAppRequestFailed =
      std::function<void(const std::string& requestId, const std::string& message)>;
  using GetAllAppRequestsSuccess = std::function<void(const std::vector<Core::SocialJson>&)>;
  using GetAllAppRequestsFailed = std::function<void(const std::string& message)>;
  // What the events of the requests hear, with the request's own number.
  using AddAppRequestSuccessInternal = std::function<void(
      int internalRequestId, const std::string& requestId, const std::vector<std::string>&)>;
  using AddAppRequestFailedInternal =
      std::function<void(int internalRequestId, const std::string& message)>;
  using RemoveAppRequestsFinishedInternal =
      std::function<void(int internalRequestId, const std::vector<std::string>& successList,
                         const Core::SocialRequestFailures&)>;
  using GetAppLinkSuccess = std::function<void(const Core::SocialLinkData&)>;
  using GetAppLinkFailed = std::function<void(const std::string& message)>;
  using FetchDeferredAppLinkDataSuccess = GetAppLinkSuccess;
  using FetchDeferredAppLinkDataFailed = GetAppLinkFailed;

  /// A Facebook operation: subscribes to its results, then starts the service's call.
  class FacebookRequest : public Object {
   public:
    void Submit();
    /// Stops listening; any request's end clears the waiting flag.
    void ClearEvents();

   protected:
    virtual void RunRequest() = 0;
    virtual void RegisterEvents() {}
    virtual void UnregisterEvents() {}

   private:
    bool _eventsRegistered = false;
  };

  class FacebookLoginRequest final : public FacebookRequest {
   public:
    FacebookLoginRequest(LoginSuccess success, LoginFailed failed)
        : _successAction(std::move(success)), _failedAction(std::move(failed)) {}

   protected:
    void RunRequest() override;
    void RegisterEvents() override;
    void UnregisterEvents() override;

   private:
    LoginSuccess _successAction;
    LoginFailed _failedAction;
    Subscriptions _subscriptions;
  };

  class FacebookLogoutRequest final : public FacebookRequest {
   public:
    explicit FacebookLogoutRequest(LogoutFailed failed) : _failedAction(std::move(failed)) {}

   protected:
    void RunRequest() override;
    void RegisterEvents() override;
    void UnregisterEvents() override;

   private:
    LogoutFailed _failedAction;
    Subscriptions _subscriptions;
  };

  /// Logs in first unless the service already is.
  class FacebookPostLoginActionRequest final : public FacebookRequest {
   public:
    FacebookPostLoginActionRequest(Ref<FacebookRequest> postLoginRequest, LoginFailed loginFailed);

   protected:
    void RunRequest() override;

   private:
    void PostLogin(const Ref<FBUserProfile>& profile);
    Ref<FacebookRequest> _postLoginRequest;
    Ref<FacebookLoginRequest> _loginRequest;
  };

  /// Asks for a read permission first unless the service has it.
  class FacebookPostPermissonCheckActionRequest;
  // The requests of friends, app requests, app links and permissions; each listens for its kind
  // of result, and a keyed one ignores the results of other keys.
  class FacebookGetContactRequest;
  class FacebookGetInvitableContactRequest;
  class FacebookAddAppRequestRequest;
  class FacebookGetAppLinkRequest;
  class FacebookFetchDeferredAppLinkDataRequest;
  class FacebookRequestNewReadPermissionRequest;
  class FacebookRemoveAppRequestsRequest;
  class FacebookRemoveAppRequestsFromFbuidRequest;
  class FacebookGetAppRequestRequest;
  class FacebookGetAllAppRequestsRequest;

  // Result events, one per kind of the service's notification. Each starts with no handler:
  // raised to nobody, an event does nothing, so none needs one that does nothing to be raised.
  static Core::QzEvent<std::string, bool>& OnLoginFailed();
  static Core::QzEvent<Ref<FBUserProfile>>& OnLoginFinished();
  static Core::QzEvent<std::string>& OnLogoutFailed();
  static Core::QzEvent<>& OnLogoutFinished();
  static Core::QzEvent<std::string>& OnGetContactsFailed();
  static Core::QzEvent<std::vector<Ref<FBUserProfile>>>& OnGetContactsFinished();
  static Core::QzEvent<std::string>& OnGetInvitableContactsFailed();
  static Core::QzEvent<std::vector<Ref<FBUserProfile>>>& OnGetInvitableContactsFinished();
  static Core::QzEvent<int, std::string>& OnAddAppRequestFailed();
  static Core::QzEvent<int, std::string, std::vector<std::string>>& OnAddAppRequestFinished();
  static Core::QzEvent<std::string>& OnGetAppLinkFailed();
  static Core::QzEvent<Core::SocialLinkData>& OnGetAppLinkFinished();
  static Core::QzEvent<std::string>& OnFetchDeferredAppLinkDataFailed();
  static Core::QzEvent<Core::SocialLinkData>& OnFetchDeferredAppLinkDataFinished();
  static Core::QzEvent<std::string, std::string>& OnPermissionFailed();
  static Core::QzEvent<std::string>& OnPermissionFinished();
  static Core::QzEvent<int, std::vector<std::string>, Core::SocialRequestFailures>&
  OnRemoveAppRequestsFinished();
  static Core::QzEvent<std::string, std::string>& OnRemoveAppRequestsFromUserIdFailed();
  static Core::QzEvent<std::string, std::vector<std::string>, Core::SocialRequestFailures>&
  OnRemoveAppRequestsFromUserIdFinished();
  static Core::QzEvent<std::string, std::string>& OnGetAppRequestFailed();
  static Core::QzEvent<std::string, Core::SocialJson>& OnGetAppRequestFinished();
  static Core::QzEvent<std::string>& OnGetAllAppRequestsFailed();
  static Core::QzEvent<std::vector<Core::SocialJson>>& OnGetAllAppRequestsFinished();
  /// A request was waiting when the app came back, and nothing answered it soon after. Its
  /// handlers come and go on the main thread, as every other event's here: nothing off it reaches
  /// the gateway, so changing them needs no atomic swap.
  static Core::QzEvent<>& FBAppDiedCallback();

  // The two class-wide flags are `Static` fields, as process-wide state is kept here, read
  // through functions under their names (a field and a function can't share one).
  /// The service has been asked to start.
  static bool initialized();
  /// The service has said that it has started.
  static bool socialSdkInitialized();
  /// The service's "initialised", for whoever waits on it.
  static Core::QzEvent<>& OnSocialSdkInitialized();

  static Core::ISocialSdk& Sdk();

  bool IsFacebookSDKConnected() const;
  bool IsSociallySignedIn() const;
  bool IsConnected() const { return IsFacebookSDKConnected() && IsSociallySignedIn(); }
  /// The stored profile while connected, else the empty one.
  Ref<FBUserProfile> MyFBProfile() const;
  std::optional<std::string> MyAccessToken() const { return std::nullopt; }
  std::optional<std::string> MyUserId() const { return std::nullopt; }
  bool IsSilentLogOut() const { return _silentLogOut; }
  bool ShouldAwardLoginIncentive() const;
  bool IsWaitingForCallback() const { return _waitingForFBCallbackAndroid; }

  /// Nothing when already connected and signed in.
  void Login(LoginFailed failedAction);
  /// Nothing is sent while the service isn't logged in.
  void Logout(LogoutFailed failedAction, bool silentLogOut);
  /// What points the friends' model and the sprites below at this gateway (the permission, the
  /// token, the pictures), which the gateway runs as it starts: the pictures above it serve it,
  /// from a constant at namespace scope in their own file.
  using ClientHooks = Delegate<void()>;
  struct ClientHooksServed {
    explicit ClientHooksServed(ClientHooks install);
  };

  /// The picture address of a Facebook user: empty for no id; the id is escaped. A forced square
  /// asks for its edge: 200 for "large", 100 for "normal", 50 for any other size.
  std::string GraphProfilePictureUrlForFbuid(const std::string& fbuid, const std::string& size,
                                             bool forceSquare) const;

  // Pictures. Each routine may be run by the caller and waited for; the inner loads run on this
  // object, so that stopping the caller leaves a begun download to finish and set the picture,
  // unless the image has been asked for another picture since.
  /// Downloads into the picture cache, under the address given. A Graph address is asked for its
  /// picture's link first; only HTTP and HTTPS links are followed.
  Routine DownloadImage(std::string url);
  Routine DownloadProfileImage(std::string url, Ref<Image> profileImage, std::string defaultImage);
  Routine DownloadProfileImage(std::string url, Ref<SpriteRenderer> profileSprite,
                               std::string defaultImage);
  Routine DownloadProfileImageForFbuid(std::string fbuid, std::string size, Ref<Image> profileImage,
                                       std::string defaultImage, bool forceSquare);
  Routine DownloadProfileSpriteForFbuid(std::string fbuid, std::string size,
                                        Ref<SpriteRenderer> profileSprite, std::string defaultImage,
                                        bool forceSquare);
  Routine LoadDefaultSpriteForFbuid(std::string defaultImage);
  /// A picture still loading for the image no longer lands on it; the latest asked for does. For a
  /// view that shows something else there now, or nothing.
  void ForgetPictureFor(const Object& target) {
    _picturesAwaited.Remove(target.Identity());
    _picturesToShow.Remove(target.Identity());
  }
  /// Emptied at every logout. A picture still on its way then is not kept when it lands.
  void ClearCachedProfileImages() {
    _cachedProfileImages.Clear();
    ++_profileImagesCleared;
  }

  // Friends, app requests and app links. The friends' lists ask for "user_friends" first; the
  // app requests log in first.
  bool HasFriendPermission() const;
  void GetFriendsPlayingGame(ContactsSuccess contactSuccessAction,
                             ContactsFailed contactFailedAction,
                             PermissionFailed permissionFailedAction);
  /// A fresh, non-empty list from the last answer is handed over at once, unless forced.
  void GetInvitableFriends(ContactsSuccess contactsSuccessAction,
                           ContactsFailed contactFailedAction,
                           PermissionFailed permissionFailedAction, bool forceRefresh);
  /// Note the order: the dialog's title before the extra data.
  void AddAppRequest(const std::string& message, const std::vector<std::string>& requestees,
                     const std::string& dialogTitle, const std::string& extraData,
                     AddAppRequestSuccess requestSuccessAction,
                     AddAppRequestFailed requestFailedAction, LoginFailed loginFailedAction);
  void GetAppLink(GetAppLinkSuccess successAction, GetAppLinkFailed failedAction);
  void FetchDeferredAppLinkData(FetchDeferredAppLinkDataSuccess successAction,
                                FetchDeferredAppLinkDataFailed failedAction);
  void RemoveAppRequest(const std::vector<std::string>& requestIds,
                        RemoveAppRequestsFinished requestFinishAction,
                        LoginFailed loginFailedAction);
  void RemoveAppRequestFromFbuid(const std::string& requester,
                                 RemoveAppRequestsFromFbuidFinished requestFinishAction,
                                 RemoveAppRequestsFromFbuidFailed requestFailedAction,
                                 LoginFailed loginFailedAction);
  void GetAppRequest(const std::string& requestId, GetAppRequestSuccess requestSuccessAction,
                     GetAppRequestFailed requestFailedAction, LoginFailed loginFailedAction);
  void GetAllAppRequests(GetAllAppRequestsSuccess requestSuccessAction,
                         GetAllAppRequestsFailed requestFailedAction,
                         LoginFailed loginFailedAction);
  void RequestNewReadPermission(const std::string& permission,
                                PermissionSuccess permissionSuccessAction,
                                PermissionFailed permissionFailedAction,
                                LoginFailed loginFailedAction);

  /// Asks the server first whether signing out of Facebook may go ahead. The callback is the
  /// sign-on manager's `SocialSignOutAttemptCallback`, written as the function it is: the manager
  /// stands on this gateway, which may not name it.
  void AttemptToLogout(std::function<void()> callback);

  /// Facebook's purchase event. Before the service has said that it started, nothing is sent.
  /// Static, like `socialSdkInitialized`: it uses nothing of the helper object, so the store
  /// sends a purchase without reaching for the instance.
  static void LogPurchaseEvent(float amount, const std::string& currency,
                               const Core::SocialEventParameters& parameters);
  /// An app event under its name in `_appEventStringMap`; a type without a name sends nothing,
  /// and nothing is sent before the service has started.
  void LogAppEvent(AppEventType logEventType, std::optional<float> valueToSum,
                   const Core::SocialEventParameters& parameters);
  OrderedMap<AppEventType, std::string>& AppEventStringMap() { return _appEventStringMap; }

  void OnStart() override;
  void OnDestroy() override;
  void OnPause(bool paused) override;

  int fbProfileForceSquareSizeLarge = 200;
  int fbProfileForceSquareSizeNormal = 100;
  int fbProfileForceSquareSizeSmall = 50;

 private:
  friend class FacebookRequest;
  void HandleSocialSdkInitialized(Core::SocialProvider provider);
  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys);
  void RegisterSocialSdkEvents();
  void UnregisterSocialSdkEvents();
  void RegisterQzEvents();
  void UnregisterQzEvents();
  void HandleLoginCanceled(Core::SocialProvider p, std::string);
  void HandleLoginFailed(Core::SocialProvider p, std::string message, std::string);
  void HandleLoginFinished(Core::SocialProvider p, Core::SocialProfile profile);
  void HandleLogoutFailed(Core::SocialProvider p, std::string message);
  void HandleLogoutFinished(Core::SocialProvider p);
  void HandleGetContactsFailed(Core::SocialProvider p, std::string message, bool, std::string);
  void HandleGetContactsFinished(Core::SocialProvider p, Core::SocialContactsPage page,
                                 std::string);
  void HandleGetInvitableContactsFailed(Core::SocialProvider p, std::string message, bool,
                                        std::string);
  void HandleGetInvitableContactsFinished(Core::SocialProvider p, Core::SocialContactsPage page,
                                          std::string);
  void HandleAddAppRequestFailed(Core::SocialProvider p, int id, std::string message);
  void HandleAddAppRequestFinished(Core::SocialProvider p, int id, std::string requestId,
                                   std::vector<std::string> recipients);
  void HandleGetAppLinkFailed(Core::SocialProvider p, std::string message);
  void HandleGetAppLinkFinished(Core::SocialProvider p, Core::SocialLinkData data);
  void HandleFetchDeferredAppLinkDataFailed(Core::SocialProvider p, std::string message);
  void HandleFetchDeferredAppLinkDataFinished(Core::SocialProvider p, Core::SocialLinkData data);
  void HandleRequestNewReadPermissionFailed(Core::SocialProvider p, std::string permission,
                                            std::string message);
  void HandleRequestNewReadPermissionFinished(Core::SocialProvider p, std::string permission);
  void HandleRemoveAppRequestsFinished(Core::SocialProvider p, int id,
                                       std::vector<std::string> removed,
                                       Core::SocialRequestFailures failed);
  void HandleRemoveAppRequestsFromUserIdFailed(Core::SocialProvider p, std::string requester,
                                               std::string message);
  void HandleRemoveAppRequestsFromUserIdFinished(Core::SocialProvider p, std::string requester,
                                                 std::vector<std::string> removed,
                                                 Core::SocialRequestFailures failed);
  void HandleGetAppRequestFailed(Core::SocialProvider p, std::string requestId,
                                 std::string message);
  void HandleGetAppRequestFinished(Core::SocialProvider p, std::string requestId,
                                   Core::SocialJson json);
  void HandleGetAllAppRequestsFailed(Core::SocialProvider p, std::string message);
  void HandleGetAllAppRequestsFinished(Core::SocialProvider p,
                                       std::vector<Core::SocialJson> requests);
  Routine CheckIfWaitingForFBCallbackAfterPause();

  uint64_t AwaitPictureFor(Detail::Cell* target);
  /// Whether the picture is still the one awaited there, and the target still there to take it;
  /// it is no longer awaited, either way.
  bool TakeAwaitedPicture(Detail::Cell* target, uint64_t number, bool stillThere);
  void ShowIfItsLoadWasHidden(Detail::Cell* target, Behaviour* shown);

  /// The last list of friends to invite; none until one came, and none again after a log-out.
  std::optional<std::vector<Ref<FBUserProfile>>> _cachedInvitableFriends;
  int64_t _cachedInvitableFriendsTimestamp = 0;
  OrderedMap<std::string, Ref<Sprite>> _cachedProfileImages;
  OrderedMap<std::string, Ref<Sprite>> _cachedDefaultImages;
  OrderedMap<AppEventType, std::string> _appEventStringMap;
  bool _silentLogOut = false;
  bool _waitingForFBCallbackAndroid = false;
  uint64_t _profileImagesCleared = 0;
  // The latest picture asked for each image or sprite, by number: a slower earlier one that ends
  // after it fills the cache alone, so that a recycled row never shows its last friend's face.
  OrderedMap<Detail::Cell*, uint64_t> _picturesAwaited;
  uint64_t _picturesAsked = 0;
  // The targets whose earlier load, of the sprite loader, a picture asked for here took the place
  // of: that load had hidden them, so the picture that lands shows them.
  OrderedSet<Detail::Cell*> _picturesToShow;
  /// Log-outs heard, finished or failed: an answer to a request sent before the latest one
  /// belongs to the account that went.
  uint64_t _logOuts = 0;
  Subscriptions _sdkSubscriptions;
  Subscription _gameContextSubscription;
  /// Class-wide, never reset in a run: a later helper of the run doesn't start the service again.
  static inline Static<bool> _initialized;
  static inline Static<bool> _socialSdkInitialized;
};

}  // namespace Tarnix::Social

/*
 * Turns the social SDK's notifications into Facebook-only events, and runs log-in, log-out and
 * follow-up operations as request objects that wait on those events. OnStart subscribes the
 * handlers. A request's Submit subscribes to its result events, sets a waiting flag shared by all
 * requests and calls the SDK; the answer reaches a Handle method, which ignores other providers
 * and raises the matching event, and the request then stops listening and calls its caller back.
 * The same flag lets a return from the background report a request that got no answer. Log-outs
 * also empty the cached friends and pictures.
 */
#include "features/social/gateway/facebook_helper.h"

#include "base/static.h"
#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "engine/scene/routine.h"
#include "engine/storage/settings.h"
#include "features/social/gateway/i_facebook_sign_on.h"

namespace Tarnix::Social {
namespace {

using Core::SocialProvider;

constexpr SocialProvider kFacebook = SocialProvider::Facebook;

// Keeps the page's order. An empty page gives an empty list, so the finished event is still
// raised, with no profiles.
std::vector<Ref<FBUserProfile>> Wrap(const Core::SocialContactsPage& page) {
  std::vector<Ref<FBUserProfile>> profiles;
  for (const auto& record : page.profiles) profiles.push_back(New<FBUserProfile>(record));
  return profiles;
}

// Kept inside a function so that a Registration built during another file's static initialisation
// finds the variable ready, whatever order the files start in.
FacebookSignOnLocator::Getter& SignOnGetter() {
  static FacebookSignOnLocator::Getter getter = nullptr;
  return getter;
}

FacebookHelper::ClientHooks& ServedClientHooks() {
  static FacebookHelper::ClientHooks install;
  return install;
}

}  // namespace

// A later install replaces the earlier one: OnStart runs only the last.
FacebookHelper::ClientHooksServed::ClientHooksServed(ClientHooks install) {
  ServedClientHooks() = std::move(install);
}

Ref<IFacebookSignOn> FacebookSignOnLocator::Get() {
  // An absent getter throws. A registered one is run on every call, so the sign-on isn't held here
  // in between.
  if (!SignOnGetter()) throw InvalidOperationError("No Facebook sign-on is registered.");
  return SignOnGetter()();
}

// The last registration wins; a null getter puts Get back to throwing.
FacebookSignOnLocator::Registration::Registration(Getter getter) {
  SignOnGetter() = getter;
}

// Defines one accessor per event, each with a static of its own, so that everyone who calls the
// accessor shares one event. The variadic part holds the argument types and may be left out, as
// for OnLogoutFinished, which gives QzEvent<>.
#define FACEBOOK_EVENT(Name, ...)                      \
  Core::QzEvent<__VA_ARGS__>& FacebookHelper::Name() { \
    static Static<Core::QzEvent<__VA_ARGS__>> event;   \
    return *event;                                     \
  }
FACEBOOK_EVENT(OnLoginFailed, std::string, bool)
FACEBOOK_EVENT(OnLoginFinished, Ref<FBUserProfile>)
FACEBOOK_EVENT(OnLogoutFailed, std::string)
FACEBOOK_EVENT(OnLogoutFinished)
FACEBOOK_EVENT(OnGetContactsFailed, std::string)
FACEBOOK_EVENT(OnGetContactsFinished, std::vector<Ref<FBUserProfile>>)
FACEBOOK_EVENT(OnGetInvitableContactsFailed, std::string)
FACEBOOK_EVENT(OnGetInvitableContactsFinished, std::vector<Ref<FBUserProfile>>)
FACEBOOK_EVENT(OnAddAppRequestFailed, int, std::string)
FACEBOOK_EVENT(OnAddAppRequestFinished, int, std::string, std::vector<std::string>)
FACEBOOK_EVENT(OnGetAppLinkFailed, std::string)
FACEBOOK_EVENT(OnGetAppLinkFinished, Core::SocialLinkData)
FACEBOOK_EVENT(OnFetchDeferredAppLinkDataFailed, std::string)
FACEBOOK_EVENT(OnFetchDeferredAppLinkDataFinished, Core::SocialLinkData)
FACEBOOK_EVENT(OnPermissionFailed, std::string, std::string)
FACEBOOK_EVENT(OnPermissionFinished, std::string)
FACEBOOK_EVENT(OnRemoveAppRequestsFinished, int, std::vector<std::string>,
               Core::SocialRequestFailures)
FACEBOOK_EVENT(OnRemoveAppRequestsFromUserIdFailed, std::string, std::string)
FACEBOOK_EVENT(OnRemoveAppRequestsFromUserIdFinished, std::string, std::vector<std::string>,
               Core::SocialRequestFailures)
FACEBOOK_EVENT(OnGetAppRequestFailed, std::string, std::string)
FACEBOOK_EVENT(OnGetAppRequestFinished, std::string, Core::SocialJson)
FACEBOOK_EVENT(OnGetAllAppRequestsFailed, std::string)
FACEBOOK_EVENT(OnGetAllAppRequestsFinished, std::vector<Core::SocialJson>)
FACEBOOK_EVENT(FBAppDiedCallback)
FACEBOOK_EVENT(OnSocialSdkInitialized)
#undef FACEBOOK_EVENT

bool FacebookHelper::initialized() {
  return *_initialized;
}

bool FacebookHelper::socialSdkInitialized() {
  return *_socialSdkInitialized;
}

Core::ISocialSdk& FacebookHelper::Sdk() {
  return Core::SocialSdkLocator::Get();
}

// --- requests ---

void FacebookHelper::FacebookRequest::Submit() {
  // Listening starts before the call, so an answer raised from inside RunRequest is still heard.
  // The guard keeps a second Submit from subscribing twice.
  if (!_eventsRegistered) {
    RegisterEvents();
    _eventsRegistered = true;
  }
  // Set before the call too: an answer that comes during RunRequest clears the flag, and setting
  // it afterwards would leave it on with nothing pending.
  FacebookHelper::Instance()->_waitingForFBCallbackAndroid = true;
  try {
    RunRequest();
  } catch (...) {
    // A call that could not be made is never answered: nothing may go on listening for it and
    // holding the request.
    ClearEvents();
    // The exception goes on to whoever called Submit; this path doesn't run the request's failed
    // callback.
    throw;
  }
}

void FacebookHelper::FacebookRequest::ClearEvents() {
  // A second call finds nothing registered and only clears the flag again, so a request may be
  // ended more than once.
  if (_eventsRegistered) {
    UnregisterEvents();
    _eventsRegistered = false;
  }
  // The flag lives on the helper, so there is nothing to clear when no helper exists.
  if (FacebookHelper::IsInstantiated())
    FacebookHelper::Instance()->_waitingForFBCallbackAndroid = false;
}

void FacebookHelper::FacebookLoginRequest::RunRequest() {
  Sdk().LogIn(kFacebook, "");
}

void FacebookHelper::FacebookLoginRequest::RegisterEvents() {
  // The request holds itself through its own subscriptions until its result comes.
  const Ref<FacebookLoginRequest> self(this);
  _subscriptions +=
      OnLoginFailed().Subscribe(Bind(this, [self](std::string message, bool userCancelled) {
        // The request ends before its caller is told. A callback that submits a new request sets
        // the waiting flag, and clearing it after the callback would lose that.
        self->ClearEvents();
        if (self->_failedAction) self->_failedAction(message, userCancelled);
      }));
  // Both subscriptions sit in one list, so whichever result comes first removes the other as well.
  _subscriptions += OnLoginFinished().Subscribe(Bind(this, [self](Ref<FBUserProfile> profile) {
    self->ClearEvents();
    if (self->_successAction) self->_successAction(profile);
  }));
}

void FacebookHelper::FacebookLoginRequest::UnregisterEvents() {
  _subscriptions.Clear();
}

void FacebookHelper::FacebookLogoutRequest::RunRequest() {
  Sdk().LogOut(kFacebook);
}

void FacebookHelper::FacebookLogoutRequest::RegisterEvents() {
  const Ref<FacebookLogoutRequest> self(this);
  // The event names no request, so a waiting log-out takes the first failure raised, whoever asked
  // for it.
  _subscriptions += OnLogoutFailed().Subscribe(Bind(this, [self](std::string message) {
    self->ClearEvents();
    if (self->_failedAction) self->_failedAction(message);
  }));
  // Success has no callback of its own: it only ends the request, which also releases the
  // request's hold on itself.
  _subscriptions += OnLogoutFinished().Subscribe(Bind(this, [self] { self->ClearEvents(); }));
}

void FacebookHelper::FacebookLogoutRequest::UnregisterEvents() {
  _subscriptions.Clear();
}

FacebookHelper::FacebookPostLoginActionRequest::FacebookPostLoginActionRequest(
    Ref<FacebookRequest> postLoginRequest, LoginFailed loginFailed)
    : _postLoginRequest(std::move(postLoginRequest)) {
  // The login's callbacks hold this request while this request holds the login. That cycle lasts
  // until _loginRequest is let go, which RunRequest does on both of its paths.
  const Ref<FacebookPostLoginActionRequest> self(this);
  _loginRequest = New<FacebookLoginRequest>(
      [self](const Ref<FBUserProfile>& profile) { self->PostLogin(profile); },
      [self, failed = std::move(loginFailed)](const std::string& message, bool userCancelled) {
        // A refused login ends the chain, and the login no longer holds it.
        self->_loginRequest = nullptr;
        if (failed) failed(message, userCancelled);
      });
}

// This request registers no events of its own: the waiting is done by the login, and then by the
// follow-up, each through its own Submit.
void FacebookHelper::FacebookPostLoginActionRequest::RunRequest() {
  if (Sdk().IsLoggedIn(kFacebook)) {
    // The login isn't needed, and it holds this request: let both go.
    _loginRequest = nullptr;
    // The follow-up brings its own callbacks, so its result goes straight to its caller and not
    // back through here.
    if (_postLoginRequest) _postLoginRequest->Submit();
    return;
  }
  // Once asked for, the login holds itself, and this request through its callbacks, until it is
  // answered; a login that the service refuses to start then leaves neither holding the other.
  if (const auto login = std::exchange(_loginRequest, nullptr)) login->Submit();
}

void FacebookHelper::FacebookPostLoginActionRequest::PostLogin(const Ref<FBUserProfile>&) {
  // Its work is handed on: nothing holds it now, even if the follow-up cannot be sent.
  _loginRequest = nullptr;
  // Only the fact of the log-in matters here, so the profile is left unused. The login has already
  // stopped listening by now, and the follow-up sets the waiting flag afresh.
  if (_postLoginRequest) _postLoginRequest->Submit();
}

// --- state ---

bool FacebookHelper::IsFacebookSDKConnected() const {
  return Sdk().IsLoggedIn(kFacebook);
}

// Asks the registered sign-on, not the SDK. The two answers are independent, and being connected
// takes both. Throws while no sign-on is registered.
bool FacebookHelper::IsSociallySignedIn() const {
  return FacebookSignOnLocator::Get()->IsSignedIn();
}

Ref<FBUserProfile> FacebookHelper::MyFBProfile() const {
  // The SDK is asked first: without a log-in there the sign-on isn't reached, so none needs to be
  // registered. The caller gets a new object from each call, and the empty profile instead of
  // null.
  if (IsFacebookSDKConnected() && IsSociallySignedIn())
    return New<FBUserProfile>(Sdk().StoredProfile(kFacebook));
  return New<FBUserProfile>(Sdk().EmptyProfile(kFacebook));
}

bool FacebookHelper::ShouldAwardLoginIncentive() const {
  // Without a user model there are no marks to check, so the answer is no and Instance() isn't
  // called.
  if (!Core::UserInfo::IsAvailable()) return false;
  const auto user = Core::UserInfo::Instance();
  // Either mark on the user rules the incentive out; the shared setting decides only for a player
  // who has neither.
  if (user->ReceivedFbInitialLoginBonus() || user->LoggedInToFbAtLeastOnce()) return false;
  return Core::SharedConstants::Instance()->FacebookInitialLoginBonusEnabled();
}

// --- log-in and log-out ---

void FacebookHelper::Login(LoginFailed failedAction) {
  // One half alone doesn't stop the log-in: a player whom the SDK knows but the sign-on doesn't
  // still gets a request.
  if (IsFacebookSDKConnected() && IsSociallySignedIn()) return;
  // No success callback is given, so a caller who wants to know of success listens to
  // OnLoginFinished. The request outlives this line through its own subscriptions.
  New<FacebookLoginRequest>(nullptr, std::move(failedAction))->Submit();
}

void FacebookHelper::Logout(LogoutFailed failedAction, bool silentLogOut) {
  // Recorded before the early return below, so IsSilentLogOut() tells of this call even when
  // nothing is sent.
  _silentLogOut = silentLogOut;
  // Another player may sign in next: no picture of this one may stay, logged in or not.
  ClearCachedProfileImages();
  // No request means no callback either: failedAction isn't run when the SDK has no log-in to end.
  if (!IsFacebookSDKConnected()) return;
  New<FacebookLogoutRequest>(std::move(failedAction))->Submit();
}

void FacebookHelper::AttemptToLogout(std::function<void()> callback) {
  FacebookSignOnLocator::Get()->AttemptToSignOut(std::move(callback));
}

// --- start-up and shut-down ---

void FacebookHelper::OnStart() {
  if (!*_initialized) {
    Sdk().Initialise(kFacebook);
    // The service says so only after the call has returned.
    _sdkSubscriptions +=
        Sdk().Initialised.Subscribe(Bind(this, &FacebookHelper::HandleSocialSdkInitialized));
    *_initialized = true;
  }
  // Outside the guard, because these subscriptions belong to this helper and go with it: a later
  // helper has to make its own even though the service is already started.
  RegisterSocialSdkEvents();
  // The hooks are optional. They run once the SDK's handlers are in place and before context
  // updates are heard.
  if (ServedClientHooks()) ServedClientHooks()();
  RegisterQzEvents();
}

void FacebookHelper::OnDestroy() {
  UnregisterSocialSdkEvents();
  UnregisterQzEvents();
  // Comes last, so that no handler is still bound to this helper when the base class ends the
  // singleton.
  Singleton<FacebookHelper>::OnDestroy();
}

void FacebookHelper::HandleSocialSdkInitialized(SocialProvider provider) {
  if (provider != kFacebook) return;
  *_socialSdkInitialized = true;
  // If the SDK already has a log-in as it starts, its profile goes to the sign-on with no request
  // having been made.
  if (Sdk().IsLoggedIn(kFacebook))
    FacebookSignOnLocator::Get()->StoreParameters(Sdk().StoredProfile(kFacebook), std::nullopt);
  // Raised last, so a listener finds socialSdkInitialized() true and any stored profile already
  // handed to the sign-on.
  OnSocialSdkInitialized().Invoke();
}

void FacebookHelper::HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys) {
  // Both settings come from the shared constants, so an update without that key can't change them.
  if (!updatedKeys.Contains(Core::SharedConstants::kGameContextKey)) return;
  const auto constants = Core::SharedConstants::Instance();
  // An empty value keeps what was saved: with "a,b" stored, an update that brings an empty string
  // leaves "a,b". The fields below follow the same rule.
  if (const auto permissions = constants->FbPermissions(); !permissions.empty())
    Settings::SetString(kPlayerPrefsFbPermissionsKey, permissions);
  if (const auto fields = constants->FbFieldsRequested(); !fields.empty())
    Settings::SetString(kPlayerPrefsFbFieldsRequestedKey, fields);
}

void FacebookHelper::RegisterSocialSdkEvents() {
  auto& sdk = Sdk();
  // Generic, since the notifications differ in their argument types. Everything goes into
  // _sdkSubscriptions, so that one Clear drops it all.
  auto on = [this](auto& notification, auto handler) {
    _sdkSubscriptions += notification.Subscribe(Bind(this, handler));
  };
  // Cancelling and failing are separate notifications here but end in one event, OnLoginFailed,
  // whose bool tells them apart.
  on(sdk.LoginCancelled, &FacebookHelper::HandleLoginCanceled);
  on(sdk.LoginFailed, &FacebookHelper::HandleLoginFailed);
  on(sdk.LoginFinished, &FacebookHelper::HandleLoginFinished);
  on(sdk.LogoutFailed, &FacebookHelper::HandleLogoutFailed);
  on(sdk.LogoutFinished, &FacebookHelper::HandleLogoutFinished);
  on(sdk.GetContactsFailed, &FacebookHelper::HandleGetContactsFailed);
  on(sdk.GetContactsFinished, &FacebookHelper::HandleGetContactsFinished);
  on(sdk.GetInvitableContactsFailed, &FacebookHelper::HandleGetInvitableContactsFailed);
  on(sdk.GetInvitableContactsFinished, &FacebookHelper::HandleGetInvitableContactsFinished);
  on(sdk.AddAppRequestFailed, &FacebookHelper::HandleAddAppRequestFailed);
  on(sdk.AddAppRequestFinished, &FacebookHelper::HandleAddAppRequestFinished);
  on(sdk.GetAppLinkFailed, &FacebookHelper::HandleGetAppLinkFailed);
  on(sdk.GetAppLinkFinished, &FacebookHelper::HandleGetAppLinkFinished);
  on(sdk.FetchDeferredAppLinkDataFailed, &FacebookHelper::HandleFetchDeferredAppLinkDataFailed);
  on(sdk.FetchDeferredAppLinkDataFinished, &FacebookHelper::HandleFetchDeferredAppLinkDataFinished);
  on(sdk.ReadPermissionFailed, &FacebookHelper::HandleRequestNewReadPermissionFailed);
  on(sdk.ReadPermissionFinished, &FacebookHelper::HandleRequestNewReadPermissionFinished);
  // Removal by ids has no failed notification bound beside it: what could not be removed comes in
  // the finished one's own failure list.
  on(sdk.RemoveAppRequestsFinished, &FacebookHelper::HandleRemoveAppRequestsFinished);
  on(sdk.RemoveAppRequestsFromUserFailed, &FacebookHelper::HandleRemoveAppRequestsFromUserIdFailed);
  on(sdk.RemoveAppRequestsFromUserFinished,
     &FacebookHelper::HandleRemoveAppRequestsFromUserIdFinished);
  on(sdk.GetAppRequestFailed, &FacebookHelper::HandleGetAppRequestFailed);
  on(sdk.GetAppRequestFinished, &FacebookHelper::HandleGetAppRequestFinished);
  on(sdk.GetAllAppRequestsFailed, &FacebookHelper::HandleGetAllAppRequestsFailed);
  on(sdk.GetAllAppRequestsFinished, &FacebookHelper::HandleGetAllAppRequestsFinished);
}

void FacebookHelper::UnregisterSocialSdkEvents() {
  // This also drops the Initialised subscription from OnStart, which shares the list.
  _sdkSubscriptions.Clear();
}

void FacebookHelper::RegisterQzEvents() {
  _gameContextSubscription = Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &FacebookHelper::HandleOnGameContextUpdated));
}

void FacebookHelper::UnregisterQzEvents() {
  _gameContextSubscription.Reset();
}

// Each acts only on what the service says of Facebook.

void FacebookHelper::HandleLoginCanceled(SocialProvider p, std::string) {
  // The SDK's own string is dropped for a fixed text. The true marks the player's choice, so
  // listeners should test the bool and not the wording.
  if (p == kFacebook) OnLoginFailed().Invoke("User cancelled", true);
}

void FacebookHelper::HandleLoginFailed(SocialProvider p, std::string message, std::string) {
  if (p == kFacebook) OnLoginFailed().Invoke(message, false);
}

// A finished log-in completes the requests that wait for it.
void FacebookHelper::HandleLoginFinished(SocialProvider p, Core::SocialProfile profile) {
  if (p == kFacebook) OnLoginFinished().Invoke(New<FBUserProfile>(std::move(profile)));
}

void FacebookHelper::HandleLogoutFailed(SocialProvider p, std::string message) {
  if (p != kFacebook) return;
  // A failed log-out cleans up just as a finished one does, so the friends and pictures of the
  // account are dropped either way.
  _cachedInvitableFriends.reset();
  // Counted before the event is raised: from 3 this makes 4, and code that the event runs already
  // sees 4.
  ++_logOuts;
  ClearCachedProfileImages();
  OnLogoutFailed().Invoke(message);
}

void FacebookHelper::HandleLogoutFinished(SocialProvider p) {
  if (p != kFacebook) return;
  // List, count and pictures are settled before the event, so a listener that starts another
  // player's log-in begins with empty caches.
  _cachedInvitableFriends.reset();
  ++_logOuts;
  // Logout has cleared the pictures once already. This second pass takes those cached while the
  // SDK was working, and serves log-outs that didn't begin in Logout.
  ClearCachedProfileImages();
  OnLogoutFinished().Invoke();
}

void FacebookHelper::HandleGetContactsFailed(SocialProvider p, std::string message, bool,
                                             std::string) {
  // The unnamed flag and string stop here: listeners get the message alone.
  if (p == kFacebook) OnGetContactsFailed().Invoke(message);
}

void FacebookHelper::HandleGetContactsFinished(SocialProvider p, Core::SocialContactsPage page,
                                               std::string) {
  if (p == kFacebook) OnGetContactsFinished().Invoke(Wrap(page));
}

void FacebookHelper::HandleGetInvitableContactsFailed(SocialProvider p, std::string message, bool,
                                                      std::string) {
  if (p == kFacebook) OnGetInvitableContactsFailed().Invoke(message);
}

void FacebookHelper::HandleGetInvitableContactsFinished(SocialProvider p,
                                                        Core::SocialContactsPage page,
                                                        std::string) {
  // Only raises the list. _cachedInvitableFriends isn't filled here, so keeping it is up to
  // whoever receives the event.
  if (p == kFacebook) OnGetInvitableContactsFinished().Invoke(Wrap(page));
}

void FacebookHelper::HandleAddAppRequestFailed(SocialProvider p, int id, std::string message) {
  // The number goes along so that a request can tell its own answer: one that waits for 5 ignores
  // a result for 6.
  if (p == kFacebook) OnAddAppRequestFailed().Invoke(id, message);
}

void FacebookHelper::HandleAddAppRequestFinished(SocialProvider p, int id, std::string requestId,
                                                 std::vector<std::string> recipients) {
  // Two ids travel here: the int is the request's own number within the game, and the string
  // identifies the app request itself.
  if (p == kFacebook) OnAddAppRequestFinished().Invoke(id, requestId, recipients);
}

void FacebookHelper::HandleGetAppLinkFailed(SocialProvider p, std::string message) {
  if (p == kFacebook) OnGetAppLinkFailed().Invoke(message);
}

void FacebookHelper::HandleGetAppLinkFinished(SocialProvider p, Core::SocialLinkData data) {
  if (p == kFacebook) OnGetAppLinkFinished().Invoke(data);
}

void FacebookHelper::HandleFetchDeferredAppLinkDataFailed(SocialProvider p, std::string message) {
  // Kept apart from the plain app-link events, though the argument types are the same, so that
  // neither kind of request is ended by the other's answer.
  if (p == kFacebook) OnFetchDeferredAppLinkDataFailed().Invoke(message);
}

void FacebookHelper::HandleFetchDeferredAppLinkDataFinished(SocialProvider p,
                                                            Core::SocialLinkData data) {
  if (p == kFacebook) OnFetchDeferredAppLinkDataFinished().Invoke(data);
}

void FacebookHelper::HandleRequestNewReadPermissionFailed(SocialProvider p, std::string permission,
                                                          std::string message) {
  // The permission is the key and comes first. Both arguments are strings, so swapping them would
  // still compile and no waiting request would recognise its answer.
  if (p == kFacebook) OnPermissionFailed().Invoke(permission, message);
}

void FacebookHelper::HandleRequestNewReadPermissionFinished(SocialProvider p,
                                                            std::string permission) {
  if (p == kFacebook) OnPermissionFinished().Invoke(permission);
}

void FacebookHelper::HandleRemoveAppRequestsFinished(SocialProvider p, int id,
                                                     std::vector<std::string> removed,
                                                     Core::SocialRequestFailures failed) {
  // Finished can mean partly done: of three ids asked for, two may be in the removed list and one
  // among the failures.
  if (p == kFacebook) OnRemoveAppRequestsFinished().Invoke(id, removed, failed);
}

void FacebookHelper::HandleRemoveAppRequestsFromUserIdFailed(SocialProvider p,
                                                             std::string requester,
                                                             std::string message) {
  // Keyed by the requester, again ahead of the message and of the same type, so the order has to
  // be kept.
  if (p == kFacebook) OnRemoveAppRequestsFromUserIdFailed().Invoke(requester, message);
}

void FacebookHelper::HandleRemoveAppRequestsFromUserIdFinished(SocialProvider p,
                                                               std::string requester,
                                                               std::vector<std::string> removed,
                                                               Core::SocialRequestFailures failed) {
  if (p == kFacebook) OnRemoveAppRequestsFromUserIdFinished().Invoke(requester, removed, failed);
}

void FacebookHelper::HandleGetAppRequestFailed(SocialProvider p, std::string requestId,
                                               std::string message) {
  if (p == kFacebook) OnGetAppRequestFailed().Invoke(requestId, message);
}

void FacebookHelper::HandleGetAppRequestFinished(SocialProvider p, std::string requestId,
                                                 Core::SocialJson json) {
  // The JSON is handed on as it came; reading it is the listener's work.
  if (p == kFacebook) OnGetAppRequestFinished().Invoke(requestId, json);
}

void FacebookHelper::HandleGetAllAppRequestsFailed(SocialProvider p, std::string message) {
  if (p == kFacebook) OnGetAllAppRequestsFailed().Invoke(message);
}

void FacebookHelper::HandleGetAllAppRequestsFinished(SocialProvider p,
                                                     std::vector<Core::SocialJson> requests) {
  // There is no key here, unlike the single-request result: a waiting request for the whole list
  // takes the first answer raised.
  if (p == kFacebook) OnGetAllAppRequestsFinished().Invoke(requests);
}

// --- back from the background ---

void FacebookHelper::OnPause(bool paused) {
  // Going to the background starts nothing; the check begins on the return, and only with a
  // request pending. Two quick returns start two routines, but the first to report clears the flag
  // and the second ends at its own test.
  if (paused || !_waitingForFBCallbackAndroid) return;
  StartRoutine(CheckIfWaitingForFBCallbackAfterPause());
}

Routine FacebookHelper::CheckIfWaitingForFBCallbackAfterPause() {
  // Gives an answer held up by the background time to arrive. One that comes after a second clears
  // the flag through ClearEvents, and the test below then ends the routine silently.
  co_await WaitSeconds(kAppDiedCheckSeconds);
  if (!_waitingForFBCallbackAndroid) co_return;
  // Told once, even if a listener throws: the next trip to the background tells no one again.
  _waitingForFBCallbackAndroid = false;
  // Only listeners are told. The pending request isn't ended from here, so it stays subscribed and
  // a late answer can still complete it.
  FBAppDiedCallback().Invoke();
}

}  // namespace Tarnix::Social

/*
 * Runs the sign-in and sign-out of outside accounts against the game server, one flow at a time. A
 * flow takes the guard _isBusy, keeps its ids in _selectedIds and the caller's callback by
 * network, and sends a request. The request object hands the outcome to the Process method for it,
 * which answers the callbacks and frees the guard. If another game account turns up, the player
 * may be asked to choose; taking it wipes local state and waits in the loading scene for an API
 * answer. A login's answer is also checked against the ids stored on the device.
 */
#include "features/social/sign_on/social_sign_on_manager.h"

#include "assets/manager/asset_manager.h"
#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "client/api/request_builder.h"
#include "client/api/tarn_api.h"
#include "client/context/game_context_controller.h"
#include "client/context/login_controller.h"
#include "client/context/shared_constants.h"
#include "client/i_change_event_controller.h"
#include "client/models/seen_flags.h"
#include "client/scenes/scene_loader.h"
#include "core/lifecycle/managed_singleton.h"
#include "core/scene/scene_manager_utils.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "features/quests/quest_manager.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/sign_on/facebook_social_sign_on_helper.h"
#include "features/social/sign_on/social_platform_utils.h"
#include "features/social/sign_on/social_sign_on_tracking.h"
#include "game_data/connection/connection_error_handler.h"
#include "platform/diagnostics/breadcrumb.h"
#include "platform/diagnostics/crash_reporter.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Core::SocialSignOn {
namespace {

/// Whether the asset manager skips the game context's updates while the new user's data comes. It
/// may have gone by the answer, as in the teardown that a lost connection brings: then there is
/// nothing to hold, and the wait still ends.
void HoldAssetsOffGameContext(bool hold) {
  if (const Ref<AssetManager> assets = AssetManager::Instance())
    assets->SetDisableOnGameContextUpdated(hold);
}

constexpr char kFriendListPageNumberKey[] = "FRIEND_LIST_PAGE_NUMBER";
constexpr char kFriendListPageNumberExpirationKey[] = "FRIEND_LIST_PAGE_NUMBER_EXPIRATION";

CrashReporterController& Crashes() {
  return *CrashReporterController::Instance();
}

const char* TrueOrFalse(bool value) {
  return value ? "True" : "False";
}

std::string ApiVersion() {
  return SharedConstants::Instance()->SocialSignOnApiVersion();
}

bool IsOnePointFive() {
  return ApiVersion() == SocialConstants::kSocialSignOnApiVersionOnePointFive;
}

/// The sign-in's own spinner: its end takes down no other flow's, beside which it wasn't shown.
Static<UI::ProcessingSpinner> spinner;

void PresentProcessingDialog() {
  spinner->Show();
}

void DismissProcessingDialog() {
  spinner->Hide();
}

bool ShowsConnectionErrors() {
  const auto login = LoginController::Instance();
  return login->supportsAsyncLogin || login->supportsOfflineLoadFromCache;
}

// The manager lives for the whole run: a caller's callback that throws is logged, and the step
// that called it still ends, where it would have left the guard set, and every later sign-in
// refused, for good.
template <class Callback, class... Args>
bool CallGuarded(const Callback& callback, Args&&... args) {
  // No callback counts as one that ran without trouble, so a false result means that a callback
  // threw.
  if (!callback) return true;
  return Log::Guard("a social sign-on caller's callback",
                    [&] { callback(std::forward<Args>(args)...); });
}

// What a handler throws is logged instead of let out: JumpToTitleScreen raises its event before it
// clears anything, and would otherwise leave the old user's data in place.
void RaiseGuarded(QzEvent<>& event, std::string_view name) {
  event.InvokeEach([name](const std::exception& error) { Log::Exception(error, name); });
}

}  // namespace

Ref<ISocialUserProfileFactory> SocialUserProfileFactory::GetFactory() {
  return *_factory;
}

void SocialUserProfileFactory::SetSocialUserProfileFactory(Ref<ISocialUserProfileFactory> factory) {
  *_factory = std::move(factory);
}

// Each request hands its outcome to the manager's step for it.
class SocialSignOnManager::SocialUserProfileRequest final : public IAPIRequestObserver {
 public:
  void SendRequest(const SocialIdMap& ids) {
    RequestBuilder(SocialUserProfileRequestMessageExtensions::Initialize(
                       New<SocialUserProfileRequestMessage>(), ids))
        .WithObserver(this)
        .Perform();
  }
  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) override {
    Instance()->ProcessSocialUserProfileRequestResult(true, response);
  }
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) override {
    Instance()->ProcessSocialUserProfileRequestResult(false, response);
  }
};

class SocialSignOnManager::SocialSignInRequest final : public IAPIRequestObserver {
 public:
  void SendRequest(const SocialIdMap& ids, const Ref<SocialNetworkSignInParameters>& parameters) {
    RequestBuilder(
        SocialSignInMessageExtensions::Initialize(New<SocialSignInMessage>(), ids, parameters))
        .WithObserver(this)
        .Perform();
  }
  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) override {
    Instance()->ProcessSocialSigninResult(true, response);
  }
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) override {
    Instance()->ProcessSocialSigninResult(false, response);
  }
};

class SocialSignOnManager::SocialSignOutAttemptRequest final : public IAPIRequestObserver {
 public:
  void SendRequest(const SocialIdMap& ids) {
    RequestBuilder(SocialSignOutAttemptRequestMessageExtensions::Initialize(
                       New<SocialSignOutAttemptRequestMessage>(), ids))
        .WithObserver(this)
        .Perform();
  }
  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) override {
    Instance()->ProcessSocialSignOutAttemptRequestResult(true, response);
  }
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) override {
    Instance()->ProcessSocialSignOutAttemptRequestResult(false, response);
  }
};

class SocialSignOnManager::SocialSignOutRequest final : public IAPIRequestObserver {
 public:
  void SendRequest(const SocialIdMap& ids) {
    RequestBuilder(SocialSignOutMessageExtensions::Initialize(New<SocialSignOutMessage>(), ids))
        .WithObserver(this)
        .Perform();
  }
  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) override {
    Instance()->ProcessSocialSignOutResult(true, response);
  }
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) override {
    Instance()->ProcessSocialSignOutResult(false, response);
  }
};

Ref<SocialSignOnManager> SocialSignOnManager::Instance() {
  static Static<Ref<SocialSignOnManager>> instance;
  if (!*instance) *instance = New<SocialSignOnManager>();
  return *instance;
}

QzEvent<>& SocialSignOnManager::OnWillSwitchUser() {
  static Static<QzEvent<>> event;
  return *event;
}

QzEvent<>& SocialSignOnManager::OnDidChangeUserFromSocialSignIn() {
  static Static<QzEvent<>> event;
  return *event;
}

// These parameters are the running sign-in's own, apart from the saved ones that the identity
// manager keeps for logins; every change made to them here passes false for writing to the file.
SocialSignOnManager::SocialSignOnManager()
    : _socialIdentityManager(New<SocialIdentityManager>()),
      _additionalSignInParams(New<SocialNetworkSignInParameters>(nullptr)),
      _socialSignOutAttemptCallback([] {}) {}

// Until this has run, this manager puts no ids on a login and doesn't hear its answer. The
// handlers are bound weakly, so they don't keep the manager alive.
void SocialSignOnManager::Initialize() {
  if (_initialized) return;
  _initialized = true;
  _loginSubscriptions += LoginController::OnLoginSuccess().Subscribe(
      BindWeak(this, &SocialSignOnManager::HandleOnLoginSuccess));
  _loginSubscriptions += LoginController::OnLoginError().Subscribe(
      BindWeak(this, &SocialSignOnManager::HandleOnLoginError));
  LoginController::SocialSignOnHook() =
      BindWeak(this, &SocialSignOnManager::SetSocialSignOnFieldsForLogin);
}

void SocialSignOnManager::SetConflictingSocialUserViewController(
    Ref<IConflictingSocialUserViewController> chooser) {
  _conflictingSocialUserViewController = std::move(chooser);
}

// The login tells the server which ids the device believes in; HandleOnLoginSuccess then compares
// the answer with the ids stored here.
void SocialSignOnManager::SetSocialSignOnFieldsForLogin(LoginMessage& login) {
  login.socialIds = ToDictionaryMessage(_socialIdentityManager->GetSignedInSocialIds());
  _socialIdentityManager->GetAdditionalIds()->SetSignInParametersOnLoginMessage(login);
}

// --- reconciliation ---

void SocialSignOnManager::HandleOnLoginSuccess(const Ref<IAPIRequest>&,
                                               const Ref<ResponseMessage>& response) {
  QzLogSocialSignOnTracker::TrackLoginFlow("HandleOnLoginSuccess", "success");
  // A Facebook log-out still waiting for the social service was decided on an earlier answer; this
  // one, or the account it brings, has the last word.
  _sdkInitialised.Reset();
  // This is the login after a switch of user with a relogin: the flag is spent and the comparison
  // skipped once, so the record of linked ids stays as it was.
  if (_isLoadingDifferentAccount) {
    _isLoadingDifferentAccount = false;
    Crashes().LeaveBreadcrumb("HandleOnLoginSuccess: loading Different Account");
    return;
  }
  _socialIdsWithSocialAccount =
      SocialSignOnResponseMessageExtensions::GetSocialIdsWithSocialAccountFromLoginResponseMessage(
          response);
  // An id that the server doesn't link, or links under another value, is dropped from the device.
  // With facebook "F1" and googleplay "G1" stored and only googleplay "G1" in the answer, facebook
  // is logged out and googleplay left alone. The loop runs over a returned copy, so SilentLogout
  // may remove stored ids meanwhile.
  for (const auto& [network, id] : _socialIdentityManager->GetSignedInSocialIds()) {
    if (const auto* linked = _socialIdsWithSocialAccount.Find(network); linked && *linked == id)
      continue;
    // FacebookManager isn't asked to log out before its SDK is up; the id stays stored until then,
    // and the next login's answer cancels the wait.
    if (network == SocialConstants::kFacebook && !Social::FacebookHelper::socialSdkInitialized()) {
      _sdkInitialised = Social::FacebookHelper::OnSocialSdkInitialized().Subscribe(
          BindWeak(this, &SocialSignOnManager::HandleFacebookLogoutOnSocialSdkInitialized));
    } else if (network == SocialConstants::kFacebook || network == SocialConstants::kGameCenter ||
               network == SocialConstants::kGooglePlay) {
      SocialIdMap one;
      one[network] = id;
      SilentLogout(one);
    }
  }
}

void SocialSignOnManager::HandleOnLoginError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  QzLogSocialSignOnTracker::TrackLoginFlow("HandleOnLoginError", "failed");
}

void SocialSignOnManager::HandleFacebookLogoutOnSocialSdkInitialized() {
  _socialIdentityManager->RemoveSocialId(SocialConstants::kFacebook);
  Social::FacebookManager::Instance()->Logout(true);
  _sdkInitialised.Reset();
}

void SocialSignOnManager::SilentLogout(const SocialIdMap& ids) {
  for (const auto& [network, id] : ids) {
    LeaveBreadcrumb("SilentLogout: {0}", network);
    // The id goes before the service is signed out, because SocialPlatformUtils::SignOut compares
    // the stored id with the service's at once. Still finding "A" stored and nobody signed in, it
    // would take this for the player's own logout and start a sign-out on the server.
    _socialIdentityManager->RemoveSocialId(network);
    if (network == SocialConstants::kFacebook)
      Social::FacebookManager::Instance()->Logout(true);
    else if (network == SocialConstants::kGameCenter || network == SocialConstants::kGooglePlay)
      Social::SocialPlatformUtils::Instance()->SignOut(true);
  }
}

// --- sign-in ---

void SocialSignOnManager::SignInToNetwork(const std::string& network, const std::string& socialId,
                                          SocialSignInCallback callback,
                                          const Ref<ProtobufMessage>& signInParameters) {
  QzLogSocialSignOnTracker::TrackLoginFlow("SignInToNetwork", _isBusy ? "failed" : "success",
                                           network, true);
  const std::string flow = Format("SignInToNetwork: {0}", network);
  Crashes().LeaveBreadcrumb(flow);
  Crashes().BeginUserflow(flow, 0);
  // Refused before any of the flow's state is touched, so the running flow keeps its ids and
  // callback; this caller hears a failure at once, without a response.
  if (_isBusy) {
    Crashes().LeaveBreadcrumb("SocialSignOn was busy");
    Crashes().FailUserflow(flow);
    if (callback) callback(false, nullptr, false);
    return;
  }
  // Taken only once the sign-in may go ahead: a refused one would otherwise hand its own parameters
  // to the sign-in that is running.
  _additionalSignInParams->SetSignInParameters(network, signInParameters, false);
  SocialIdMap wanted;
  wanted[network] = socialId;
  // The id is stored already, so the caller hears success with a null response, nothing is sent
  // and the guard isn't taken. A callback must therefore cope with a null response in both
  // outcomes.
  if (_socialIdentityManager->DoSignedInSocialIdsContainSocialId(wanted)) {
    LeaveBreadcrumb("Already signed in to: {0}", network);
    Crashes().CancelUserflow(flow);
    if (callback) callback(true, nullptr, false);
    return;
  }
  // From here the flow is under way. The Process methods find the callback and the ids only
  // through these members, and whichever of them ends the flow has to clear the ids and the guard
  // together.
  _isBusy = true;
  _socialNetworkSignInCallbacks[network] = std::move(callback);
  _selectedIds[network] = socialId;
  ChangeEventControllerLocator::Get()->FlushChangeEvents(true, true);
  PresentProcessingDialog();
  const auto* linked = _socialIdsWithSocialAccount.Find(network);
  // An id that the server last reported as linked needs no profile request. With googleplay "G1"
  // reported, signing in as "G1" goes straight to the sign-in request, while "G2" asks for the
  // profile first.
  if (_socialIdsWithSocialAccount.size() == 0 || !linked || *linked != socialId) {
    Crashes().LeaveBreadcrumb("Get social profiles");
    SendSocialUserProfileRequest();
  } else {
    Crashes().LeaveBreadcrumb("Make SocialSignin call directly");
    SendSocialSignInRequest();
  }
}

void SocialSignOnManager::SendSocialUserProfileRequest() {
  New<SocialUserProfileRequest>()->SendRequest(_selectedIds);
}

void SocialSignOnManager::SendSocialSignInRequest() {
  New<SocialSignInRequest>()->SendRequest(_selectedIds, _additionalSignInParams);
}

void SocialSignOnManager::ProcessSocialUserProfileRequestResult(
    bool success, const Ref<ResponseMessage>& response) {
  QzLogSocialSignOnTracker::TrackLoginFlow("ProcessGetSocialUserProfileResult",
                                           success ? "success" : "failed");
  LeaveBreadcrumb("ProcessSocialUserProfileRequestResult: {0}", TrueOrFalse(success));
  const auto answer =
      SocialSignOnResponseMessageExtensions::GetSocialUserProfileResponseMessage(response);
  const auto profile =
      SocialUserProfileResponseMessageExtensions::GetSocialUserProfileProtobufMessage(answer);
  if (success && answer) {
    // Without a profile in the answer there is nothing to choose between, and the sign-in follows
    // with the present account left in place. A profile with autoSelect means taking the other
    // account unasked; a profile without it goes to the player.
    if (!profile || answer->autoSelect) {
      Crashes().LeaveBreadcrumb(answer->autoSelect ? "autoSelect profile"
                                                   : "SocialSignin without autoselect");
      // The jump comes first because it starts listening for API answers, and the sign-in request
      // sent after it is to supply the one that ends the wait.
      if (profile) JumpToTitleScreen(ReloadMode::WaitForGameData);
      SendSocialSignInRequest();
      // The loading scene has been asked for by now, and ProcessSocialSigninResult leaves the
      // spinner alone during a switch. Without a profile the spinner stays up until that method
      // hides it.
      if (profile) DismissProcessingDialog();
    } else {
      Crashes().LeaveBreadcrumb("ShowSignInSelectProfiles");
      ShowSignInSelectProfiles(profile);
      DismissProcessingDialog();
    }
    return;
  }
  // An answer without the profile's is no sign-in either, whatever the call's outcome.
  for (const auto& [network, id] : _selectedIds) {
    if (auto* callback = _socialNetworkSignInCallbacks.Find(network)) {
      // Taken out of the map before the call, so it is answered once even if it reaches back into
      // the manager. The guard is still up, and a sign-in tried from inside is refused as busy.
      const auto call = std::move(*callback);
      _socialNetworkSignInCallbacks.Remove(network);
      CallGuarded(call, false, response, false);
    }
  }
  _selectedIds.Clear();
  _isBusy = false;
  if (ShowsConnectionErrors()) ConnectionErrorHandler::ShowConnectionError(response, false);
  DismissProcessingDialog();
}

void SocialSignOnManager::ShowSignInSelectProfiles(const Ref<ProtobufMessage>& profile) {
  const auto factory = SocialUserProfileFactory::GetFactory();
  if (!_conflictingSocialUserViewController || !factory) {
    // Nobody can ask the player, so the device stays where it is.
    KeepCurrentAccount();
    return;
  }
  const auto other = factory->GetSocialUserProfileFromMessage(profile);
  const auto current = factory->GetCurrentProfile();
  _conflictingSocialUserViewController->ShowView(
      {current, other},
      [self = Ref<SocialSignOnManager>(this)](const Ref<ISocialUserProfile>& chosen) {
        self->HandleSignInProfileSelectionResult(chosen);
      },
      false);
}

void SocialSignOnManager::HandleSignInProfileSelectionResult(
    const Ref<ISocialUserProfile>& chosen) {
  const bool keptCurrent = !chosen || chosen->IsCurrentProfile();
  QzLogSocialSignOnTracker::TrackLoginFlow("HandleSignInProfileSelectionResult", std::nullopt,
                                           TrueOrFalse(keptCurrent));
  if (!keptCurrent) {
    Crashes().LeaveBreadcrumb("SocialSignon conflict: selecting other user");
    // The ids of the account being left go first, so that what ProcessSocialSigninResult stores
    // afterwards stands alone. _selectedIds isn't touched by this and still holds the new id for
    // the request.
    SilentLogout(_socialIdentityManager->GetSignedInSocialIds());
    // The store is reset first, as when the profile is taken at once: the sign-in's answer is the
    // other account's, and only a request made after the reset may fill the store with it.
    JumpToTitleScreen(ReloadMode::WaitForGameData);
    SendSocialSignInRequest();
    return;
  }
  Crashes().LeaveBreadcrumb("SocialSignon conflict: keeping the same user");
  KeepCurrentAccount();
}

// Ends the sign-in as cancelled by the player: callbacks get false with the last argument true.
// The selected networks are signed out on the device too, since their service is signed in under
// an id that the game won't use.
void SocialSignOnManager::KeepCurrentAccount() {
  const SocialIdMap selected = _selectedIds;
  for (const auto& [network, id] : selected) {
    if (auto* callback = _socialNetworkSignInCallbacks.Find(network)) {
      const auto call = std::move(*callback);
      _socialNetworkSignInCallbacks.Remove(network);
      CallGuarded(call, false, nullptr, true);
    }
  }
  // The guard is released only after this, because signing the game service out makes
  // SocialPlatformUtils look at its state, and a sign-in that it tried then has to be refused.
  SilentLogout(selected);
  _selectedIds.Clear();
  _isBusy = false;
}

void SocialSignOnManager::ProcessSocialSigninResult(bool success,
                                                    const Ref<ResponseMessage>& response) {
  QzLogSocialSignOnTracker::TrackLoginFlow("ProcessSocialSigninResult",
                                           success ? "success" : "failed");
  LeaveBreadcrumb("ProcessSocialSigninResult: {0}", TrueOrFalse(success));
  const SocialIdMap selected = _selectedIds;
  for (const auto& [network, id] : selected) {
    // Stored before the callback runs, so that a handler it reaches already sees the network as
    // signed in; SocialPlatformUtils raises its success event from there.
    if (success) _socialIdentityManager->UpdateSocialId(id, network);
    if (auto* callback = _socialNetworkSignInCallbacks.Find(network)) {
      const auto call = std::move(*callback);
      _socialNetworkSignInCallbacks.Remove(network);
      CallGuarded(call, success, response, false);
    }
    const std::string flow = Format("SignInToNetwork: {0}", network);
    if (success)
      Crashes().EndUserflow(flow);
    else
      Crashes().FailUserflow(flow);
  }
  // Replaces the record of linked ids, which lets a later sign-in with one of them skip the
  // profile request. A failure leaves the earlier record standing.
  if (success)
    _socialIdsWithSocialAccount = SocialSignOnResponseMessageExtensions::
        GetSocialIdsWithSocialAccountFromSocialSignInResponse(response);
  _selectedIds.Clear();
  // Facebook is the one network with parameters; left here, they would ride along in the next
  // sign-in of another network.
  _additionalSignInParams->RemoveSignInParameters(SocialConstants::kFacebook, false);
  _isBusy = false;
  // After a switch the flag is spent here, as no login is made, and the spinner was already dealt
  // with in the profile step. Left set, it would make the next login's answer skip its comparison.
  if (_isLoadingDifferentAccount)
    _isLoadingDifferentAccount = false;
  else
    DismissProcessingDialog();
}

// --- sign-out ---

void SocialSignOnManager::SocialSignOutAttemptForNetwork(const std::string& network,
                                                         SocialSignOutAttemptCallback callback) {
  // The first half of the two-step sign-out. The callback runs only if the player picks the other
  // profile; a refusal, a failed request or a decision to stay drops it uncalled.
  const std::string id = _socialIdentityManager->GetSocialId(network);
  if (_isBusy || id.empty()) {
    // A refusal must leave the running flow alone, the callback of an attempt that waits for the
    // player's choice too: only this attempt ends.
    LeaveBreadcrumb("ProcessSocialSignOutAttemptRequestResult: {0}", TrueOrFalse(false));
    if (!_isBusy) {
      _socialSignOutAttemptCallback = nullptr;
      DismissProcessingDialog();
    }
    return;
  }
  _socialSignOutAttemptCallback = std::move(callback);
  _isBusy = true;
  ChangeEventControllerLocator::Get()->FlushChangeEvents(true, true);
  PresentProcessingDialog();
  // The ids go into the request alone. _selectedIds stays empty, and by that SignOutOfNetwork
  // tells an attempt, which its own sign-out may follow, from a sign-in or sign-out that is still
  // running.
  SocialIdMap ids;
  ids[network] = id;
  New<SocialSignOutAttemptRequest>()->SendRequest(ids);
}

void SocialSignOnManager::ProcessSocialSignOutAttemptRequestResult(
    bool success, const Ref<ResponseMessage>& response) {
  LeaveBreadcrumb("ProcessSocialSignOutAttemptRequestResult: {0}", TrueOrFalse(success));
  DismissProcessingDialog();
  // A successful call with another type of message is treated like a failure: the attempt ends
  // without a word to the caller. With the right answer the guard stays up until the player has
  // chosen.
  const auto answer =
      success
          ? SocialSignOnResponseMessageExtensions::GetSocialSignOutAttemptResponseMessage(response)
          : nullptr;
  if (answer) {
    ShowSignOutSelectProfiles(
        SocialSignOutAttemptResponseMessageExtensions::GetSocialUserProfileProtobufMessage(answer),
        answer->userWillGetTransferred);
    LeaveBreadcrumb("userWillGetTransferred: {0}", TrueOrFalse(answer->userWillGetTransferred));
    return;
  }
  _socialSignOutAttemptCallback = nullptr;
  _isBusy = false;
}

void SocialSignOnManager::ShowSignOutSelectProfiles(const Ref<ProtobufMessage>& profile,
                                                    bool userWillGetTransferred) {
  const auto factory = SocialUserProfileFactory::GetFactory();
  if (!_conflictingSocialUserViewController || !factory) {
    // Nobody can ask the player, so the player stays on the network.
    _socialSignOutAttemptCallback = nullptr;
    _isBusy = false;
    return;
  }
  // What stands beside the current profile depends on where the sign-out leads: the profile that
  // the server sent, else the current one as a guest if the user will be transferred, else an
  // empty one.
  Ref<ISocialUserProfile> other;
  if (profile)
    other = factory->GetSocialUserProfileFromMessage(profile);
  else if (userWillGetTransferred)
    other = factory->GetCurrentProfileAsGuest();
  else
    other = factory->GetEmptyUserProfile();
  _conflictingSocialUserViewController->ShowView(
      {factory->GetCurrentProfile(), other},
      [self = Ref<SocialSignOnManager>(this)](const Ref<ISocialUserProfile>& chosen) {
        self->HandleSignOutProfileSelectionResult(chosen);
      },
      userWillGetTransferred);
}

void SocialSignOnManager::HandleSignOutProfileSelectionResult(
    const Ref<ISocialUserProfile>& chosen) {
  if (!IsOnePointFive()) {
    // The server's version moved on while the player chose: the choice is not acted on, but the
    // attempt ends here, where its guard would otherwise refuse every later flow for good.
    _socialSignOutAttemptCallback = nullptr;
    if (_selectedIds.size() == 0) _isBusy = false;
    return;
  }
  if (!chosen || chosen->IsCurrentProfile()) {
    Crashes().LeaveBreadcrumb("Signout profile selection: picked same profile");
    // Freed before the reconnect below, whose sign-in would otherwise be refused as busy. The
    // attempt may have begun because the player left the game service on the phone, so staying
    // means authenticating there again; if nothing was lost, Authenticate returns at once. A null
    // choice names no network and reconnects nothing.
    _isBusy = false;
    const std::string network = chosen ? chosen->Network() : std::string();
    if (network == SocialConstants::kGameCenter)
      SocialSignOnMessagePresenterFactory::GetSocialSignOnMessagePresenter()
          ->ShowReconnectToGameCenterView();
    else if (network == SocialConstants::kGooglePlay)
      Social::SocialPlatformUtils::Instance()->Authenticate(false);
  } else {
    Crashes().LeaveBreadcrumb("Signout profile selection: picked other profile");
    // The caller signs out from here, which keeps the guard until its answer; a caller that threw
    // before it did would leave the guard set for good.
    if (!CallGuarded(_socialSignOutAttemptCallback) && _selectedIds.size() == 0) _isBusy = false;
  }
  _socialSignOutAttemptCallback = nullptr;
}

void SocialSignOnManager::SignOutOfNetwork(const std::string& network,
                                           SocialSignOutCallback callback) {
  const std::string flow = Format("SignOutOfNetwork: {0}", network);
  Crashes().BeginUserflow(flow, 0);
  LeaveBreadcrumb("{0}: {1}", flow, ApiVersion());
  // Under the two-step sign-out the guard that the attempt set lets its sign-out through; a
  // sign-in or sign-out under way, which holds its ids, still refuses it: it would take their
  // place, and one of the callers would never hear back.
  if (_isBusy && (!IsOnePointFive() || _selectedIds.size() != 0)) {
    Crashes().LeaveBreadcrumb("SocialSignon was busy");
    Crashes().FailUserflow(flow);
    if (callback) callback(false, nullptr);
    return;
  }
  const std::string id = _socialIdentityManager->GetSocialId(network);
  if (id.empty()) {
    Crashes().LeaveBreadcrumb("No social network id");
    Crashes().FailUserflow(flow);
    if (callback) callback(true, nullptr);
    return;
  }
  _isBusy = true;
  _socialNetworkSignOutCallbacks[network] = std::move(callback);
  SocialIdMap ids;
  ids[network] = id;
  // The request names just the network asked for, while _selectedIds decides what is logged out on
  // success. With facebook "F1" and googleplay "G1" stored and the server's setting on, a sign-out
  // of googleplay sends only "G1" but clears both.
  if (SharedConstants::Instance()->ShouldSignOutOfAllNetworks())
    for (const auto& [other, otherId] : _socialIdentityManager->GetSignedInSocialIds())
      _selectedIds[other] = otherId;
  else
    _selectedIds = ids;
  QzLogSocialSignOnTracker::TrackLoginFlow("SignOutOfNetwork", "", network);
  PresentProcessingDialog();
  New<SocialSignOutRequest>()->SendRequest(ids);
}

void SocialSignOnManager::ProcessSocialSignOutResult(bool success,
                                                     const Ref<ResponseMessage>& response) {
  DismissProcessingDialog();
  _isBusy = false;
  QzLogSocialSignOnTracker::TrackLoginFlow("ProcessSocialSignoutResult",
                                           success ? "success" : "failed");
  LeaveBreadcrumb("ProcessSocialSignOutResult: {0}", TrueOrFalse(success));
  const SocialIdMap selected = _selectedIds;
  // Comes before the callbacks, so they find the ids gone. On the way the game service is signed
  // out too; if SocialPlatformUtils asked for this sign-out, its _signingOut mark keeps it quiet
  // until its callback runs.
  if (success) SilentLogout(selected);
  for (const auto& [network, id] : selected) {
    if (success) _socialIdentityManager->EnableSocialSignOn(network, id);
    if (auto* callback = _socialNetworkSignOutCallbacks.Find(network)) {
      const auto call = std::move(*callback);
      _socialNetworkSignOutCallbacks.Remove(network);
      CallGuarded(call, success, response);
    }
    const std::string flow = Format("SignOutOfNetwork: {0}", network);
    if (success)
      Crashes().EndUserflow(flow);
    else
      Crashes().FailUserflow(flow);
  }
  _selectedIds.Clear();
  if (!success) return;
  // No id counts as linked any more, so signing in again, even with the same one, starts with the
  // profile request.
  _socialIdsWithSocialAccount.Clear();
  HandlePostSignOutIfNecessary(
      SocialSignOnResponseMessageExtensions::UserReloadedFromSocialSignOutResponseMessage(
          response));
}

void SocialSignOnManager::HandlePostSignOutIfNecessary(bool userReloaded) {
  // As long as one network is still signed in, the player stays where they are, even if the server
  // reports a reload.
  if (_socialIdentityManager->GetSignedInSocialIds().size() != 0) return;
  QzLogSocialSignOnTracker::TrackLoginFlow("HandlePostSignOutIfNecessary", std::nullopt);
  Crashes().LeaveBreadcrumb("PostSignOut login");
  if (userReloaded) JumpToTitleScreen(ReloadMode::Relogin);
}

// --- reloading ---

void SocialSignOnManager::JumpToTitleScreen(ReloadMode mode) {
  LeaveBreadcrumb("JumpToToTitleScreen: {0}",
                  mode == ReloadMode::Relogin ? "Relogin" : "WaitForGameData");
  // Set first; the next login's answer takes it down after a Relogin, and
  // ProcessSocialSigninResult does after WaitForGameData.
  _isLoadingDifferentAccount = true;
  // Raised while the old user's cache, settings and pending changes are still there; handlers that
  // need them get their last chance here.
  RaiseGuarded(OnWillSwitchUser(), "a handler of the switch of user");
  if (const auto controller = Scenes::FindComponent<GameContextController>())
    controller->ClearFullCache(false);
  ClearUserSettings();
  ChangeEventControllerLocator::Get()->ResetChangeEventController();
  // A relogin tears everything down and fetches the user through the login scene. The other mode
  // keeps running, because the data comes with the answer to a sign-in that the caller sends next.
  if (mode == ReloadMode::Relogin)
    return ConnectionErrorHandler::TearDownAndLoad(kGameLoginSceneName);
  UI::ViewPresentationManager::Instance()->Reset();
  ShowLoadingSceneAndWaitForGameData();
}

void SocialSignOnManager::ClearUserSettings() {
  Settings::DeleteKey(kFriendListPageNumberKey);
  Settings::DeleteKey(kFriendListPageNumberExpirationKey);
  // Instance is called only if a quest manager is already there. The seen flags of the quests in
  // its map are set back under the id as text, so quest 42 goes by "42".
  if (!ManagedSingletonDictionary::Instances().Contains(typeid(Quests::QuestManager))) return;
  for (const auto& [id, quest] : Quests::QuestManager::Instance()->QuestMap())
    SeenFlagManager::MarkSeen(std::to_string(id), SeenFlagType::Quest, false);
}

void SocialSignOnManager::ShowLoadingSceneAndWaitForGameData() {
  HoldAssetsOffGameContext(true);
  // Listen before the loading scene is asked for: with a quick server the answer comes first.
  _loadingSceneLoaded = false;
  _answerWhileLoading = false;
  _waitSubscriptions.Clear();
  const auto api = TarnAPILocator::GetAPI();
  _waitSubscriptions +=
      api->APIRequestSuccess().Subscribe(Bind(this, &SocialSignOnManager::HandleWaitSuccess));
  _waitSubscriptions +=
      api->APIRequestError().Subscribe(Bind(this, &SocialSignOnManager::HandleWaitError));
  const auto load = SceneManagerUtils::LoadSceneAsync(SceneLoader::Instance()->loadingScene);
  // Scene and answer may come in either order, and the later of the two calls EndWait: an answer
  // during loading only sets _answerWhileLoading, which this callback then finds, while an answer
  // after it goes through HandleWaitSuccess.
  load->WhenDone(Bind(this, [this] {
    _loadingSceneLoaded = true;
    if (_answerWhileLoading) EndWait();
  }));
}

// Looks at neither the request nor the response, so the first success of an API call ends the
// wait, whichever call it was.
void SocialSignOnManager::HandleWaitSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  if (!_loadingSceneLoaded) {
    _answerWhileLoading = true;
    return;
  }
  EndWait();
}

void SocialSignOnManager::EndWait() {
  // Released before the destination loads, so that the asset manager follows the new user's game
  // context again from here on.
  HoldAssetsOffGameContext(false);
  _waitSubscriptions.Clear();
  _answerWhileLoading = false;
  const std::string destination = SceneLoader::Instance()->defaultDestinationScene;
  const auto load = SceneManagerUtils::LoadSceneAsync(destination);
  // Held by its pointer: the operation calls this itself, and a strong hold would keep a load that
  // never ends alive with its callback.
  load->WhenDone(Bind(this, [operation = load.Get(), destination] {
    // Announced, the change would have the game go on over a scene that isn't there, and the
    // loading scene has no way out of its own: the player gets the error and its retry.
    if (operation->Failed()) {
      Crashes().LeaveBreadcrumb("SocialSignOn destination failed to load");
      ConnectionErrorHandler::ShowSceneCantBeLoaded(destination);
      return;
    }
    RaiseGuarded(OnDidChangeUserFromSocialSignIn(), "a handler of the changed user");
  }));
}

void SocialSignOnManager::HandleWaitError(const Ref<IAPIRequest>&,
                                          const Ref<ResponseMessage>& response) {
  HoldAssetsOffGameContext(false);
  _waitSubscriptions.Clear();
  // Cleared so that an answer noted earlier can't send the player on when the loading scene
  // finishes after the error.
  _answerWhileLoading = false;
  if (ShowsConnectionErrors()) {
    ConnectionErrorHandler::ShowConnectionError(response, false);
  } else {
    // The loading scene has no way out of its own: with nobody else to tell the player, the wait
    // ends as a start that can't reach the game does, in the error and its retry.
    const auto error = response ? response->GetErrorMessage() : nullptr;
    ConnectionErrorHandler::ShowFailedStart(error ? error->message : "", error ? error->code : 0);
  }
}

// --- forwarding ---

std::string SocialSignOnManager::GetSocialId(const std::string& network) const {
  return _socialIdentityManager->GetSocialId(network);
}

void SocialSignOnManager::EnableSocialSignOn(const std::string& network) {
  // An empty id makes the identity manager forget every turned-away id of the network, not just
  // one.
  _socialIdentityManager->EnableSocialSignOn(network, {});
}

void SocialSignOnManager::DisableSocialSignOn(const std::string& network,
                                              const std::string& socialId) {
  _socialIdentityManager->DisableSocialSignOn(network, socialId);
}

bool SocialSignOnManager::IsSocialSignOnDisabled(const std::string& network,
                                                 const std::string& socialId) const {
  return _socialIdentityManager->IsSocialSignOnDisabled(network, socialId);
}

std::vector<std::string> SocialSignOnManager::GetListOfSignedInNetworks() const {
  return _socialIdentityManager->GetListOfSignedInNetworks();
}

bool SocialSignOnManager::DoSignedInSocialIdsContainNetwork(const std::string& network) const {
  return _socialIdentityManager->DoSignedInSocialIdsContainNetwork(network);
}

// Changes the saved parameters that go with each login, not the ones held for a running sign-in.
void SocialSignOnManager::UpdateAdditionalIds(const Ref<ProtobufMessage>& message,
                                              const std::string& network) {
  _socialIdentityManager->UpdateAdditionalIds(message, network);
}

void SocialSignOnManager::RemoveAdditionalIds(const std::string& network) {
  _socialIdentityManager->RemoveAdditionalIds(network);
}

}  // namespace Tarnix::Core::SocialSignOn

/*
 * Keeps the player of the phone's game service in step with the id that the sign-on manager stores
 * for the same network. An attempt starts in Authenticate and ends with the service's answer or
 * the per-frame time-out. Either way AuthenticationStatusChanged then compares the two ids and
 * signs in, signs out or reports the end through the class-wide events. Server calls go through
 * SocialSignOnManager, whose answers come back to DidSignInToSocialPlatform and
 * DidLogoutOfSocialPlatform. The flags _wasAuthenticated, _signingOut and _authenticating carry
 * the state between these steps, so the order in which they change matters.
 */
#include "features/social/sign_on/social_platform_utils.h"

#include <cmath>

#include "base/static.h"
#include "client/context/shared_constants.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "features/social/sign_on/social_sign_on_tracking.h"
#include "platform/social/game_services.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::Social {
namespace {

using Core::SocialSignOn::QzLogSocialSignOnTracker;
using Core::SocialSignOn::SocialConstants;
using Core::SocialSignOn::SocialSignOnManager;

/// The spinner of the attempts that the game asks for; an end that the service reports of its own
/// accord takes down no other flow's.
Static<UI::ProcessingSpinner> spinner;

void PresentProcessingDialog() {
  spinner->Show();
}

void DismissProcessingDialog() {
  spinner->Hide();
}

int64_t WholeGameSeconds() {
  return static_cast<int64_t>(std::floor(Time::Now()));
}

bool IsOnePointFive() {
  return Core::SharedConstants::Instance()->SocialSignOnApiVersion() ==
         SocialConstants::kSocialSignOnApiVersionOnePointFive;
}

}  // namespace

const FrameStep SocialPlatformUtils::kTimeOutStep{
    FramePhase::Animate, [] {
      if (const auto android = As<SocialPlatformUtilsAndroid>(*_instance)) android->CheckTimeOut();
    }};

bool SocialPlatformAuthenticationHelper::CanAuthenticateAutomatically() {
  return Core::SharedConstants::IsAvailable() &&
         Core::SharedConstants::Instance()->AutomaticLoginToSocialPlatform();
}

Ref<SocialPlatformUtils> SocialPlatformUtils::Instance() {
  if (!*_instance) *_instance = New<SocialPlatformUtilsAndroid>();
  return *_instance;
}

void SocialPlatformUtils::SetInstance(Ref<SocialPlatformUtils> utils) {
  *_instance = std::move(utils);
}

SocialPlatformUtils::SocialPlatformUtils()
    : _authenticationHelper(New<SocialPlatformAuthenticationHelper>()) {}

void SocialPlatformUtils::Initialize() {
  if (_initialized) return;
  _initialized = true;
  DismissDialogAtEachEnd();
}

// Subscribes once however many paths ask: Initialize, a sign-in that isn't automatic and a
// sign-out that shows the spinner all come here. Without the flag each visit would add another set
// of handlers.
void SocialPlatformUtils::DismissDialogAtEachEnd() {
  if (_dismissesDialog) return;
  _dismissesDialog = true;
  // Heard weakly: a helper that another replaces goes with its last holder, and these with it.
  const auto dismiss = BindWeak(this, [] { DismissProcessingDialog(); });
  _dialogSubscriptions += OnSocialPlatformAuthenticationSuccess().Subscribe(dismiss);
  _dialogSubscriptions += OnSocialPlatformSignOutSuccess().Subscribe(dismiss);
  _dialogSubscriptions += OnSocialPlatformSignOutFailure().Subscribe(dismiss);
  _dialogSubscriptions += OnSocialPlatformAuthenticationFailure().Subscribe(
      BindWeak(this, [](bool) { DismissProcessingDialog(); }));
}

void SocialPlatformUtils::AuthenticationStatusChanged() {
  // The old value of _wasAuthenticated has to last through this call, which uses it to tell a
  // fresh sign-out from a state that hasn't changed; only then is it brought up to date.
  HandleAuthenticationChange();
  _wasAuthenticated = Authenticated();
}

void SocialPlatformUtils::DidSignInToSocialPlatform(bool success, const Ref<ResponseMessage>&,
                                                    bool userCancelled) {
  if (success)
    OnSocialPlatformAuthenticationSuccess().Invoke();
  else
    OnSocialPlatformAuthenticationFailure().Invoke(userCancelled);
}

std::string SocialPlatformUtils::GetNetworkId() {
  return Core::GameServicesLocator::Get().LocalUserId();
}

void SocialPlatformUtils::DidStartAuthentication() {
  OnSocialPlatformAuthenticationStarted().Invoke();
}

bool SocialPlatformUtils::CanAuthenticateAutomatically() {
  return _authenticationHelper && _authenticationHelper->CanAuthenticateAutomatically();
}

bool SocialPlatformUtils::IsSocialPlatformAuthenticated() {
  return Core::GameServicesLocator::Get().IsAuthenticated();
}

void SocialPlatformUtils::SetSocialPlatformAuthenticationHelper(
    Ref<ISocialPlatformAuthenticationHelper> helper) {
  if (!helper) return;
  if (_authenticationHelper && _authenticationHelper != helper) _authenticationHelper->Cleanup();
  _authenticationHelper = std::move(helper);
}

// Decides by the pair of stored and current id. Stored "A" with none current, or with "B" current,
// leads to a sign-out. None stored with "B" current, or "A" with "A", goes on to HandleSignIn
// unless the player turned that id away. With neither id, the player is signed out or an attempt
// got nowhere.
void SocialPlatformUtils::HandleAuthenticationChange() {
  const std::string network = GetNetworkName();
  const auto manager = SocialSignOnManager::Instance();
  const std::string stored = manager->GetSocialId(network);
  const std::string current = GetNetworkId();
  if (stored.empty() && current.empty()) {
    QzLogSocialSignOnTracker::TrackLoginFlow("HandleAuthenticationChange",
                                             "cleared social platform credentials");
    manager->EnableSocialSignOn(network);
    // The server's sign-out that this object waits for signs the service out on its way, and
    // its answer says that it is done, once: no sign-in is tried in between.
    if (_signingOut) return;
    if (!_wasAuthenticated) return HandleSignIn();
    OnSocialPlatformSignOutSuccess().Invoke();
    DismissProcessingDialog();
    return;
  }
  if (!stored.empty() && current.empty()) {
    QzLogSocialSignOnTracker::TrackLoginFlow("HandleAuthenticationChange",
                                             "social platform logout");
    return AttemptToSignOut(network);
  }
  if (!stored.empty() && stored != current) {
    QzLogSocialSignOnTracker::TrackLoginFlow("HandleAuthenticationChange",
                                             "social platform credential change");
    return AttemptToSignOut(network);
  }
  if (manager->IsSocialSignOnDisabled(network, current)) {
    OnSocialPlatformAuthenticationFailure().Invoke(false);
    DismissProcessingDialog();
    return;
  }
  HandleSignIn();
}

void SocialPlatformUtils::HandleSignIn() {
  const bool authenticated = IsSocialPlatformAuthenticated();
  const std::string network = GetNetworkName();
  const std::string stored = SocialSignOnManager::Instance()->GetSocialId(network);
  // Nothing has changed and the ids agree, so no request is made. A service that has just become
  // authenticated with the stored id goes on to SignInToNetwork instead, which, unless busy, finds
  // the id signed in already and answers at once.
  if (authenticated == _wasAuthenticated && !stored.empty() && stored == GetNetworkId()) {
    OnSocialPlatformAuthenticationSuccess().Invoke();
    return;
  }
  if (!authenticated) {
    OnSocialPlatformAuthenticationFailure().Invoke(false);
    return;
  }
  OnSocialPlatformAuthenticationSignInStarted().Invoke();
  SocialSignOnManager::Instance()->SignInToNetwork(
      network, GetNetworkId(),
      [self = Ref<SocialPlatformUtils>(this)](bool success, const Ref<ResponseMessage>& response,
                                              bool userCancelled) {
        self->DidSignInToSocialPlatform(success, response, userCancelled);
      });
}

void SocialPlatformUtils::SignOutOfServer(const std::string& network) {
  const Ref<SocialPlatformUtils> self(this);
  // The sign-out always answers, at once or when the server has.
  _signingOut = true;
  // The flag has to be up before this call: a busy manager, or one without a stored id, answers
  // inside it, and the answer lowers the flag. Raised afterwards, it would stay up.
  SocialSignOnManager::Instance()->SignOutOfNetwork(
      network, [self](bool success, const Ref<ResponseMessage>& response) {
        self->DidLogoutOfSocialPlatform(success, response);
      });
}

void SocialPlatformUtils::AttemptToSignOut(const std::string& network) {
  const Ref<SocialPlatformUtils> self(this);
  // Under the two-step version a sign-out begun in the game gets its attempt from
  // InGameInitiatedAttemptToSignOut, so no second one is started here and the server is asked
  // directly.
  if (_inGameInitiatedSignOut || !IsOnePointFive()) {
    SignOutOfServer(network);
  } else {
    // The sign-on manager runs the two-step sign-out: a spinner of its own at each wait, and the
    // player's choice between them. It may end there without a word, refused as busy, on a failed
    // answer or with nobody to ask, so the spinner of the attempt that led here goes now, where it
    // would stay up over the game for good.
    DismissProcessingDialog();
    SocialSignOnManager::Instance()->SocialSignOutAttemptForNetwork(
        network, [self] { self->HandleSignOutAttempt(); });
  }
  _inGameInitiatedSignOut = false;
}

void SocialPlatformUtils::InGameInitiatedAttemptToSignOut(
    SocialSignOnManager::SocialSignOutAttemptCallback callback) {
  _inGameInitiatedSignOut = true;
  if (IsOnePointFive())
    SocialSignOnManager::Instance()->SocialSignOutAttemptForNetwork(GetNetworkName(),
                                                                    std::move(callback));
}

void SocialPlatformUtils::HandleSignOutAttempt() {
  SignOutOfServer(GetNetworkName());
}

void SocialPlatformUtils::DidLogoutOfSocialPlatform(bool success, const Ref<ResponseMessage>&) {
  if (!success) {
    _signingOut = false;
    OnSocialPlatformSignOutFailure().Invoke();
    return;
  }
  // SignOut runs AuthenticationStatusChanged, so _signingOut must still be up here. Otherwise,
  // with both ids gone and the player authenticated before, that pass would raise the sign-out
  // success itself, and the end of this method would raise it again.
  SignOut(true);
  _signingOut = false;
  _wasAuthenticated = false;
  OnSocialPlatformSignOutSuccess().Invoke();
}

// --- the phone's service ---

void SocialPlatformUtilsAndroid::Initialize() {
  // This flag is the derived class's own and hides the base's of the same name. The base's is
  // still false when its Initialize is called below; a shared one would make that call return at
  // once, without the spinner's subscriptions.
  if (_initialized) return;
  _initialized = true;
  SocialPlatformUtils::Initialize();
  Core::GameServicesLocator::Get().Initialise();
}

void SocialPlatformUtilsAndroid::AuthenticateWithPrompt() {
  _attemptSilentLogin = false;
  Authenticate(false);
}

void SocialPlatformUtilsAndroid::AuthenticateWithFirstTimeUser() {
  _isFirstTimeUser = true;
  Authenticate(false);
}

void SocialPlatformUtilsAndroid::Authenticate(bool automatically) {
  if (Authenticated() || _authenticating) return;
  if (automatically) {
    if (!CanAuthenticateAutomatically()) return;
    _authenticating = true;
  } else {
    _authenticating = true;
    // The game asks for a sign-in without having initialised the service: the spinner still goes
    // when the attempt ends.
    DismissDialogAtEachEnd();
    if (!_isFirstTimeUser) PresentProcessingDialog();
  }
  DidStartAuthentication();
  // With a time-out of 10, an attempt begun at 100.7 gets 100 + 10 = 110. CheckTimeOut waits until
  // the whole seconds exceed that, so the attempt ends at 111.0 and not before its full 10 seconds
  // are up.
  _timeOutAt =
      WholeGameSeconds() + Core::SharedConstants::Instance()->SocialPlatformAuthenticateTimeOut();
  _timeOutRunning = true;
  const bool silently = _attemptSilentLogin;
  const int attempt = ++_attemptNumber;
  Core::GameServicesLocator::Get().Authenticate(
      silently, [self = Ref<SocialPlatformUtilsAndroid>(this), attempt](bool success) {
        // An attempt that timed out is over; its answer counts for nothing, also once another
        // attempt has begun, which waits for its own.
        if (attempt != self->_attemptNumber) return;
        self->_timeOutRunning = false;
        // After a time-out with no newer attempt the number still matches; _authenticating, which
        // the time-out cleared, is what drops the late answer then.
        if (self->_authenticating) self->FinishAttempt(success, false);
      });
}

void SocialPlatformUtilsAndroid::CheckTimeOut() {
  if (!_timeOutRunning || WholeGameSeconds() <= _timeOutAt) return;
  _timeOutRunning = false;
  // Cleared before the status is looked at, so that a handler of the failure may start a new
  // attempt at once. A time-out doesn't use up the silent try: _attemptSilentLogin stays as it
  // was.
  _authenticating = false;
  AuthenticationStatusChanged();
}

void SocialPlatformUtilsAndroid::FinishAttempt(bool success, bool timedOut) {
  _authenticating = false;
  // A silent attempt that fails gets one open retry. Say _attemptSilentLogin is true and the
  // answer false: the flag is cleared, Authenticate runs again, and a second failure finds the
  // flag false and ends here.
  if (success || !_attemptSilentLogin || timedOut) {
    AuthenticationStatusChanged();
    return;
  }
  _attemptSilentLogin = false;
  Authenticate(!_isFirstTimeUser);
  // Without the server's leave to ask again the attempt is over, and ends as a failed one does.
  if (!_authenticating) AuthenticationStatusChanged();
}

// Stricter than IsSocialPlatformAuthenticated: the service must also name the same player as the
// stored id. Signed in there as "B" with "A" stored, this is false.
bool SocialPlatformUtilsAndroid::Authenticated() {
  auto& services = Core::GameServicesLocator::Get();
  const std::string stored = SocialSignOnManager::Instance()->GetSocialId(GetNetworkName());
  const std::string current = services.LocalUserId();
  return services.IsAuthenticated() && !stored.empty() && !current.empty() && stored == current;
}

void SocialPlatformUtilsAndroid::ShowLeaderboardUI(const std::string& leaderboardName) {
  if (Authenticated()) Core::GameServicesLocator::Get().ShowLeaderboard(leaderboardName);
}

void SocialPlatformUtilsAndroid::ReportScore(int64_t highScore, const std::string& leaderboardName,
                                             std::function<void(bool)> callback) {
  if (!leaderboardName.empty() && Authenticated())
    Core::GameServicesLocator::Get().ReportScore(highScore, leaderboardName, std::move(callback));
}

void SocialPlatformUtilsAndroid::UnlockAchievement(const std::string& achievementName,
                                                   std::function<void(bool)> callback) {
  if (Authenticated())
    Core::GameServicesLocator::Get().ReportProgress(achievementName, 100.0, std::move(callback));
}

void SocialPlatformUtilsAndroid::ShowAchievementUI() {
  if (Authenticated()) Core::GameServicesLocator::Get().ShowAchievements();
}

// The stored id decides what follows. SilentLogout removes it beforehand, so the status pass finds
// both ids gone. Called with the id still stored, that pass finds only the service's missing and
// starts the sign-out on the server.
void SocialPlatformUtilsAndroid::SignOut(bool silently) {
  if (!silently) {
    DismissDialogAtEachEnd();
    PresentProcessingDialog();
  }
  Core::GameServicesLocator::Get().SignOut();
  AuthenticationStatusChanged();
}

std::string SocialPlatformUtilsAndroid::GetUserName() {
  return Authenticated() ? Core::GameServicesLocator::Get().LocalUserName() : std::string();
}

}  // namespace Tarnix::Social

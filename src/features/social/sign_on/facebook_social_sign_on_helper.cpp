/*
 * Carries a Facebook log-in to the game's server and takes it back again at log-out.
 * StoreParameters must come before SignIn, which sends the stored ids, profile and token through
 * the SocialSignOnManager. On the way out, FBLogoutLinker hears the SDK's log-out and calls
 * SignOutOfTheServer, which clears the stored values and then raises the success or failure event.
 * The helper is one shared object, so all callers see the same stored log-in.
 */
#include "features/social/sign_on/facebook_social_sign_on_helper.h"

#include "base/static.h"
#include "client/api/request_builder.h"
#include "client/api/string_ciphers.h"
#include "client/context/user_info.h"
#include "core/text/base64.h"
#include "features/social/facebook_server_logout.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gateway/fb_user_profile.h"
#include "features/social/sign_on/social_sign_on_tracking.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Core {
REGISTER_TYPE(FBLogoutLinker);
}  // namespace Tarnix::Core

namespace Tarnix::Core::SocialSignOn {

namespace {

// The Facebook gateway reaches the sign-on through its locator.
const Social::FacebookSignOnLocator::Registration kFacebookSignOn{
    []() -> Ref<Social::IFacebookSignOn> { return FacebookSocialSignOnHelper::Instance(); }};

}  // namespace

// Made on the first call and then held by the static reference, so it outlives the callers that
// drop theirs.
Ref<FacebookSocialSignOnHelper> FacebookSocialSignOnHelper::Instance() {
  static Static<Ref<FacebookSocialSignOnHelper>> instance;
  if (!*instance) *instance = New<FacebookSocialSignOnHelper>();
  return *instance;
}

// The empty check matters after a sign-out: with no id stored here and none kept by the manager,
// the two empty strings would match and count as signed in.
bool FacebookSocialSignOnHelper::IsSignedIn() const {
  return !_socialId.empty() &&
         _socialId == SocialSignOnManager::Instance()->GetSocialId(SocialConstants::kFacebook);
}

// Replaces the values of any earlier log-in, but leaves appRequests alone. The id used for sign-on
// is the profile's TokenForBusiness, while Fbuid is kept apart and sent as an additional
// parameter.
void FacebookSocialSignOnHelper::StoreParameters(const SocialProfile& record,
                                                 const std::optional<std::string>& accessToken) {
  const auto profile = New<Social::FBUserProfile>(record);
  name = profile->Fullname();
  firstName = profile->FirstName();
  _facebookId = profile->Fbuid();
  _socialId = profile->TokenForBusiness();
  _profileJson = profile->ToJson();
  _accessToken = accessToken;
}

std::optional<std::string> FacebookSocialSignOnHelper::EncryptProfile(const std::string& text) {
  return EncryptRSA::Encrypt(text);
}

// A profile that can't be encrypted goes out as an empty string, as does an absent token, so
// neither stops the sign-in.
void FacebookSocialSignOnHelper::SignIn(SocialSignOnManager::SocialSignInCallback callback) {
  auto parameters = New<FacebookSignInParametersMessage>();
  parameters->fbuid = _facebookId;
  if (!_profileJson.empty()) parameters->fbProfile = EncryptProfile(_profileJson).value_or("");
  parameters->facebookAccessToken = _accessToken.value_or("");
  if (!appRequests.empty()) parameters->appRequests = appRequests;
  SocialSignOnManager::Instance()->SignInToNetwork(SocialConstants::kFacebook, _socialId,
                                                   std::move(callback), parameters);
}

void FacebookSocialSignOnHelper::HandleSignInResult(bool success, const Ref<ResponseMessage>&) {
  const auto manager = SocialSignOnManager::Instance();
  if (!success) {
    manager->RemoveAdditionalIds(SocialConstants::kFacebook);
    return;
  }
  // A fresh message holding just the Facebook id, so the profile and the access token sent by
  // SignIn are not among the additional ids handed to the manager.
  auto parameters = New<FacebookSignInParametersMessage>();
  parameters->fbuid = _facebookId;
  manager->UpdateAdditionalIds(parameters, SocialConstants::kFacebook);
  if (UserInfo::IsAvailable()) UserInfo::Instance()->SetFacebookId(_facebookId);
}

void FacebookSocialSignOnHelper::AttemptToSignOut(
    SocialSignOnManager::SocialSignOutAttemptCallback callback) {
  SocialSignOnManager::Instance()->SocialSignOutAttemptForNetwork(SocialConstants::kFacebook,
                                                                  std::move(callback));
}

// Tracked before the silent check, so silent sign-outs are recorded too.
void FacebookSocialSignOnHelper::SignOut(SocialSignOnManager::SocialSignOutCallback callback,
                                         bool silentSignOut) {
  QzLogSocialSignOnTracker::TrackLoginFlow("facebookLogout", std::nullopt, std::nullopt, true);
  if (silentSignOut) {
    // Reports success with a null response, so callbacks must not count on having one. Through
    // SignOutOfTheServer this still clears the stored log-in and raises Succeeded, though no
    // request was made.
    if (callback) callback(true, nullptr);
    return;
  }
  SocialSignOnManager::Instance()->SignOutOfNetwork(SocialConstants::kFacebook,
                                                    std::move(callback));
}

// The log-out's spinner is the Facebook manager's, which hears the answer raised here.
void FacebookSocialSignOnHelper::SignOutOfTheServer(bool silentSignOut) {
  // The captured reference keeps the helper alive until the answer arrives.
  SignOut(
      [self = Ref<FacebookSocialSignOnHelper>(this)](bool success,
                                                     const Ref<ResponseMessage>& response) {
        // Runs before the event, so a listener to Succeeded already finds the log-in cleared.
        self->HandleSignOutResult(success, response);
        if (success)
          FacebookServerLogout::Succeeded().Invoke();
        else
          FacebookServerLogout::Failed().Invoke(response ? response->GetErrorMessage() : nullptr);
      },
      silentSignOut);
}

// A failed sign-out leaves every stored value in place, so IsSignedIn can still hold and the
// sign-out can be tried again.
void FacebookSocialSignOnHelper::HandleSignOutResult(bool success, const Ref<ResponseMessage>&) {
  if (!success) return;
  SocialSignOnManager::Instance()->RemoveAdditionalIds(SocialConstants::kFacebook);
  name.clear();
  firstName.clear();
  appRequests.clear();
  _facebookId.clear();
  _socialId.clear();
  _profileJson.clear();
  _accessToken.reset();
}

// Wraps the profile in a dictionary under the Facebook key, then serializes it, turns the bytes
// into Base64 text and encrypts that text. If encryption gives nothing, the request is still sent,
// with an empty profile.
void FacebookSocialSignOnHelper::UpdateProfile(const std::string& userProfileString) {
  auto profiles = New<StringToStringDictionaryMessage>();
  profiles->data[SocialConstants::kFacebook] = userProfileString;
  auto message = New<UpdateSocialProfileMessage>();
  message->socialProfile = EncryptProfile(Base64::Encode(profiles->Serialize())).value_or("");
  RequestBuilder(message).Perform();
}

}  // namespace Tarnix::Core::SocialSignOn

// --- the linker ---

namespace Tarnix::Core {

using SocialSignOn::FacebookServerLogout;
using SocialSignOn::FacebookSocialSignOnHelper;

QzEvent<>& FBLogoutLinker::OnServerFBLogoutSuccess() {
  return FacebookServerLogout::Succeeded();
}

QzEvent<Ref<ErrorMessage>>& FBLogoutLinker::OnServerFBLogoutFailed() {
  return FacebookServerLogout::Failed();
}

void FBLogoutLinker::OnWake() {
  // The handler is bound to this component, so OnDestroy drops the subscription to end the calls
  // with the component's life.
  _logoutFinished = Social::FacebookHelper::Sdk().LogoutFinished.Subscribe(
      Bind(this, &FBLogoutLinker::HandleLogoutFinished));
}

void FBLogoutLinker::OnDestroy() {
  _logoutFinished.Reset();
}

void FBLogoutLinker::HandleLogoutFinished(SocialProvider provider) {
  // The SDK's event names its provider; a log-out from another network must not sign the player
  // out of Facebook.
  if (provider == SocialProvider::Facebook) PerformLogoutRequest();
}

void FBLogoutLinker::PerformLogoutRequest() {
  FacebookSocialSignOnHelper::Instance()->SignOutOfTheServer(
      Social::FacebookHelper::Instance()->IsSilentLogOut());
}

}  // namespace Tarnix::Core

// --- the presenter ---

namespace Tarnix::Core::SocialSignOn {

// The check is made on each call, so setting a null presenter brings the do-nothing one back at
// the next call, and callers never get null.
Ref<ISocialSignOnMessagePresenter>
SocialSignOnMessagePresenterFactory::GetSocialSignOnMessagePresenter() {
  if (!*_presenter) *_presenter = New<NullSocialSignOnMessagePresenter>();
  return *_presenter;
}

void SocialSignOnMessagePresenterFactory::SetSocialSignOnMessagePresenter(
    Ref<ISocialSignOnMessagePresenter> newPresenter) {
  *_presenter = std::move(newPresenter);
}

}  // namespace Tarnix::Core::SocialSignOn

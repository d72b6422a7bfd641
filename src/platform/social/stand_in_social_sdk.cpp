#include "platform/social/stand_in_social_sdk.h"

#include "base/static.h"
#include "engine/runtime/engine.h"

namespace Tarnix::Core {
namespace {

const FrameStep kPollStep{FramePhase::Events, [] {
                            if (const auto standIn = StandInSocialSdk::Current()) standIn->Poll();
                          }};

}  // namespace

ISocialSdk& SocialSdkLocator::Get() {
  if (!*_sdk) *_sdk = New<StandInSocialSdk>();
  return **_sdk;
}

void SocialSdkLocator::Set(Ref<ISocialSdk> sdk) {
  *_sdk = std::move(sdk);
}

// Null when the slot is empty or holds another kind of service; the frame step then does nothing.
Ref<StandInSocialSdk> StandInSocialSdk::Current() {
  return As<StandInSocialSdk>(*SocialSdkLocator::_sdk);
}

void StandInSocialSdk::Later(std::function<void()> run) {
  _answers.push_back(std::move(run));
}

void StandInSocialSdk::Poll() {
  // An answer may ask for more, which waits for the next frame.
  std::vector<std::function<void()>> due;
  due.swap(_answers);
  for (const auto& answer : due) answer();
}

void StandInSocialSdk::Initialise(SocialProvider provider) {
  // Capturing a bare `this` works because the queue belongs to this object, and the frame step
  // holds a reference to it while the answers run.
  Later([this, provider] { Initialised(provider); });
}

void StandInSocialSdk::LogIn(SocialProvider provider, const std::string& payload) {
  ++_logInCount;
  // The payload is captured by value, since the caller's string may be gone by the next frame.
  // `_cancelsLogIns` is read when the answer runs, so a change made after the request still
  // decides its outcome.
  Later([this, provider, payload] {
    if (_cancelsLogIns)
      LoginCancelled(provider, payload);
    else
      LoginFailed(provider, kUnavailable, payload);
  });
}

void StandInSocialSdk::LogOut(SocialProvider provider) {
  Later([this, provider] { LogoutFailed(provider, kUnavailable); });
}

void StandInSocialSdk::GetContacts(SocialProvider provider, bool fromStart,
                                   const std::string& payload) {
  Later([=, this] { GetContactsFailed(provider, kUnavailable, fromStart, payload); });
}

void StandInSocialSdk::GetInvitableContacts(SocialProvider provider, bool fromStart,
                                            const std::string& payload) {
  Later([=, this] { GetInvitableContactsFailed(provider, kUnavailable, fromStart, payload); });
}

// The message, recipients and dialog texts are dropped; the internal id alone tells the listener
// which request failed.
void StandInSocialSdk::AddAppRequest(SocialProvider provider, int internalRequestId,
                                     const std::string&, const std::vector<std::string>&,
                                     const std::string&, const std::string&) {
  Later([=, this] { AddAppRequestFailed(provider, internalRequestId, kUnavailable); });
}

void StandInSocialSdk::RemoveAppRequests(SocialProvider provider, int internalRequestId,
                                         const std::vector<std::string>& requestIds) {
  // Nothing was there to remove: every id fails.
  Later([=, this] {
    SocialRequestFailures failed;
    // Keyed by id, so a repeated id is reported once: ids 7, 9, 7 give two failures.
    for (const auto& id : requestIds) failed[id] = kUnavailable;
    // This operation has no failure notification of its own, so it finishes with an empty removed
    // list and the errors beside it. An empty request finishes with both empty.
    RemoveAppRequestsFinished(provider, internalRequestId, {}, failed);
  });
}

void StandInSocialSdk::RemoveAppRequestsFromUser(SocialProvider provider,
                                                 const std::string& senderId) {
  Later([=, this] { RemoveAppRequestsFromUserFailed(provider, senderId, kUnavailable); });
}

void StandInSocialSdk::GetAppRequest(SocialProvider provider, const std::string& requestId) {
  Later([=, this] { GetAppRequestFailed(provider, requestId, kUnavailable); });
}

void StandInSocialSdk::GetAllAppRequests(SocialProvider provider) {
  Later([=, this] { GetAllAppRequestsFailed(provider, kUnavailable); });
}

void StandInSocialSdk::GetAppLink(SocialProvider provider) {
  Later([=, this] { GetAppLinkFailed(provider, kUnavailable); });
}

void StandInSocialSdk::FetchDeferredAppLinkData(SocialProvider provider) {
  Later([=, this] { FetchDeferredAppLinkDataFailed(provider, kUnavailable); });
}

void StandInSocialSdk::RequestReadPermission(SocialProvider provider,
                                             const std::string& permission) {
  Later([=, this] { ReadPermissionFailed(provider, permission, kUnavailable); });
}

}  // namespace Tarnix::Core

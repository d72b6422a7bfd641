#include "features/social/facebook_manager.h"

#include <algorithm>

#include "base/log.h"
#include "base/static.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "core/collections/list_extensions.h"
#include "features/social/facebook_server_logout.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gateway/i_facebook_sign_on.h"
#include "features/social/social_constants.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Social {
namespace {

/// The newest of the requests by their "created_time", compared as text. A request without one
/// equals any other, which is no strict order: a stable merge sort keeps the list's own order among
/// such requests in as many steps as a list of the network's length allows, and the last of the
/// list counts as the newest.
const Core::SocialJson* Newest(const std::vector<Core::SocialJson>& requests) {
  std::vector<const Core::SocialJson*> sorted;
  sorted.reserve(requests.size());
  for (const auto& request : requests) sorted.push_back(&request);
  Core::ListExtensions::MergeSort(sorted, [](const Core::SocialJson* a, const Core::SocialJson* b) {
    const auto* first = a->Find("created_time");
    const auto* second = b->Find("created_time");
    return first && second ? first->text.compare(second->text) : 0;
  });
  return sorted.empty() ? nullptr : sorted.back();
}

}  // namespace

#define FACEBOOK_MANAGER_EVENT(Name, ...)               \
  Core::QzEvent<__VA_ARGS__>& FacebookManager::Name() { \
    static Static<Core::QzEvent<__VA_ARGS__>> event;    \
    return *event;                                      \
  }
FACEBOOK_MANAGER_EVENT(OnLoginStarted)
FACEBOOK_MANAGER_EVENT(OnLoginSuccess)
FACEBOOK_MANAGER_EVENT(OnLoginFailure, std::string, bool)
FACEBOOK_MANAGER_EVENT(OnLogoutSuccess)
FACEBOOK_MANAGER_EVENT(OnLogoutFailure, std::string)
#undef FACEBOOK_MANAGER_EVENT

// The server's log-out results are long-lived notices, heard weakly: a manager let go without its
// disposal still goes.
FacebookManager::FacebookManager() {
  using Core::SocialSignOn::FacebookServerLogout;
  _subscriptions += FacebookServerLogout::Succeeded().Subscribe(
      BindWeak(this, &FacebookManager::HandleServerLogoutSuccess));
  _subscriptions += FacebookServerLogout::Failed().Subscribe(
      BindWeak(this, &FacebookManager::HandleServerLogoutFailed));
}

void FacebookManager::Dispose() {
  _subscriptions.Clear();
}

Ref<FBUserProfile> FacebookManager::GetMyProfile() const {
  return FacebookHelper::Instance()->MyFBProfile();
}

void FacebookManager::Login() {
  // Its spinner keeps every press off until it ends: one that came meanwhile is the twin of the
  // press that began it, as two fingers in one frame make, and would end in a second message.
  if (_loginSpinner.IsUp()) return;
  OnLoginStarted().Invoke();
  _loginSpinner.Show();
  // A log-in that succeeds is reported too, and takes its processing dialog away.
  const Ref<FacebookManager> self(this);
  if (FacebookHelper::Instance()->IsConnected()) return HandleServerLoginSuccess();
  try {
    New<FacebookHelper::FacebookLoginRequest>(
        [self](const Ref<FBUserProfile>&) { self->HandleServerLoginSuccess(); },
        [self](const std::string&, bool userCancelled) {
          self->HandleLoginFailure(kLoginFailureMessageKey, userCancelled);
        })
        ->Submit();
  } catch (const std::exception& error) {
    // A log-in that Facebook's service can't begin has failed: its spinner must not stay up.
    Log::Warning("Facebook's log-in could not be started: {0}", error.what());
    HandleLoginFailure(kLoginFailureMessageKey, false);
  }
}

void FacebookManager::HandleLoginFailure(const std::string& messageAppStringKey,
                                         bool userCancelled) {
  _loginSpinner.Hide();
  if (!userCancelled && !disableLoginFailureDialog)
    ShowMessage(kLoginFailureHeaderKey, messageAppStringKey);
  OnLoginFailure().Invoke(messageAppStringKey, userCancelled);
}

void FacebookManager::ShowMessage(const std::string& headerKey, const std::string& messageKey) {
  const auto strings = Core::AppStrings::Instance();
  UI::MessageViewController::Present({.header = strings->StringForKey(headerKey),
                                      .message = strings->StringForKey(messageKey),
                                      .showCloseButton = false,
                                      .autoAssignAndroidBackButton = true,
                                      .shouldSnapshot = true});
}

void FacebookManager::HandleServerLoginSuccess() {
  _loginSpinner.Hide();
  if (!disableLoginSuccessDialog) ShowMessage(kLoginSuccessHeaderKey, kLoginSuccessMessageKey);
  if (!shouldFetchAppRequestsOnLogin) {
    OnLoginSuccess().Invoke();
    return;
  }
  mostRecentRequesterFbuid.clear();
  mostRecentRequesterName.clear();
  // The newest app request names who sent the player here; either way the login is reported.
  const Ref<FacebookManager> self(this);
  FacebookHelper::Instance()->GetAllAppRequests(
      [self](const std::vector<Core::SocialJson>& requests) {
        if (const auto* newest = Newest(requests))
          if (const auto* from = newest->Find("from")) {
            if (const auto* id = from->Find("id")) self->mostRecentRequesterFbuid = id->text;
            if (const auto* name = from->Find("name")) self->mostRecentRequesterName = name->text;
          }
        OnLoginSuccess().Invoke();
      },
      [](const std::string&) { OnLoginSuccess().Invoke(); },
      [](const std::string&, bool) { OnLoginSuccess().Invoke(); });
}

void FacebookManager::HandleServerLoginFailed(const std::string&, bool userCancelled) {
  HandleLoginFailure(kLoginFailureMessageKey, userCancelled);
}

void FacebookManager::Logout(bool silentLogout) {
  const auto helper = FacebookHelper::Instance();
  if (!helper->IsFacebookSDKConnected()) {
    OnLogoutSuccess().Invoke();
    return;
  }
  const Ref<FacebookManager> self(this);
  auto failed = [self](const std::string& message) { self->HandleLogoutFailed(message); };
  // A log-out that Facebook's service can't begin has failed, and says so like any other.
  const auto logOut = [helper, failed](bool silent) {
    try {
      helper->Logout(failed, silent);
    } catch (const std::exception& error) {
      Log::Warning("Facebook's log-out could not be started: {0}", error.what());
      failed(error.what());
    }
  };
  if (!silentLogout) {
    if (Core::SharedConstants::Instance()->SocialSignOnApiVersion() ==
        Core::SocialSignOn::SocialConstants::kSocialSignOnApiVersionOnePointFive) {
      // The sign-out attempt shows the sign-on's own spinner while it asks the server, and takes
      // it down as it offers the player a choice of accounts. An attempt that ends with the
      // player still on the network (kept, refused, or with nobody to ask) calls nothing back, so
      // this flow's spinner goes up only once the player leaves, until the server's answer.
      const Ref<FacebookManager> self(this);
      helper->AttemptToLogout([self, helper, logOut] {
        self->_logoutSpinner.Show();
        // A session that ended while the player chose leaves nothing to log out of Facebook, and
        // no word from the service would follow: the server still hears that the player left.
        if (!helper->IsFacebookSDKConnected())
          return FacebookSignOnLocator::Get()->SignOutOfTheServer(false);
        logOut(false);
      });
      return;
    }
    // Up until the server has answered the log-out.
    _logoutSpinner.Show();
  }
  logOut(silentLogout);
}

void FacebookManager::HandleLogoutFailed(const std::string&) {
  _logoutSpinner.Hide();
  OnLogoutFailure().Invoke(kLogoutFailureMessageKey);
}

void FacebookManager::HandleServerLogoutSuccess() {
  _logoutSpinner.Hide();
  OnLogoutSuccess().Invoke();
}

void FacebookManager::HandleServerLogoutFailed(const Ref<ErrorMessage>&) {
  _logoutSpinner.Hide();
  OnLogoutFailure().Invoke(kLogoutFailureMessageKey);
}

}  // namespace Tarnix::Social

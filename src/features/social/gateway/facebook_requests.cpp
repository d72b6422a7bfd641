// Facebook beyond logging in: the friends who play and those to invite, app requests, app links and
// read permissions, each as a request object of the gateway.

#include <type_traits>

#include "client/context/shared_constants.h"
#include "core/time/time_utils.h"
#include "features/social/gateway/facebook_helper.h"

namespace Tarnix::Social {
namespace {

// Turns Facebook social calls into request objects that listen for the SDK's events, send one call
// and pass the answer to the caller's callbacks. The helper's methods near the end build these
// objects, often nesting one inside a login or permission step that submits it later. While
// waiting, a request is kept alive by references captured in its own subscriptions, so an answer
// ends the listening before it calls back. Answers are matched by an internal number, by a string
// the call was made with, or not at all where the event names nothing. Lists tied to an account
// also compare a logout count taken at sending.
constexpr auto kFacebook = Core::SocialProvider::Facebook;
/// What the caller of a list hears when the account that asked for it has logged out since.
constexpr char kListOfAnAccountGone[] = "The account that asked for the list has logged out";

/// Unique among the requests waiting at once; the service hands it back with the result.
int NextInternalRequestId() {
  // The first number given is 1. Sending and removing app requests draw from this one sequence, so
  // their numbers don't coincide either. The increment is not atomic, so calls must come from one
  // thread.
  static int next = 0;
  return ++next;
}

/// Listens for `request` to `event`, whose first value names the call that it answers: the first
/// answer naming `key` ends the request's listening, then goes whole to the request's `action`.
template <class Request, class Key, class... Rest, class Action>
Subscription TellWhenAnswered(Request* request, Core::QzEvent<Key, Rest...>& event,
                              std::type_identity_t<Key> key, Action Request::* action) {
  // The handler owns a reference to the request, and the request owns the subscription, so a
  // waiting request lives on even if its creator keeps nothing. Ending the listening is what
  // breaks this circle. The key's type is taken from the event alone, because type_identity_t
  // keeps the argument out of deduction.
  const Ref<Request> self(request);
  return event.Subscribe(
      Bind(request, [self, key = std::move(key), action](Key named, Rest... rest) {
        // Several requests of one kind can listen to the same event. If one waits for "a" and
        // another for "b", an answer naming "b" leaves the first listening and ends only the
        // second.
        if (named != key) return;
        self->ClearEvents();
        // The callback is read through the member pointer when the answer comes, and an empty one
        // is skipped. Listening has already ended, so a callback that submits another request
        // can't bring this one a second answer.
        if (const Action& tell = (*self).*action) tell(named, rest...);
      }));
}

}  // namespace

using Profiles = std::vector<Ref<FBUserProfile>>;

// Puts a permission check in front of another request. The follow-up is built in advance but
// submitted only once the permission is known to be held; its own answers then go to its own
// callbacks, and this object reports nothing but a missing or refused permission.
class FacebookHelper::FacebookPostPermissonCheckActionRequest final : public FacebookRequest {
 public:
  FacebookPostPermissonCheckActionRequest(std::string permission, Ref<FacebookRequest> postCheck,
                                          PermissionFailed failed);

 protected:
  void RunRequest() override;

 private:
  /// The permission was granted: the follow-up goes.
  void PostCheck(const std::string& permission);

  std::string _permission;
  Ref<FacebookRequest> _postCheckRequest;
  PermissionFailed _failedAction;
  // Its callbacks hold this object while this field holds it, so the two own each other. The field
  // must be emptied on every way out of running, or neither would be released.
  Ref<FacebookRequestNewReadPermissionRequest> _permissionRequest;
};

// Fetches the friends who play, and serves as the base for the invitable list. A derived request
// replaces the call, the pair of events and, if it must, the decision on who hears the result,
// while the callbacks and the logout check stay here.
class FacebookHelper::FacebookGetContactRequest : public FacebookRequest {
 public:
  FacebookGetContactRequest(ContactsSuccess success, ContactsFailed failed)
      : _successAction(std::move(success)), _failedAction(std::move(failed)) {}

 protected:
  void RunRequest() override {
    // The count is taken before the call goes out, so that even an answer arriving during the call
    // is compared with the right value. With a count of 3 at sending, one logout before the answer
    // makes it 4 and the list is withheld.
    _logOutsWhenSent = FacebookHelper::Instance()->_logOuts;
    Ask();
  }
  /// The service's call for this list.
  virtual void Ask() { Sdk().GetContacts(kFacebook, true, ""); }
  void RegisterEvents() override { Listen(OnGetContactsFailed(), OnGetContactsFinished()); }
  void UnregisterEvents() override { _subscriptions.Clear(); }

  // Takes the events as arguments so that a derived request can reuse the handlers with its own
  // pair. Neither event names a request, so the first answer of either kind ends the wait, and
  // both subscriptions go together.
  void Listen(Core::QzEvent<std::string>& failedEvent, Core::QzEvent<Profiles>& finishedEvent) {
    const Ref<FacebookGetContactRequest> self(this);
    _subscriptions += failedEvent.Subscribe(Bind(this, [self](std::string message) {
      self->ClearEvents();
      if (self->_failedAction) self->_failedAction(message);
    }));
    _subscriptions += finishedEvent.Subscribe(Bind(this, [self](Profiles profiles) {
      // The verdict is kept in a local because it chooses between the two callbacks after the
      // listening has ended. It also runs any storing of the list that a derived request does, so
      // stored data is in place before the caller reacts.
      const bool tell = self->Finished(profiles);
      self->ClearEvents();
      if (tell) {
        if (self->_successAction) self->_successAction(profiles);
      } else if (self->_failedAction) {
        // A caller that waits, behind a spinner say, hears that its list won't come.
        self->_failedAction(kListOfAnAccountGone);
      }
    }));
  }
  /// Whether the caller hears of the list; one that doesn't hears that it failed. A list asked for
  /// by an account that has logged out since is that account's friends, told to no one.
  virtual bool Finished(const Profiles&) {
    // Equality is tested, rather than whether someone is logged in, so a logout followed by a new
    // login still counts as a change of account.
    return FacebookHelper::Instance()->_logOuts == _logOutsWhenSent;
  }

 private:
  ContactsSuccess _successAction;
  ContactsFailed _failedAction;
  uint64_t _logOutsWhenSent = 0;
  Subscriptions _subscriptions;
};

// Built on the friends who play rather than beside it: the two lists differ only in the call that
// asks for them, the events that answer and the keeping of the invitable one, so each keeps the
// same callbacks and the same care for an account that has logged out since.
class FacebookHelper::FacebookGetInvitableContactRequest final : public FacebookGetContactRequest {
 public:
  using FacebookGetContactRequest::FacebookGetContactRequest;

 protected:
  // Only the call is replaced, not RunRequest, which must still record the logout count that the
  // check in Finished depends on.
  void Ask() override { Sdk().GetInvitableContacts(kFacebook, true, ""); }
  void RegisterEvents() override {
    Listen(OnGetInvitableContactsFailed(), OnGetInvitableContactsFinished());
  }
  /// The list is kept before the caller hears of it, and kept for no one when it is told to no one.
  bool Finished(const Profiles& profiles) override {
    // The inherited check comes first. When it refuses the list, the cached friends and their
    // timestamp both stay as they were.
    if (!FacebookGetContactRequest::Finished(profiles)) return false;
    const auto helper = FacebookHelper::Instance();
    helper->_cachedInvitableFriends = profiles;
    // The age of the cache is counted from the arrival of the list, not from the moment it was
    // asked for. List and timestamp must change together, since GetInvitableFriends judges the one
    // by the other.
    helper->_cachedInvitableFriendsTimestamp = Core::TimeUtils::Now();
    return true;
  }
};

// Sends an app request to the given people. It is recognised by its internal number, because the
// string id that the service gives the app request is known only from a successful answer.
class FacebookHelper::FacebookAddAppRequestRequest final : public FacebookRequest {
 public:
  FacebookAddAppRequestRequest(std::string message, std::vector<std::string> requestees,
                               std::string extraData, std::string dialogTitle,
                               AddAppRequestSuccess success, AddAppRequestFailed failed)
      : _successAction(std::move(success)),
        _failedAction(std::move(failed)),
        _internalRequestId(NextInternalRequestId()),
        _message(std::move(message)),
        _requestees(std::move(requestees)),
        _extraData(std::move(extraData)),
        _dialogTitle(std::move(dialogTitle)) {}

 protected:
  // The number sent here was drawn at construction and never changes, so the handlers compare
  // answers with exactly what the service was given.
  void RunRequest() override {
    Sdk().AddAppRequest(kFacebook, _internalRequestId, _message, _requestees, _extraData,
                        _dialogTitle);
  }
  void RegisterEvents() override {
    const Ref<FacebookAddAppRequestRequest> self(this);
    _subscriptions += OnAddAppRequestFailed().Subscribe(Bind(this, [self](int id, std::string m) {
      if (id != self->_internalRequestId) return;
      self->ClearEvents();
      if (self->_failedAction) self->_failedAction(m);
    }));
    _subscriptions += OnAddAppRequestFinished().Subscribe(
        Bind(this, [self](int id, std::string requestId, std::vector<std::string> recipients) {
          // Two ids arrive here: the integer finds the waiting object, while the string is the
          // service's own and goes to the caller with the recipients.
          if (id != self->_internalRequestId) return;
          self->ClearEvents();
          if (self->_successAction) self->_successAction(requestId, recipients);
        }));
  }
  void UnregisterEvents() override { _subscriptions.Clear(); }

 private:
  AddAppRequestSuccess _successAction;
  AddAppRequestFailed _failedAction;
  int _internalRequestId;
  std::string _message;
  std::vector<std::string> _requestees;
  std::string _extraData;
  std::string _dialogTitle;
  Subscriptions _subscriptions;
};

// Asks for the app link. It takes no logout count, so a result is passed on whatever has happened
// to the login meanwhile, and its handlers are shared with the deferred variant through Listen.
class FacebookHelper::FacebookGetAppLinkRequest : public FacebookRequest {
 public:
  FacebookGetAppLinkRequest(GetAppLinkSuccess success, GetAppLinkFailed failed)
      : _successAction(std::move(success)), _failedAction(std::move(failed)) {}

 protected:
  void RunRequest() override { Sdk().GetAppLink(kFacebook); }
  void RegisterEvents() override { Listen(OnGetAppLinkFailed(), OnGetAppLinkFinished()); }
  void UnregisterEvents() override { _subscriptions.Clear(); }

  void Listen(Core::QzEvent<std::string>& failedEvent,
              Core::QzEvent<Core::SocialLinkData>& finishedEvent) {
    const Ref<FacebookGetAppLinkRequest> self(this);
    _subscriptions += failedEvent.Subscribe(Bind(this, [self](std::string message) {
      self->ClearEvents();
      if (self->_failedAction) self->_failedAction(message);
    }));
    _subscriptions += finishedEvent.Subscribe(Bind(this, [self](Core::SocialLinkData data) {
      self->ClearEvents();
      if (self->_successAction) self->_successAction(data);
    }));
  }

 private:
  GetAppLinkSuccess _successAction;
  GetAppLinkFailed _failedAction;
  Subscriptions _subscriptions;
};

// Built on the app link for the same reason: it differs only in the call and the events.
class FacebookHelper::FacebookFetchDeferredAppLinkDataRequest final
    : public FacebookGetAppLinkRequest {
 public:
  using FacebookGetAppLinkRequest::FacebookGetAppLinkRequest;

 protected:
  // Both the call and the events must be replaced together: with only one of them changed, the
  // request would wait on events that belong to the other call.
  void RunRequest() override { Sdk().FetchDeferredAppLinkData(kFacebook); }
  void RegisterEvents() override {
    Listen(OnFetchDeferredAppLinkDataFailed(), OnFetchDeferredAppLinkDataFinished());
  }
};

// Asks the service for one read permission and waits for an answer naming it. Two requests waiting
// for the same permission are both settled by one answer, which holds for both; an answer about
// another permission is ignored.
class FacebookHelper::FacebookRequestNewReadPermissionRequest final : public FacebookRequest {
 public:
  FacebookRequestNewReadPermissionRequest(std::string permission, PermissionSuccess success,
                                          PermissionFailed failed)
      : _successAction(std::move(success)),
        _failedAction(std::move(failed)),
        _permission(std::move(permission)) {}

 protected:
  void RunRequest() override { Sdk().RequestReadPermission(kFacebook, _permission); }
  void RegisterEvents() override {
    // The callback receives the permission first and then the message, since the key is passed on
    // with the rest. The success event below carries the permission alone.
    _subscriptions += TellWhenAnswered(this, OnPermissionFailed(), _permission,
                                       &FacebookRequestNewReadPermissionRequest::_failedAction);
    _subscriptions += TellWhenAnswered(this, OnPermissionFinished(), _permission,
                                       &FacebookRequestNewReadPermissionRequest::_successAction);
  }
  void UnregisterEvents() override { _subscriptions.Clear(); }

 private:
  PermissionSuccess _successAction;
  PermissionFailed _failedAction;
  std::string _permission;
  Subscriptions _subscriptions;
};

// Removes a batch of app requests. One event reports the whole outcome, so there is a single
// callback, given both the ids removed and the failures; a partly successful batch arrives as one
// answer.
class FacebookHelper::FacebookRemoveAppRequestsRequest final : public FacebookRequest {
 public:
  FacebookRemoveAppRequestsRequest(std::vector<std::string> requestIds,
                                   RemoveAppRequestsFinished finished)
      : _finishAction(std::move(finished)),
        _requestIds(std::move(requestIds)),
        _internalRequestId(NextInternalRequestId()) {}

 protected:
  void RunRequest() override {
    Sdk().RemoveAppRequests(kFacebook, _internalRequestId, _requestIds);
  }
  void RegisterEvents() override {
    const Ref<FacebookRemoveAppRequestsRequest> self(this);
    _subscriptions += OnRemoveAppRequestsFinished().Subscribe(Bind(
        this, [self](int id, std::vector<std::string> removed, Core::SocialRequestFailures failed) {
          if (id != self->_internalRequestId) return;
          self->ClearEvents();
          if (self->_finishAction) self->_finishAction(removed, failed);
        }));
  }
  void UnregisterEvents() override { _subscriptions.Clear(); }

 private:
  RemoveAppRequestsFinished _finishAction;
  std::vector<std::string> _requestIds;
  int _internalRequestId;
  Subscriptions _subscriptions;
};

// Removes app requests by the user who sent them. That user's id is both the argument of the call
// and the key of the answer, so no internal number is needed.
class FacebookHelper::FacebookRemoveAppRequestsFromFbuidRequest final : public FacebookRequest {
 public:
  FacebookRemoveAppRequestsFromFbuidRequest(std::string requester,
                                            RemoveAppRequestsFromFbuidFinished finished,
                                            RemoveAppRequestsFromFbuidFailed failed)
      : _finishAction(std::move(finished)),
        _failedAction(std::move(failed)),
        _requester(std::move(requester)) {}

 protected:
  void RunRequest() override { Sdk().RemoveAppRequestsFromUser(kFacebook, _requester); }
  void RegisterEvents() override {
    _subscriptions += TellWhenAnswered(this, OnRemoveAppRequestsFromUserIdFinished(), _requester,
                                       &FacebookRemoveAppRequestsFromFbuidRequest::_finishAction);
    _subscriptions += TellWhenAnswered(this, OnRemoveAppRequestsFromUserIdFailed(), _requester,
                                       &FacebookRemoveAppRequestsFromFbuidRequest::_failedAction);
  }
  void UnregisterEvents() override { _subscriptions.Clear(); }

 private:
  RemoveAppRequestsFromFbuidFinished _finishAction;
  RemoveAppRequestsFromFbuidFailed _failedAction;
  std::string _requester;
  Subscriptions _subscriptions;
};

// Looks up one app request by the service's id for it. Answers naming other ids pass by, so
// lookups of different requests can wait side by side.
class FacebookHelper::FacebookGetAppRequestRequest final : public FacebookRequest {
 public:
  FacebookGetAppRequestRequest(std::string requestId, GetAppRequestSuccess success,
                               GetAppRequestFailed failed)
      : _successAction(std::move(success)),
        _failedAction(std::move(failed)),
        _requestId(std::move(requestId)) {}

 protected:
  void RunRequest() override { Sdk().GetAppRequest(kFacebook, _requestId); }
  void RegisterEvents() override {
    _subscriptions += TellWhenAnswered(this, OnGetAppRequestFailed(), _requestId,
                                       &FacebookGetAppRequestRequest::_failedAction);
    _subscriptions += TellWhenAnswered(this, OnGetAppRequestFinished(), _requestId,
                                       &FacebookGetAppRequestRequest::_successAction);
  }
  void UnregisterEvents() override { _subscriptions.Clear(); }

 private:
  GetAppRequestSuccess _successAction;
  GetAppRequestFailed _failedAction;
  std::string _requestId;
  Subscriptions _subscriptions;
};

// Lists the app requests of the logged-in account. It repeats the logout check of the contact
// lists, though it shares no base with them, so a change to that rule must be made in both places.
class FacebookHelper::FacebookGetAllAppRequestsRequest final : public FacebookRequest {
 public:
  FacebookGetAllAppRequestsRequest(GetAllAppRequestsSuccess success, GetAllAppRequestsFailed failed)
      : _successAction(std::move(success)), _failedAction(std::move(failed)) {}

 protected:
  void RunRequest() override {
    _logOutsWhenSent = FacebookHelper::Instance()->_logOuts;
    Sdk().GetAllAppRequests(kFacebook);
  }
  void RegisterEvents() override {
    const Ref<FacebookGetAllAppRequestsRequest> self(this);
    _subscriptions += OnGetAllAppRequestsFailed().Subscribe(Bind(this, [self](std::string m) {
      self->ClearEvents();
      if (self->_failedAction) self->_failedAction(m);
    }));
    // The requests of an account that has logged out since are sent to that account alone.
    _subscriptions += OnGetAllAppRequestsFinished().Subscribe(
        Bind(this, [self](std::vector<Core::SocialJson> requests) {
          self->ClearEvents();
          // The account is checked before the success callback is. An outdated list therefore
          // becomes a failure with the fixed message, and its contents go no further.
          if (FacebookHelper::Instance()->_logOuts != self->_logOutsWhenSent) {
            if (self->_failedAction) self->_failedAction(kListOfAnAccountGone);
          } else if (self->_successAction) {
            self->_successAction(requests);
          }
        }));
  }
  void UnregisterEvents() override { _subscriptions.Clear(); }

 private:
  GetAllAppRequestsSuccess _successAction;
  GetAllAppRequestsFailed _failedAction;
  uint64_t _logOutsWhenSent = 0;
  Subscriptions _subscriptions;
};

FacebookHelper::FacebookPostPermissonCheckActionRequest::FacebookPostPermissonCheckActionRequest(
    std::string permission, Ref<FacebookRequest> postCheck, PermissionFailed failed)
    : _permission(std::move(permission)),
      _postCheckRequest(std::move(postCheck)),
      _failedAction(std::move(failed)) {
  // This reference is copied into both callbacks below, which is what keeps the object alive while
  // the service asks the user. The body must read _permission, because the constructor's own
  // argument has already been moved from.
  const Ref<FacebookPostPermissonCheckActionRequest> self(this);
  _permissionRequest = New<FacebookRequestNewReadPermissionRequest>(
      _permission, [self](const std::string& permission) { self->PostCheck(permission); },
      [self](const std::string& permission, const std::string& message) {
        // A refused permission ends the chain, and the request no longer holds it.
        self->_permissionRequest = nullptr;
        if (self->_failedAction) self->_failedAction(permission, message);
      });
}

void FacebookHelper::FacebookPostPermissonCheckActionRequest::PostCheck(const std::string&) {
  // Its work is handed on: nothing holds it now, even if the follow-up cannot be sent.
  _permissionRequest = nullptr;
  // A null follow-up is allowed: the grant then ends the chain without a call to anyone.
  if (_postCheckRequest) _postCheckRequest->Submit();
}

/// Logged in without the permission, the caller hears so at once; logged out, the service asks.
void FacebookHelper::FacebookPostPermissonCheckActionRequest::RunRequest() {
  if (Sdk().IsLoggedIn(kFacebook)) {
    // The permission request isn't needed, and it holds this request: let both go.
    _permissionRequest = nullptr;
    // With the permission held, the follow-up goes straight out and the service is not asked for
    // the permission again.
    if (Sdk().HasReadPermission(kFacebook, _permission)) {
      if (_postCheckRequest) _postCheckRequest->Submit();
    } else {
      // Answered here and now: nothing is left waiting, so the next return from the background
      // must not report a lost request.
      ClearEvents();
      if (_failedAction) _failedAction(_permission, "Do not have read permission");
    }
    return;
  }
  // As a chain's login: once asked for, the permission request alone holds the chain.
  if (const auto request = std::exchange(_permissionRequest, nullptr)) request->Submit();
}

// --- operations ---

bool FacebookHelper::HasFriendPermission() const {
  // Asks the SDK for what it knows now; no request is made and no login is started.
  return Sdk().HasReadPermission(kFacebook, kUserFriendPermission);
}

// The contact request is nested in the permission check. A missing or refused permission reaches
// permissionFailedAction, while a failed fetch, or a logout during it, reaches
// contactFailedAction.
void FacebookHelper::GetFriendsPlayingGame(ContactsSuccess contactSuccessAction,
                                           ContactsFailed contactFailedAction,
                                           PermissionFailed permissionFailedAction) {
  New<FacebookPostPermissonCheckActionRequest>(
      kUserFriendPermission,
      New<FacebookGetContactRequest>(std::move(contactSuccessAction),
                                     std::move(contactFailedAction)),
      std::move(permissionFailedAction))
      ->Submit();
}

void FacebookHelper::GetInvitableFriends(ContactsSuccess contactsSuccessAction,
                                         ContactsFailed contactFailedAction,
                                         PermissionFailed permissionFailedAction,
                                         bool forceRefresh) {
  // The delay is added directly to a time from TimeUtils::Now, so both must be in the same unit.
  const int64_t freshUntil = _cachedInvitableFriendsTimestamp +
                             Core::SharedConstants::Instance()->FbInvitableFriendRefreshDelay();
  // The limit itself still counts as fresh: with a list stored at 1000 and a delay of 600, a call
  // at 1600 uses the cache and one at 1601 asks the service. An empty list never counts as fresh,
  // so a player without invitable friends causes a new request each time.
  if (!forceRefresh && _cachedInvitableFriends && !_cachedInvitableFriends->empty() &&
      Core::TimeUtils::Now() <= freshUntil) {
    // From the cache the callback runs before this method returns, without a permission check.
    // Callers must be ready for the answer both during the call and later.
    if (contactsSuccessAction) contactsSuccessAction(*_cachedInvitableFriends);
    return;
  }
  New<FacebookPostPermissonCheckActionRequest>(
      kUserFriendPermission,
      New<FacebookGetInvitableContactRequest>(std::move(contactsSuccessAction),
                                              std::move(contactFailedAction)),
      std::move(permissionFailedAction))
      ->Submit();
}

void FacebookHelper::AddAppRequest(const std::string& message,
                                   const std::vector<std::string>& requestees,
                                   const std::string& dialogTitle, const std::string& extraData,
                                   AddAppRequestSuccess requestSuccessAction,
                                   AddAppRequestFailed requestFailedAction,
                                   LoginFailed loginFailedAction) {
  // The dialog title and the extra data change places here: this method takes the title first, the
  // request takes the extra data first. Both are strings, so a mix-up would still compile.
  New<FacebookPostLoginActionRequest>(
      New<FacebookAddAppRequestRequest>(message, requestees, extraData, dialogTitle,
                                        std::move(requestSuccessAction),
                                        std::move(requestFailedAction)),
      std::move(loginFailedAction))
      ->Submit();
}

void FacebookHelper::GetAppLink(GetAppLinkSuccess successAction, GetAppLinkFailed failedAction) {
  // Submitted directly, with no login or permission step around it, which is why the only failure
  // callback is the one for the link itself.
  New<FacebookGetAppLinkRequest>(std::move(successAction), std::move(failedAction))->Submit();
}

void FacebookHelper::FetchDeferredAppLinkData(FetchDeferredAppLinkDataSuccess successAction,
                                              FetchDeferredAppLinkDataFailed failedAction) {
  New<FacebookFetchDeferredAppLinkDataRequest>(std::move(successAction), std::move(failedAction))
      ->Submit();
}

void FacebookHelper::RemoveAppRequest(const std::vector<std::string>& requestIds,
                                      RemoveAppRequestsFinished requestFinishAction,
                                      LoginFailed loginFailedAction) {
  // The caller's two callbacks cover separate stages: loginFailedAction belongs to the login step,
  // and ids that could not be removed come through requestFinishAction.
  New<FacebookPostLoginActionRequest>(
      New<FacebookRemoveAppRequestsRequest>(requestIds, std::move(requestFinishAction)),
      std::move(loginFailedAction))
      ->Submit();
}

void FacebookHelper::RemoveAppRequestFromFbuid(
    const std::string& requester, RemoveAppRequestsFromFbuidFinished requestFinishAction,
    RemoveAppRequestsFromFbuidFailed requestFailedAction, LoginFailed loginFailedAction) {
  New<FacebookPostLoginActionRequest>(
      New<FacebookRemoveAppRequestsFromFbuidRequest>(requester, std::move(requestFinishAction),
                                                     std::move(requestFailedAction)),
      std::move(loginFailedAction))
      ->Submit();
}

void FacebookHelper::GetAppRequest(const std::string& requestId,
                                   GetAppRequestSuccess requestSuccessAction,
                                   GetAppRequestFailed requestFailedAction,
                                   LoginFailed loginFailedAction) {
  New<FacebookPostLoginActionRequest>(
      New<FacebookGetAppRequestRequest>(requestId, std::move(requestSuccessAction),
                                        std::move(requestFailedAction)),
      std::move(loginFailedAction))
      ->Submit();
}

void FacebookHelper::GetAllAppRequests(GetAllAppRequestsSuccess requestSuccessAction,
                                       GetAllAppRequestsFailed requestFailedAction,
                                       LoginFailed loginFailedAction) {
  // The logout count is taken when the inner request runs, not here, so a login made by the outer
  // step comes before the count is recorded.
  New<FacebookPostLoginActionRequest>(
      New<FacebookGetAllAppRequestsRequest>(std::move(requestSuccessAction),
                                            std::move(requestFailedAction)),
      std::move(loginFailedAction))
      ->Submit();
}

void FacebookHelper::RequestNewReadPermission(const std::string& permission,
                                              PermissionSuccess permissionSuccessAction,
                                              PermissionFailed permissionFailedAction,
                                              LoginFailed loginFailedAction) {
  // Here login is the outer step and the permission request the inner one. No check is made for a
  // permission already held; the service is asked regardless.
  New<FacebookPostLoginActionRequest>(
      New<FacebookRequestNewReadPermissionRequest>(permission, std::move(permissionSuccessAction),
                                                   std::move(permissionFailedAction)),
      std::move(loginFailedAction))
      ->Submit();
}

}  // namespace Tarnix::Social

namespace Tarnix::Social {

// --- app events ---

void FacebookHelper::LogPurchaseEvent(float amount, const std::string& currency,
                                      const Core::SocialEventParameters& parameters) {
  // Before the SDK is initialised the event is dropped, not queued, and the caller gets no sign of
  // it.
  if (!socialSdkInitialized()) return;
  Sdk().LogPurchaseEvent(Core::SocialProvider::Facebook, amount, currency, parameters);
}

void FacebookHelper::LogAppEvent(AppEventType logEventType, std::optional<float> valueToSum,
                                 const Core::SocialEventParameters& parameters) {
  if (!socialSdkInitialized()) return;
  const auto* name = _appEventStringMap.Find(logEventType);
  // An event type without an entry in the map is skipped silently, so a new type needs its name
  // added there before it is logged.
  if (!name) return;
  // The optional value is handed on as it came, so an absent value is not turned into 0 here.
  Sdk().LogAppEvent(Core::SocialProvider::Facebook, *name, valueToSum, parameters);
}

}  // namespace Tarnix::Social

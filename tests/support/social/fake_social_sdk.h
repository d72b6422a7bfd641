/*
 * Plays a social network in memory: calls that expect an answer queue a closure, and a frame step
 * runs the queue through Poll, which raises the notifications inherited from ISocialSdk. Most
 * closures read the public fields when they run, not when the call is made, so a test can still
 * change the outcome until the next frame. With holdFriendsAnswers set, list answers are instead
 * fixed at the call and parked until DeliverHeld moves them to the queue. Events are recorded at
 * once and get no answer.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/static.h"
#include "engine/runtime/engine.h"
#include "platform/social/social_sdk.h"

namespace Tarnix::Testing {

/// A social service that a test scripts: it logs in as `account` (or fails or cancels), knows
/// `friends` and `invitableFriends`, sends app requests and keeps those sent to the player. Every
/// answer comes on the next frame, as a real service's would; `Install` puts it in the locator.
class FakeSocialSdk final : public Core::ISocialSdk {
 public:
  // Never still uses up its queued answer, but raises no notification and leaves the log-in state
  // alone.
  enum class LogInAnswer { Succeed, Fail, Cancel, Never };

  // internalRequestId is the caller's own number for the request; requestId is the one this
  // service makes up, such as "req-1".
  struct SentRequest {
    int internalRequestId = 0;
    std::string requestId;
    std::string message;
    std::vector<std::string> recipients;
    std::string extraData;
    std::string dialogTitle;
  };

  // A second call replaces the first service in both places. The frame step polls only the current
  // one, so a service made without Install answers only when a test calls Poll itself.
  static Ref<FakeSocialSdk> Install() {
    auto sdk = New<FakeSocialSdk>();
    Core::SocialSdkLocator::Set(sdk);
    Current() = sdk;
    return sdk;
  }
  // Empty until Install has run, so callers must check it.
  static Ref<FakeSocialSdk>& Current() {
    static Static<Ref<FakeSocialSdk>> current;
    return *current;
  }

  /// A person of the network, with the id and token that a test names.
  static Core::SocialProfile Person(const std::string& id, const std::string& name,
                                    const std::string& tokenForBusiness = {}) {
    Core::SocialProfile profile;
    profile.profileId = id;
    profile.userName = name;
    // Takes what comes before the first space. Without a space, find gives npos and substr returns
    // the whole name.
    profile.firstName = name.substr(0, name.find(' '));
    // Id "10001" without a token of its own gets "token-10001".
    profile.tokenForBusiness = tokenForBusiness.empty() ? "token-" + id : tokenForBusiness;
    // The parts go in unescaped, so ids, names and tokens must be free of quotes and backslashes
    // for this to stay valid JSON.
    profile.json = "{\"id\":\"" + id + "\",\"name\":\"" + name + "\",\"token_for_business\":\"" +
                   profile.tokenForBusiness + "\"}";
    return profile;
  }

  Core::SocialProfile account = Person("10001", "Robin Fairweather");
  // Read when the answer runs: a change made after LogIn but before the next Poll still counts.
  LogInAnswer logInAnswer = LogInAnswer::Succeed;
  std::string failureMessage = "The network said no.";
  std::vector<Core::SocialProfile> friends;
  std::vector<Core::SocialProfile> invitableFriends;
  /// App requests waiting for the player, as the network lists them.
  std::vector<Core::SocialJson> receivedRequests;
  /// Permissions granted; a log-in grants the friends list.
  std::vector<std::string> permissions;
  /// App requests sent, in order.
  std::vector<SentRequest> sent;
  // Makes AddAppRequest fail even when logged in; a refused request isn't added to `sent`.
  bool failAppRequests = false;
  // This and the two counters below count calls as they are made, whatever the answer turns out to
  // be.
  int logInCount = 0;
  int logOutCount = 0;
  int initialiseCount = 0;
  std::vector<std::string> appEvents;
  /// The parameters of each event, beside its name in `appEvents`.
  std::vector<Core::SocialEventParameters> appEventParameters;

  /// Runs the answers due; the engine does it every frame.
  void Poll() {
    std::vector<std::function<void()>> due;
    // Takes the queue away before running it. A listener that asks for something new then adds to
    // the empty queue, so its answer waits for the next Poll and the loop's iterators stay valid.
    due.swap(_answers);
    for (const auto& answer : due) answer();
  }
  // Held answers don't count until DeliverHeld has queued them.
  bool HasPendingAnswers() const { return !_answers.empty(); }

  bool IsLoggedIn(Core::SocialProvider) override { return _loggedIn; }
  bool HasReadPermission(Core::SocialProvider, const std::string& permission) override {
    // Permissions outlast a log-out in the list, so the log-in state is checked too.
    return _loggedIn && std::ranges::find(permissions, permission) != permissions.end();
  }
  Core::SocialProfile StoredProfile(Core::SocialProvider) override {
    return _loggedIn ? account : Core::SocialProfile{};
  }
  Core::SocialProfile EmptyProfile(Core::SocialProvider) override { return {}; }

  void Initialise(Core::SocialProvider provider) override {
    ++initialiseCount;
    Later([this, provider] { Initialised(provider); });
  }
  void LogIn(Core::SocialProvider provider, const std::string& payload) override {
    ++logInCount;
    // The payload is captured by value, since the caller's string may be gone by the next frame.
    Later([this, provider, payload] {
      switch (logInAnswer) {
        case LogInAnswer::Succeed:
          // Set before the notification, so a listener that asks IsLoggedIn already gets true.
          _loggedIn = true;
          // Keeps a repeated log-in from listing the permission twice.
          if (std::ranges::find(permissions, "user_friends") == permissions.end())
            permissions.push_back("user_friends");
          LoginFinished(provider, account);
          break;
        case LogInAnswer::Fail:
          LoginFailed(provider, failureMessage, payload);
          break;
        case LogInAnswer::Cancel:
          LoginCancelled(provider, payload);
          break;
        case LogInAnswer::Never:
          break;
      }
    });
  }
  /// Logged in already, as after an earlier run.
  void SetLoggedIn(bool loggedIn) { _loggedIn = loggedIn; }
  void LogOut(Core::SocialProvider provider) override {
    ++logOutCount;
    // The player counts as logged in until this runs, so calls answered earlier in the same Poll
    // still succeed.
    Later([this, provider] {
      _loggedIn = false;
      LogoutFinished(provider);
    });
  }
  void GetContacts(Core::SocialProvider provider, bool fromStart,
                   const std::string& payload) override {
    // Checks the log-in and reads the friends when it runs, so a log-out answered in between turns
    // this into a failure.
    std::function<void()> answer = [=, this] {
      if (!_loggedIn) return GetContactsFailed(provider, "Not logged in.", fromStart, payload);
      GetContactsFinished(provider, {friends}, payload);
    };
    // Only a logged-in player's answer is held; a refusal comes on the next frame as usual.
    if (!holdFriendsAnswers || !_loggedIn) return Later(std::move(answer));
    // Copies the list now and doesn't check the log-in again. After a log-out it therefore still
    // succeeds, with the friends known at the time of the call.
    _held.push_back([=, this, list = friends] { GetContactsFinished(provider, {list}, payload); });
  }
  void GetInvitableContacts(Core::SocialProvider provider, bool fromStart,
                            const std::string& payload) override {
    std::function<void()> answer = [=, this] {
      if (!_loggedIn)
        return GetInvitableContactsFailed(provider, "Not logged in.", fromStart, payload);
      GetInvitableContactsFinished(provider, {invitableFriends}, payload);
    };
    if (!holdFriendsAnswers || !_loggedIn) return Later(std::move(answer));
    // The service answers now, for the account logged in now; the answer comes in later.
    _held.push_back([=, this, list = invitableFriends] {
      GetInvitableContactsFinished(provider, {list}, payload);
    });
  }
  /// The answers of both friends' lists and of the app requests wait for `DeliverHeld`, so that
  /// one can come after a log-out.
  bool holdFriendsAnswers = false;
  // The answers don't run here: they join the queue in their order and come with the next Poll.
  // The holding flag stays as it is, so later calls are still held.
  void DeliverHeld() {
    for (auto& each : _held) Later(std::move(each));
    _held.clear();
  }
  void AddAppRequest(Core::SocialProvider provider, int internalRequestId,
                     const std::string& message, const std::vector<std::string>& recipients,
                     const std::string& extraData, const std::string& dialogTitle) override {
    Later([=, this] {
      if (!_loggedIn || failAppRequests)
        return AddAppRequestFailed(provider, internalRequestId, "The request was not sent.");
      // Numbered by position: the first request sent is "req-1", the second "req-2". Clearing
      // `sent` starts the numbers again.
      SentRequest request{internalRequestId, "req-" + std::to_string(sent.size() + 1),
                          message,           recipients,
                          extraData,         dialogTitle};
      // Recorded before the notification, so a listener already finds it in `sent`.
      sent.push_back(request);
      AddAppRequestFinished(provider, internalRequestId, request.requestId, recipients);
    });
  }
  void RemoveAppRequests(Core::SocialProvider provider, int internalRequestId,
                         const std::vector<std::string>& requestIds) override {
    Later([=, this] {
      std::vector<std::string> removed;
      // Reports only the ids that were waiting: asked for "a" and "b" with just "a" there, it
      // answers with "a" and raises no failure for "b".
      for (const auto& id : requestIds)
        if (std::erase_if(receivedRequests, [&](const Core::SocialJson& request) {
              const auto* field = request.Find("id");
              return field && field->text == id;
            }))
          removed.push_back(id);
      RemoveAppRequestsFinished(provider, internalRequestId, removed, {});
    });
  }
  void RemoveAppRequestsFromUser(Core::SocialProvider provider,
                                 const std::string& senderId) override {
    Later([=, this] {
      std::vector<std::string> removed;
      // The ids are gathered inside the test, as the requests are gone afterwards. A request
      // without a sender id stays; one without an id of its own is removed but not reported.
      std::erase_if(receivedRequests, [&](const Core::SocialJson& request) {
        const auto* from = request.Find("from");
        const auto* id = from ? from->Find("id") : nullptr;
        if (!id || id->text != senderId) return false;
        if (const auto* requestId = request.Find("id")) removed.push_back(requestId->text);
        return true;
      });
      RemoveAppRequestsFromUserFinished(provider, senderId, removed, {});
    });
  }
  void GetAppRequest(Core::SocialProvider provider, const std::string& requestId) override {
    Later([=, this] {
      // Answers with the first match and returns, so the failure below is reached only when no
      // request has the id.
      for (const auto& request : receivedRequests)
        if (const auto* id = request.Find("id"); id && id->text == requestId)
          return GetAppRequestFinished(provider, requestId, request);
      GetAppRequestFailed(provider, requestId, "No such request.");
    });
  }
  void GetAllAppRequests(Core::SocialProvider provider) override {
    std::function<void()> answer = [=, this] {
      if (!_loggedIn) return GetAllAppRequestsFailed(provider, "Not logged in.");
      GetAllAppRequestsFinished(provider, receivedRequests);
    };
    // Works as for the friends' lists: held only when logged in, with the requests copied at the
    // time of the call.
    if (!holdFriendsAnswers || !_loggedIn) return Later(std::move(answer));
    _held.push_back(
        [=, this, list = receivedRequests] { GetAllAppRequestsFinished(provider, list); });
  }
  void GetAppLink(Core::SocialProvider provider) override {
    Later([=, this] { GetAppLinkFinished(provider, {}); });
  }
  void FetchDeferredAppLinkData(Core::SocialProvider provider) override {
    Later([=, this] { FetchDeferredAppLinkDataFinished(provider, {}); });
  }
  void RequestReadPermission(Core::SocialProvider provider,
                             const std::string& permission) override {
    Later([=, this] {
      if (!_loggedIn) return ReadPermissionFailed(provider, permission, "Not logged in.");
      // Any permission is granted to a logged-in player. Asking twice lists it twice, which the
      // search in HasReadPermission doesn't mind.
      permissions.push_back(permission);
      ReadPermissionFinished(provider, permission);
    });
  }
  void LogAppEvent(Core::SocialProvider, const std::string& eventName, std::optional<float>,
                   const Core::SocialEventParameters& parameters) override {
    // Both lists must grow together, as an event's parameters are found by the index of its name.
    appEvents.push_back(eventName);
    appEventParameters.push_back(parameters);
  }
  void LogPurchaseEvent(Core::SocialProvider, float, const std::string& currency,
                        const Core::SocialEventParameters& parameters) override {
    // The currency becomes part of the name, as in "purchase EUR"; the amount isn't kept.
    appEvents.push_back("purchase " + currency);
    appEventParameters.push_back(parameters);
  }

  /// An app request from a friend, as the network lists it.
  static Core::SocialJson Request(const std::string& id, const std::string& fromId,
                                  const std::string& fromName, const std::string& createdTime,
                                  const std::string& data = {}) {
    Core::SocialJson from{.isObject = true};
    from.fields = {{"id", {fromId}}, {"name", {fromName}}};
    Core::SocialJson request{.isObject = true};
    request.fields = {{"id", {id}}, {"from", from}, {"created_time", {createdTime}}};
    // Without data the field is left out altogether, not added empty.
    if (!data.empty()) request.fields.push_back({"data", {data}});
    return request;
  }

 private:
  // The closures hold a bare `this`, which is sound because the queue belongs to the object and
  // goes with it.
  void Later(std::function<void()> run) { _answers.push_back(std::move(run)); }

  std::vector<std::function<void()>> _answers;
  std::vector<std::function<void()>> _held;
  bool _loggedIn = false;
};

namespace Detail {
// Being inline, this is one step for the whole program however many files include the header, so
// the queue runs once a frame. It does nothing until Install has run.
inline const FrameStep kFakeSocialSdkPoll{FramePhase::Events, [] {
                                            if (const auto& sdk = FakeSocialSdk::Current())
                                              sdk->Poll();
                                          }};
}  // namespace Detail

}  // namespace Tarnix::Testing

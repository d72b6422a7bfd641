#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "assets/manager/asset_manager.h"
#include "base/format.h"
#include "client/api/tarn_api.h"
#include "client/context/login_controller.h"
#include "core/lifecycle/managed_singleton.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/settings.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/sign_on/facebook_social_sign_on_helper.h"
#include "features/social/sign_on/social_identity_manager.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "features/social/sign_on/social_sign_on_tracking.h"
#include "platform/social/stand_in_social_sdk.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/sign_in_parameters.gen.h"
#include "protocol/messages/core/api/social_sign_on.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "server/call.h"
#include "server/features/social.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/social/fake_social_sdk.h"
#include "tests/support/social/refusing_social_sdk.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::Testing {
namespace {

using Core::SocialSignOn::SocialSignOnManager;
using Social::FacebookHelper;
using Social::FacebookManager;

constexpr char kFacebook[] = "facebook";

class SocialSignOnFaults : public JourneyTest {
 protected:
  struct SignInResult {
    bool success = false;
    bool userCancelled = false;
  };

  /// An id that the account of another phone owns.
  std::string OtherAccountsId() {
    const int other = server.Game().PlayerOf("another phone");
    server.Game().WithPlayer(
        other, [&](Server::Call& call) { Server::LinkSocialId(call, kFacebook, "token-other"); });
    return "token-other";
  }

  /// Facebook started on the fake network, asking at each log-in for the player's app requests;
  /// the log-ins reported are counted in `logIns`.
  Ref<FakeSocialSdk> StartAskingForRequestsAtLogIn() {
    Boot();
    auto sdk = FakeSocialSdk::Install();
    StartFacebook();
    FacebookManager::Instance()->shouldFetchAppRequestsOnLogin = true;
    countingLogIns = FacebookManager::OnLoginSuccess().Subscribe(Closure([this] { ++logIns; }));
    return sdk;
  }
  int logIns = 0;
  Subscription countingLogIns;

  /// The profile answer, changed on its way to the client.
  void AlterProfileAnswer(
      std::function<Ref<ProtobufMessage>(SocialUserProfileResponseMessage&)> alter) {
    server.alterReply = [alter](ResponseMessage& response) {
      if (!response.callResult || !response.callResult->returnMessage) return;
      const auto answer = As<SocialUserProfileResponseMessage>(
          GetContainedMessage(response.callResult->returnMessage));
      if (!answer) return;
      const Ref<ProtobufMessage> replacement = alter(*answer);
      response.callResult->returnMessage =
          replacement ? New<SelfDescribingProtobufMessage>(*replacement) : nullptr;
    };
  }

  /// Under the older sign-on version, the player's Facebook id "token", linked to the account on
  /// both sides.
  void LinkFacebookUnderTheOlderSignOn() {
    EditSharedConstants().socialSignOnApiVersion =
        Core::SocialSignOn::SocialConstants::kSocialSignOnApiVersionOnePointFive;
    server.Game().WithPlayer(server.PlayerId(), [](Server::Call& call) {
      Server::LinkSocialId(call, kFacebook, "token");
    });
    Settings::SetString(Core::SocialSignOn::SocialIdentityManager::GetNetworkKey(kFacebook),
                        "token");
  }

  /// The gateway, once it listens to the social service.
  static void StartFacebook() {
    FacebookHelper::Instance();
    ASSERT_TRUE(RunUntil([] { return FacebookHelper::socialSdkInitialized(); }));
  }

  std::optional<SignInResult> result;
  std::string answerText;  // the error of the answer that the sign-in's caller heard
  SocialSignOnManager::SocialSignInCallback Remember() {
    return [this](bool success, const Ref<ResponseMessage>& response, bool userCancelled) {
      result = SignInResult{success, userCancelled};
      const auto error = response ? response->GetErrorMessage() : nullptr;
      answerText = error ? error->message : "";
    };
  }
};

/// A chooser at which the player always takes the other account.
class TakesTheOtherAccount final : public Core::SocialSignOn::IConflictingSocialUserViewController,
                                   public Core::SocialSignOn::ISocialUserProfileFactory {
 public:
  class Profile final : public Core::SocialSignOn::ISocialUserProfile {
   public:
    explicit Profile(bool current) : _current(current) {}
    bool IsCurrentProfile() const override { return _current; }
    std::string AccountId() const override { return _current ? "own" : "other"; }
    std::string Network() const override { return kFacebook; }
    std::string NetworkDisplayName() const override { return "Facebook"; }
    int SecsSinceLastLogin() const override { return 0; }

   private:
    bool _current;
  };

  TakesTheOtherAccount() {
    SocialSignOnManager::Instance()->SetConflictingSocialUserViewController(this);
    Core::SocialSignOn::SocialUserProfileFactory::SetSocialUserProfileFactory(this);
  }
  ~TakesTheOtherAccount() override = default;
  static void Uninstall() {
    SocialSignOnManager::Instance()->SetConflictingSocialUserViewController(nullptr);
    Core::SocialSignOn::SocialUserProfileFactory::SetSocialUserProfileFactory(nullptr);
  }

  void ShowView(const std::vector<Ref<Core::SocialSignOn::ISocialUserProfile>>& profiles,
                Core::SocialSignOn::SelectUserProfileCallback callback, bool) override {
    ++shown;
    for (const auto& profile : profiles)
      if (!profile->IsCurrentProfile()) return callback(profile);
  }
  Ref<Core::SocialSignOn::ISocialUserProfile> GetSocialUserProfileFromMessage(
      const Ref<ProtobufMessage>&) override {
    return New<Profile>(false);
  }
  Ref<Core::SocialSignOn::ISocialUserProfile> GetCurrentProfile() override {
    return New<Profile>(true);
  }
  Ref<Core::SocialSignOn::ISocialUserProfile> GetCurrentProfileAsGuest() override {
    return New<Profile>(false);
  }
  Ref<Core::SocialSignOn::ISocialUserProfile> GetEmptyUserProfile() override {
    return New<Profile>(false);
  }

  int shown = 0;
};

TEST_F(SocialSignOnFaults, ALogInThatSucceedsIsReportedAndItsSpinnerGoes) {
  Boot();
  const auto sdk = FakeSocialSdk::Install();
  StartFacebook();
  int successes = 0;
  std::vector<bool> failures;
  const Subscription success =
      FacebookManager::OnLoginSuccess().Subscribe(Closure([&successes] { ++successes; }));
  const Subscription failure = FacebookManager::OnLoginFailure().Subscribe(
      Closure([&failures](std::string, bool cancelled) { failures.push_back(cancelled); }));

  FacebookManager::Instance()->Login();
  ASSERT_TRUE(RunUntil([&] { return successes == 1; }));
  player.WaitUntilGone("processing_view_dialog", 5);
  EXPECT_TRUE(failures.empty());

  // A cancelled log-in says so, and shows no dialog of its own.
  sdk->SetLoggedIn(false);
  sdk->logInAnswer = FakeSocialSdk::LogInAnswer::Cancel;
  FacebookManager::Instance()->Login();
  ASSERT_TRUE(RunUntil([&] { return failures.size() == 1; }));
  EXPECT_TRUE(failures[0]);
  player.WaitUntilGone("processing_view_dialog", 5);
  EXPECT_TRUE(player.SeesNo("message_dialog"));
}

// A log-in or a log-out that Facebook's service refuses to begin fails as one it answered with a
// failure would: the player hears it, and its spinner goes.
TEST_F(SocialSignOnFaults, ALogInOrOutTheServiceCannotBeginFailsAndTakesItsSpinnerAway) {
  Boot();
  StartFacebook();
  const auto refusing = New<RefusingSocialSdk>();
  Core::SocialSdkLocator::Set(refusing);
  std::vector<bool> failures;
  std::vector<std::string> logoutFailures;
  const Subscription failure = FacebookManager::OnLoginFailure().Subscribe(
      Closure([&failures](std::string, bool cancelled) { failures.push_back(cancelled); }));
  const Subscription logoutFailure = FacebookManager::OnLogoutFailure().Subscribe(
      Closure([&logoutFailures](std::string key) { logoutFailures.push_back(key); }));

  FacebookManager::Instance()->Login();
  EXPECT_EQ(failures, std::vector<bool>{false});
  player.WaitUntilGone("processing_view_dialog", 5);

  refusing->loggedIn = true;
  FacebookManager::Instance()->Logout(false);
  EXPECT_EQ(logoutFailures, std::vector<std::string>{FacebookManager::kLogoutFailureMessageKey});
  player.WaitUntilGone("processing_view_dialog", 5);
  EXPECT_FALSE(FacebookHelper::Instance()->IsWaitingForCallback());
  Core::SocialSdkLocator::Set(nullptr);
}

/// An app request as the network lists it: its time when given, and its sender when named.
Core::SocialJson AppRequest(std::optional<std::string> createdTime, std::string senderId = {},
                            std::string senderName = {}) {
  Core::SocialJson request{.isObject = true};
  if (createdTime) request.fields.push_back({"created_time", {.text = *createdTime}});
  if (!senderId.empty()) {
    Core::SocialJson from{.isObject = true};
    from.fields.push_back({"id", {.text = std::move(senderId)}});
    from.fields.push_back({"name", {.text = std::move(senderName)}});
    request.fields.push_back({"from", std::move(from)});
  }
  return request;
}

// A log-in that asks for the player's app requests first names the sender of the newest, a
// request without a time keeping its place among the others; the newest naming nobody leaves the
// names empty. A log-out without a Facebook session is done at once, with no spinner.
TEST_F(SocialSignOnFaults, ALogInNamesTheNewestRequestsSenderAndALogOutWithoutASessionIsDone) {
  const auto sdk = StartAskingForRequestsAtLogIn();
  const auto manager = FacebookManager::Instance();
  sdk->receivedRequests = {AppRequest("2026-12-01", "7", "Ada"), AppRequest({}, "8", "Bo"),
                           AppRequest("2026-12-03", "9", "Cy"),
                           AppRequest("2026-11-30", "5", "Di")};
  manager->Login();
  ASSERT_TRUE(RunUntil([&] { return logIns == 1; }));
  EXPECT_EQ(manager->mostRecentRequesterFbuid, "9");
  EXPECT_EQ(manager->mostRecentRequesterName, "Cy");
  player.WaitUntilGone("processing_view_dialog", 5);

  sdk->receivedRequests.push_back(AppRequest("2026-12-24"));
  manager->HandleServerLoginSuccess();
  ASSERT_TRUE(RunUntil([&] { return logIns == 2; }));
  EXPECT_EQ(manager->mostRecentRequesterFbuid, "");
  EXPECT_EQ(manager->mostRecentRequesterName, "");
  manager->shouldFetchAppRequestsOnLogin = false;

  sdk->SetLoggedIn(false);
  int logouts = 0;
  const Subscription loggedOut =
      FacebookManager::OnLogoutSuccess().Subscribe(Closure([&logouts] { ++logouts; }));
  manager->Logout(false);
  EXPECT_EQ(logouts, 1) << "at once";
  EXPECT_EQ(sdk->logOutCount, 0);
  RunFrames(2);
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
}

// However many requests the network lists, the newest is found in a moment: a list that comes
// newest first must not cost the square of its length.
TEST_F(SocialSignOnFaults, ALogInFindsTheNewestOfAVeryLongListOfRequestsInAMoment) {
  const auto sdk = StartAskingForRequestsAtLogIn();
  const auto manager = FacebookManager::Instance();
  constexpr int kRequests = 20000;
  for (int i = 0; i < kRequests; ++i) {
    sdk->receivedRequests.push_back(
        AppRequest(Format("2026-{0:D6}", kRequests - i), std::to_string(i), i == 0 ? "Ada" : "Bo"));
  }
  const auto began = Tarnix::Testing::WorkClock::now();
  manager->Login();
  ASSERT_TRUE(RunUntil([&] { return logIns == 1; }, 120));
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, std::chrono::seconds(5));
  EXPECT_EQ(manager->mostRecentRequesterFbuid, "0");
  EXPECT_EQ(manager->mostRecentRequesterName, "Ada");
  manager->shouldFetchAppRequestsOnLogin = false;
}

TEST_F(SocialSignOnFaults, TheDevicesOwnSocialServiceFailsEveryLogInOnALaterFrame) {
  Boot();
  Core::SocialSdkLocator::Set(New<Core::StandInSocialSdk>());
  StartFacebook();
  std::optional<bool> cancelled;
  const Subscription failure = FacebookManager::OnLoginFailure().Subscribe(
      Closure([&cancelled](std::string, bool userCancelled) { cancelled = userCancelled; }));
  FacebookManager::Instance()->Login();
  EXPECT_FALSE(cancelled) << "Nothing answers inside the call.";
  ASSERT_TRUE(RunUntil([&] { return cancelled.has_value(); }));
  EXPECT_FALSE(*cancelled);
  player.WaitUntilGone("processing_view_dialog", 5);
}

TEST_F(SocialSignOnFaults, AnAnswerWithoutTheProfilesReportsNoSignIn) {
  const std::string id = OtherAccountsId();
  Boot();
  AlterProfileAnswer([](SocialUserProfileResponseMessage&) { return nullptr; });
  const auto manager = SocialSignOnManager::Instance();
  manager->SignInToNetwork(kFacebook, id, Remember());
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(result->success);
  EXPECT_TRUE(manager->CanConnect());
  EXPECT_EQ(manager->GetSocialId(kFacebook), "");
}

TEST_F(SocialSignOnFaults, AnAnswerWhoseRecordNamesNoTypeReportsNoSignIn) {
  const std::string id = OtherAccountsId();
  Boot();
  server.alterReply = [](ResponseMessage& response) {
    if (response.callResult && response.callResult->returnMessage)
      response.callResult->returnMessage = New<SelfDescribingProtobufMessage>();
  };
  const auto manager = SocialSignOnManager::Instance();
  manager->SignInToNetwork(kFacebook, id, Remember());
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(result->success);
  EXPECT_TRUE(manager->CanConnect());
  EXPECT_FALSE(manager->IsBusy());
}

TEST_F(SocialSignOnFaults, WithoutAChooserAConflictKeepsTheCurrentAccountAndFreesTheGuard) {
  const std::string id = OtherAccountsId();
  Boot();
  const int own = server.PlayerId();
  // The server leaves the choice to the player, and nothing here can ask them.
  AlterProfileAnswer([](SocialUserProfileResponseMessage& answer) {
    answer.autoSelect = false;
    return Ref<ProtobufMessage>(&answer);
  });
  const auto manager = SocialSignOnManager::Instance();
  manager->SignInToNetwork(kFacebook, id, Remember());
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(result->success);
  EXPECT_TRUE(result->userCancelled);
  EXPECT_TRUE(manager->CanConnect()) << "A later sign-in may go ahead.";
  EXPECT_EQ(server.PlayerId(), own);
  player.WaitUntilGone("processing_view_dialog", 5);
}

// A sign-in's end takes down its own spinner only: one that another flow showed first, beside
// which the sign-in's was not shown, stays up, where the end took down whichever was up.
TEST_F(SocialSignOnFaults, ASignInsEndLeavesAnotherFlowsSpinnerUp) {
  const std::string id = OtherAccountsId();
  Boot();
  AlterProfileAnswer([](SocialUserProfileResponseMessage& answer) {
    answer.autoSelect = false;
    return Ref<ProtobufMessage>(&answer);
  });
  UI::ProcessingSpinner another;
  another.Show();
  SocialSignOnManager::Instance()->SignInToNetwork(kFacebook, id, Remember());
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  player.Wait(0.5);
  EXPECT_TRUE(another.IsUp());
  another.Hide();
  player.WaitUntilGone("processing_view_dialog", 5);
}

// Taking the other account in the choice empties the store for it before the sign-in goes out, so
// the sign-in's answer is the next account's and is heard: here the server's refusal, since the
// other account's phone still holds it.
TEST_F(SocialSignOnFaults, TakingTheOtherAccountSendsTheSignInForTheNextAccount) {
  const std::string id = OtherAccountsId();
  Boot();
  const auto chooser = New<TakesTheOtherAccount>();
  const auto manager = SocialSignOnManager::Instance();
  manager->SignInToNetwork(kFacebook, id, Remember());
  const bool ended = RunUntil([&] { return result.has_value(); }, 20);
  TakesTheOtherAccount::Uninstall();
  ASSERT_TRUE(ended);
  EXPECT_EQ(chooser->shown, 1);
  EXPECT_FALSE(result->success);
  EXPECT_FALSE(result->userCancelled);
  EXPECT_NE(answerText, Core::TarnAPI::kAnswerForAnotherAccount);
  EXPECT_EQ(server.CountCalls<SocialSignInMessage>(), 1);
  EXPECT_FALSE(manager->IsBusy());
}

// A move to the other account whose sign-in fails while the loading scene waits, with the login
// neither in the background nor from the device's copy, opens the error dialog and its retry:
// nothing else would take the player off the loading scene, which stood for good.
TEST_F(SocialSignOnFaults, AMoveWhoseSignInFailsWithOnlyAForegroundLoginEndsInTheErrorDialog) {
  const std::string id = OtherAccountsId();
  Boot();
  const Ref<Core::LoginController> login = Core::LoginController::Instance();
  login->supportsAsyncLogin = false;
  login->supportsOfflineLoadFromCache = false;
  const auto chooser = New<TakesTheOtherAccount>();
  server.FailNext<SocialSignInMessage>(Fault::ServerError);
  SocialSignOnManager::Instance()->SignInToNetwork(kFacebook, id, Remember());
  player.WaitForConnectionError();
  TakesTheOtherAccount::Uninstall();
  EXPECT_EQ(chooser->shown, 1);
  player.Retry();
  player.WaitForLobby();
}

// The asset manager may go while the loading scene waits for the next account's data, as in the
// teardown that a lost connection brings: the wait still ends, here in the error dialog of its
// failed sign-in, rather than stopping on the missing manager with the player on the loading scene.
TEST_F(SocialSignOnFaults, AMoveWhoseAssetManagerWentMeanwhileStillEndsItsWait) {
  const std::string id = OtherAccountsId();
  Boot();
  const Ref<Core::LoginController> login = Core::LoginController::Instance();
  login->supportsAsyncLogin = false;
  login->supportsOfflineLoadFromCache = false;
  const auto chooser = New<TakesTheOtherAccount>();
  const Subscription switching = SocialSignOnManager::OnWillSwitchUser().Subscribe(
      Closure([] { Destroy(*Core::AssetManager::Instance()); }));
  server.SetLatency(1);
  server.FailNext<SocialSignInMessage>(Fault::ServerError);
  SocialSignOnManager::Instance()->SignInToNetwork(kFacebook, id, Remember());
  player.WaitForConnectionError();
  TakesTheOtherAccount::Uninstall();
  EXPECT_EQ(chooser->shown, 1);
  EXPECT_FALSE(Core::AssetManager::Instance()) << "the wait ended without it";
}

TEST_F(SocialSignOnFaults, ASignOutRefusedAsBusyLeavesTheRunningSignInAlone) {
  const std::string id = OtherAccountsId();
  Boot();
  server.SetLatency(2);
  const auto manager = SocialSignOnManager::Instance();
  manager->SignInToNetwork(kFacebook, id, Remember());
  ASSERT_TRUE(RunUntil([&] { return player.Sees("processing_view_dialog"); }));
  ASSERT_TRUE(manager->IsBusy());
  bool attempted = false;
  manager->SocialSignOutAttemptForNetwork(kFacebook, [&attempted] { attempted = true; });
  RunFrames(3);
  EXPECT_FALSE(attempted);
  EXPECT_TRUE(manager->IsBusy());
  EXPECT_TRUE(player.Sees("processing_view_dialog"));
  // The sign-in then ends as it would have.
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 20));
  EXPECT_FALSE(manager->IsBusy());
}

// Under the older sign-on a sign-out goes past the guard that its own attempt set, but not past a
// sign-in that is running: it would take the sign-in's place, and one of the two callers would
// never hear back.
TEST_F(SocialSignOnFaults, ASignOutUnderTheOlderSignOnIsRefusedWhileASignInRuns) {
  Boot();
  LinkFacebookUnderTheOlderSignOn();
  server.SetLatency(2);
  const auto manager = SocialSignOnManager::Instance();
  manager->SignInToNetwork(kFacebook, "token-new", Remember());
  ASSERT_TRUE(RunUntil([&] { return player.Sees("processing_view_dialog"); }));
  std::optional<bool> signedOut;
  manager->SignOutOfNetwork(
      kFacebook, [&signedOut](bool success, const Ref<ResponseMessage>&) { signedOut = success; });
  EXPECT_EQ(signedOut, false) << "refused at once";
  EXPECT_TRUE(manager->IsBusy());
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 20)) << "the sign-in is answered";
  EXPECT_FALSE(manager->IsBusy());
  EXPECT_EQ(server.CountCalls<SocialSignOutMessage>(), 0);
  player.WaitUntilGone("processing_view_dialog", 5);
}

// A second tap while the first sign-in runs is refused, and the first goes out as it was asked for.
TEST_F(SocialSignOnFaults, ASignInRefusedAsBusyLeavesTheRunningOnesParametersAlone) {
  Boot();
  server.SetLatency(2);
  const auto parameters = [](const std::string& fbuid) {
    auto message = New<FacebookSignInParametersMessage>();
    message->fbuid = fbuid;
    return message;
  };
  const auto manager = SocialSignOnManager::Instance();
  manager->SignInToNetwork(kFacebook, "token-new", Remember(), parameters("first"));
  ASSERT_TRUE(RunUntil([&] { return player.Sees("processing_view_dialog"); }));
  std::optional<bool> refused;
  manager->SignInToNetwork(
      kFacebook, "token-new",
      [&refused](bool success, const Ref<ResponseMessage>&, bool) { refused = success; },
      parameters("second"));
  EXPECT_EQ(refused, false);

  // The server refuses it, as it carries no profile that it can read; what matters is what went
  // out.
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 20));
  std::vector<std::string> sent;
  for (const auto& call : server.calls)
    if (const auto signIn = As<SocialSignInMessage>(call.request))
      sent.push_back(signIn->loginMessage->signinParameters->facebook->fbuid);
  EXPECT_THAT(sent, ::testing::ElementsAre("first"));
}

/// A chooser that waits for the player, who then leaves the network.
class WaitsForThePlayer final : public Core::SocialSignOn::IConflictingSocialUserViewController {
 public:
  void ShowView(const std::vector<Ref<Core::SocialSignOn::ISocialUserProfile>>& profiles,
                Core::SocialSignOn::SelectUserProfileCallback callback, bool) override {
    leave = [profiles, callback] {
      for (const auto& profile : profiles)
        if (!profile->IsCurrentProfile()) return callback(profile);
    };
  }
  std::function<void()> leave;
};

// A second sign-out asked for while the first waits for the player's choice is refused, and the
// first still goes ahead once chosen: the guard would otherwise stay set for good.
TEST_F(SocialSignOnFaults, ASignOutAttemptRefusedAsBusyLeavesTheWaitingOneItsCallback) {
  Boot();
  LinkFacebookUnderTheOlderSignOn();
  const auto chooser = New<WaitsForThePlayer>();
  const auto factory = New<TakesTheOtherAccount>();
  const auto manager = SocialSignOnManager::Instance();
  manager->SetConflictingSocialUserViewController(chooser);
  int first = 0, second = 0;
  std::optional<bool> signedOut;
  manager->SocialSignOutAttemptForNetwork(kFacebook, [&] {
    ++first;
    manager->SignOutOfNetwork(
        kFacebook, [&](bool success, const Ref<ResponseMessage>&) { signedOut = success; });
  });
  const bool asked = RunUntil([&] { return chooser->leave != nullptr; });
  manager->SocialSignOutAttemptForNetwork(kFacebook, [&second] { ++second; });
  if (asked) chooser->leave();
  TakesTheOtherAccount::Uninstall();
  ASSERT_TRUE(asked);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  ASSERT_TRUE(RunUntil([&] { return signedOut.has_value(); }));
  EXPECT_TRUE(*signedOut);
  EXPECT_FALSE(manager->IsBusy());
  EXPECT_EQ(manager->GetSocialId(kFacebook), "");
}

// The server's sign-on version may move on while the player chooses: the choice is then not
// acted on, but the attempt still ends, or the guard would refuse every later sign-in for good.
TEST_F(SocialSignOnFaults, AChoiceMadeAfterTheVersionMovedOnStillFreesTheGuard) {
  Boot();
  LinkFacebookUnderTheOlderSignOn();
  const auto chooser = New<WaitsForThePlayer>();
  const auto factory = New<TakesTheOtherAccount>();
  const auto manager = SocialSignOnManager::Instance();
  manager->SetConflictingSocialUserViewController(chooser);
  int called = 0;
  manager->SocialSignOutAttemptForNetwork(kFacebook, [&called] { ++called; });
  const bool asked = RunUntil([&] { return chooser->leave != nullptr; });
  EditSharedConstants().socialSignOnApiVersion = "2.0";
  if (asked) chooser->leave();
  TakesTheOtherAccount::Uninstall();
  ASSERT_TRUE(asked);
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(manager->CanConnect());
  EXPECT_EQ(manager->GetSocialId(kFacebook), "token");
}

// A caller whose callback throws is logged, and the flow that called it still ends: the sign-on,
// which lives for the whole run, is free for the next flow and its spinner goes, whether the
// callback threw at the player's choice to leave the network, at the sign-in's answer, or at a
// failed profile answer.
TEST_F(SocialSignOnFaults, ACallerWhoseCallbackThrowsLeavesTheSignOnFreeForTheNext) {
  ExpectLoggedError("a caller that fails");
  const std::string id = OtherAccountsId();
  Boot();
  const auto manager = SocialSignOnManager::Instance();
  int calls = 0;

  LinkFacebookUnderTheOlderSignOn();
  const auto chooser = New<TakesTheOtherAccount>();
  manager->SocialSignOutAttemptForNetwork(kFacebook, [&calls] {
    ++calls;
    throw std::runtime_error("a caller that fails");
  });
  const bool chosen = RunUntil([&] { return calls == 1; }, 20);
  TakesTheOtherAccount::Uninstall();
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(manager->CanConnect()) << "at the choice to leave the network";
  player.WaitUntilGone("processing_view_dialog", 5);

  const auto throwing = [&calls](bool, const Ref<ResponseMessage>&, bool) {
    ++calls;
    throw std::runtime_error("a caller that fails");
  };
  manager->SignInToNetwork(kFacebook, "token-nobody", throwing);
  ASSERT_TRUE(RunUntil([&] { return calls == 2; }, 20));
  EXPECT_TRUE(manager->CanConnect()) << "at the sign-in's answer";
  player.WaitUntilGone("processing_view_dialog", 5);
  std::optional<SignInResult> next;
  manager->SignInToNetwork(kFacebook, "token-nobody",
                           [&next](bool success, const Ref<ResponseMessage>&, bool cancelled) {
                             next = SignInResult{success, cancelled};
                           });
  EXPECT_TRUE(RunUntil([&] { return next.has_value(); }, 20)) << "the next sign-in goes ahead";

  AlterProfileAnswer([](SocialUserProfileResponseMessage&) { return nullptr; });
  manager->SignInToNetwork(kFacebook, id, throwing);
  ASSERT_TRUE(RunUntil([&] { return calls == 3; }, 20));
  EXPECT_TRUE(manager->CanConnect()) << "at a failed profile answer";
}

/// A chooser at which the player keeps the account they are on.
class StaysOnThisAccount final : public Core::SocialSignOn::IConflictingSocialUserViewController {
 public:
  void ShowView(const std::vector<Ref<Core::SocialSignOn::ISocialUserProfile>>& profiles,
                Core::SocialSignOn::SelectUserProfileCallback callback, bool) override {
    for (const auto& profile : profiles)
      if (profile->IsCurrentProfile()) return callback(profile);
  }
};

// A log-out under the older sign-on whose sign-out attempt ends with the player still on the
// network (the player keeps this account, nobody can ask, or the sign-on refuses the attempt)
// logs nobody out, and takes its spinner away rather than leave it over the screen for good.
TEST_F(SocialSignOnFaults, ALogOutThatEndsOnTheNetworkTakesItsSpinnerAway) {
  Boot();
  const auto sdk = FakeSocialSdk::Install();
  sdk->SetLoggedIn(true);
  StartFacebook();
  LinkFacebookUnderTheOlderSignOn();
  const auto manager = SocialSignOnManager::Instance();
  const auto factory = New<TakesTheOtherAccount>();
  const auto stays = New<StaysOnThisAccount>();
  const struct {
    const char* why;
    Ref<Core::SocialSignOn::IConflictingSocialUserViewController> chooser;
    bool linked;
  } cases[] = {{"the player keeps this account", stays, true},
               {"nobody can ask", nullptr, true},
               {"the sign-on refuses it", stays, false}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.why);
    manager->SetConflictingSocialUserViewController(each.chooser);
    const std::string key = Core::SocialSignOn::SocialIdentityManager::GetNetworkKey(kFacebook);
    if (each.linked)
      Settings::SetString(key, "token");
    else
      Settings::DeleteKey(key);
    FacebookManager::Instance()->Logout(false);
    player.Wait(0.5);
    EXPECT_TRUE(RunUntil([&] { return !manager->IsBusy(); }, 20)) << "the attempt ended";
    player.Wait(1);
    EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
    EXPECT_EQ(sdk->logOutCount, 0);
  }

  // One who leaves is logged out under the log-out's spinner, which goes with the server's answer.
  SceneObject::Create("FacebookLogoutLinker")->AddComponent<Core::FBLogoutLinker>();
  manager->SetConflictingSocialUserViewController(factory);
  Settings::SetString(Core::SocialSignOn::SocialIdentityManager::GetNetworkKey(kFacebook), "token");
  int loggedOut = 0;
  const Subscription logout =
      FacebookManager::OnLogoutSuccess().Subscribe(Closure([&loggedOut] { ++loggedOut; }));
  FacebookManager::Instance()->Logout(false);
  ASSERT_TRUE(RunUntil([&] { return loggedOut > 0; }, 20));
  EXPECT_EQ(sdk->logOutCount, 1);
  player.WaitUntilGone("processing_view_dialog", 5);
  TakesTheOtherAccount::Uninstall();
}

/// Chooses the other account once the player's Facebook session has ended meanwhile.
class LeavesAfterTheSessionEnded final
    : public Core::SocialSignOn::IConflictingSocialUserViewController {
 public:
  explicit LeavesAfterTheSessionEnded(Ref<FakeSocialSdk> sdk) : _sdk(std::move(sdk)) {}
  void ShowView(const std::vector<Ref<Core::SocialSignOn::ISocialUserProfile>>& profiles,
                Core::SocialSignOn::SelectUserProfileCallback callback, bool) override {
    _sdk->SetLoggedIn(false);
    for (const auto& profile : profiles)
      if (!profile->IsCurrentProfile()) return callback(profile);
  }

 private:
  Ref<FakeSocialSdk> _sdk;
};

// A log-out under the older sign-on whose session ended while the player chose an account has
// nothing left to log out: it is done, and puts up no spinner that nothing would take away.
TEST_F(SocialSignOnFaults, ALogOutWhoseSessionEndedWhileThePlayerChoseIsDoneWithoutASpinner) {
  Boot();
  const auto sdk = FakeSocialSdk::Install();
  sdk->SetLoggedIn(true);
  StartFacebook();
  LinkFacebookUnderTheOlderSignOn();
  SceneObject::Create("FacebookLogoutLinker")->AddComponent<Core::FBLogoutLinker>();
  const auto factory = New<TakesTheOtherAccount>();
  const auto manager = SocialSignOnManager::Instance();
  manager->SetConflictingSocialUserViewController(New<LeavesAfterTheSessionEnded>(sdk));
  int loggedOut = 0;
  const Subscription logout =
      FacebookManager::OnLogoutSuccess().Subscribe(Closure([&loggedOut] { ++loggedOut; }));
  FacebookManager::Instance()->Logout(false);
  EXPECT_TRUE(RunUntil([&] { return loggedOut > 0; }, 20)) << "the log-out is done";
  EXPECT_TRUE(RunUntil([&] { return !manager->IsBusy(); }, 20));
  player.WaitUntilGone("processing_view_dialog", 5);
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  EXPECT_EQ(sdk->logOutCount, 0);
  TakesTheOtherAccount::Uninstall();
}

TEST(SocialSignOnRows, ARowWithoutAChannelTakesTheFunnelsLastOne) {
  using Core::SocialSignOn::QzLogSocialSignOnTrackData;
  const auto tracker = New<Core::SocialSignOn::QzLogSocialSignOnTracker>();
  const auto rowOf = [&](std::optional<std::string> channel, bool funnelStart = false) {
    const auto row = New<QzLogSocialSignOnTrackData>();
    row->Channel = std::move(channel);
    row->IsFunnelStart = funnelStart;
    row->IsGooglePlayConnected = funnelStart;
    row->Action = "SignInToNetwork";
    return tracker->ConstructArrayWithTrackData(row.Get());
  };
  const QzLog::Columns none{"0", "", "", "SignInToNetwork", "", "0", "0", "0", "0", "", ""};

  // A fresh tracker has no funnel to fall back on.
  EXPECT_EQ(rowOf(std::nullopt), none);
  EXPECT_EQ(CountLogged("Channel was not set. A funnel is missing!"), 1);

  const QzLog::Columns start{"1", "loginFlow", "", "SignInToNetwork", "", "0", "0", "1",
                             "0", "",          ""};
  EXPECT_EQ(rowOf("loginFlow", true), start);
  EXPECT_EQ(rowOf(std::nullopt)[1], "loginFlow");
  // An empty channel is a channel, and the next funnel's.
  EXPECT_EQ(rowOf("")[1], "");
  EXPECT_EQ(rowOf(std::nullopt)[1], "");
  EXPECT_EQ(CountLogged("A funnel is missing"), 1);
}

// A log-in whose answer no longer links the stored Facebook id leaves its log-out until the social
// service is up. A later log-in whose answer links that id again has the last word: the service's
// start then logs nobody out. Answers in order, each the ids it links; what is stored at the end.
std::string StoredFacebookIdAfterLogIns(
    const std::vector<Core::SocialSignOn::SocialIdMap>& answers) {
  const std::string key = Core::SocialSignOn::SocialIdentityManager::GetNetworkKey(kFacebook);
  Settings::SetString(key, "token");
  for (const auto& linked : answers) {
    const auto login = New<LoginResponseMessage>();
    login->socialIdsWithSocialAccount = Core::SocialSignOn::ToDictionaryMessage(linked);
    const auto response = New<ResponseMessage>();
    response->callResult = New<CallResultMessage>();
    response->callResult->returnMessage = New<SelfDescribingProtobufMessage>(*login);
    Core::LoginController::OnLoginSuccess()(nullptr, response);
  }
  FakeSocialSdk::Install();
  FacebookHelper::Instance();
  EXPECT_TRUE(RunUntil([] { return FacebookHelper::socialSdkInitialized(); }));
  RunFrames(2);
  return Settings::GetString(key);
}

Core::SocialSignOn::SocialIdMap LinksFacebook() {
  Core::SocialSignOn::SocialIdMap linked;
  linked[kFacebook] = "token";
  return linked;
}

TEST_F(SocialSignOnFaults, AnUnlinkedFacebookIdIsForgottenOnceTheSocialServiceIsUp) {
  Boot();
  ASSERT_FALSE(FacebookHelper::socialSdkInitialized());
  EXPECT_EQ(StoredFacebookIdAfterLogIns({{}}), "");
}

TEST_F(SocialSignOnFaults, ALaterLogInThatLinksTheIdCallsOffTheWaitingLogOut) {
  Boot();
  ASSERT_FALSE(FacebookHelper::socialSdkInitialized());
  EXPECT_EQ(StoredFacebookIdAfterLogIns({{}, LinksFacebook()}), "token");
}

// The Facebook manager hears the server's log-out results for as long as it lives and leaves them
// in its disposal; one let go without that disposal goes with its last holder all the same, where
// the two notices kept it alive and hearing.
using SocialManagersTest = EngineTest;

TEST_F(SocialManagersTest, AFacebookManagerLetGoWithoutItsDisposalGoes) {
  Weak<FacebookManager> first;
  {
    const Ref<FacebookManager> manager = FacebookManager::Instance();
    first = manager;
    Core::ManagedSingletonDictionary::Instances().Remove(typeid(FacebookManager));
  }
  CollectReleasedObjects();
  EXPECT_FALSE(first);
}

}  // namespace
}  // namespace Tarnix::Testing

#include <gtest/gtest.h>

#include "engine/storage/settings.h"
#include "features/social/sign_on/social_identity_manager.h"
#include "features/social/sign_on/social_platform_utils.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "platform/social/game_services.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/api/social_sign_on.gen.h"
#include "protocol/messages/core/shared_constants.gen.h"
#include "server/call.h"
#include "server/features/social.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/game/journey_test.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::Testing {
namespace {

using Core::SocialSignOn::SocialSignOnManager;
using Social::SocialPlatformUtils;
using Social::SocialPlatformUtilsAndroid;

constexpr char kGooglePlay[] = "googleplay";

/// A phone's game service whose answers the test gives, one attempt at a time.
class ScriptedGameServices final : public Core::IGameServices {
 public:
  void Initialise() override { ++initialised; }
  void Authenticate(bool silently, std::function<void(bool)> completion) override {
    asks.push_back(silently);
    _pending.push_back(std::move(completion));
  }
  /// Answers the last attempt; signing the player in when it succeeds.
  void Answer(bool success) { AnswerAttempt(_pending.size() - 1, success); }
  /// Answers the given attempt, counted from 0, however many have been asked since.
  void AnswerAttempt(size_t attempt, bool success) {
    signedIn = success;
    if (attempt >= _pending.size()) return;
    if (const auto completion = std::exchange(_pending[attempt], nullptr)) completion(success);
  }
  void SignOut() override { signedIn = false; }
  bool IsAuthenticated() override { return signedIn; }
  std::string LocalUserId() override { return signedIn ? playerId : ""; }
  std::string LocalUserName() override { return signedIn ? "Robin" : ""; }
  void ShowLeaderboard(const std::string&) override {}
  void ReportScore(int64_t, const std::string&, std::function<void(bool)>) override {}
  void ReportProgress(const std::string&, double, std::function<void(bool)>) override {}
  void ShowAchievements() override {}

  std::vector<bool> asks;  // silently or not, per attempt
  int initialised = 0;
  bool signedIn = false;
  std::string playerId = "gp-77";

 private:
  std::vector<std::function<void(bool)>> _pending;
};

/// The phone's game service signing in, over the booted game and the local server.
class GameServicesSignIn : public JourneyTest {
 protected:
  /// The game itself never initialises the service: it only asks it to sign in again.
  void StartService(bool initialize = true) {
    Boot();
    services = New<ScriptedGameServices>();
    Core::GameServicesLocator::Set(services);
    utils = New<SocialPlatformUtilsAndroid>();
    SocialPlatformUtils::SetInstance(utils);
    if (initialize) utils->Initialize();
    events += SocialPlatformUtils::OnSocialPlatformAuthenticationStarted().Subscribe(
        Closure([this] { ++started; }));
    events += SocialPlatformUtils::OnSocialPlatformAuthenticationSignInStarted().Subscribe(
        Closure([this] { ++linking; }));
    events += SocialPlatformUtils::OnSocialPlatformAuthenticationSuccess().Subscribe(
        Closure([this] { ++successes; }));
    events += SocialPlatformUtils::OnSocialPlatformAuthenticationFailure().Subscribe(
        Closure([this](bool userCancelled) { failures.push_back(userCancelled); }));
  }

  /// The service's player is signed in, and their id linked to the account on both sides.
  void StartLinkedService() {
    StartService();
    server.Game().WithPlayer(server.PlayerId(), [this](Server::Call& call) {
      Server::LinkSocialId(call, kGooglePlay, services->playerId);
    });
    Settings::SetString(Core::SocialSignOn::SocialIdentityManager::GetNetworkKey(kGooglePlay),
                        services->playerId);
  }

  ~GameServicesSignIn() override {
    events.Clear();
    SocialPlatformUtils::SetInstance(nullptr);
    Core::GameServicesLocator::Set(nullptr);
  }

  SharedConstantsMessage& ServerConstants() {
    return *server.GameModel<AppConstantsMessage>("AppConstants").sharedConstants;
  }

  Ref<ScriptedGameServices> services;
  Ref<SocialPlatformUtilsAndroid> utils;
  Subscriptions events;
  int started = 0;
  int linking = 0;
  int successes = 0;
  std::vector<bool> failures;
};

// The service is set up once, by its own count: the shared part's set-up, done first on its own,
// neither stands in for it nor makes it run twice.
TEST_F(GameServicesSignIn, TheServiceIsSetUpOnceWhateverTheSharedPartHasDone) {
  StartService(false);
  utils->SocialPlatformUtils::Initialize();
  utils->Initialize();
  utils->Initialize();
  EXPECT_EQ(services->initialised, 1);
}

// A silent attempt that fails is asked once more with the service's dialog, which may go on its
// own only with the server's leave. Once the player is in, the game asks the server to link the
// service's id, and this server can't confirm one, so the sign-in ends as a failure that the
// player didn't choose, and nothing is linked.
TEST_F(GameServicesSignIn, ASilentFailureAsksAgainAndALinkTheServerRefusesIsAFailure) {
  ServerConstants().automaticLoginToGameCenter = true;
  StartService();
  utils->Authenticate(false);
  EXPECT_EQ(services->asks, (std::vector<bool>{true}));
  utils->Authenticate(false);
  EXPECT_EQ(started, 1) << "one attempt at a time";

  services->Answer(false);
  EXPECT_EQ(services->asks, (std::vector<bool>{true, false}));
  EXPECT_EQ(started, 2);
  EXPECT_TRUE(failures.empty());

  services->Answer(true);
  ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }, 20));
  EXPECT_EQ(linking, 1);
  EXPECT_EQ(failures, (std::vector<bool>{false}));
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(SocialSignOnManager::Instance()->GetSocialId(kGooglePlay), "");
  EXPECT_FALSE(utils->Authenticated());
  player.WaitUntilGone("processing_view_dialog", 5);
}

// Without the server's leave an automatic attempt asks nothing. An attempt that the service never
// answers times out after the server's limit and ends as a failure; its late answer counts for
// nothing.
TEST_F(GameServicesSignIn, AnUnansweredAttemptTimesOutAndItsLateAnswerIsIgnored) {
  ServerConstants().automaticLoginToGameCenter = false;
  ServerConstants().socialPlatformAuthenticateTimeOut = 1;
  StartService();
  utils->Authenticate(true);
  EXPECT_TRUE(services->asks.empty());
  EXPECT_EQ(started, 0);

  utils->Authenticate(false);
  ASSERT_EQ(services->asks.size(), 1u);
  player.Wait(1);
  EXPECT_TRUE(failures.empty()) << "not before the limit has passed";
  ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }, 5));
  EXPECT_EQ(failures, (std::vector<bool>{false}));

  services->Answer(true);
  player.Wait(0.5);
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_EQ(services->asks.size(), 1u) << "no second attempt";
  EXPECT_EQ(linking, 0);
  player.WaitUntilGone("processing_view_dialog", 5);
}

// An attempt that timed out is over even when the player tries again: the first attempt's late
// answer must not end the second, which still waits for its own.
TEST_F(GameServicesSignIn, ALateAnswerDoesNotEndTheAttemptThatFollowedItsTimeOut) {
  ServerConstants().socialPlatformAuthenticateTimeOut = 1;
  StartService();
  utils->Authenticate(false);
  ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }, 5));
  utils->Authenticate(false);
  ASSERT_EQ(services->asks.size(), 2u);
  EXPECT_TRUE(utils->IsAuthenticating());

  services->AnswerAttempt(0, false);
  EXPECT_TRUE(utils->IsAuthenticating()) << "the second attempt still waits";
  EXPECT_EQ(services->asks.size(), 2u) << "nothing asked again for the old answer";
  EXPECT_EQ(failures.size(), 1u);

  services->AnswerAttempt(1, true);
  ASSERT_TRUE(RunUntil([&] { return failures.size() > 1 || successes > 0; }, 20));
  EXPECT_EQ(linking, 1) << "the second attempt's own answer links";
  player.WaitUntilGone("processing_view_dialog", 5);
}

// The game asks the service to sign in again without ever having initialised it, as when the player
// keeps the service's account in the sign-out's choice: every end of the attempt takes its spinner
// away. A silent attempt that fails can't be asked again without the server's leave, and ends then.
TEST_F(GameServicesSignIn, EveryEndOfAnAttemptTheGameAsksForTakesItsSpinnerAway) {
  ServerConstants().automaticLoginToGameCenter = false;
  StartService(false);
  utils->Authenticate(false);
  player.WaitFor("processing_view_dialog", 5);
  services->Answer(false);
  EXPECT_EQ(services->asks, (std::vector<bool>{true}));
  EXPECT_FALSE(utils->IsAuthenticating());
  EXPECT_EQ(failures, (std::vector<bool>{false}));
  player.WaitUntilGone("processing_view_dialog", 5);

  // Asked with the service's dialog, the player signs in, and the server can't link the id.
  utils->Authenticate(false);
  player.WaitFor("processing_view_dialog", 5);
  services->Answer(true);
  ASSERT_TRUE(RunUntil([&] { return failures.size() > 1; }, 20));
  EXPECT_EQ(linking, 1);
  player.WaitUntilGone("processing_view_dialog", 5);
}

// The service's word that its sign-in changed, which comes whenever it likes, ends the game's own
// attempt's spinner and no other: a purchase's spinner stays up until its purchase ends.
TEST_F(GameServicesSignIn, AChangeOfTheServicesSignInLeavesAPurchasesSpinnerUp) {
  StartService();
  const auto purchase = New<UI::ProcessingViewController>();
  UI::ProcessingViewController::Present(purchase, UI::ViewPresentation::Immediate);
  player.WaitFor("processing_view_dialog", 5);
  utils->AuthenticationStatusChanged();
  EXPECT_EQ(failures, (std::vector<bool>{false}));
  player.Wait(1);
  EXPECT_TRUE(player.Sees("processing_view_dialog"));
  UI::ProcessingViewController::Dismiss(purchase);
  player.WaitUntilGone("processing_view_dialog", 5);
}

// An id that the player chose to keep apart from the game never links.
TEST_F(GameServicesSignIn, AnIdTheGameWasToldToForgetNeverLinks) {
  StartService();
  SocialSignOnManager::Instance()->DisableSocialSignOn(kGooglePlay, services->playerId);
  utils->AuthenticateWithPrompt();
  EXPECT_EQ(services->asks, (std::vector<bool>{false})) << "with the service's dialog at once";
  services->Answer(true);
  EXPECT_EQ(failures, (std::vector<bool>{false}));
  EXPECT_EQ(linking, 0);
  player.WaitUntilGone("processing_view_dialog", 5);
}

// A player whose service id is linked and who leaves the service outside the game is signed out
// of the server as well, at once under an older sign-on version, and the id is forgotten.
TEST_F(GameServicesSignIn, LeavingALinkedServiceSignsOutOfTheServer) {
  StartLinkedService();
  services->signedIn = true;
  ASSERT_TRUE(utils->Authenticated());
  int signedOut = 0;
  events += SocialPlatformUtils::OnSocialPlatformSignOutSuccess().Subscribe(
      Closure([&signedOut] { ++signedOut; }));

  services->signedIn = false;
  utils->AuthenticationStatusChanged();
  ASSERT_TRUE(RunUntil([&] { return signedOut > 0; }, 20));
  RunFrames(5);
  EXPECT_EQ(signedOut, 1);
  EXPECT_EQ(failures, std::vector<bool>{}) << "a sign-out is no failed sign-in";
  EXPECT_EQ(SocialSignOnManager::Instance()->GetSocialId(kGooglePlay), "");
  EXPECT_FALSE(utils->Authenticated());
}

// A sign-out that the game asks for while the player is still in the service signs them out of
// the server and the service, and says so once, with no failed sign-in on the way.
TEST_F(GameServicesSignIn, ASignOutTheGameAsksForEndsOnceAndIsNoFailure) {
  StartLinkedService();
  services->signedIn = true;
  utils->AuthenticationStatusChanged();
  ASSERT_TRUE(RunUntil([&] { return successes > 0; }, 20));
  ASSERT_TRUE(utils->Authenticated());
  failures.clear();
  int signedOut = 0;
  events += SocialPlatformUtils::OnSocialPlatformSignOutSuccess().Subscribe(
      Closure([&signedOut] { ++signedOut; }));

  utils->HandleSignOutAttempt();
  ASSERT_TRUE(RunUntil([&] { return signedOut > 0; }, 20));
  RunFrames(5);
  EXPECT_EQ(signedOut, 1);
  EXPECT_EQ(failures, std::vector<bool>{});
  EXPECT_FALSE(services->signedIn);
  EXPECT_EQ(SocialSignOnManager::Instance()->GetSocialId(kGooglePlay), "");
}

// The service signed in as another of its players than the one linked, under the two-step
// sign-out: a server that refuses to begin that sign-out ends the attempt, and the spinner that the
// game's own ask put up goes with it, where it stayed up over the game for good.
TEST_F(GameServicesSignIn, ASwitchOfPlayerThatTheServerWontSignOutTakesTheSpinnerAway) {
  ServerConstants().socialSignOnApiVersion =
      Core::SocialSignOn::SocialConstants::kSocialSignOnApiVersionOnePointFive;
  StartLinkedService();
  services->playerId = "gp-88";
  server.FailNext<SocialSignOutAttemptRequestMessage>(Fault::Refuse);
  utils->Authenticate(false);
  player.WaitFor("processing_view_dialog", 5);
  services->Answer(true);
  player.WaitUntilGone("processing_view_dialog", 10);
  EXPECT_FALSE(SocialSignOnManager::Instance()->IsBusy());
}

// The helper that a new one replaces goes with its last holder: what it hears of the sign-in's ends
// holds it weakly, where it was kept, listening, for as long as the program ran.
TEST_F(GameServicesSignIn, AReplacedHelperGoesWithItsLastHolder) {
  StartService();
  const Weak<SocialPlatformUtils> replaced(utils);
  utils = New<SocialPlatformUtilsAndroid>();
  SocialPlatformUtils::SetInstance(utils);
  utils->Initialize();
  RunFrames(2);
  EXPECT_FALSE(replaced.Lock());
}

// So does a sign-on manager that a restart forgets without its Dispose: it hears the logins' ends
// weakly.
TEST_F(GameServicesSignIn, ASignOnManagerLetGoGoesWithItsLastHolder) {
  StartService();
  auto manager = New<SocialSignOnManager>();
  manager->Initialize();
  EXPECT_TRUE(GoesWhenLetGo(manager));
}

}  // namespace
}  // namespace Tarnix::Testing

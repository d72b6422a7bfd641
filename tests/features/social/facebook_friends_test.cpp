// Facebook's friends and app requests through the gateway, with a scripted social service: each
// request takes only its own result, the invitable friends are served from a fresh list, a
// missing friends permission is told at once, a refused login or permission ends what waited on
// it, only Facebook's first answer ends the logins that wait, and a request left unanswered over a
// trip to the background is reported lost.

#include <gtest/gtest.h>

#include "core/time/time_utils.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gateway/fb_user_profile.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "features/social/lists/social_rows.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/social/fake_social_sdk.h"
#include "tests/support/social/refusing_social_sdk.h"

namespace Tarnix::Testing {
namespace {

using namespace Social;

class FacebookFriendsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sdk = FakeSocialSdk::Install();
    sdk->invitableFriends = {FakeSocialSdk::Person("30003", "Ash Brook")};
    helper = FacebookHelper::Instance();
    RunFrames(2);
  }
  void TearDown() override {
    helper = nullptr;
    sdk = nullptr;
    FakeSocialSdk::Current() = nullptr;
    Core::SocialSdkLocator::Set(nullptr);
    EngineTest::TearDown();
  }
  void LogIn(std::vector<std::string> permissions) {
    helper->Login(nullptr);
    RunFrames(2);
    sdk->permissions = std::move(permissions);
  }

  Ref<FakeSocialSdk> sdk;
  Ref<FacebookHelper> helper;
};

TEST_F(FacebookFriendsTest, TwoAppRequestsAtOnceEachHearTheirOwn) {
  LogIn({});
  std::vector<std::string> first, second;
  helper->AddAppRequest(
      "one", {"1"}, "T", "", [&](const auto& id, const auto&) { first.push_back(id); }, nullptr,
      nullptr);
  helper->AddAppRequest(
      "two", {"2"}, "T", "", [&](const auto& id, const auto&) { second.push_back(id); }, nullptr,
      nullptr);
  RunFrames(3);
  ASSERT_EQ(sdk->sent.size(), 2u);
  EXPECT_EQ(first, std::vector<std::string>{sdk->sent[0].requestId});
  EXPECT_EQ(second, std::vector<std::string>{sdk->sent[1].requestId});
  EXPECT_EQ(sdk->sent[0].dialogTitle, "T");
}

// Two fingers on a friend's Invite in one frame send one request; a later tap sends another.
TEST_F(FacebookFriendsTest, TwoFingersOnAnInviteInOneFrameInviteTheFriendOnce) {
  LogIn({});
  const auto row = New<SocialRowViewFriendNotPlayingGameController>(New<SocialRowViewFriendData>(
      New<FBUserProfile>(FakeSocialSdk::Person("30003", "Ash Brook"))));
  row->InviteTapped();
  row->InviteTapped();
  RunFrames(3);
  ASSERT_EQ(sdk->sent.size(), 1u);
  EXPECT_EQ(sdk->sent[0].recipients, std::vector<std::string>{"30003"});
  row->InviteTapped();
  RunFrames(3);
  EXPECT_EQ(sdk->sent.size(), 2u);
}

TEST_F(FacebookFriendsTest, InvitableFriendsComeFromAFreshListUnlessForced) {
  LogIn({FacebookHelper::kUserFriendPermission});
  int answers = 0;
  const auto count = [&](const auto& friends) {
    ++answers;
    EXPECT_EQ(friends.size(), 1u);
  };
  helper->GetInvitableFriends(count, nullptr, nullptr, false);
  RunFrames(3);
  ASSERT_EQ(answers, 1);
  helper->GetInvitableFriends(count, nullptr, nullptr, false);
  EXPECT_EQ(answers, 2) << "served before the call returns";
  helper->GetInvitableFriends(count, nullptr, nullptr, true);
  EXPECT_EQ(answers, 2) << "a forced refresh asks the service";
  RunFrames(3);
  EXPECT_EQ(answers, 3);
}

// The friends of an account that logged out while its list was on the way are kept for no one:
// the next account to log in within the refresh delay is asked for its own.
// Either list of friends that comes back after a log-out is the friends of the account gone: the
// friends who play would be uploaded as the next account's, the invitable ones offered to it.
TEST_F(FacebookFriendsTest, FriendsAnsweredAfterALogOutAreKeptForNoOne) {
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "the friends who play" : "the friends to invite");
    sdk->account = FakeSocialSdk::Person("10001", "Kit Marlow");
    sdk->friends = {FakeSocialSdk::Person("20002", "Rae Dunn")};
    sdk->invitableFriends = {FakeSocialSdk::Person("30003", "Ash Brook")};
    LogIn({FacebookHelper::kUserFriendPermission});
    sdk->holdFriendsAnswers = true;
    std::vector<std::string> heard;
    const auto hear = [&](const auto& friends) {
      for (const auto& each : friends) heard.push_back(each->Fbuid());
    };
    int failures = 0;
    const auto ask = [&](FacebookHelper::ContactsFailed failed) {
      if (playing)
        helper->GetFriendsPlayingGame(hear, std::move(failed), nullptr);
      else
        helper->GetInvitableFriends(hear, std::move(failed), nullptr, true);
    };
    ask([&](const std::string&) { ++failures; });
    RunFrames(2);
    helper->Logout(nullptr, true);
    RunFrames(2);
    sdk->DeliverHeld();
    RunFrames(2);
    EXPECT_TRUE(heard.empty()) << "the caller of the account gone hears none of the list";
    EXPECT_EQ(failures, 1) << "but hears that it won't come, rather than wait for good";

    sdk->holdFriendsAnswers = false;
    sdk->account = FakeSocialSdk::Person("10002", "Sam Tarrow");
    sdk->friends = {FakeSocialSdk::Person("50005", "Lee Ford")};
    sdk->invitableFriends = {FakeSocialSdk::Person("40004", "Wren Hale")};
    LogIn({FacebookHelper::kUserFriendPermission});
    ask(nullptr);
    RunFrames(3);
    EXPECT_EQ(heard, std::vector<std::string>{playing ? "50005" : "40004"});
    helper->Logout(nullptr, true);
    RunFrames(2);
  }
}

// The app requests waiting for an account that has logged out since are that account's: its
// caller hears that they won't come, and the next account's come to it.
TEST_F(FacebookFriendsTest, AppRequestsAnsweredAfterALogOutAreToldToNoOne) {
  sdk->account = FakeSocialSdk::Person("10001", "Kit Marlow");
  sdk->receivedRequests = {Core::SocialJson{.isObject = true}};
  LogIn({});
  sdk->holdFriendsAnswers = true;
  int heard = 0;
  int failures = 0;
  const auto ask = [&] {
    helper->GetAllAppRequests([&](const std::vector<Core::SocialJson>&) { ++heard; },
                              [&](const std::string&) { ++failures; }, nullptr);
  };
  ask();
  RunFrames(2);
  helper->Logout(nullptr, true);
  RunFrames(2);
  sdk->DeliverHeld();
  RunFrames(2);
  EXPECT_EQ(heard, 0) << "the caller of the account gone hears none of them";
  EXPECT_EQ(failures, 1) << "but hears that they won't come";

  sdk->holdFriendsAnswers = false;
  sdk->account = FakeSocialSdk::Person("10002", "Sam Tarrow");
  LogIn({});
  ask();
  RunFrames(3);
  EXPECT_EQ(heard, 1);
  helper->Logout(nullptr, true);
  RunFrames(2);
}

TEST_F(FacebookFriendsTest, WithoutTheFriendsPermissionTheCallerHearsAtOnce) {
  LogIn({});
  std::string told;
  helper->GetFriendsPlayingGame(nullptr, nullptr,
                                [&](const std::string& permission, const std::string& message) {
                                  told = permission + ": " + message;
                                });
  EXPECT_EQ(told, "user_friends: Do not have read permission");
  EXPECT_FALSE(helper->HasFriendPermission());
  EXPECT_FALSE(helper->IsWaitingForCallback()) << "answered, yet taken for lost after a trip away";
}

TEST_F(FacebookFriendsTest, ARefusedLoginOrPermissionLetsItsWaitingRequestGo) {
  // Logged out, an app request waits for a login and the friends' list for a permission; when
  // either is refused the caller hears so, and nothing of the chain is left holding itself.
  sdk->logInAnswer = FakeSocialSdk::LogInAnswer::Cancel;
  const int64_t before = LiveObjectCount();
  std::string told;
  helper->AddAppRequest("one", {"1"}, "T", "", nullptr, nullptr,
                        [&](const std::string& message, bool userCancelled) {
                          told += message + (userCancelled ? " (cancelled); " : "; ");
                        });
  helper->GetFriendsPlayingGame(nullptr, nullptr,
                                [&](const std::string& permission, const std::string& message) {
                                  told += permission + ": " + message;
                                });
  RunFrames(3);
  EXPECT_EQ(told, "User cancelled (cancelled); user_friends: Not logged in.");
  EXPECT_TRUE(sdk->sent.empty());
  EXPECT_EQ(LiveObjectCount(), before) << "a refused chain still holds itself";
}

// Only Facebook's answers end Facebook's requests, every waiting login hears the first of them,
// and a log-out with nobody logged in asks the service nothing and answers nothing.
TEST_F(FacebookFriendsTest, OnlyFacebooksFirstAnswerEndsEveryLoginThatWaitsForIt) {
  sdk->logInAnswer = FakeSocialSdk::LogInAnswer::Never;
  std::vector<std::string> told;
  const auto tell = [&told](const std::string& who) {
    return [&told, who](const std::string& message, bool) { told.push_back(who + ": " + message); };
  };
  helper->Login(tell("first"));
  helper->Login(tell("second"));
  RunFrames(2);
  EXPECT_EQ(sdk->logInCount, 2);

  sdk->LoginFailed(Core::SocialProvider::Other, "elsewhere", "");
  EXPECT_TRUE(told.empty()) << "another network's answer";
  EXPECT_TRUE(helper->IsWaitingForCallback());
  sdk->LoginFailed(Core::SocialProvider::Facebook, "refused", "");
  sdk->LoginFailed(Core::SocialProvider::Facebook, "again", "");
  EXPECT_EQ(told, (std::vector<std::string>{"first: refused", "second: refused"}));
  EXPECT_FALSE(helper->IsWaitingForCallback());

  int failures = 0;
  helper->Logout([&failures](const std::string&) { ++failures; }, true);
  RunFrames(2);
  EXPECT_EQ(sdk->logOutCount, 0);
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(helper->IsSilentLogOut());
}

// A request for one app request, one permission or one sender's requests hears only the answer
// that names what it asked for, and that once: answers naming another, or coming after it, go to
// nobody. The test answers for the service before the service's own answers come.
TEST_F(FacebookFriendsTest, ARequestHearsOnlyTheAnswerThatNamesWhatItAskedFor) {
  helper->Login(nullptr);
  RunFrames(2);
  std::vector<std::string> told;
  const auto note = [&told](std::string what) { told.push_back(std::move(what)); };
  helper->GetAppRequest(
      "a", [&](const std::string& id, const Core::SocialJson&) { note("found " + id); },
      [&](const std::string& id, const std::string& message) { note(id + ": " + message); },
      nullptr);
  helper->RequestNewReadPermission(
      "user_friends", [&](const std::string& permission) { note("granted " + permission); },
      [&](const std::string& permission, const std::string&) { note("refused " + permission); },
      nullptr);
  helper->RemoveAppRequestFromFbuid(
      "7",
      [&](const std::string& from, const std::vector<std::string>& removed,
          const Core::SocialRequestFailures&) {
        note("removed " + std::to_string(removed.size()) + " from " + from);
      },
      [&](const std::string& from, const std::string&) { note("kept from " + from); }, nullptr);

  constexpr auto kFacebook = Core::SocialProvider::Facebook;
  sdk->GetAppRequestFailed(kFacebook, "b", "another's");
  sdk->ReadPermissionFinished(kFacebook, "email");
  sdk->RemoveAppRequestsFromUserFailed(kFacebook, "8", "another's");
  EXPECT_TRUE(told.empty()) << "answers naming another call";
  sdk->GetAppRequestFailed(kFacebook, "a", "gone");
  sdk->GetAppRequestFinished(kFacebook, "a", {});
  sdk->ReadPermissionFinished(kFacebook, "user_friends");
  sdk->ReadPermissionFailed(kFacebook, "user_friends", "late");
  sdk->RemoveAppRequestsFromUserFinished(kFacebook, "7", {"r1", "r2"}, {});
  sdk->RemoveAppRequestsFromUserFailed(kFacebook, "7", "late");
  EXPECT_EQ(told,
            (std::vector<std::string>{"a: gone", "granted user_friends", "removed 2 from 7"}));
}

TEST_F(FacebookFriendsTest, ARequestStillUnansweredSoonAfterABackgroundTripIsReportedLost) {
  int lost = 0;
  const Subscription heard =
      FacebookHelper::FBAppDiedCallback().Subscribe(Closure([&lost] { ++lost; }));
  const auto tripToTheBackground = [this] {
    engine->SetPaused(true);
    engine->SetPaused(false);
  };
  tripToTheBackground();
  RunSeconds(3);
  EXPECT_EQ(lost, 0) << "nothing was waiting";

  sdk->logInAnswer = FakeSocialSdk::LogInAnswer::Never;
  helper->Login(nullptr);
  RunFrames(2);
  tripToTheBackground();
  RunSeconds(1.9);
  EXPECT_EQ(lost, 0);
  RunSeconds(0.2);
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(helper->IsWaitingForCallback());

  // An answer that comes within the two seconds is no loss.
  sdk->logInAnswer = FakeSocialSdk::LogInAnswer::Cancel;
  helper->Login(nullptr);
  tripToTheBackground();
  RunSeconds(3);
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(helper->IsWaitingForCallback());

  // A listener that throws doesn't keep the loss waiting to be told again at the next trip.
  AllowLoggedError("a listener's fault");
  const Subscription throwing = FacebookHelper::FBAppDiedCallback().Subscribe(
      Closure([] { throw std::runtime_error("a listener's fault"); }));
  sdk->logInAnswer = FakeSocialSdk::LogInAnswer::Never;
  helper->Login(nullptr);
  RunFrames(2);
  tripToTheBackground();
  RunSeconds(2.1);
  EXPECT_EQ(lost, 2);
  EXPECT_FALSE(helper->IsWaitingForCallback());
  tripToTheBackground();
  RunSeconds(3);
  EXPECT_EQ(lost, 2);
}

// The friends to invite leave out those still in a request's cooldown; Facebook's answer to a
// gifting model that a restart of the game took away comes all the same, with no cooldown known.
TEST_F(FacebookFriendsTest, SendableFriendsComeAlsoToAGiftingModelGoneBeforeTheAnswer) {
  LogIn({FacebookHelper::kUserFriendPermission});
  sdk->invitableFriends = {FakeSocialSdk::Person("30003", "Ash Brook"),
                           FakeSocialSdk::Person("30004", "Bea Lane")};
  std::vector<std::string> heard;
  const auto note = [&heard](const FBGiftingModel::Profiles& friends) {
    heard.clear();
    for (const auto& each : friends) heard.push_back(each->Fbuid());
  };
  Ref<FBGiftingModel> model = FBGiftingModel::Instance();
  model->FbuidToCooldown()["30004"] = Core::TimeUtils::Now() + 3600;
  model->RequestAllSendableFriends(note, nullptr);
  DestroyImmediate(model->Owner());
  model = nullptr;
  RunFrames(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"30003", "30004"}));

  model = FBGiftingModel::Instance();
  model->FbuidToCooldown()["30004"] = Core::TimeUtils::Now() + 3600;
  model->FbuidToCooldown()["30003"] = Core::TimeUtils::Now();
  heard = {"none"};
  model->RequestSendableInvitableFriends(note, nullptr);
  EXPECT_EQ(heard, std::vector<std::string>{"30003"}) << "from the fresh list, within the call";
}

// A call that the service refuses to start throws to its caller, and leaves nothing listening for
// an answer that will never come; a chain whose login went through and whose follow-up was then
// refused, which the login's listener logs, holds itself no more either.
TEST_F(FacebookFriendsTest, ACallTheServiceRefusesLeavesNothingWaitingForIt) {
  sdk->logInAnswer = FakeSocialSdk::LogInAnswer::Never;
  const auto refusing = New<RefusingSocialSdk>();
  const int64_t before = LiveObjectCount();
  helper->GetAllAppRequests(nullptr, nullptr, nullptr);  // logged out: it logs in first
  RunFrames(2);
  Core::SocialSdkLocator::Set(refusing);
  ExpectLoggedError("the bridge refused the call");
  sdk->LoginFinished(Core::SocialProvider::Facebook, sdk->account);
  EXPECT_FALSE(helper->IsWaitingForCallback());

  refusing->loggedIn = true;
  EXPECT_THROW(helper->GetAppLink(nullptr, nullptr), std::runtime_error);
  EXPECT_THROW(helper->GetAppRequest("a", nullptr, nullptr, nullptr), std::runtime_error);
  EXPECT_FALSE(helper->IsWaitingForCallback());
  Core::SocialSdkLocator::Set(sdk);
  RunFrames(2);
  EXPECT_EQ(LiveObjectCount(), before) << "a refused call still held its request";
}

// Logged out, a chain asks for its login or its permission first; when the service refuses that
// first step, the caller hears the throw and neither the chain nor its first step holds the other.
TEST_F(FacebookFriendsTest, AChainWhoseFirstStepTheServiceRefusesHoldsNothing) {
  const auto refusing = New<RefusingSocialSdk>();
  Core::SocialSdkLocator::Set(refusing);
  const int64_t before = LiveObjectCount();
  EXPECT_THROW(helper->GetAllAppRequests(nullptr, nullptr, nullptr), std::runtime_error);
  EXPECT_THROW(helper->GetFriendsPlayingGame(nullptr, nullptr, nullptr), std::runtime_error);
  EXPECT_THROW(helper->RequestNewReadPermission("email", nullptr, nullptr, nullptr),
               std::runtime_error);
  EXPECT_FALSE(helper->IsWaitingForCallback());
  Core::SocialSdkLocator::Set(sdk);
  RunFrames(2);
  EXPECT_EQ(LiveObjectCount(), before) << "a refused first step left its chain holding itself";
}

}  // namespace
}  // namespace Tarnix::Testing

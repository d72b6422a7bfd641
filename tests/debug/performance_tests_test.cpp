#include "debug/performance_tests.h"

#include <gmock/gmock.h>

#include <unordered_map>

#include "client/config/app_config.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Testing {
namespace {

using Core::LoginController;
using Tarnix::Test::PerformanceTestsRunner;
using Tarnix::Test::TestDataMode;

class PerformanceRunnerTest : public ClientTest {};

// A mode is its text: one made from the same text is the same mode, and finds the same entry of a
// table keyed by modes; another text is another mode.
TEST(TestDataModeTest, AModeIsItsText) {
  std::unordered_map<TestDataMode, int> byMode{{TestDataMode::FTUE, 1},
                                               {TestDataMode::LargeData, 2}};
  EXPECT_EQ(byMode.at(TestDataMode("ftue")), 1);
  EXPECT_EQ(byMode.at(TestDataMode("largeData")), 2);
  EXPECT_FALSE(byMode.contains(TestDataMode("FTUE")));
  EXPECT_EQ(TestDataMode("unchanged"), TestDataMode::Unchanged);
  EXPECT_NE(TestDataMode(), TestDataMode::Unchanged);
  EXPECT_EQ(TestDataMode().ToString(), "notSet");
}

// Which account a runner logs in as: its mode's test user, the player's own without a mode, and
// none for a mode that names no user.
TEST_F(PerformanceRunnerTest, ARunnerWithoutAModeMeasuresThePlayersOwnAccount) {
  const auto userOf = [](std::optional<TestDataMode> mode) {
    return New<PerformanceTestsRunner>(std::move(mode), 5)->GetTestUserIdentifier();
  };
  EXPECT_EQ(userOf(std::nullopt), "");
  EXPECT_EQ(userOf(TestDataMode::Unchanged), "");
  EXPECT_THAT(userOf(TestDataMode::FTUE).value_or(""),
              testing::MatchesRegex("testFTUEUserIdentifier-[0-9]{1,6}"));
  EXPECT_EQ(userOf(TestDataMode::NotSet), std::nullopt);
}

// A runner that hears the login controller goes with its run, as one whose provider took over
// after the login does, and the logins that follow find nobody: it held itself through the
// controller's events, heard every later login, and kept every later run waiting on it.
TEST_F(PerformanceRunnerTest, ARunnerThatHearsTheLoginControllerGoesWithItsRun) {
  Weak<PerformanceTestsRunner> gone;
  {
    const auto runner = New<PerformanceTestsRunner>(TestDataMode::Unchanged, 5);
    runner->RegisterForLoginControllerEvents();
    gone = runner;
  }
  CollectReleasedObjects();
  EXPECT_FALSE(gone.Lock());
  LoginController::OnLoginSuccess()(nullptr, nullptr);
  LoginController::OnLoginError()(nullptr, nullptr);
}

// Performance runs log into test accounts and post their results: only the QA servers, the local
// one among them, take them, whoever the player is. A tester on any other server is told so.
TEST_F(PerformanceRunnerTest, OnlyTheQAServersRunPerformanceTestsEvenForATester) {
  using Core::Initialization::AppConfig;
  using Core::Initialization::BuildEnvironment;
  server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
  StartClient();
  ASSERT_TRUE(Core::UserInfo::Instance()->IsTestingUser());
  const BuildEnvironment before = AppConfig::Instance()->Environment();
  for (const auto [environment, runs] : {std::pair{BuildEnvironment::WORKING_QA, true},
                                         {BuildEnvironment::LOCAL, true},
                                         {BuildEnvironment::DEV_QA, false},
                                         {BuildEnvironment::STAGING_QA, false},
                                         {BuildEnvironment::PROD, false}}) {
    AppConfig::Instance()->GetAppConfigFieldsMessage().environment = environment;
    EXPECT_EQ(PerformanceTestsRunner::CanRunPerformanceTests(), runs)
        << static_cast<int>(environment);
  }
  AppConfig::Instance()->GetAppConfigFieldsMessage().environment = before;
}

}  // namespace
}  // namespace Tarnix::Testing

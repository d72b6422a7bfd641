#include "debug/performance_tests.h"

#include "client/context/login_controller.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Testing {
namespace {

using Core::LoginController;
using Tarnix::Test::PerformanceTestsRunner;
using Tarnix::Test::TestDataMode;

class PerformanceRunnerTest : public ClientTest {};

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

}  // namespace
}  // namespace Tarnix::Testing

#include "debug/api_harnesses.h"

#include <gmock/gmock.h>

#include "client/api/http_request_factory.h"
#include "client/context/login_controller.h"
#include "engine/runtime/random.h"
#include "platform/diagnostics/integration_test.h"
#include "protocol/messages/core/response.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using ::testing::ElementsAre;
using ::testing::StartsWith;

/// The verdicts of a test scene, as "pass" or "fail: why".
class ApiHarnessTest : public ClientTest {
 protected:
  void Listen() {
    _verdicts = IntegrationTest::OnResult().Subscribe(
        Bind(&Context(), [this](bool passed, const std::string& reason) {
          verdicts.push_back(passed ? "pass" : "fail: " + reason);
        }));
  }
  void TearDown() override {
    HttpRequestFactoryLocator::SetFactory(nullptr);
    ClientTest::TearDown();
  }

  std::vector<std::string> verdicts;

 private:
  Subscription _verdicts;
};

// The harness waits for every request it sent, of both kinds, and then gives one verdict with the
// counts of each. The local server has no board, so it refuses the non-blocking ticket update.
// After the verdict the scene's requests go over the transport that was there before the harness.
TEST_F(ApiHarnessTest, TheRequestHarnessCountsBothKindsAndGivesOneVerdictWhenAllAreAnswered) {
  StartClient();
  Listen();
  const Ref<IHttpRequestFactory> before = HttpRequestFactoryLocator::GetFactory();
  // This seed draws three blocking requests and one other, and no transport that never ends.
  Random::Seed(26);
  Spawn<RequestHarness>()->numRequests = 4;
  RunSeconds(3);
  EXPECT_THAT(verdicts, ElementsAre("fail: Blocking: Requests Sent: 3. Passed: 3. Failed: 0\n"
                                    "Non Blocking: Requests Sent: 1. Passed: 0. Failed: 1"));
  EXPECT_EQ(HttpRequestFactoryLocator::GetFactory(), before);
}

// A harness put away with its requests unanswered, some over the transport that never answers,
// leaves the scene the transport that it found.
TEST_F(ApiHarnessTest, TheRequestHarnessDestroyedBeforeItsVerdictPutsTheTransportBack) {
  StartClient();
  Listen();
  const Ref<IHttpRequestFactory> before = HttpRequestFactoryLocator::GetFactory();
  Random::Seed(26);
  const auto harness = Spawn<RequestHarness>();
  harness->numRequests = 20;
  RunFrames();
  ASSERT_NE(HttpRequestFactoryLocator::GetFactory(), before);
  Destroy(harness->Owner());
  RunFrames();
  EXPECT_EQ(HttpRequestFactoryLocator::GetFactory(), before);
  EXPECT_THAT(verdicts, ::testing::IsEmpty());
}

TEST_F(ApiHarnessTest, TheLoginHarnessPassesOnALoginAndFailsOnAnError) {
  StartOffline();
  Listen();
  Spawn<LoginHarness>();
  RunFrames();
  ASSERT_TRUE(LogIn());
  server.SetFault(Fault::Unavailable);
  RunSeconds(2);
  LoginController::Instance()->Login(true);
  Settle();
  ASSERT_GE(verdicts.size(), 2u);
  EXPECT_EQ(verdicts[0], "pass");
  EXPECT_THAT(verdicts.back(), StartsWith("fail: "));
}

// Which of the two the login raised decides the verdict, not what its answer holds: an error whose
// answer reads as a success, or that comes with no answer, is still a failure.
TEST_F(ApiHarnessTest, TheLoginHarnessFailsOnEveryErrorWhateverItsAnswerHolds) {
  StartOffline();
  Listen();
  Spawn<LoginHarness>();
  RunFrames();
  const auto succeeded = New<ResponseMessage>();
  succeeded->callResult = New<CallResultMessage>();
  succeeded->callResult->success = true;
  ASSERT_FALSE(succeeded->HasError());
  LoginController::OnLoginError()(nullptr, succeeded);
  LoginController::OnLoginError()(nullptr, nullptr);
  EXPECT_THAT(verdicts, ElementsAre(StartsWith("fail: "), StartsWith("fail: ")));
}

}  // namespace
}  // namespace Tarnix::Testing

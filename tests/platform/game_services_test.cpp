#include "platform/social/game_services.h"

#include <gmock/gmock.h>

#include "base/errors.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;
using ::testing::ElementsAre;

class GameServicesTest : public EngineTest {};

// The stand-in refuses every sign-in, score and progress on the next frame. An answer whose
// caller fails as it hears is logged, and the answers after it still come, where the throw lost
// every answer due in that frame for good.
TEST_F(GameServicesTest, TheStandInAnswersEveryCallerWhenOneFailsAsItHears) {
  ExpectLoggedError("the caller lost its dialog");
  const auto services = New<StandInGameServices>();
  std::vector<std::string> heard;
  services->Authenticate(false, [&](bool) {
    heard.push_back("sign-in");
    throw InvalidOperationError("the caller lost its dialog");
  });
  services->ReportScore(10, "weekly",
                        [&](bool done) { heard.push_back(done ? "score" : "no score"); });
  services->ReportProgress("first", 1,
                           [&](bool done) { heard.push_back(done ? "progress" : "no progress"); });
  EXPECT_THAT(heard, ElementsAre()) << "never inside the call that asked";
  services->Poll();
  EXPECT_THAT(heard, ElementsAre("sign-in", "no score", "no progress"));
  services->Poll();
  EXPECT_EQ(heard.size(), 3u) << "each once";
}

}  // namespace
}  // namespace Tarnix::Core

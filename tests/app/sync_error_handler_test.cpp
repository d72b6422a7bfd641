#include "app/sync_error_handler.h"

#include <gmock/gmock.h>

#include "client/init/boot_events.h"
#include "client/scenes/scene_loader.h"
#include "engine/authoring/fields.h"
#include "platform/diagnostics/crash_reporter.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using SyncErrorHandlerTest = ClientTest;

struct SceneLoads final : CrashReportDelegate {
  void LeaveBreadcrumb(std::string_view text) override {
    if (text.starts_with("SceneLoader#")) asked.emplace_back(text);
  }

  std::vector<std::string> asked;
};

TEST_F(SyncErrorHandlerTest, ReloadsTheRunningSceneOnceInTheGame) {
  const std::string running = Scenes::Active().Name();
  AllowLoggedError(running);
  const auto loads = New<SceneLoads>();
  StartClient();
  CrashReporterController::Instance()->SetDelegate(loads);
  // A real scene: once its load has begun, the running one can't be asked for its name.
  SceneLoader::Instance()->loadingScene = "ConnectionErrorScene";
  Spawn<SyncErrorHandler>();
  Events().DebugForceSyncError();
  Settle();
  EXPECT_TRUE(loads->asked.empty());

  SharedInitEvents::OnAdvancedToGame()();
  Events().DebugForceSyncError();
  Settle();
  EXPECT_THAT(loads->asked,
              ::testing::ElementsAre("SceneLoader#ShowLoadingScene: ConnectionErrorScene",
                                     "SceneLoader#FinishLoading: " + running));
}

}  // namespace
}  // namespace Tarnix::Testing

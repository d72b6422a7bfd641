#include "app/sync_error_handler.h"

#include <gmock/gmock.h>

#include "base/build_config.h"
#include "client/init/boot_events.h"
#include "client/scenes/scene_loader.h"
#include "engine/authoring/fields.h"
#include "platform/diagnostics/crash_reporter.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"
#include "tests/support/ui/view_test.h"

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

using SyncErrorDialogTest = ViewTest;

// A scene that keeps running on a sync error leaves the state as it is, and a debug build says why.
TEST_F(SyncErrorDialogTest, WithoutTheReloadADebugBuildShowsTheErrorAndReloadsNothing) {
  StartViews();
  const auto loads = New<SceneLoads>();
  CrashReporterController::Instance()->SetDelegate(loads);
  const auto handler = Spawn<SyncErrorHandler>();
  handler->reloadSceneOnSyncError = false;
  SharedInitEvents::OnAdvancedToGame()();
  Events().DebugForceSyncError();
  Settle();
  EXPECT_TRUE(loads->asked.empty());
  if (!kDebugBuild) {
    player.Wait(1);
    EXPECT_TRUE(player.SeesNo("message_dialog"));
    return;
  }
  player.WaitFor("message_dialog");
  EXPECT_TRUE(player.SeesText("Sync Error!"));
  // The server's own words.
  EXPECT_TRUE(player.SeesText("There is no such quest.")) << player.DescribeScreen();
  player.Tap("Positive");
  player.WaitUntilGone("message_dialog");
}

}  // namespace
}  // namespace Tarnix::Testing

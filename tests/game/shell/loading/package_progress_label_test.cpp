#include "game/shell/loading/package_download_progress_label.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Game::Packages {
namespace {

using namespace Testing;

class PackageProgressLabelTest : public EngineTest {};

// A hidden label stays hidden: shown again before its moment has passed, it goes once more, and
// an animated hide goes only at that moment.
TEST_F(PackageProgressLabelTest, AHiddenLabelGoesAgainOnceItsMomentHasPassed) {
  for (const bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "at once");
    const auto label = Spawn<PackageDownloadProgressLabel>();
    SceneObject& object = label->Owner();
    label->HideObject(animated);
    EXPECT_EQ(object.IsActiveSelf(), animated);
    object.SetActive(true);
    RunFrames();
    EXPECT_TRUE(object.IsActiveSelf());
    RunSeconds(0.2);
    EXPECT_FALSE(object.IsActiveSelf());

    // Tracked anew, it is in use again, and no earlier hide takes it down.
    label->HideObject(animated);
    object.SetActive(true);
    label->StartTrackingPackageLoadingProgress();
    RunSeconds(0.2);
    EXPECT_TRUE(object.IsActiveSelf());
    Destroy(object);
  }
}

}  // namespace
}  // namespace Tarnix::Game::Packages

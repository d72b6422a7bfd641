#include "engine/graphics/screen.h"
#include "platform/device/device_orientation_event_manager.h"
#include "platform/device/screen_rotation.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

using DeviceOrientationTest = Testing::EngineTest;

TEST_F(DeviceOrientationTest, AFlipIsReportedOnceAndTheNextOnlyAfterTheDelay) {
  ScreenRotation::Current().allowPortrait = true;
  int flips = 0;
  DeviceOrientationEventManager::Instance()->DeviceOrientationChanged += Closure([&] { ++flips; });
  Testing::RunFrames();

  Screen::SetDisplay({.width = 720, .height = 1280});
  Testing::RunSeconds(0.6);
  EXPECT_EQ(flips, 1);
  Screen::SetDisplay({.width = 1280, .height = 720});
  Testing::RunSeconds(1.2);
  EXPECT_EQ(flips, 1);
  Testing::RunSeconds(5);
  EXPECT_EQ(flips, 2);
}

// A listener to the flips that fails is logged, and the others still hear, this flip and the next,
// where the failure ended the checks' routine: no flip was heard again until the next start.
TEST_F(DeviceOrientationTest, AListenerThatFailsStopsNoCheck) {
  Testing::ExpectLoggedError("The switch failed");
  ScreenRotation::Current().allowPortrait = true;
  int flips = 0;
  const auto manager = DeviceOrientationEventManager::Instance();
  const Subscription failing = manager->DeviceOrientationChanged.Subscribe(
      Closure([] { throw Error("The switch failed"); }));
  const Subscription heard = manager->DeviceOrientationChanged.Subscribe(Closure([&] { ++flips; }));
  Testing::RunFrames();

  Screen::SetDisplay({.width = 720, .height = 1280});
  Testing::RunSeconds(0.6);
  EXPECT_EQ(flips, 1);
  Screen::SetDisplay({.width = 1280, .height = 720});
  Testing::RunSeconds(6);
  EXPECT_EQ(flips, 2);
}

// A delay from the server that no clock reaches stands for the default, so a flip back is heard.
TEST_F(DeviceOrientationTest, AnEndlessDelayFromTheServerStillHearsTheFlipBack) {
  for (const float delay : {INFINITY, NAN}) {
    SCOPED_TRACE(delay);
    ScreenRotation::Current().allowPortrait = true;
    Screen::SetDisplay({.width = 1280, .height = 720});
    Testing::EditSharedConstants().deviceRotationDelay = delay;
    int flips = 0;
    const Subscription heard =
        DeviceOrientationEventManager::Instance()->DeviceOrientationChanged.Subscribe(
            Closure([&] { ++flips; }));
    Testing::RunSeconds(1);
    const int before = flips;
    Screen::SetDisplay({.width = 720, .height = 1280});
    Testing::RunSeconds(0.6);
    EXPECT_EQ(flips, before + 1);
    Screen::SetDisplay({.width = 1280, .height = 720});
    Testing::RunSeconds(0.6);
    EXPECT_EQ(flips, before + 1);  // not yet: the default delay holds
    Testing::RunSeconds(2);
    EXPECT_EQ(flips, before + 2);
  }
}

// A delay from the server of days stops at the longest a rotation takes to settle, where the
// checks stopped for days after the first flip.
TEST_F(DeviceOrientationTest, ADelayOfDaysFromTheServerStopsAtTenSeconds) {
  ScreenRotation::Current().allowPortrait = true;
  Screen::SetDisplay({.width = 1280, .height = 720});
  Testing::EditSharedConstants().deviceRotationDelay = 3.0e6f;
  int flips = 0;
  const Subscription heard =
      DeviceOrientationEventManager::Instance()->DeviceOrientationChanged.Subscribe(
          Closure([&] { ++flips; }));
  Testing::RunSeconds(1);
  Screen::SetDisplay({.width = 720, .height = 1280});
  Testing::RunSeconds(0.6);
  EXPECT_EQ(flips, 1);
  Screen::SetDisplay({.width = 1280, .height = 720});
  Testing::RunSeconds(9);
  EXPECT_EQ(flips, 1);  // not yet: the longest delay holds
  Testing::RunSeconds(2);
  EXPECT_EQ(flips, 2);
}

// An app that allows one orientation only keeps it, whatever the shape of the screen.
TEST_F(DeviceOrientationTest, AnAppLockedToOneOrientationNeverFlips) {
  for (const bool portrait : {true, false}) {
    SCOPED_TRACE(portrait ? "portrait only" : "landscape only");
    ScreenRotation& rotation = ScreenRotation::Current();
    rotation.allowPortrait = portrait;
    rotation.allowLandscapeLeft = rotation.allowLandscapeRight = !portrait;
    Screen::SetDisplay({.width = 1280, .height = 720});
    DeviceOrientationEventManager::Instance();
    Testing::RunSeconds(2);  // the game takes the orientation that it is now allowed
    int flips = 0;
    const Subscription heard =
        DeviceOrientationEventManager::Instance()->DeviceOrientationChanged.Subscribe(
            Closure([&] { ++flips; }));
    Screen::SetDisplay({.width = 720, .height = 1280});
    Testing::RunSeconds(2);
    Screen::SetDisplay({.width = 1280, .height = 720});
    Testing::RunSeconds(2);
    EXPECT_EQ(flips, 0);
  }
}

}  // namespace
}  // namespace Tarnix::Core

#pragma once

#include "tests/support/engine/engine_test.h"
#include "tests/support/engine/player.h"

namespace Tarnix::Testing {

/// The test engine, drawing off screen at that size, as screenshots need.
inline EngineOptions DrawnAt(Vector2Int size) {
  EngineOptions options = TestEngineOptions();
  options.display = DisplayMode::Offscreen;
  options.size = size;
  return options;
}

/// A scene of its own, drawn at each size that the suite is instantiated with, and a player.
///
///     class GalleryJourney : public SceneAtSizeTest {};
///     INSTANTIATE_TEST_SUITE_P(Screens, GalleryJourney, ::testing::Values(Vector2Int(1280, 720)));
class SceneAtSizeTest : public EngineTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  SceneAtSizeTest() : EngineTest(DrawnAt(GetParam())) {}

  Player player;
};

}  // namespace Tarnix::Testing

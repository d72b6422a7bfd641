#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/engine/engine_test.h"
#include "tests/support/engine/player.h"

namespace Tarnix::Testing {

/// The size that GLIMMERHALL_SCREENSHOTS asks screenshots to be taken at, such as 1024x768; none
/// when it is unset or asks only for screenshots ("1").
inline std::optional<Vector2Int> AskedScreenshotSize() {
  const char* wish = std::getenv("GLIMMERHALL_SCREENSHOTS");
  if (Vector2Int size; wish && std::sscanf(wish, "%dx%d", &size.x, &size.y) == 2) return size;
  return std::nullopt;
}

/// The test engine, drawing off screen at that size, as screenshots need.
inline EngineOptions DrawnAt(Vector2Int size) {
  EngineOptions options = TestEngineOptions();
  options.display = DisplayMode::Offscreen;
  options.size = size;
  return options;
}

/// The same at the size that GLIMMERHALL_SCREENSHOTS asks for, if it asks for one.
inline EngineOptions DrawnAtTheAskedSize() {
  EngineOptions options = TestEngineOptions();
  options.display = DisplayMode::Offscreen;
  if (const auto size = AskedScreenshotSize()) options.size = *size;
  return options;
}

/// A scene of its own, drawn at each size that the suite is instantiated with, and a player.
///
///     class GalleryJourney : public SceneAtSizeTest {};
///     INSTANTIATE_TEST_SUITE_P(Screens, GalleryJourney, ::testing::Values(Vector2Int(1280, 720)));
class SceneAtSizeTest : public EngineTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  SceneAtSizeTest() : EngineTest(DrawnAt(GetParam())) {}

  /// The component of the object at `path` in the scene, seen or not; empty if either is missing.
  template <class T>
  static Ref<T> On(std::string_view path) {
    const Ref<SceneObject> object = SceneObject::Find(path);
    return object ? object->GetComponent<T>() : nullptr;
  }

  /// The line of one card of a gallery scene, the text of its `Caption`.
  std::string Line(const std::string& card) { return player.Read(card + "/Caption"); }
  void WaitForLine(const std::string& card, const std::string& line) {
    player.WaitUntil(card + " to say " + line, [&] { return Line(card) == line; });
  }

  Player player;
};

}  // namespace Tarnix::Testing

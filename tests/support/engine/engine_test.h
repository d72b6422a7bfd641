#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "base/function_ref.h"
#include "engine/runtime/engine.h"
#include "engine/scene/component.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Testing {

inline constexpr double kFrameSeconds = 1.0 / 60;

/// A hand-stepped, seeded engine with a scratch data folder, which doesn't draw.
EngineOptions TestEngineOptions();

// These step the current engine.
void RunFrames(int count = 1);
void RunSeconds(double seconds);
/// Returns whether the condition came true within the time.
[[nodiscard]] bool RunUntil(FunctionRef<bool()> condition, double seconds = 10);

/// A component on a new object of its own.
template <class T>
Ref<T> Spawn(SceneObject* parent = nullptr) {
  return SceneObject::Create(TypeOf<T>().name, parent)->template AddComponent<T>();
}

/// A fixture with a running engine. `engine.emplace(options)` starts another in its place.
class EngineTest : public ::testing::Test {
 protected:
  explicit EngineTest(EngineOptions options = TestEngineOptions()) : engine(std::move(options)) {}

  /// The engine quits here, while the fixture's members that callbacks refer to still exist.
  void TearDown() override { engine.reset(); }

  std::optional<Engine> engine;
};

}  // namespace Tarnix::Testing

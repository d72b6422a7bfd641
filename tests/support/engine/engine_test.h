#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/function_ref.h"
#include "engine/authoring/type_info.h"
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

/// The authored field of a component by the name its content gives it, which must hold a `Value`.
template <class Value>
Value& FieldOf(Component& component, std::string_view name) {
  const Field* field = component.Type().FindField(name);
  if (!field) throw std::invalid_argument("no authored field " + std::string(name));
  return *static_cast<Value*>(field->Address(component));
}

/// Sets an authored field as the component's content would.
template <class Value>
void Author(Component& component, std::string_view name, Value value) {
  FieldOf<Value>(component, name) = std::move(value);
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

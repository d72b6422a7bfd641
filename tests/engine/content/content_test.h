/*
 * Fixture for content tests: sources given as path and text are built while no engine runs, then a
 * fresh engine starts on the output.
 */
#pragma once

#include <gmock/gmock.h>

#include "base/format.h"
#include "engine/content/resources.h"
#include "engine/graphics/sprite.h"
#include "tests/support/engine/built_content.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {

/// Builds content from texts, and runs an engine on it.
class ContentTest : public EngineTest {
 protected:
  using Sources = std::map<std::string, std::string>;

  // Hands the problems back instead of failing, and starts the engine even when there are some.
  std::vector<std::string> BuildWithMistakes(const Sources& files) {
    engine.reset();
    std::vector<std::string> problems = content.Build(files);
    engine.emplace(content.Options());
    return problems;
  }

  void Build(const Sources& files) { EXPECT_THAT(BuildWithMistakes(files), ::testing::IsEmpty()); }

  // The loaded template is dereferenced unchecked, so `name` must be in the built content.
  static Ref<SceneObject> Make(std::string_view name) {
    return Instantiate(*Resources::Load<SceneObject>(name));
  }

  BuiltContent content;
};

}  // namespace Tarnix::Testing

#pragma once

#include <string>
#include <vector>

#include "engine/content/resources.h"
#include "tests/support/engine/built_content.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {

/// Builds one template with the real content builder, and runs the engine on it.
class AnimationTest : public EngineTest {
 protected:
  Ref<SceneObject> Load(const std::string& yaml, std::map<std::string, std::string> others = {}) {
    others["test/subject.yaml"] = yaml;
    engine.reset();
    EXPECT_EQ(_content.Build(others), std::vector<std::string>());
    engine.emplace(_content.Options());
    return Resources::Load<SceneObject>("subject");
  }

 private:
  BuiltContent _content;
};

}  // namespace Tarnix::Testing

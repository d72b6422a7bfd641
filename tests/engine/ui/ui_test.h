/*
 * Gives UI tests a screen made from a few lines of YAML. Show builds the content, starts a new
 * engine on it and makes root, which Named and Get then search, so it has to come first.
 */
#pragma once

#include "base/strings.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "tests/engine/content/content_test.h"
#include "tests/support/engine/player.h"

namespace Tarnix::Testing {

/// Shows authored objects on an overlay canvas, with a player in front of it.
class UiTest : public ContentTest {
 protected:
  /// `children` is a YAML map of objects.
  void Show(std::string_view children, DisplayMode display = DisplayMode::None) {
    // The children go two spaces deeper under their key, so the text must begin with a line break.
    const std::string screen =
        "rect: true\nCanvas: {}\nCanvasScaler: {}\nGraphicRaycaster: {}\nEventSystem: {}\n"
        "children:" +
        Replace(children, "\n", "\n  ");
    engine.reset();
    ASSERT_THAT(content.Build({{"test/screen.yaml", screen}}), ::testing::IsEmpty());
    EngineOptions options = content.Options();
    options.display = display;
    engine.emplace(options);
    root = Make("screen");
    RunFrames();
  }

  SceneObject& Named(std::string_view name) const {
    // Hidden objects are found too; of several with one name the first is taken.
    for (const auto& rect : root->GetComponentsInChildren<RectTransform>(Inactive::Include)) {
      if (rect->Name() == name) return rect->Owner();
    }
    throw KeyNotFoundError(std::string(name));
  }

  template <class T>
  T& Get(std::string_view name) const {
    // The object must carry a T.
    return *Named(name).GetComponent<T>();
  }

  Ref<SceneObject> root;
  Player player;
};

}  // namespace Tarnix::Testing

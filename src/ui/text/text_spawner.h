#pragma once

#include <string_view>

#include "engine/input/input.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class FontController;

/// Makes copies of a label at its own position, each of which lives for one play of its tween.
class TextSpawner final : public Behaviour {
 public:
  static void Describe(Fields<TextSpawner>& fields);

  void CreateTextObject(std::string_view txt);

  void OnFrame() override;

  Ref<FontController> TextPrefab;  // on an object that has a `TweenController`
  bool DebugSpawner = false;
  KeyCode DebugKey = KeyCode::A;
};

}  // namespace Tarnix::UI

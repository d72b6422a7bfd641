#pragma once

#include "base/multicast.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Reports when the width or height of its rectangle has changed.
class RectTransformEventHandler final : public Behaviour {
 public:
  void OnRectChanged() override;

  Multicast<void()> onRectTransformDimensionsChangeDelegate;

 private:
  Vector2 _previousSize;
};

}  // namespace Tarnix::UI

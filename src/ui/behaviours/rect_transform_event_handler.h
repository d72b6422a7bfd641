#pragma once

#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Reports when the width or height of its rectangle has changed. A template can name what it
/// calls, as the lobby's frame does to fit its ad tray to a window of a new shape.
class RectTransformEventHandler final : public Behaviour {
 public:
  static void Describe(Fields<RectTransformEventHandler>& fields);

  void OnRectChanged() override;

  /// What it calls: a template names it, as an engine event.
  using OnRectTransformDimensionsChangeDelegate = AuthoredEvent<>;
  OnRectTransformDimensionsChangeDelegate onRectTransformDimensionsChangeDelegate;

 private:
  Rect _previousRect;
};

}  // namespace Tarnix::UI

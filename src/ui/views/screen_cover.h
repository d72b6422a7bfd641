#pragma once

#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Marks an opaque screen over the whole screen, such as the first load's: while it is enabled, a
/// view that shows beneath it is seen by no one, and may skip what only a watcher would see, such
/// as its fade (see `AnimatorShowHideDelegate::UnseenParameter`). It goes on a root canvas.
class ScreenCover final : public Behaviour {
 public:
  static void Describe(Fields<ScreenCover>& fields);

  /// Whether an enabled cover is drawn over the root canvas of `object`: one of a camera drawn
  /// earlier, or of the same camera sorted beneath it. Its own parts are not beneath it.
  static bool Hides(const SceneObject& object);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Tarnix::UI

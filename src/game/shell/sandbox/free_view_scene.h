#pragma once

#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::Core {
class CameraBoundaryChecker;
class CameraStateFreeMotion;
}  // namespace Tarnix::Core

namespace Tarnix::Game {

/// The free-moving view at work (`--scene free_view`): a drag pans it over the green, and the two
/// buttons zoom it about the screen's middle as a pinch would, since a pointer has no pinch. It
/// keeps inside the green and between its two heights, and looks down the more steeply the higher
/// it stands; the line under the title says how high it is and how steeply it looks.
class FreeViewScene final : public Behaviour {
 public:
  /// What a press of a button zooms, as a pinch of that many units.
  static constexpr float kZoomStep = 3;

  static void Describe(Fields<FreeViewScene>& fields);

  void OnFrame() override;
  void Closer();
  void Farther();

 private:
  void Zoom(float pinch);

  Ref<Core::CameraStateFreeMotion> _view;
  Ref<Core::CameraBoundaryChecker> _bounds;
  Ref<UI::FontController> _readout;
};

}  // namespace Tarnix::Game

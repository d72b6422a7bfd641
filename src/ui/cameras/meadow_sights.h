#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace Tarnix {
class TextBlock;
}  // namespace Tarnix

namespace Tarnix::UI {

class CameraFrustum;

/// Says which of the meadow's houses its camera has in sight (`--scene meadow`): a house is in
/// sight while any of it lies inside the camera's view, as the camera's frustum tells.
class MeadowSights final : public Behaviour {
 public:
  static void Describe(Fields<MeadowSights>& fields);

  void OnFrame() override;

 private:
  Ref<CameraFrustum> _frustum;
  std::vector<Ref<SceneObject>> _houses;
  Ref<TextBlock> _caption;
};

}  // namespace Tarnix::UI

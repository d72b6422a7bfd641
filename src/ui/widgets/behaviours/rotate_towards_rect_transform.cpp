/*
 * Turns its object about z every frame towards the target's position; without a target the
 * rotation is left alone.
 */
#include "ui/widgets/behaviours/rotate_towards_rect_transform.h"

#include "base/numbers.h"
#include "engine/scene/rect_transform.h"

namespace Tarnix::UI {

void RotateTowardsRectTransform::Describe(Fields<RotateTowardsRectTransform>& fields) {
  fields.Optional("forward", &RotateTowardsRectTransform::_forward);
  fields.Optional("target", &RotateTowardsRectTransform::_target);
}
REGISTER_TYPE(RotateTowardsRectTransform);

void RotateTowardsRectTransform::OnFrame() {
  if (!_target) return;
  const Vector3 way = _target->Owner().Position() - Owner().Position();
  // The arctangent measures from the right, anticlockwise. A target straight above gives 90, and
  // with Up as the forward side 90 - 90 = 0: no turn.
  Owner().SetEulerAngles({0, 0, std::atan2(way.y, way.x) * kRadToDeg + TurnFromRight()});
}

float RotateTowardsRectTransform::TurnFromRight() const {
  switch (_forward) {
    case Core::Direction::Down:
      return 90;
    case Core::Direction::Up:
      return -90;
    case Core::Direction::Left:
      return 180;
    default:
      return 0;
  }
}

}  // namespace Tarnix::UI

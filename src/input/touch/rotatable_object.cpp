#include "input/touch/rotatable_object.h"

#include "engine/input/input.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {
namespace {

constexpr float kQuarterTurn = 90;

}  // namespace

REGISTER_TYPE(RotatableObject);

void RotatableObject::Describe(Fields<RotatableObject>& fields) {
  fields.Optional("listener", &RotatableObject::listener);
  fields.Optional("rotateSpeed", &RotatableObject::rotateSpeed);
  fields.Optional("rotateCurve", &RotatableObject::rotateCurve);
  fields.Method("RotateObject", &RotatableObject::RotateObject);
  fields.Method("SnapToTarget", &RotatableObject::SnapToTarget);
}

void RotatableObject::RotateObject(float angle) {
  if (_rotating) return;
  _rotating = true;
  _lerp = 0;
  _startAngle = Owner().EulerAngles().y;
  _targetAngle = RoundToInt((_startAngle + angle) / kQuarterTurn) * kQuarterTurn;
}

void RotatableObject::SnapToTarget() {
  if (!std::exchange(_rotating, false)) return;
  // The pivot gives the turn back to the object here too: cut short, it would keep the part of the
  // turn it had made on top of the whole one.
  if (_rotationPivot) _rotationPivot->SetLocalEulerAngles(Vector3(0));
  Owner().SetEulerAngles({0, _targetAngle, 0});
  NotifyListener();
}

void RotatableObject::NotifyListener() {
  (listener ? *listener : Owner()).SendMessage("OnObjectRotated", Ref<Object>(this));
}

void RotatableObject::OnFrame() {
  if (Input::KeyWentDown(KeyCode::RightArrow)) {
    RotateObject(kQuarterTurn);
  } else if (Input::KeyWentDown(KeyCode::LeftArrow)) {
    RotateObject(-kQuarterTurn);
  }
  if (!_rotating) return;

  _lerp = Clamp01(_lerp + Time::Delta() * rotateSpeed);
  const float turned = DeltaAngle(_startAngle, _targetAngle) * Clamp01(rotateCurve.Evaluate(_lerp));
  (_rotationPivot ? *_rotationPivot : Owner()).SetEulerAngles({0, _startAngle + turned, 0});
  if (_lerp < 1) return;

  SnapToTarget();
}

}  // namespace Tarnix::Core

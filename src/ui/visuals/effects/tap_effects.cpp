#include "ui/visuals/effects/tap_effects.h"

#include "engine/runtime/time.h"

namespace Tarnix::UI {
namespace {

Static<Delegate<void(SceneObject&, bool)>> cellMeshMerging;

}  // namespace

REGISTER_TYPE(TapGrow);
REGISTER_TYPE(TapBounce);

Delegate<void(SceneObject&, bool)>& CellMeshMergingHook() {
  return *cellMeshMerging;
}

void TapGrow::Describe(Fields<TapGrow>& fields) {
  fields.Optional("growAmount", &TapGrow::growAmount);
  fields.Optional("growTime", &TapGrow::growTime);
  fields.Optional("shrinkTime", &TapGrow::shrinkTime);
}

void TapGrow::TakeStartState() {
  _startScale = Owner().LocalScale();
  // The slopes run against the movement, so it winds up first and overshoots at the end.
  _growScaleCurve = AnimationCurve({{0, 0, 0, -kTangentAngle}, {1, growAmount, -kTangentAngle, 0}});
  _shrinkScaleCurve = AnimationCurve({{0, growAmount, 0, kTangentAngle}, {1, 0, kTangentAngle, 0}});
}

void TapGrow::StartGrow() {
  Animate(true);
}

void TapGrow::StartShrink() {
  Animate(false);
}

void TapGrow::Animate(bool grows) {
  _animation.Stop();
  _grows = grows;
  CellMeshMergingHook()(Owner(), false);
  if (!IsActiveAndEnabled()) return Finish(grows);
  _animating = true;
  _animation = StartRoutine(grows ? SmoothGrow() : SmoothShrink());
}

void TapGrow::OnDisable() {
  // Put away with its object, the routine has gone already; merely disabled, it would go on.
  if (!_animating) return;
  _animation.Stop();
  Finish(_grows);
}

Routine TapGrow::SmoothGrow() {
  return Smooth(true, growTime);
}

Routine TapGrow::SmoothShrink() {
  return Smooth(false, shrinkTime);
}

Routine TapGrow::Smooth(bool grows, float seconds) {
  const AnimationCurve& curve = grows ? _growScaleCurve : _shrinkScaleCurve;
  const float startTime = Time::Now();
  while (Time::Now() < startTime + seconds) {
    UpdateTransform(curve.Evaluate((Time::Now() - startTime) / seconds));
    co_await WaitForEndOfFrame();
  }
  Finish(grows);
}

void TapGrow::Finish(bool grows) {
  _animating = false;
  UpdateTransform(grows ? growAmount : 0);
  if (!grows) StopAnimation();
}

void TapGrow::UpdateTransform(float scale) {
  Owner().SetLocalScale(_startScale + Vector3(kLocalScaleOffset, 1, kLocalScaleOffset) * scale);
}

void TapBounce::Describe(Fields<TapBounce>& fields) {
  fields.Optional("jiggleAmount", &TapBounce::jiggleAmount);
  fields.Optional("jiggleFadeSpeed", &TapBounce::jiggleFadeSpeed);
  fields.Optional("jiggleFrequency", &TapBounce::jiggleFrequency);
  fields.Optional("timeDelta", &TapBounce::timeDelta);
  fields.Optional("scaleX", &TapBounce::scaleX);
  fields.Optional("scaleY", &TapBounce::scaleY);
  fields.Optional("scaleZ", &TapBounce::scaleZ);
  fields.Method("OnObjectTapEnded", &TapBounce::OnObjectTapEnded);
}

void TapBounce::OnStart() {
  _startScale = Owner().LocalScale();
  if (_proceduralJiggle == 0) SetEnabled(false);
}

void TapBounce::StartJiggle() {
  _proceduralJiggle = 1;
  SetEnabled(true);
  CellMeshMergingHook()(Owner(), false);
}

void TapBounce::StopJiggle() {
  SetEnabled(false);
  CellMeshMergingHook()(Owner(), true);
}

void TapBounce::HandleUpdate() {
  if (_proceduralJiggle == 0) return StopJiggle();
  _proceduralJiggle = std::max(_proceduralJiggle - jiggleFadeSpeed, 0.0f);
  const float stretch =
      std::cos(_proceduralJiggle * jiggleFrequency) * timeDelta * jiggleAmount * _proceduralJiggle;
  Owner().SetLocalScale(_startScale + Vector3(scaleX, -scaleY, scaleZ) * stretch);
}

}  // namespace Tarnix::UI

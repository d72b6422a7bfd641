#include "ui/visuals/effects/tap_effects.h"

#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/runtime/time.h"
#include "ui/visuals/merging/mesh_merge.h"

namespace Tarnix::UI {
namespace {

/// Takes the cell's object out of its combined meshes (false) or puts it back (true); an object
/// without a cell, or a cell without a mesh-merge controller, is left alone.
void SetMerged(const Ref<ITapEffectCell>& cell, bool merged) {
  const Ref<MeshMergeControllerBase> controller = cell ? cell->MeshMergeController() : nullptr;
  if (!controller) return;
  if (merged) {
    controller->ReenableMerge();
  } else {
    controller->DisableMerge();
  }
}

}  // namespace

REGISTER_TYPE(TapGrow);
REGISTER_TYPE(TapBounce);

void TapGrow::Describe(Fields<TapGrow>& fields) {
  fields.Optional("growAmount", &TapGrow::growAmount);
  fields.Optional("growTime", &TapGrow::growTime);
  fields.Optional("shrinkTime", &TapGrow::shrinkTime);
  fields.Optional("growScaleCurve", &TapGrow::growScaleCurve);
  fields.Optional("shrinkScaleCurve", &TapGrow::shrinkScaleCurve);
}

void TapGrow::TakeStartState() {
  startScale = Owner().LocalScale();
  _cell = GetComponent<ITapEffectCell>();
  // The slopes run against the movement, so it winds up first and overshoots at the end.
  growScaleCurveKs = {Keyframe{0, 0, 0, -kTangentAngle},
                      Keyframe{1, growAmount, -kTangentAngle, 0}};
  growScaleCurve = AnimationCurve({growScaleCurveKs.begin(), growScaleCurveKs.end()});
  shrinkScaleCurveKs = {Keyframe{0, growAmount, 0, kTangentAngle},
                        Keyframe{1, 0, kTangentAngle, 0}};
  shrinkScaleCurve = AnimationCurve({shrinkScaleCurveKs.begin(), shrinkScaleCurveKs.end()});
}

void TapGrow::StartGrow() {
  Animate(true);
}

void TapGrow::StartShrink() {
  Animate(false);
}

void TapGrow::Animate(bool grows) {
  // The change under way gives way to the new one: left to run, both would set the scale every
  // frame until their shared end, and the one that ran last would decide whether the object ends
  // grown, whatever was asked last.
  _animation.Stop();
  _grows = grows;
  startTime = Time::Now();
  endTime = startTime + (grows ? growTime : shrinkTime);
  SetMerged(_cell, false);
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
  return Smooth(true);
}

Routine TapGrow::SmoothShrink() {
  return Smooth(false);
}

Routine TapGrow::Smooth(bool grows) {
  const AnimationCurve& curve = grows ? growScaleCurve : shrinkScaleCurve;
  while (Time::Now() < endTime) {
    UpdateTransform(curve.Evaluate((Time::Now() - startTime) / (endTime - startTime)));
    co_await WaitForEndOfFrame();
  }
  Finish(grows);
}

void TapGrow::Finish(bool grows) {
  _animating = false;
  UpdateTransform(grows ? growAmount : 0);
  if (!grows) StopAnimation();
}

void TapGrow::StopAnimation() {
  SetMerged(_cell, true);
}

void TapGrow::UpdateTransform(float scale) {
  Owner().SetLocalScale(startScale + Vector3(kLocalScaleOffset, 1, kLocalScaleOffset) * scale);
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
  startScale = Owner().LocalScale();
  _cell = GetComponent<ITapEffectCell>();
  // A tap that came before its first frame has a wobble under way already: it plays out, and then
  // the component disables itself.
  if (_proceduralJiggle == 0) SetEnabled(false);
}

void TapBounce::OnEnable() {
  Core::EngineLifecycleHelper::RegisterForUpdate(Bind(this, &TapBounce::HandleUpdate));
}

void TapBounce::OnDisable() {
  Core::EngineLifecycleHelper::UnregisterForUpdate(Bind(this, &TapBounce::HandleUpdate));
}

void TapBounce::StartJiggle() {
  _proceduralJiggle = 1;
  SetEnabled(true);
  SetMerged(_cell, false);
}

void TapBounce::StopJiggle() {
  SetEnabled(false);
  SetMerged(_cell, true);
}

void TapBounce::HandleUpdate() {
  if (_proceduralJiggle == 0) return StopJiggle();
  _proceduralJiggle = std::max(_proceduralJiggle - jiggleFadeSpeed, 0.0f);
  const float stretch =
      std::cos(_proceduralJiggle * jiggleFrequency) * timeDelta * jiggleAmount * _proceduralJiggle;
  Owner().SetLocalScale(startScale + Vector3(scaleX, -scaleY, scaleZ) * stretch);
}

}  // namespace Tarnix::UI

/*
 * Shapes its object from curves each time a clip time arrives: scale, local rotation or rectangle
 * size. The scale tween works from a packed copy of its fields, built at waking and again when the
 * fields change, so code that sets those fields directly has to call UpdateScaleArgs before it
 * shows. The other two read their fields afresh at every update.
 */
#include "ui/tweens/shape_tweens.h"

#include "base/numbers.h"
#include "engine/scene/rect_transform.h"

namespace Tarnix::UI {

void TweenScale::Describe(Fields<TweenScale>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("tweenXYZ", &TweenScale::TweenXYZ);
  fields.Optional("curve", &TweenScale::TweenCurveUniform);
  fields.Optional("curveX", &TweenScale::TweenCurveX);
  fields.Optional("curveY", &TweenScale::TweenCurveY);
  fields.Optional("curveZ", &TweenScale::TweenCurveZ);
  fields.Optional("magnitude", &TweenScale::Magnitude);
}
REGISTER_TYPE(TweenScale);

void TweenScale::OnWake() {
  // Packed before the base wakes, since that registers the tween with a controller, which may then
  // update it.
  UpdateScaleArgs();
  TweenBase::OnWake();
}

void TweenScale::OnFieldsChanged() {
  UpdateScaleArgs();
}

void TweenScale::UpdateScaleArgs() {
  // The choice of constructor carries the mode: only the uniform one fills the optional curve, and
  // GetTweenedScale tests that optional, not TweenXYZ.
  _scaleArgs = TweenXYZ ? TweenScaleArgs(TweenCurveX, TweenCurveY, TweenCurveZ)
                        : TweenScaleArgs(TweenCurveUniform);
  _scaleArgs.Magnitude = Magnitude;
}

Vector3 TweenScale::GetTweenedScale(float normalizedClipTime, const TweenScaleArgs& args) {
  const auto valueOf = [&](const AnimationCurve& curve) {
    return curve.Evaluate(normalizedClipTime) * args.Magnitude;
  };
  // One value fills all three axes: a curve at 0.5 with a magnitude of 2 gives (1, 1, 1).
  if (args.TweenCurveUniform) return Vector3(valueOf(*args.TweenCurveUniform));
  return {valueOf(args.TweenCurveX), valueOf(args.TweenCurveY), valueOf(args.TweenCurveZ)};
}

void TweenScale::UpdateTween(float clipTime) {
  Owner().SetLocalScale(GetTweenedScale(clipTime, _scaleArgs));
}

void TweenRotation::Describe(Fields<TweenRotation>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenRotation::RotationCurve);
  fields.Optional("from", &TweenRotation::StartRotation);
  fields.Optional("to", &TweenRotation::TargetRotation);
  fields.Optional("isDisabled", &TweenRotation::IsDisabled);
}
REGISTER_TYPE(TweenRotation);

void TweenRotation::UpdateTween(float clipTime) {
  if (IsDisabled) return;
  // Blends the angles as plain numbers and doesn't look for the shorter way round: from 350 to 10
  // degrees, a share of 0.5 gives 180, not 0.
  Owner().SetLocalEulerAngles(
      Lerp(StartRotation, TargetRotation, RotationCurve.Evaluate(clipTime)));
}

void TweenRectSize::Describe(Fields<TweenRectSize>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("widthCurve", &TweenRectSize::WidthCurve);
  fields.Optional("heightCurve", &TweenRectSize::HeightCurve);
  fields.Optional("from", &TweenRectSize::StartingWidthHeight);
  fields.Optional("to", &TweenRectSize::TargetWidthHeight);
}
REGISTER_TYPE(TweenRectSize);

void TweenRectSize::OnWake() {
  TweenBase::OnWake();
  _cacheRect = Owner().GetRectTransform();
}

void TweenRectSize::UpdateTween(float clipTime) {
  if (!_cacheRect) return;
  // Each side follows its own curve, so the width can arrive before the height.
  _cacheRect->SetSizeDelta(
      {Lerp(StartingWidthHeight.x, TargetWidthHeight.x, WidthCurve.Evaluate(clipTime)),
       Lerp(StartingWidthHeight.y, TargetWidthHeight.y, HeightCurve.Evaluate(clipTime))});
}

}  // namespace Tarnix::UI

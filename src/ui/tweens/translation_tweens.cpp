/*
 * Turns a clip time into a position and writes it to the object. Most of the tweens evaluate a
 * curve to a share of the way and blend between two ends, which they read at each update, so a new
 * source or target shows at the next update and not at once. The random ones draw their ends
 * beforehand, at waking or enabling, and then only read them. Tweens that write the same axis of
 * one object don't add up: the one updated last wins.
 */
#include "ui/tweens/translation_tweens.h"

#include "base/numbers.h"
#include "engine/runtime/random.h"
#include "engine/scene/rect_transform.h"

namespace Tarnix::UI {
namespace {

void MoveTo(SceneObject& object, Vector3 position, bool inWorld) {
  if (inWorld) {
    object.SetPosition(position);
  } else {
    object.SetLocalPosition(position);
  }
}

// Reads the position back first, so the other two axes keep what they have. That lets an x tween
// and a y tween share one object.
void SetLocalAxis(SceneObject& object, int axis, float value) {
  Vector3 position = object.LocalPosition();
  position[axis] = value;
  object.SetLocalPosition(position);
}

// Draws each axis on its own, so the point can lie anywhere in the box between the two corners,
// not just on the line that joins them.
Vector3 RandomPoint(Vector3 min, Vector3 max) {
  return {Random::Range(min.x, max.x), Random::Range(min.y, max.y), Random::Range(min.z, max.z)};
}

}  // namespace

void TweenTranslation::Describe(Fields<TweenTranslation>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curveX", &TweenTranslation::CurveX);
  fields.Optional("curveY", &TweenTranslation::CurveY);
  fields.Optional("curveZ", &TweenTranslation::CurveZ);
  // The authored name differs from the member's: this is a plain factor on all three offsets, not
  // a curve.
  fields.Optional("magnitude", &TweenTranslation::ScaleCurve);
}
REGISTER_TYPE(TweenTranslation);

void TweenTranslation::OnStart() {
  // Left alone if an update has taken it already. By then the object has moved: with a resting x
  // of 5 and an offset of 0.1, taking it again would make 5.1 the resting place, and the offset
  // would count twice.
  if (!_nominalPosition) _nominalPosition = Owner().LocalPosition();
}

void TweenTranslation::UpdateTween(float clipTime) {
  // A reset can come before the start, and must not lose the resting place.
  if (!_nominalPosition) _nominalPosition = Owner().LocalPosition();
  const Vector3 offset{CurveX.Evaluate(clipTime), CurveY.Evaluate(clipTime),
                       CurveZ.Evaluate(clipTime)};
  // The curves give distances here, not shares of a way: a resting x of 10, a curve at 0.5 and a
  // factor of 4 give 12. Building on the resting place, not the current one, keeps the offsets
  // from piling up.
  Owner().SetLocalPosition(*_nominalPosition + offset * ScaleCurve);
}

void TweenTranslationCurve::Describe(Fields<TweenTranslationCurve>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenTranslationCurve::_timingCurve);
  fields.Optional("path", &TweenTranslationCurve::_curve);
  fields.Optional("useLocalPosition", &TweenTranslationCurve::_useLocalPosition);
}
REGISTER_TYPE(TweenTranslationCurve);

Vector3 TweenTranslationCurve::Source() const {
  return _curve ? _curve->Source() : Vector3(0);
}

// The ends live in the path and not in the tween, so whatever else holds the same path sees the
// change. Without a path the value is dropped, and Source and Target read as zero.
void TweenTranslationCurve::SetSource(Vector3 source) {
  if (_curve) _curve->SetSource(source);
}

Vector3 TweenTranslationCurve::Target() const {
  return _curve ? _curve->Target() : Vector3(0);
}

void TweenTranslationCurve::SetTarget(Vector3 target) {
  if (_curve) _curve->SetTarget(target);
}

void TweenTranslationCurve::UpdateTween(float clipTime) {
  if (!_curve) return;
  // The timing curve bends the time before the path sees it, so the speed can change without
  // touching the route. MoveTo asks for world space, hence the negated flag.
  MoveTo(Owner(), _curve->GetPoint(_timingCurve.Evaluate(clipTime)), !_useLocalPosition);
}

void TweenTranslationPoints::Describe(Fields<TweenTranslationPoints>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenTranslationPoints::TranslationCurve);
  fields.Optional("from", &TweenTranslationPoints::StartLocalPosition);
  fields.Optional("to", &TweenTranslationPoints::TargetLocalPosition);
  fields.Optional("isDisabled", &TweenTranslationPoints::IsDisabled);
}
REGISTER_TYPE(TweenTranslationPoints);

void TweenTranslationPoints::UpdateTween(float clipTime) {
  // A disabled tween stays registered but writes nothing, so the object stays put and other code
  // may place it.
  if (IsDisabled) return;
  const float share = TranslationCurve.Evaluate(clipTime);
  // The share isn't clamped: from 0 to 10, a share of 1.2 lands on 12.
  Owner().SetLocalPosition(LerpUnclamped(StartLocalPosition, TargetLocalPosition, share));
}

void TweenTranslationPositions::Describe(Fields<TweenTranslationPositions>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenTranslationPositions::TranslationCurve);
  fields.Optional("from", &TweenTranslationPositions::StartPosition);
  fields.Optional("to", &TweenTranslationPositions::TargetPosition);
  fields.Optional("isDisabled", &TweenTranslationPositions::IsDisabled);
}
REGISTER_TYPE(TweenTranslationPositions);

void TweenTranslationPositions::UpdateTween(float clipTime) {
  if (IsDisabled) return;
  const float share = TranslationCurve.Evaluate(clipTime);
  // Both ends are fixed in the world, so each update puts the object back on their line even if
  // its parent has moved.
  Owner().SetPosition(LerpUnclamped(StartPosition, TargetPosition, share));
}

void TweenRectTranslationPoints::Describe(Fields<TweenRectTranslationPoints>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenRectTranslationPoints::MoveCurve);
  fields.Optional("from", &TweenRectTranslationPoints::StartLocalPosition);
  fields.Optional("to", &TweenRectTranslationPoints::TargetLocalPosition);
}
REGISTER_TYPE(TweenRectTranslationPoints);

void TweenRectTranslationPoints::OnWake() {
  TweenBase::OnWake();
  _cacheRect = Owner().GetRectTransform();
}

void TweenRectTranslationPoints::UpdateTween(float clipTime) {
  if (!_cacheRect) _cacheRect = Owner().GetRectTransform();
  if (!_cacheRect) return;
  const Vector3 position =
      LerpUnclamped(StartLocalPosition, TargetLocalPosition, MoveCurve.Evaluate(clipTime));
  _cacheRect->SetAnchoredPosition(position);
  // The depth goes through the local position. This has to follow the anchored position, because
  // SetLocalAxis reads x and y back and writes them again: done earlier, it would work with the
  // old ones. The comparison saves a write when the depth already fits.
  if (Owner().LocalPosition().z != position.z) SetLocalAxis(Owner(), 2, position.z);
}

void TweenTranslationRandomPoints::Describe(Fields<TweenTranslationRandomPoints>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenTranslationRandomPoints::TranslationCurve);
  fields.Optional("onTargetChanged", &TweenTranslationRandomPoints::OnTargetChanged);
  fields.Optional("from", &TweenTranslationRandomPoints::_sourceLocalPosition);
  fields.Optional("to", &TweenTranslationRandomPoints::_targetLocalPosition);
  fields.Optional("fromMin", &TweenTranslationRandomPoints::_sourceLocalPositionMin);
  fields.Optional("fromMax", &TweenTranslationRandomPoints::_sourceLocalPositionMax);
  fields.Optional("toMin", &TweenTranslationRandomPoints::_targetLocalPositionMin);
  fields.Optional("toMax", &TweenTranslationRandomPoints::_targetLocalPositionMax);
  fields.Optional("randomSource", &TweenTranslationRandomPoints::_randomSource);
  fields.Optional("randomTarget", &TweenTranslationRandomPoints::_randomTarget);
  fields.Optional("randomTargetRelative", &TweenTranslationRandomPoints::_randomTargetRelative);
}
REGISTER_TYPE(TweenTranslationRandomPoints);

void TweenTranslationRandomPoints::OnWake() {
  TweenBase::OnWake();
  if (_randomSource) {
    // Written directly and not through SetSource, which would shift a relative target and raise
    // its event before the target is drawn.
    _sourceLocalPosition = RandomPoint(_sourceLocalPositionMin, _sourceLocalPositionMax);
  }
  // An authored target stands as it is, and no event is raised for it here.
  if (!_randomTarget) return;
  // Needs the source to be final, so the source is drawn first. With a source x of 10 and a drawn
  // 3, a relative target lies at 13, an absolute one at 3.
  const Vector3 origin = _randomTargetRelative ? _sourceLocalPosition : Vector3(0);
  SetTarget(origin + RandomPoint(_targetLocalPositionMin, _targetLocalPositionMax));
}

void TweenTranslationRandomPoints::SetSource(Vector3 source) {
  constexpr float kLeastMove = 1e-5f;
  // The exchange stores the new source and hands back the old one, so the source is set even when
  // the target stays. A source going from 10 to 12 takes a relative target from 15 to 17.
  const Vector3 move = source - std::exchange(_sourceLocalPosition, source);
  // Setting the same source again, or one that differs by less than the threshold, raises no
  // event. The relative flag alone decides, whether or not the target was drawn.
  if (_randomTargetRelative && glm::length(move) >= kLeastMove) {
    SetTarget(_targetLocalPosition + move);
  }
}

void TweenTranslationRandomPoints::SetTarget(Vector3 target) {
  _targetLocalPosition = target;
  // Raised after the store, so a listener that reads Target gets the new value. It's raised at
  // every call, even for an unchanged target.
  OnTargetChanged.Invoke(target);
}

void TweenTranslationRandomPoints::UpdateTween(float clipTime) {
  const float share = TranslationCurve.Evaluate(clipTime);
  Owner().SetLocalPosition(LerpUnclamped(_sourceLocalPosition, _targetLocalPosition, share));
}

void TweenTranslationRandomPointX::Describe(Fields<TweenTranslationRandomPointX>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenTranslationRandomPointX::TranslationCurve);
  fields.Optional("from", &TweenTranslationRandomPointX::StartLocalPosition);
  fields.Optional("toMin", &TweenTranslationRandomPointX::TargetLocalPositionMin);
  fields.Optional("toMax", &TweenTranslationRandomPointX::TargetLocalPositionMax);
  fields.Optional("isDisabled", &TweenTranslationRandomPointX::IsDisabled);
}
REGISTER_TYPE(TweenTranslationRandomPointX);

void TweenTranslationRandomPointX::OnWake() {
  TweenBase::OnWake();
  // Drawn once, so replays of the clip head for the same place.
  TargetLocalPositionRandom = Random::Range(TargetLocalPositionMin, TargetLocalPositionMax);
}

void TweenTranslationRandomPointX::UpdateTween(float clipTime) {
  if (IsDisabled) return;
  const float share = TranslationCurve.Evaluate(clipTime);
  // A start of 2, a drawn target of 10 and a share of 0.5 give an x of 6.
  SetLocalAxis(Owner(), 0, LerpUnclamped(StartLocalPosition, TargetLocalPositionRandom, share));
}

void TweenTranslationRandomPointY::Describe(Fields<TweenTranslationRandomPointY>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenTranslationRandomPointY::TranslationCurve);
  fields.Optional("from", &TweenTranslationRandomPointY::StartLocalPosition);
  fields.Optional("toMin", &TweenTranslationRandomPointY::TargetLocalPositionMin);
  fields.Optional("toMax", &TweenTranslationRandomPointY::TargetLocalPositionMax);
  fields.Optional("isDisabled", &TweenTranslationRandomPointY::IsDisabled);
  fields.Optional("secondaryCurve", &TweenTranslationRandomPointY::_secondaryTranslationCurve);
  fields.Optional("secondaryFrom", &TweenTranslationRandomPointY::_secondaryStartLocalPosition);
  fields.Optional("secondaryToMin",
                  &TweenTranslationRandomPointY::_secondaryTargetLocalPositionMin);
  fields.Optional("secondaryToMax",
                  &TweenTranslationRandomPointY::_secondaryTargetLocalPositionMax);
}
REGISTER_TYPE(TweenTranslationRandomPointY);

void TweenTranslationRandomPointY::OnEnable() {
  // Both targets are stored, since a draw inside the update would send the object to a different
  // place each frame.
  TargetLocalPositionRandom = Random::Range(TargetLocalPositionMin, TargetLocalPositionMax);
  _secondaryTargetLocalPosition =
      Random::Range(_secondaryTargetLocalPositionMin, _secondaryTargetLocalPositionMax);
}

void TweenTranslationRandomPointY::UpdateTween(float clipTime) {
  if (IsDisabled) return;
  const float first =
      Lerp(StartLocalPosition, TargetLocalPositionRandom, TranslationCurve.Evaluate(clipTime));
  const float second = Lerp(_secondaryStartLocalPosition, _secondaryTargetLocalPosition,
                            _secondaryTranslationCurve.Evaluate(clipTime));
  // Both moves count in full, their starts included. A first move from 0 to 100 at half way gives
  // 50, a second from 0 to -40 at a quarter gives -10, and y becomes 40.
  SetLocalAxis(Owner(), 1, first + second);
}

void TweenToTransform::Describe(Fields<TweenToTransform>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("from", &TweenToTransform::StartTransform);
  fields.Optional("to", &TweenToTransform::TargetTransform);
  fields.Optional("curve", &TweenToTransform::MoveCurve);
  fields.Optional("curveX", &TweenToTransform::MoveCurveX);
  fields.Optional("curveY", &TweenToTransform::MoveCurveY);
  fields.Optional("curveZ", &TweenToTransform::MoveCurveZ);
  fields.Optional("tweenXYZ", &TweenToTransform::TweenXYZ);
  fields.Optional("useWorldPosition", &TweenToTransform::_useWorldPosition);
}
REGISTER_TYPE(TweenToTransform);

void TweenToTransform::UpdateTween(float clipTime) {
  const auto positionOf = [this](const SceneObject& object) {
    return _useWorldPosition ? object.Position() : object.LocalPosition();
  };
  // Without a start object, the start is read again from where the last update left the owner, so
  // each share applies to the distance that remains: towards 10 from 0, two updates at 0.5 give 5
  // and then 7.5. The result then depends on the number of updates as well as on the time.
  const Vector3 start = positionOf(StartTransform ? *StartTransform : Owner());
  // In local mode each position is relative to its own object's parent, so the numbers match up
  // only for objects under a common parent or equivalent ones.
  const Vector3 target = TargetTransform ? positionOf(*TargetTransform) : Vector3(0);
  const Vector3 shares = TweenXYZ
                             ? Vector3(MoveCurveX.Evaluate(clipTime), MoveCurveY.Evaluate(clipTime),
                                       MoveCurveZ.Evaluate(clipTime))
                             : Vector3(MoveCurve.Evaluate(clipTime));
  // Multiplies axis by axis, so with separate curves the object can leave the straight line. It
  // writes in the same space that the ends were read in.
  MoveTo(Owner(), start + (target - start) * shares, _useWorldPosition);
}

}  // namespace Tarnix::UI

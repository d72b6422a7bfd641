/*
 * Evaluates quadratic and cubic Bezier arcs and keeps their control points in step with their
 * ends. With dynamic control points, enabling the curve draws random offsets, and Refresh then
 * combines them with the anchors to place the control points that later evaluations read. Ends are
 * read through the virtual Source and Target, so the anchored subclass reuses all of this with
 * live object positions.
 */
#include "core/curves/bezier_curve.h"

#include "engine/runtime/random.h"

namespace Tarnix::Core {
namespace {

using Bezier::BezierMode;

// Stretches a random point of the unit disc into the ring between the two lengths, keeping its
// direction. With lengths 1 and 3, a point 0.5 from the centre gives 0.5 * 2 + 1 = 2.
Vector3 RandomOffset(float minLength, float maxLength) {
  const Vector3 point(Random::InsideUnitCircle(), 0);
  return point * (maxLength - minLength) + Normalized(point) * minLength;
}

}  // namespace

Vector3 Bezier::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  t = Clamp01(t);
  const float u = 1 - t;
  // The weights sum to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
  return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

Vector3 Bezier::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  return 2 * (1 - t) * (p1 - p0) + 2 * t * (p2 - p1);
}

Vector3 Bezier::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  t = Clamp01(t);
  const float u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

Vector3 Bezier::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  t = Clamp01(t);
  const float u = 1 - t;
  return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

REGISTER_TYPE(BezierCurve);

void BezierCurve::Describe(Fields<BezierCurve>& fields) {
  fields.Optional("mode", &BezierCurve::_mode);
  fields.Optional("source", &BezierCurve::_source);
  fields.Optional("target", &BezierCurve::_target);
  fields.Optional("controlPoint1", &BezierCurve::_controlPoint1);
  fields.Optional("controlPoint2", &BezierCurve::_controlPoint2);
  fields.Optional("useDynamicControlPoints", &BezierCurve::_useDynamicControlPoints);
  fields.Optional("dynamicAnchor1", &BezierCurve::_dynamicAnchor1);
  fields.Optional("dynamicAnchorOffset1", &BezierCurve::_dynamicAnchorOffset1);
  fields.Optional("dynamicMin1", &BezierCurve::_dynamicMin1);
  fields.Optional("dynamicMax1", &BezierCurve::_dynamicMax1);
  fields.Optional("dynamicAnchor2", &BezierCurve::_dynamicAnchor2);
  fields.Optional("dynamicAnchorOffset2", &BezierCurve::_dynamicAnchorOffset2);
  fields.Optional("dynamicMin2", &BezierCurve::_dynamicMin2);
  fields.Optional("dynamicMax2", &BezierCurve::_dynamicMax2);
  fields.Optional("currentOffset1", &BezierCurve::_currentOffset1);
  fields.Optional("currentOffset2", &BezierCurve::_currentOffset2);
}

void BezierCurve::SetMode(BezierMode mode) {
  _mode = mode;
  Refresh();
}

void BezierCurve::SetSource(Vector3 source) {
  _source = source;
  Refresh();
}

void BezierCurve::SetTarget(Vector3 target) {
  _target = target;
  Refresh();
}

void BezierCurve::GenerateDynamicControlPoints() {
  // A mode that neither formula knows keeps the offsets it has.
  if (_mode == BezierMode::Quadratic || _mode == BezierMode::Cubic)
    _currentOffset1 = RandomOffset(_dynamicMin1, _dynamicMax1);
  // A quadratic curve leaves the second offset alone, so a later switch to cubic uses the one last
  // held until new offsets are drawn.
  if (_mode == BezierMode::Cubic) _currentOffset2 = RandomOffset(_dynamicMin2, _dynamicMax2);
  Refresh();
}

// Reuses the current offsets, so moving an end shifts the arc without drawing a new shape. Without
// dynamic control points it returns at once, which preserves points set by hand.
void BezierCurve::Refresh() {
  if (!_useDynamicControlPoints) return;
  _controlPoint1 =
      Lerp(Source(), Target(), _dynamicAnchor1) + _dynamicAnchorOffset1 + _currentOffset1;
  if (_mode != BezierMode::Cubic) return;
  _controlPoint2 =
      Lerp(Source(), Target(), _dynamicAnchor2) + _dynamicAnchorOffset2 + _currentOffset2;
}

Vector3 BezierCurve::GetPoint(float t) const {
  switch (_mode) {
    case BezierMode::Quadratic:
      return Bezier::GetPoint(Source(), _controlPoint1, Target(), t);
    case BezierMode::Cubic:
      return Bezier::GetPoint(Source(), _controlPoint1, _controlPoint2, Target(), t);
  }
  // Reached only by a mode value outside the enum.
  return {};
}

Vector3 BezierCurve::GetFirstDerivative(float t) const {
  switch (_mode) {
    case BezierMode::Quadratic:
      return Bezier::GetFirstDerivative(Source(), _controlPoint1, Target(), t);
    case BezierMode::Cubic:
      return Bezier::GetFirstDerivative(Source(), _controlPoint1, _controlPoint2, Target(), t);
  }
  return {};
}

void BezierCurve::OnEnable() {
  if (_useDynamicControlPoints) GenerateDynamicControlPoints();
}

REGISTER_TYPE(BezierObjectAnchoredCurve);

void BezierObjectAnchoredCurve::Describe(Fields<BezierObjectAnchoredCurve>& fields) {
  fields.Inherit<BezierCurve>();
  fields.Optional("sourceObject", &BezierObjectAnchoredCurve::_sourceObject);
  fields.Optional("targetObject", &BezierObjectAnchoredCurve::_targetObject);
}

// Both objects must be set before the curve is evaluated or its dynamic points are refreshed,
// because Source and Target dereference them. Dynamic control points stay where the former ends
// put them until the next refresh.
void BezierObjectAnchoredCurve::SetAnchors(Ref<SceneObject> source, Ref<SceneObject> target) {
  _sourceObject = std::move(source);
  _targetObject = std::move(target);
}

}  // namespace Tarnix::Core

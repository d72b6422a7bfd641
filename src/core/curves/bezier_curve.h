#pragma once

#include "core/curves/base_curve.h"

namespace Tarnix::Core {

/// The quadratic and cubic formulas. All but the quadratic derivative clamp `t` to [0, 1].
namespace Bezier {

enum class BezierMode { Quadratic = 0, Cubic = 1 };

Vector3 GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t);
Vector3 GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, float t);
Vector3 GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
Vector3 GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);

}  // namespace Bezier

/// An arc from a source to a target. With dynamic control points it is a different arc each time
/// it is enabled: a control point then lies at its anchor, a fraction of the way to the target,
/// plus a fixed offset, plus a random one in the XY plane whose length is between its min and max.
class BezierCurve : public BaseCurve {
 public:
  static void Describe(Fields<BezierCurve>& fields);

  // These setters call `Refresh`.
  Bezier::BezierMode Mode() const { return _mode; }
  void SetMode(Bezier::BezierMode mode);
  Vector3 Source() const override { return _source; }
  void SetSource(Vector3 source) override;
  Vector3 Target() const override { return _target; }
  void SetTarget(Vector3 target) override;

  // These don't.
  bool UseDynamicControlPoints() const { return _useDynamicControlPoints; }
  void SetUseDynamicControlPoints(bool use) { _useDynamicControlPoints = use; }

  Vector3 ControlPoint1() const { return _controlPoint1; }
  void SetControlPoint1(Vector3 point) { _controlPoint1 = point; }
  float DynamicAnchor1() const { return _dynamicAnchor1; }
  void SetDynamicAnchor1(float fraction) { _dynamicAnchor1 = fraction; }
  Vector3 DynamicAnchorOffset1() const { return _dynamicAnchorOffset1; }
  void SetDynamicAnchorOffset1(Vector3 offset) { _dynamicAnchorOffset1 = offset; }
  float DynamicMin1() const { return _dynamicMin1; }
  void SetDynamicMin1(float length) { _dynamicMin1 = length; }
  float DynamicMax1() const { return _dynamicMax1; }
  void SetDynamicMax1(float length) { _dynamicMax1 = length; }

  Vector3 ControlPoint2() const { return _controlPoint2; }
  void SetControlPoint2(Vector3 point) { _controlPoint2 = point; }
  float DynamicAnchor2() const { return _dynamicAnchor2; }
  void SetDynamicAnchor2(float fraction) { _dynamicAnchor2 = fraction; }
  Vector3 DynamicAnchorOffset2() const { return _dynamicAnchorOffset2; }
  void SetDynamicAnchorOffset2(Vector3 offset) { _dynamicAnchorOffset2 = offset; }
  float DynamicMin2() const { return _dynamicMin2; }
  void SetDynamicMin2(float length) { _dynamicMin2 = length; }
  float DynamicMax2() const { return _dynamicMax2; }
  void SetDynamicMax2(float length) { _dynamicMax2 = length; }

  /// Draws new random offsets.
  void GenerateDynamicControlPoints();
  /// Moves dynamic control points to where their anchors and offsets now put them.
  void Refresh();

  Vector3 GetPoint(float t) const override;
  Vector3 GetFirstDerivative(float t) const override;

  void OnEnable() override;

 private:
  Bezier::BezierMode _mode = Bezier::BezierMode::Quadratic;
  Vector3 _source;
  Vector3 _target;
  Vector3 _controlPoint1;
  Vector3 _controlPoint2;  // cubic only

  bool _useDynamicControlPoints = false;
  float _dynamicAnchor1 = 0.5f;
  Vector3 _dynamicAnchorOffset1;
  float _dynamicMin1 = 0;
  float _dynamicMax1 = 2;
  float _dynamicAnchor2 = 0.75f;
  Vector3 _dynamicAnchorOffset2;
  float _dynamicMin2 = 0;
  float _dynamicMax2 = 2;
  Vector3 _currentOffset1;
  Vector3 _currentOffset2;
};

/// An arc whose ends follow the world positions of two scene objects.
class BezierObjectAnchoredCurve final : public BezierCurve {
 public:
  static void Describe(Fields<BezierObjectAnchoredCurve>& fields);

  /// Doesn't call `Refresh`.
  void SetAnchors(Ref<SceneObject> source, Ref<SceneObject> target);

  Vector3 Source() const override { return _sourceObject->Position(); }
  void SetSource(Vector3) override { Refresh(); }
  Vector3 Target() const override { return _targetObject->Position(); }
  void SetTarget(Vector3) override { Refresh(); }

 private:
  Ref<SceneObject> _sourceObject;
  Ref<SceneObject> _targetObject;
};

}  // namespace Tarnix::Core

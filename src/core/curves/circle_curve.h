#pragma once

#include "core/curves/base_curve.h"

namespace Tarnix::Core {

/// One turn of a horizontal circle, starting on its +x side. Source and target are only stored.
class CircleCurve final : public BaseCurve {
 public:
  static void Describe(Fields<CircleCurve>& fields);

  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 center) { _center = center; }
  float Radius() const { return _radius; }
  void SetRadius(float radius) { _radius = radius; }

  Vector3 Source() const override { return _source; }
  void SetSource(Vector3 source) override { _source = source; }
  Vector3 Target() const override { return _target; }
  void SetTarget(Vector3 target) override { _target = target; }

  Vector3 GetPoint(float t) const override;
  Vector3 GetFirstDerivative(float t) const override;

 private:
  float _radius = 1;
  Vector3 _center;
  Vector3 _source;
  Vector3 _target;
};

}  // namespace Tarnix::Core

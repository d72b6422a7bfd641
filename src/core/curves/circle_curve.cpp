/*
 * Traces a circle in the XZ plane from its centre and radius, with a matching derivative.
 */
#include "core/curves/circle_curve.h"

namespace Tarnix::Core {
namespace {

constexpr float kFullTurn = 2 * kPi;

}  // namespace

REGISTER_TYPE(CircleCurve);

void CircleCurve::Describe(Fields<CircleCurve>& fields) {
  fields.Optional("radius", &CircleCurve::_radius);
  fields.Optional("center", &CircleCurve::_center);
  fields.Optional("source", &CircleCurve::_source);
  fields.Optional("target", &CircleCurve::_target);
}

Vector3 CircleCurve::GetPoint(float t) const {
  // Not clamped: t = 1.25 lands where 0.25 does.
  const float angle = t * kFullTurn;
  return _center + _radius * Vector3(std::cos(angle), 0, std::sin(angle));
}

Vector3 CircleCurve::GetFirstDerivative(float t) const {
  const float angle = t * kFullTurn;
  // The chain rule brings in the full-turn factor; the constant centre drops out.
  return kFullTurn * _radius * Vector3(-std::sin(angle), 0, std::cos(angle));
}

}  // namespace Tarnix::Core

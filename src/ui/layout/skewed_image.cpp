/*
 * Lets the base image build its mesh, then moves each vertex by a shear and a taper. Their order
 * matters, since the taper's strength depends on where the point stands when it is reached.
 */
#include "ui/layout/skewed_image.h"

#include "base/numbers.h"

namespace Tarnix::UI {

void SkewedImage::Describe(Fields<SkewedImage>& fields) {
  fields.Inherit<Image>();
  fields.Optional("skewType", &SkewedImage::_skewType);
  fields.Optional("skewAmount", &SkewedImage::_skewAmount);
  fields.Optional("scaleClamped", &SkewedImage::_scaleClamped);
  fields.Optional("scaleAmount", &SkewedImage::_scaleAmount);
  fields.Optional("scaleStart", &SkewedImage::_scaleStart);
  fields.Optional("scaleEnd", &SkewedImage::_scaleEnd);
}
REGISTER_TYPE(SkewedImage);

void SkewedImage::OnPopulateMesh(Geometry& geometry) {
  Image::OnPopulateMesh(geometry);
  for (Vertex& vertex : geometry.vertices) {
    _vertex = vertex;
    if (_skewType == SkewType::Before) Shear(_vertex.position);
    Taper(_vertex.position);
    if (_skewType == SkewType::After) Shear(_vertex.position);
    vertex = _vertex;
  }
}

void SkewedImage::Shear(Vector3& point) const {
  point.x += _skewAmount.x * point.y;
  point.y += _skewAmount.y * point.x;
}

// Each axis is scaled by the position along the other one. With an x amount of 0.5 over y from 0
// to 100, a point at (10, 50) has share 0.5 and factor 0.75, so its x becomes 7.5.
void SkewedImage::Taper(Vector3& point) const {
  for (const int axis : {0, 1}) {
    const int along = 1 - axis;
    const float range = _scaleEnd[along] - _scaleStart[along];
    // An empty range, the default, would divide by zero; it leaves this axis unscaled.
    if (Approximately(range, 0)) continue;
    const float share = (point[along] - _scaleStart[along]) / range;
    point[axis] *= LerpUnclamped(1.0f, _scaleAmount[axis], _scaleClamped ? Clamp01(share) : share);
  }
}

}  // namespace Tarnix::UI

#pragma once

#include "engine/ui/image.h"

namespace Tarnix::UI {

/// An image that is sheared into a parallelogram, tapered into a trapezoid, or both.
class SkewedImage final : public Image {
 public:
  /// When the shear is applied: before or after the taper.
  enum class SkewType { Before, After };

  static void Describe(Fields<SkewedImage>& fields);

 private:
  void OnPopulateMesh(Geometry& geometry) override;
  void Shear(Vector3& point) const;
  void Taper(Vector3& point) const;

  SkewType _skewType = SkewType::Before;
  Vector2 _skewAmount{0};
  bool _scaleClamped = true;
  Vector2 _scaleAmount{1};  // reached at the end of the range
  Vector2 _scaleStart{0};
  Vector2 _scaleEnd{0};
  Vertex _vertex;  // the one being bent; its colour and texture coordinates go back as they came
};

}  // namespace Tarnix::UI

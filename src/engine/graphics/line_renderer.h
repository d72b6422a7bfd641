#pragma once

#include <vector>

#include "engine/graphics/geometry.h"
#include "engine/graphics/renderer.h"

namespace Tarnix {

/// A flat ribbon through points, in the x-y plane, shaded from its first point to its last.
class LineRenderer : public Renderer {
 public:
  static void Describe(Fields<LineRenderer>& fields);

  /// In the world, or else in the object's own space.
  std::vector<Vector3>& Points() { return _points; }
  void SetWorldSpace(bool worldSpace) { _worldSpace = worldSpace; }
  void SetColors(Color start, Color end);
  Color StartColor() const { return _startColor; }
  Color EndColor() const { return _endColor; }

  Bounds LocalBounds() override;
  void Draw(DrawList& list) override;

 private:
  std::vector<Vector3> _points;
  bool _worldSpace = true;
  float _width = 0.1f;
  Color _startColor = kWhite;
  Color _endColor = kWhite;
  Geometry _geometry;
};

/// A line along the way that its object has come in the last `time` seconds, oldest point first.
class TrailRenderer final : public LineRenderer {
 public:
  static void Describe(Fields<TrailRenderer>& fields);

  void OnLateFrame() override;

 private:
  float _time = 0.5f;
  std::vector<float> _pointTimes;
};

}  // namespace Tarnix

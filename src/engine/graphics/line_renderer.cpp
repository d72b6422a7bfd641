/*
 * Turns a list of points into a flat ribbon of triangles, built anew at each draw and handed to
 * the draw list. A trail is the same ribbon with its points kept up by a late-frame step, which
 * first drops the expired ones and then appends the object's place. Its times run parallel to the
 * inherited points, so both lists must lose and gain entries together.
 */
#include "engine/graphics/line_renderer.h"

#include "engine/graphics/draw_list.h"
#include "engine/runtime/time.h"

namespace Tarnix {

REGISTER_TYPE(LineRenderer);
REGISTER_TYPE(TrailRenderer);

void LineRenderer::Describe(Fields<LineRenderer>& fields) {
  fields.Inherit<Renderer>();
  fields.Optional("points", &LineRenderer::_points);
  fields.Optional("worldSpace", &LineRenderer::_worldSpace);
  fields.Optional("width", &LineRenderer::_width);
  fields.Optional("startColor", &LineRenderer::_startColor);
  fields.Optional("endColor", &LineRenderer::_endColor);
}

void LineRenderer::SetColors(Color start, Color end) {
  _startColor = start;
  _endColor = end;
}

Bounds LineRenderer::LocalBounds() {
  if (_points.empty()) return {};
  Bounds bounds{_points.front(), Vector3(0)};
  for (const Vector3& point : _points) bounds.Encapsulate(point);
  // The ribbon reaches half the width past its points on either side; being flat, it adds nothing
  // in z.
  bounds.size += Vector3(_width, _width, 0);
  return _worldSpace ? bounds.Transformed(Owner().WorldToLocal()) : bounds;
}

void LineRenderer::Draw(DrawList& list) {
  // A single point has no direction, and would make `last` 0, by which the share below is divided.
  if (_points.size() < 2) return;

  _geometry.Clear();
  const uint32_t last = _points.size() - 1;
  for (uint32_t i = 0; i <= last; ++i) {
    // Runs from the neighbour before to the neighbour after, so that a corner's edge leans between
    // its two segments; an end has one segment and follows it.
    const Vector2 along = _points[std::min(i + 1, last)] - _points[i == 0 ? 0 : i - 1];
    const Vector3 side(Normalized(Vector2(-along.y, along.x)) * (_width / 2), 0);
    const float share = static_cast<float>(i) / last;
    const Color32 color = Color32::From(Lerp(_startColor, _endColor, share));
    _geometry.vertices.push_back({_points[i] - side, {share, 0}, color});
    _geometry.vertices.push_back({_points[i] + side, {share, 1}, color});
    if (i == 0) continue;
    // Point i owns vertices 2i and 2i + 1, one on each side. For i = 1 the triangles are 0, 1, 3
    // and 0, 3, 2.
    _geometry.AddTriangle(2 * i - 2, 2 * i - 1, 2 * i + 1);
    _geometry.AddTriangle(2 * i - 2, 2 * i + 1, 2 * i);
  }
  list.Add(_geometry, _worldSpace ? Matrix4(1) : Owner().LocalToWorld(),
           {.material = SharedMaterial().Get(), .floats = &FloatOverrides()});
}

void TrailRenderer::Describe(Fields<TrailRenderer>& fields) {
  fields.Inherit<LineRenderer>();
  fields.Optional("time", &TrailRenderer::_time);
}

void TrailRenderer::OnLateFrame() {
  std::vector<Vector3>& points = Points();
  _pointTimes.resize(points.size());  // others may clear the line
  // The binary search needs the times in ascending order. At time 10 with 0.5 seconds to live,
  // times 9.2, 9.4 and 9.6 give 2 expired points.
  const auto expired =
      std::ranges::lower_bound(_pointTimes, Time::Now() - _time) - _pointTimes.begin();
  points.erase(points.begin(), points.begin() + expired);
  _pointTimes.erase(_pointTimes.begin(), _pointTimes.begin() + expired);

  // A still object adds nothing, so its trail runs out behind it; once the last point has expired
  // too, the empty list takes a new one.
  if (!points.empty() && points.back() == Owner().Position()) return;
  points.push_back(Owner().Position());
  _pointTimes.push_back(Time::Now());
}

}  // namespace Tarnix

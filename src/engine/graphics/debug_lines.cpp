/*
 * Collects the lines asked for in a frame and draws them as thin quads turned towards each camera.
 * Draw, ThisFrame and OrderFor first call Settle, which drops the lines of an earlier frame, so no
 * call at the frame's end is needed. The one shared Pass also holds the current colour, which
 * lasts from frame to frame.
 */
#include "engine/graphics/debug_lines.h"

#include <limits>
#include <vector>

#include "base/static.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/draw_list.h"
#include "engine/graphics/drawable.h"
#include "engine/runtime/time.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::DebugLines {
namespace {

constexpr float kWidthInPixels = 2;

/// Draws the frame's lines on top of what each camera shows. Listed from the first line on.
class Pass final : public Drawable {
 public:
  std::vector<Line> lines;
  int64_t frame = -1;
  Color color{1, 1, 1, 1};

  /// Forgets the lines of a frame gone by.
  void Settle() {
    if (frame == Time::FrameCount()) return;
    lines.clear();
    frame = Time::FrameCount();
  }

  void List() { SetListed(true); }

  std::optional<DrawOrder> OrderFor(const Camera* camera) override {
    Settle();
    if (!camera || lines.empty() || !camera->Sees(Layers::kDefault)) return std::nullopt;
    const std::optional<int> overlay = SortingLayers::Find("Overlay");
    return DrawOrder{.sortingLayer = overlay.value_or(0),
                     .sortingOrder = std::numeric_limits<int>::max()};
  }

  void Draw(DrawList& list) override {
    const Camera* camera = list.GetCamera();
    if (!camera || camera->PixelHeight() <= 0) return;
    const Vector3 forward = camera->Owner().Forward();
    _geometry.Clear();
    for (const Line& line : lines) {
      const Vector3 along = line.to - line.from;
      Vector3 side = glm::cross(along, forward);
      // A line that runs straight along the view, or has no length, gives a zero cross product,
      // which can't be normalized.
      if (glm::dot(side, side) <= 0) side = camera->Owner().Up();
      const auto widthAt = [&](Vector3 point) {
        // World units per pixel at the point's distance, times the width. An orthographic size of
        // 5 on 1000 pixels gives 10 / 1000 * 2 = 0.02. Each end has its own width, as perspective
        // needs.
        return camera->ViewSizeAt(camera->DistanceTo(point)).y / camera->PixelHeight() *
               kWidthInPixels;
      };
      const Vector3 unit = Normalized(side) / 2.f;
      const Color32 color = Color32::From(line.color);
      const Vector3 fromSide = unit * widthAt(line.from);
      const Vector3 toSide = unit * widthAt(line.to);
      _geometry.AddQuad({line.from - fromSide, {0, 0}, color},
                        {line.from + fromSide, {0, 1}, color}, {line.to + toSide, {1, 1}, color},
                        {line.to - toSide, {1, 0}, color});
    }
    // The corners are already in world space, hence the identity. Add projects them at once, so
    // the next camera can reuse the geometry.
    list.Add(_geometry, Matrix4(1), {});
  }

 private:
  Geometry _geometry;
};

Static<Pass> pass;

}  // namespace

void Draw(Vector3 from, Vector3 to) {
  Pass& lines = *pass;
  lines.Settle();
  lines.lines.push_back({from, to, lines.color});
  lines.List();
}

Color CurrentColor() {
  return pass->color;
}

void SetColor(Color color) {
  pass->color = color;
}

std::span<const Line> ThisFrame() {
  pass->Settle();
  // The span is good until the next line is added or a later frame's call clears the list.
  return pass->lines;
}

}  // namespace Tarnix::DebugLines

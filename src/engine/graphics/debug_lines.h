#pragma once

#include <span>

#include "base/color.h"
#include "base/geometry.h"

/// Lines for developers to see where things are. A line asked for in a frame is drawn in that
/// frame's picture by every camera that shows the default layer, over everything that camera
/// draws, two pixels wide whatever its distance; the next frame forgets it. Main thread only.
namespace Tarnix::DebugLines {

struct Line {
  Vector3 from{0};
  Vector3 to{0};
  Color color{1, 1, 1, 1};
};

/// In world space, in the current colour.
void Draw(Vector3 from, Vector3 to);

/// What the following lines are drawn in; white until it is set.
Color CurrentColor();
void SetColor(Color color);

/// Those of this frame, in the order they were asked for.
std::span<const Line> ThisFrame();

}  // namespace Tarnix::DebugLines

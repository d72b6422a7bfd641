#pragma once

#include <array>

#include "tools/content_builder/source/node.h"

namespace Tarnix::Builder {

/// Distances from the four edges of a rectangle.
struct Edges {
  /// From one number, [horizontal, vertical], [left, top, right, bottom] or a map of sides.
  static Edges From(const Node& node);

  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

/// [x, y], or one number for both.
std::array<double, 2> ReadPair(const Node& node);
/// [x, y], or a name such as "top-left".
std::array<double, 2> ReadPoint(const Node& node);

/// Turns the placement keys of an authored object into the numbers that the engine keeps, and
/// adds them to `object`. `offset` is added to the position.
void WritePlacement(const Node& authored, bool isRectangle, std::array<double, 2> offset,
                    Node& object);

}  // namespace Tarnix::Builder

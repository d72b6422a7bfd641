/*
 * Gives layout code a pair of floats that can be compared, hashed and printed, and passed where a
 * vector is expected.
 */
#pragma once

#include <string>

#include "base/format.h"
#include "base/geometry.h"

namespace Tarnix::UI {

/// A width and a height. It converts to and from a vector.
struct Size {
  Size() = default;
  constexpr Size(float width, float height) : width(width), height(height) {}
  Size(Vector2 vector) : width(vector.x), height(vector.y) {}
  operator Vector2() const { return {width, height}; }

  bool operator==(const Size&) const = default;
  // The shift binds tighter than the xor, so only the height's hash is shifted. This lets 1 by 2
  // and 2 by 1 hash apart.
  size_t GetHashCode() const { return std::hash<float>()(width) ^ std::hash<float>()(height) << 2; }

  std::string ToString() const { return Format("(width:{0:F2}, height:{1:F2})", width, height); }
  std::string ToString(std::string_view format) const {
    return Format(" width:{0}, height:{1})", ToText(width, format), ToText(height, format));
  }

  float width = 0;
  float height = 0;
};

}  // namespace Tarnix::UI

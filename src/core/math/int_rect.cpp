/*
 * Converts cell rectangles from and to float ones, and tests how two of them lie to each other.
 * Far edges are read through `xMax()` and `yMax()`, which stop at an int's ends. `Overlaps` needs
 * both per-axis tests to hold, while `Adjacent` pairs a met edge on one axis with the test of the
 * other.
 */
#include "core/math/int_rect.h"

#include <algorithm>

#include "base/format.h"

namespace Tarnix::Core {
namespace {

bool ColumnsOverlap(const IntRect& a, const IntRect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax();
}

bool RowsOverlap(const IntRect& a, const IntRect& b) {
  return a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

}  // namespace

// The size is rounded apart from the position: left 0.6 and width 1.6 become 1 and 2.
IntRect::IntRect(float left, float top, float width, float height)
    : IntRect(RoundToInt(left), RoundToInt(top), RoundToInt(width), RoundToInt(height)) {}

IntRect::IntRect(const Rect& floatRect)
    : IntRect(floatRect.x, floatRect.y, floatRect.width, floatRect.height) {}

Rect IntRect::floatRect() const {
  return {static_cast<float>(_xMin), static_cast<float>(_yMin), static_cast<float>(_width),
          static_cast<float>(_height)};
}

bool IntRect::Contains(float floatX, float floatY) const {
  const Vector2 low = min().floatVector2();
  const Vector2 high = max().floatVector2();
  return low.x <= floatX && floatX < high.x && low.y <= floatY && floatY < high.y;
}

bool IntRect::Overlaps(const IntRect& other) const {
  return ColumnsOverlap(*this, other) && RowsOverlap(*this, other);
}

bool IntRect::Adjacent(const IntRect& other) const {
  // Columns that meet can't overlap, so the rows alone decide, and a shared corner fails.
  if (xMax() == other._xMin || _xMin == other.xMax()) return RowsOverlap(*this, other);
  return (yMax() == other._yMin || _yMin == other.yMax()) && ColumnsOverlap(*this, other);
}

// An empty rectangle still counts by its position: (0, 0, 0, 0) and (5, 5, 2, 2) give (0, 0, 7,
// 7).
void IntRect::Encapsulate(const IntRect& rect) {
  *this = MinMaxRect(std::min(_xMin, rect._xMin), std::min(_yMin, rect._yMin),
                     std::max(xMax(), rect.xMax()), std::max(yMax(), rect.yMax()));
}

std::string IntRect::ToString(std::string_view format) const {
  return Format("(x:{0}, y:{1}, width:{2}, height:{3})", ToText(_xMin, format),
                ToText(_yMin, format), ToText(_width, format), ToText(_height, format));
}

}  // namespace Tarnix::Core

#include "core/math/int_rect.h"

#include <algorithm>

#include "base/format.h"

namespace Tarnix::Core {
namespace {

bool ColumnsOverlap(const IntRect& a, const IntRect& b) {
  return a.x < b.xMax() && b.x < a.xMax();
}

bool RowsOverlap(const IntRect& a, const IntRect& b) {
  return a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace

IntRect::IntRect(float left, float top, float width, float height)
    : IntRect(RoundToInt(left), RoundToInt(top), RoundToInt(width), RoundToInt(height)) {}

IntRect::IntRect(const Rect& floatRect)
    : IntRect(floatRect.x, floatRect.y, floatRect.width, floatRect.height) {}

Rect IntRect::floatRect() const {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
          static_cast<float>(height)};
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
  if (xMax() == other.x || x == other.xMax()) return RowsOverlap(*this, other);
  return (yMax() == other.y || y == other.yMax()) && ColumnsOverlap(*this, other);
}

void IntRect::Encapsulate(const IntRect& rect) {
  *this = MinMaxRect(std::min(x, rect.x), std::min(y, rect.y), std::max(xMax(), rect.xMax()),
                     std::max(yMax(), rect.yMax()));
}

std::string IntRect::ToString(std::string_view format) const {
  return Format("(x:{0}, y:{1}, width:{2}, height:{3})", ToText(x, format), ToText(y, format),
                ToText(width, format), ToText(height, format));
}

}  // namespace Tarnix::Core

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/geometry.h"
#include "base/numbers.h"
#include "core/math/int_vector2.h"

namespace Tarnix::Core {

/// A rectangle of grid cells. Its "top" is the edge with the smaller y. Writing `x` or `y` moves
/// it; the edge setters keep the opposite edge where it is. A board's record sets its edges, so an
/// edge or a size that would pass an int's end stops there, and a far edge never comes before a
/// near one.
class IntRect {
 public:
  constexpr IntRect() = default;
  constexpr IntRect(int left, int top, int width, int height)
      : _xMin(left), _yMin(top), _width(width), _height(height) {}
  constexpr IntRect(IntVector2 position, IntVector2 size)
      : IntRect(position.x, position.y, size.x, size.y) {}
  /// These two round each number to the nearest integer, halves to the even one.
  IntRect(float left, float top, float width, float height);
  explicit IntRect(const Rect& floatRect);

  static constexpr IntRect MinMaxRect(int left, int top, int right, int bottom) {
    return {left, top, SaturateToInt(int64_t{right} - left), SaturateToInt(int64_t{bottom} - top)};
  }

  constexpr int x() const { return _xMin; }
  constexpr int y() const { return _yMin; }
  constexpr int width() const { return _width; }
  constexpr int height() const { return _height; }
  constexpr int xMin() const { return _xMin; }
  constexpr int yMin() const { return _yMin; }
  constexpr int xMax() const { return SaturateToInt(int64_t{_xMin} + _width); }
  constexpr int yMax() const { return SaturateToInt(int64_t{_yMin} + _height); }
  constexpr IntVector2 min() const { return {_xMin, _yMin}; }
  constexpr IntVector2 max() const { return {xMax(), yMax()}; }
  constexpr IntVector2 position() const { return {_xMin, _yMin}; }
  constexpr IntVector2 size() const { return {_width, _height}; }
  Rect floatRect() const;

  // Writing `x` or `y` moves the rectangle and keeps its size.
  void SetX(int value) { _xMin = value; }
  void SetY(int value) { _yMin = value; }
  void SetWidth(int value) { _width = value; }
  void SetHeight(int value) { _height = value; }
  void SetXMin(int value) { *this = MinMaxRect(value, _yMin, xMax(), yMax()); }
  void SetYMin(int value) { *this = MinMaxRect(_xMin, value, xMax(), yMax()); }
  void SetXMax(int value) { _width = SaturateToInt(int64_t{value} - _xMin); }
  void SetYMax(int value) { _height = SaturateToInt(int64_t{value} - _yMin); }
  void SetMin(IntVector2 value) { *this = MinMaxRect(value.x, value.y, xMax(), yMax()); }
  void SetMax(IntVector2 value) { *this = MinMaxRect(_xMin, _yMin, value.x, value.y); }
  void SetPosition(IntVector2 value) { *this = {value, size()}; }
  void SetSize(IntVector2 value) { *this = {position(), value}; }
  void Set(int left, int top, int newWidth, int newHeight) {
    *this = {left, top, newWidth, newHeight};
  }

  /// The maximum edges are outside.
  bool Contains(float floatX, float floatY) const;
  bool Contains(Vector2 point) const { return Contains(point.x, point.y); }
  bool Contains(Vector3 point) const { return Contains(point.x, point.y); }

  /// Rectangles that only touch do not overlap.
  bool Overlaps(const IntRect& other) const;
  /// Whether they touch along a stretch of an edge; a corner is not enough.
  bool Adjacent(const IntRect& other) const;
  /// Grows to the bounding box of both.
  void Encapsulate(const IntRect& rect);

  constexpr bool operator==(const IntRect&) const = default;
  /// The same as `==`: a value of another type is never one of these, so there is nothing else to
  /// ask.
  constexpr bool Equals(const IntRect& other) const { return *this == other; }
  constexpr int GetHashCode() const {
    return _xMin ^ (_width << 2) ^ (_yMin >> 2) ^ (_height >> 1);
  }

  /// `format` is a number format such as "00".
  std::string ToString(std::string_view format = {}) const;

 private:
  int _xMin = 0;
  int _yMin = 0;
  int _width = 0;
  int _height = 0;
};

}  // namespace Tarnix::Core

template <>
struct std::hash<Tarnix::Core::IntRect> {
  size_t operator()(const Tarnix::Core::IntRect& rect) const { return rect.GetHashCode(); }
};

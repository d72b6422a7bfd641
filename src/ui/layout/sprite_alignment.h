/*
 * Names the places a pivot can take and sorts them by edge and by middle. Each of the nine fixed
 * places passes exactly one horizontal and one vertical test, as TopLeft passes left and top. The
 * tests list their values by name, so a new value fails them all until it is added.
 */
#pragma once

namespace Tarnix::UI {

/// Where a sprite's pivot sits.
enum class SpriteAlignment {
  Center,
  TopLeft,
  TopCenter,
  TopRight,
  LeftCenter,
  RightCenter,
  BottomLeft,
  BottomCenter,
  BottomRight,
  // Passes none of the tests below, so a caller has to handle it apart.
  Custom,
};

namespace SpriteAlignmentExtensions {

constexpr bool IsTopAligned(SpriteAlignment alignment) {
  using enum SpriteAlignment;
  return alignment == TopLeft || alignment == TopCenter || alignment == TopRight;
}

constexpr bool IsBottomAligned(SpriteAlignment alignment) {
  using enum SpriteAlignment;
  return alignment == BottomLeft || alignment == BottomCenter || alignment == BottomRight;
}

constexpr bool IsLeftAligned(SpriteAlignment alignment) {
  using enum SpriteAlignment;
  return alignment == TopLeft || alignment == LeftCenter || alignment == BottomLeft;
}

constexpr bool IsRightAligned(SpriteAlignment alignment) {
  using enum SpriteAlignment;
  return alignment == TopRight || alignment == RightCenter || alignment == BottomRight;
}

// Centred across the width: TopCenter counts, but LeftCenter, centred only in height, does not.
constexpr bool IsCenteredX(SpriteAlignment alignment) {
  using enum SpriteAlignment;
  return alignment == Center || alignment == TopCenter || alignment == BottomCenter;
}

constexpr bool IsCenteredY(SpriteAlignment alignment) {
  using enum SpriteAlignment;
  return alignment == Center || alignment == LeftCenter || alignment == RightCenter;
}

}  // namespace SpriteAlignmentExtensions
}  // namespace Tarnix::UI

#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/color.h"

// The content builder compiles this file by itself, to bake pages as the device would get them:
// it may use nothing else of the engine.

namespace Tarnix {

/// Halves a picture as its rows arrive, from the bottom: each texel the average of a square of
/// four, weighted by their alpha so that clear texels lend no colour, which is the plain average
/// of their premultiplied colours. Straight alpha in and out. An odd last row or column counts
/// twice, or, rounding the sides down as the device sizes its mipmaps, is left out; a side of one
/// stays one.
class RowHalver {
 public:
  enum class Sides { RoundUp, RoundDown };

  RowHalver(int width, int height, Sides sides = Sides::RoundUp);

  /// The next row up, `width` texels.
  void Add(std::span<const Color32> row);
  /// Every row of a picture `width` texels wide, from the bottom.
  void AddRows(std::span<const Color32> rows);

  int HalfWidth() const { return _halfWidth; }
  int HalfHeight() const { return _halfHeight; }
  /// The halved picture, rows from the bottom, once every row has come.
  std::vector<Color32> Take() &&;

 private:
  void AddPair(const Color32* below, const Color32* above);

  int _width;
  int _halfWidth;
  int _halfHeight;
  std::vector<Color32> _half;
  std::vector<Color32> _pending;
  bool _hasPending = false;
  int _row = 0;
};

/// Multiplies each texel's colour by its alpha, rounded down, where it lies: the form in which the
/// device keeps colours. RGBA bytes, alpha last.
void Premultiply(std::span<uint8_t> rgba);

/// Swaps each texel's first and third bytes where it lies: red-first texels become blue-first, as
/// a device may keep them, and back.
void SwapRedAndBlue(std::span<uint8_t> texels);

}  // namespace Tarnix

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tarnix::Builder {

/// RGBA pixels, top row first, with straight alpha.
struct Raster {
  Raster(int width, int height);

  /// Throws `std::runtime_error` unless the bytes are a PNG.
  static Raster FromPng(std::string_view png);
  std::string ToPng() const;
  /// The pixels in the order in which the game keeps them.
  std::string RowsFromBottom() const;

  uint8_t* At(int x, int y);
  const uint8_t* At(int x, int y) const;

  /// Copies `source` with its corner at x, y and repeats its edges `margin` pixels outwards, so
  /// that filtering never reads a neighbour.
  void Paste(const Raster& source, int x, int y, int margin);

  int width;
  int height;
  std::string pixels;
};

}  // namespace Tarnix::Builder

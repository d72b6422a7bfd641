#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "base/color.h"

namespace Tarnix {

/// A picture in main memory: straight (not premultiplied) colours, row by row from the bottom.
struct Bitmap {
  Bitmap() = default;
  Bitmap(int width, int height, Color32 fill = {0, 0, 0, 0});

  /// The largest picture that `Decode` reads: no side longer than `kMostSide` and no more than
  /// `kMostPixels` in all (64 MB of colour). A picture's header names its size, and a downloaded or
  /// cached one may name any, so a larger one is refused before anything is set aside for it.
  static constexpr int kMostSide = 8192;
  static constexpr int64_t kMostPixels = int64_t{4096} * 4096;

  /// Reads a PNG or JPEG file's bytes; nothing, with a warning, when they are neither, are
  /// damaged, or name a size of none or larger than the most above.
  static std::optional<Bitmap> Decode(std::string_view encoded);

  /// Throws when the file can't be written.
  void SavePng(const std::filesystem::path& file) const;

  Color32& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;
};

}  // namespace Tarnix

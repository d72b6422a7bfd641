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

  /// Reads a PNG or JPEG file's bytes; nothing when they are neither or are damaged.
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

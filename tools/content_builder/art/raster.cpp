/*
 * Holds an image as one string of four-byte pixels, which libpng's simplified API fills and reads
 * directly. `At` turns a position into an offset in that string, and `Paste` builds on it to copy
 * one image into another.
 */
#include "tools/content_builder/art/raster.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Tarnix::Builder {
namespace {

constexpr int kChannels = 4;

}  // namespace

Raster::Raster(int width, int height)
    : width(width), height(height), pixels(size_t{kChannels} * width * height, '\0') {}

Raster Raster::FromPng(std::string_view png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    throw std::runtime_error(image.message);
  }
  // Asking for RGBA between the two read calls makes libpng convert palette, grey and opaque
  // images, so the buffer always has four bytes a pixel.
  image.format = PNG_FORMAT_RGBA;
  Raster raster(image.width, image.height);
  if (!png_image_finish_read(&image, nullptr, raster.pixels.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  return raster;
}

std::string Raster::ToPng() const {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.flags = PNG_IMAGE_FLAG_FAST;
  image.format = PNG_FORMAT_RGBA;
  // This is an upper bound for the compressed size. The write call lowers `size` to what it used,
  // and the string is cut to that.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  png.resize(size);
  return png;
}

std::string Raster::RowsFromBottom() const {
  const size_t rowSize = size_t{kChannels} * width;
  std::string rows;
  rows.reserve(pixels.size());
  for (int y = height - 1; y >= 0; --y) rows.append(pixels, y * rowSize, rowSize);
  return rows;
}

uint8_t* Raster::At(int x, int y) {
  return reinterpret_cast<uint8_t*>(pixels.data()) + (y * width + x) * kChannels;
}

const uint8_t* Raster::At(int x, int y) const {
  return reinterpret_cast<const uint8_t*>(pixels.data()) + (y * width + x) * kChannels;
}

// `At` checks no bounds, so the target needs `margin` free pixels on all sides of the pasted area.
void Raster::Paste(const Raster& source, int x, int y, int margin) {
  for (int row = -margin; row < source.height + margin; ++row) {
    for (int column = -margin; column < source.width + margin; ++column) {
      // With a source 2 wide and a margin of 1, columns -1 to 2 read source columns 0, 0, 1 and 1.
      const uint8_t* pixel =
          source.At(std::clamp(column, 0, source.width - 1), std::clamp(row, 0, source.height - 1));
      std::memcpy(At(x + column, y + row), pixel, kChannels);
    }
  }
}

}  // namespace Tarnix::Builder

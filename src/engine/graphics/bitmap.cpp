/*
 * Turns PNG and JPEG bytes into a bitmap, and writes a bitmap out as PNG. Decoding reads the size
 * from the encoded header first, so that an oversized picture is refused before memory is spent on
 * it, and checks the decoded surface again. Both directions pass through an RGBA32 surface, whose
 * rows run from the top while the bitmap's run from the bottom, so rows are copied one at a time
 * in reverse order.
 */
#include "engine/graphics/bitmap.h"

#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/errors.h"
#include "base/log.h"

namespace Tarnix {
namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Rows are copied as raw bytes to and from 32-bit surfaces, so a pixel must be exactly four bytes.
static_assert(sizeof(Color32) == 4);

// In a surface 3 rows high, row 0 is the surface's row 2, its last. Stepping by the pitch allows
// for padding at the end of a row.
void* RowFromBottom(const SDL_Surface& surface, int row) {
  return static_cast<char*>(surface.pixels) +
         static_cast<size_t>(surface.h - 1 - row) * surface.pitch;
}

// The caller makes sure that the bytes are there. The bytes 0x01 0x2C give 1 * 256 + 44 = 300;
// without the cast, a byte above 0x7F could be sign-extended and spoil the higher bits.
uint32_t BigEndian(std::string_view bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

struct Size {
  int64_t width = 0;
  int64_t height = 0;
};

/// The size that a PNG's header names: the first chunk, which must be its header.
std::optional<Size> PngSize(std::string_view encoded) {
  // Eight bytes of signature and four of chunk length come before the name at 12; width and height
  // then fill bytes 16 to 23, hence the 24.
  if (encoded.size() < 24 || encoded.substr(12, 4) != "IHDR") return std::nullopt;
  return Size{BigEndian(encoded, 16, 4), BigEndian(encoded, 20, 4)};
}

/// The size that a JPEG's first frame header names, found by walking its segments.
std::optional<Size> JpegSize(std::string_view encoded) {
  size_t at = 2;  // past the start of the image
  while (at + 4 <= encoded.size()) {
    if (static_cast<uint8_t>(encoded[at]) != 0xFF) return std::nullopt;
    const uint8_t marker = static_cast<uint8_t>(encoded[at + 1]);
    if (marker == 0xFF) {  // a fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows these
      at += 2;
      continue;
    }
    // The image's data or its end, and no frame header before it.
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;
    const size_t length = BigEndian(encoded, at + 2, 2);
    // C4, C8 and CC lie within the range of frame markers but don't start a frame.
    const bool isFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (isFrame) {
      // The length counts itself (2), the sample precision (1), the height (2) and the width (2),
      // so 7 is the least that holds a size. The width ends at `at + 8`.
      if (length < 7 || at + 9 > encoded.size()) return std::nullopt;
      return Size{BigEndian(encoded, at + 7, 2), BigEndian(encoded, at + 5, 2)};
    }
    if (length < 2) return std::nullopt;
    // The length leaves out the two marker bytes: a segment at 2 with length 16 is followed by one
    // at 20.
    at += 2 + length;
  }
  return std::nullopt;
}

bool IsReadableSize(const Size& size) {
  // The sides are checked before they are multiplied, so the product of two huge header values is
  // never computed.
  return size.width > 0 && size.height > 0 && size.width <= Bitmap::kMostSide &&
         size.height <= Bitmap::kMostSide && size.width * size.height <= Bitmap::kMostPixels;
}

/// Refuses, before decoding, a picture whose header names no size that this reads.
bool HasReadableSize(std::string_view encoded, bool isPng) {
  const std::optional<Size> size = isPng ? PngSize(encoded) : JpegSize(encoded);
  if (!size) {
    Log::Warning("A picture of {0} bytes names no size, and is not read.", encoded.size());
    return false;
  }
  if (!IsReadableSize(*size)) {
    Log::Warning("A picture of {0} by {1} is not read: the most is {2} on a side, {3} in all.",
                 size->width, size->height, Bitmap::kMostSide, Bitmap::kMostPixels);
    return false;
  }
  return true;
}

Surface LoadPngOrJpeg(std::string_view encoded) {
  SDL_RWops* stream = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
  if (!stream) return {nullptr, SDL_FreeSurface};

  SDL_Surface* surface = nullptr;
  if (IMG_isPNG(stream)) {
    // The format probes put the stream back where it was, so the loader starts at the first byte.
    if (HasReadableSize(encoded, true)) surface = IMG_LoadPNG_RW(stream);
  } else if (IMG_isJPG(stream)) {
    if (HasReadableSize(encoded, false)) surface = IMG_LoadJPG_RW(stream);
  }
  // The loaders leave the stream open, so it is closed here whether or not a picture came out.
  SDL_RWclose(stream);
  return {surface, SDL_FreeSurface};
}

}  // namespace

Bitmap::Bitmap(int width, int height, Color32 fill)
    : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill) {}

std::optional<Bitmap> Bitmap::Decode(std::string_view encoded) {
  Surface surface = LoadPngOrJpeg(encoded);
  if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    // A failed conversion leaves the surface null, which the check below turns into an empty
    // result.
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
  }
  // The decoder reads the size that the header names; refuse any other all the same.
  if (!surface || !IsReadableSize({surface->w, surface->h})) return std::nullopt;

  Bitmap bitmap(surface->w, surface->h);
  for (int y = 0; y < bitmap.height; ++y) {
    std::memcpy(&bitmap.At(0, y), RowFromBottom(*surface, y), bitmap.width * sizeof(Color32));
  }
  return bitmap;
}

void Bitmap::SavePng(const std::filesystem::path& file) const {
  const Surface surface(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
      SDL_FreeSurface);
  for (int y = 0; surface && y < height; ++y) {
    std::memcpy(RowFromBottom(*surface, y), &pixels[static_cast<size_t>(y) * width],
                width * sizeof(Color32));
  }
  // A surface that couldn't be created skips the copying and ends here too, with SDL's reason in
  // the error.
  if (!surface || IMG_SavePNG(surface.get(), file.c_str()) != 0) {
    throw IoError("Cannot write " + file.string() + ": " + SDL_GetError());
  }
}

}  // namespace Tarnix

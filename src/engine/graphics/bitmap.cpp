#include "engine/graphics/bitmap.h"

#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/errors.h"

namespace Tarnix {
namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

static_assert(sizeof(Color32) == 4);

void* RowFromBottom(const SDL_Surface& surface, int row) {
  return static_cast<char*>(surface.pixels) +
         static_cast<size_t>(surface.h - 1 - row) * surface.pitch;
}

Surface LoadPngOrJpeg(std::string_view encoded) {
  SDL_RWops* stream = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
  if (!stream) return {nullptr, SDL_FreeSurface};

  SDL_Surface* surface = nullptr;
  if (IMG_isPNG(stream)) {
    surface = IMG_LoadPNG_RW(stream);
  } else if (IMG_isJPG(stream)) {
    surface = IMG_LoadJPG_RW(stream);
  }
  SDL_RWclose(stream);
  return {surface, SDL_FreeSurface};
}

}  // namespace

Bitmap::Bitmap(int width, int height, Color32 fill)
    : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill) {}

std::optional<Bitmap> Bitmap::Decode(std::string_view encoded) {
  Surface surface = LoadPngOrJpeg(encoded);
  if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
  }
  if (!surface) return std::nullopt;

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
  if (!surface || IMG_SavePNG(surface.get(), file.c_str()) != 0) {
    throw IoError("Cannot write " + file.string() + ": " + SDL_GetError());
  }
}

}  // namespace Tarnix

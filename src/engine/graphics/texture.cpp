#include "engine/graphics/texture.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/log.h"
#include "engine/graphics/gl/gl_texture.h"

namespace Tarnix {
namespace {

size_t BytesPerTexel(TextureFormat format) {
  return format == TextureFormat::Rgba8 ? 4 : 1;
}

std::span<const uint8_t> BytesOf(const Bitmap& bitmap) {
  return {reinterpret_cast<const uint8_t*>(bitmap.pixels.data()),
          bitmap.pixels.size() * sizeof(Color32)};
}

}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _format(format) {}

Texture::Texture(const Bitmap& bitmap) : Texture(bitmap.width, bitmap.height) {
  SetPixels(0, 0, bitmap.width, bitmap.height, BytesOf(bitmap));
}

Texture::~Texture() = default;

Ref<Texture> Texture::Decode(std::string_view encoded) {
  const std::optional<Bitmap> bitmap = Bitmap::Decode(encoded);
  if (!bitmap) return nullptr;
  return New<Texture>(*bitmap);
}

Ref<Texture> Texture::Deferred(int width, int height, std::function<Bitmap()> readPixels) {
  Ref<Texture> texture = New<Texture>(width, height);
  texture->_readPixels = std::move(readPixels);
  return texture;
}

Ref<Texture> Texture::Region(Ref<Texture> atlas, const Rect& area) {
  Ref<Texture> region =
      New<Texture>(static_cast<int>(area.width), static_cast<int>(area.height), atlas->Format());
  const Rect& outer = atlas->StorageArea();
  const float perTexelX = outer.width / atlas->Width();
  const float perTexelY = outer.height / atlas->Height();
  region->_storageArea = {outer.x + area.x * perTexelX, outer.y + area.y * perTexelY,
                          area.width * perTexelX, area.height * perTexelY};
  region->_atlas = &atlas->Storage();
  return region;
}

void Texture::SetPixels(int x, int y, int width, int height, std::span<const uint8_t> bytes) {
  const size_t texelSize = BytesPerTexel(_format);
  const size_t rowSize = width * texelSize;
  if (x < 0 || y < 0 || width < 0 || height < 0 || width > _width - x || height > _height - y ||
      bytes.size() < rowSize * height) {
    throw ArgumentOutOfRangeError("The pixels don't fit the texture.");
  }
  if (width == 0 || height == 0) return;

  KeepTexels();
  for (int row = 0; row < height; ++row) {
    const size_t first = static_cast<size_t>(y + row) * _width + x;
    std::memcpy(&_texels[first * texelSize], &bytes[row * rowSize], rowSize);
  }
  const bool wasStale = _firstStaleRow < _endStaleRow;
  _firstStaleRow = wasStale ? std::min(_firstStaleRow, y) : y;
  _endStaleRow = std::max(_endStaleRow, y + height);
}

void Texture::Fill(const Color& color) {
  const Color32 texel = Color32::From(color);
  if (_format == TextureFormat::Alpha8) {
    SetPixels(0, 0, _width, _height,
              std::vector<uint8_t>(static_cast<size_t>(_width) * _height, texel.a));
    return;
  }
  SetPixels(0, 0, _width, _height, BytesOf(Bitmap(_width, _height, texel)));
}

Texture& Texture::Storage() {
  return _atlas ? *_atlas : *this;
}

GlTexture& Texture::Uploaded() {
  if (_atlas) return _atlas->Uploaded();

  if (!_uploaded || !_uploaded->IsOnCurrentDevice()) {
    _uploaded = std::make_unique<GlTexture>(_width, _height, _format);
    if (_readPixels) {
      // The texels aren't kept: an atlas would otherwise take its memory twice.
      _uploaded->Upload(0, _height, BytesOf(ReadDeferred()));
      return *_uploaded;
    }
    KeepTexels();
    _firstStaleRow = 0;
    _endStaleRow = _height;
  }
  if (_firstStaleRow < _endStaleRow) {
    const size_t rowSize = _width * BytesPerTexel(_format);
    const int rowCount = _endStaleRow - _firstStaleRow;
    _uploaded->Upload(_firstStaleRow, rowCount,
                      std::span(_texels).subspan(_firstStaleRow * rowSize, rowCount * rowSize));
    _firstStaleRow = _endStaleRow = 0;
  }
  return *_uploaded;
}

Bitmap Texture::ReadDeferred() const {
  Bitmap bitmap = _readPixels();
  if (bitmap.width == _width && bitmap.height == _height) return bitmap;

  Log::Error("The texture \"{0}\" is damaged.", Name());
  return {_width, _height};
}

void Texture::KeepTexels() {
  if (!_texels.empty()) return;
  _texels.resize(BytesPerTexel(_format) * _width * _height);
  if (!_readPixels) return;

  std::ranges::copy(BytesOf(ReadDeferred()), _texels.begin());
  _readPixels = nullptr;
}

}  // namespace Tarnix

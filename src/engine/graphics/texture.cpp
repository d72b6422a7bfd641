#include "engine/graphics/texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "base/log.h"
#include "base/static.h"
#include "engine/graphics/gl_texture.h"
#include "engine/graphics/halving.h"
#include "engine/graphics/screen.h"

namespace Tarnix {
namespace {

size_t BytesPerTexel(TextureFormat format) {
  switch (format) {
    case TextureFormat::Rgba8:
      return 4;
    case TextureFormat::Rgb565:
      return 2;
    case TextureFormat::Alpha8:
      break;
  }
  return 1;
}

std::span<const uint8_t> BytesOf(const Bitmap& bitmap) {
  return {reinterpret_cast<const uint8_t*>(bitmap.pixels.data()),
          bitmap.pixels.size() * sizeof(Color32)};
}

uint64_t revision = 0;
uint64_t resizes = 0;

/// The textures that may have a copy on the device, each at its `_placeOnDevice`.
Static<std::vector<Texture*>> onDevice;

/// Deeper mipmaps would blend the neighbours in an atlas into each other.
constexpr int kDeepestMipmap = 2;

/// The screen that mipmapped art, which is baked at twice its size, was drawn for.
constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 720;

Bitmap FromHalver(RowHalver&& halver) {
  Bitmap half;
  half.width = halver.HalfWidth();
  half.height = halver.HalfHeight();
  half.pixels = std::move(halver).Take();
  return half;
}

Bitmap Halved(const Bitmap& full) {
  RowHalver halver(full.width, full.height);
  halver.AddRows(full.pixels);
  return FromHalver(std::move(halver));
}

std::span<uint8_t> BytesOf(Bitmap& bitmap) {
  return {reinterpret_cast<uint8_t*>(bitmap.pixels.data()), bitmap.pixels.size() * sizeof(Color32)};
}

/// Sends `first`, the mipmap just below the texture itself, and those below it to the device: each
/// is made from the one above before that one is premultiplied on its way there.
void UploadMipmaps(GlTexture& device, Bitmap first, TexelOrder order = TexelOrder::RedFirst) {
  Bitmap level = std::move(first);
  for (int mipmap = 1; mipmap <= device.Mipmaps(); ++mipmap) {
    Bitmap below;
    if (mipmap < device.Mipmaps())
      below = Texture::MipmapBelow(level.pixels, level.width, level.height);
    device.UploadMipmapInPlace(mipmap, BytesOf(level), order);
    level = std::move(below);
  }
  device.MarkMipmapsUploaded();
}

}  // namespace

Bitmap Texture::MipmapBelow(std::span<const Color32> texels, int width, int height) {
  RowHalver halver(width, height, RowHalver::Sides::RoundDown);
  halver.AddRows(texels.first(static_cast<size_t>(width) * height));
  return FromHalver(std::move(halver));
}

Texture::Texture(int width, int height, TextureFormat format)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _format(format) {}

Texture::Texture(const Bitmap& bitmap) : Texture(bitmap.width, bitmap.height) {
  SetPixels(0, 0, bitmap.width, bitmap.height, BytesOf(bitmap));
}

Texture::~Texture() {
  NoteOffDevice();
}

void Texture::NoteOnDevice() {
  if (_placeOnDevice >= 0) return;
  _placeOnDevice = static_cast<ptrdiff_t>(onDevice->size());
  onDevice->push_back(this);
}

void Texture::NoteOffDevice() {
  const ptrdiff_t place = std::exchange(_placeOnDevice, -1);
  // The list goes when the engine does, and may have been made anew since.
  if (place < 0 || static_cast<size_t>(place) >= onDevice->size() || (*onDevice)[place] != this)
    return;
  (*onDevice)[place] = onDevice->back();
  (*onDevice)[place]->_placeOnDevice = place;
  onDevice->pop_back();
}

void Texture::ReleaseDeviceCopiesBut(std::span<Texture* const> kept) {
  static uint64_t sweeps = 0;
  ++sweeps;
  for (Texture* texture : kept) texture->_keptIn = sweeps;
  std::vector<Texture*> going;
  for (Texture* texture : *onDevice) {
    if (texture->_keptIn != sweeps) going.push_back(texture);
  }
  for (Texture* texture : going) texture->ReleaseDeviceCopy();
}

void Texture::FreeTexels::operator()(uint8_t* texels) const {
  std::free(texels);
}

uint64_t Texture::Revision() {
  return revision;
}

void Texture::NoteChange() {
  ++revision;
}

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

Ref<Texture> Texture::DeferredRows(int width, int height, RowSource readRows) {
  Ref<Texture> texture = New<Texture>(width, height);
  texture->_readRows = std::move(readRows);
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
    std::memcpy(_texels.get() + first * texelSize, &bytes[row * rowSize], rowSize);
  }
  NoteChange();
  _changedAt = revision;
  const bool wasStale = _firstStaleRow < _endStaleRow;
  _firstStaleRow = wasStale ? std::min(_firstStaleRow, y) : y;
  _endStaleRow = std::max(_endStaleRow, y + height);
}

void Texture::GrowTo(int height) {
  if (_atlas || IsDeferred()) throw InvalidOperationError("Only a texture of its own can grow.");
  if (height <= _height) return;
  if (_texels) {
    const size_t bytes = BytesPerTexel(_format) * _width * height;
    std::unique_ptr<uint8_t[], FreeTexels> grown(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    if (!grown) throw std::bad_alloc();
    std::memcpy(grown.get(), _texels.get(), _texelBytes);
    _texels = std::move(grown);
    _texelBytes = bytes;
  }
  _height = height;
  // The device's copy is made again at the new size, from all the rows, when next drawn.
  _uploaded.reset();
  _firstStaleRow = _endStaleRow = 0;
  ++resizes;
  NoteChange();
  _changedAt = revision;
}

uint64_t Texture::Resizes() {
  return resizes;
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

int Texture::HalvingsOnDevice() const {
  // Art baked at twice its size shows its extra texels only where the screen has more pixels than
  // the design. Elsewhere its first mipmap is all that is ever seen, at a quarter of the memory.
  if (!IsDeferred() || _filter != TextureFilter::Mipmapped || !_halvesOnSmallScreens) return 0;
  const float scale = std::min(Screen::Width() / kDesignWidth, Screen::Height() / kDesignHeight);
  return scale <= 1 ? 1 : 0;
}

bool Texture::WaitsToBeRead() const {
  if (_atlas || !IsDeferred()) return false;
  return !_uploaded || !_uploaded->IsOnCurrentDevice() || HalvingsOnDevice() != _uploadedHalvings;
}

size_t Texture::BytesToRead() const {
  const int halvings = HalvingsOnDevice();
  const size_t level =
      BytesPerTexel(_format) * std::max(_width >> halvings, 1) * std::max(_height >> halvings, 1);
  // Each mipmap is a quarter of the level above it; a baked halved page's go up only once needed.
  const bool mipmapsToo = _filter == TextureFilter::Mipmapped && !(halvings == 1 && _readBakedHalf);
  return mipmapsToo ? level + level / 3 : level;
}

GlTexture& Texture::Uploaded() {
  if (_atlas) return _atlas->Uploaded();
  NoteOnDevice();

  const int halvings = HalvingsOnDevice();
  if (!_uploaded || !_uploaded->IsOnCurrentDevice() || halvings != _uploadedHalvings) {
    _bakedMipmapsToCome = false;
    if (IsDeferred() && halvings == 1 && _readBakedHalf && _format == TextureFormat::Rgba8) {
      if (UploadBakedHalf()) return *_uploaded;
      Log::Error("The texture \"{0}\" has a damaged halved copy.", Name());
      _readBakedHalf = nullptr;
    }
    if (_readRows && halvings == 0 && _filter != TextureFilter::Mipmapped) {
      UploadRowsAsTheyCome();
      return *_uploaded;
    }
    if (IsDeferred()) {
      // The texels aren't kept: an atlas would otherwise take its memory twice.
      Bitmap bitmap = ReadDeferred(halvings);
      // A halved texture's mipmaps start one level deeper into the full one's.
      const int mipmaps = _filter == TextureFilter::Mipmapped ? kDeepestMipmap - halvings : 0;
      _uploaded = std::make_unique<GlTexture>(bitmap.width, bitmap.height, _format, mipmaps);
      // Mipmaps are made here rather than by the device: a software driver makes them by drawing,
      // at the cost of compiling a shader for each texture's state.
      Bitmap firstMipmap;
      if (_uploaded->Mipmaps() > 0) {
        firstMipmap = MipmapBelow(bitmap.pixels, bitmap.width, bitmap.height);
      }
      // The bitmap is gone after this, so it may be premultiplied where it is. Halving treats the
      // three colours alike, so halved rows keep their order.
      const TexelOrder order = _readRows ? _rowOrder : TexelOrder::RedFirst;
      _uploaded->UploadInPlace(0, bitmap.height, BytesOf(bitmap), order);
      bitmap = Bitmap();
      if (_uploaded->Mipmaps() > 0) UploadMipmaps(*_uploaded, std::move(firstMipmap), order);
      _uploadedHalvings = halvings;
      return *_uploaded;
    }
    _uploaded = std::make_unique<GlTexture>(
        _width, _height, _format, _filter == TextureFilter::Mipmapped ? kDeepestMipmap : 0);
    _uploadedHalvings = 0;
    KeepTexels();
    _firstStaleRow = 0;
    _endStaleRow = _height;
  }
  if (_firstStaleRow < _endStaleRow) {
    const size_t rowSize = _width * BytesPerTexel(_format);
    const int rowCount = _endStaleRow - _firstStaleRow;
    _uploaded->Upload(_firstStaleRow, rowCount,
                      std::span(_texels.get() + _firstStaleRow * rowSize, rowCount * rowSize));
    _firstStaleRow = _endStaleRow = 0;
    // Glyphs' coverage, one byte a texel, is left to the device to mipmap.
    if (_uploaded->Mipmaps() > 0 && _format == TextureFormat::Rgba8) {
      const std::span<const Color32> texels(reinterpret_cast<const Color32*>(_texels.get()),
                                            static_cast<size_t>(_width) * _height);
      UploadMipmaps(*_uploaded, MipmapBelow(texels, _width, _height));
    }
  }
  return *_uploaded;
}

void Texture::ReleaseDeviceCopy() {
  NoteOffDevice();
  if (_atlas || !_uploaded) return;
  // Texels set by hand are kept once they have gone up, so all of them go up again.
  _uploaded.reset();
  _firstStaleRow = _endStaleRow = 0;
}

void Texture::UploadRowsAsTheyCome() {
  auto device = std::make_unique<GlTexture>(_width, _height, _format);
  // A strip of whole rows at a time, premultiplied where it lies: the picture is never held whole
  // outside the device.
  constexpr int kRowsAStrip = 64;
  const int stripRows = std::min(kRowsAStrip, _height);
  std::vector<Color32> strip(static_cast<size_t>(stripRows) * _width);
  size_t filled = 0;
  int rows = 0;
  const auto flush = [&] {
    const int count = std::min(static_cast<int>(filled / _width), _height - rows);
    if (count == 0) return;
    device->UploadInPlace(rows, count,
                          {reinterpret_cast<uint8_t*>(strip.data()),
                           static_cast<size_t>(count) * _width * sizeof(Color32)},
                          _rowOrder);
    rows += count;
    filled = 0;
  };
  const bool read = _readRows([&](std::span<const Color32> some) {
    if (filled == 0 && some.size() % _width == 0) {
      // Whole rows go up from where they lie; only translucent ones are copied, to premultiply.
      const int count = std::min(static_cast<int>(some.size() / _width), _height - rows);
      if (count > 0) {
        device->Upload(rows, count,
                       {reinterpret_cast<const uint8_t*>(some.data()),
                        static_cast<size_t>(count) * _width * sizeof(Color32)},
                       _rowOrder);
      }
      rows += count;
      return;
    }
    while (!some.empty() && rows < _height) {
      const size_t count = std::min(some.size(), strip.size() - filled);
      std::copy_n(some.begin(), count, strip.begin() + filled);
      filled += count;
      some = some.subspan(count);
      if (filled == strip.size()) flush();
    }
  });
  if (filled % _width == 0) flush();
  if (!read || rows != _height) {
    Log::Error("The texture \"{0}\" is damaged.", Name());
    Bitmap clear(_width, _height);
    device->Upload(0, _height, BytesOf(clear));
  }
  _uploaded = std::move(device);
  _uploadedHalvings = 0;
}

bool Texture::UploadBakedHalf() {
  const int width = (_width + 1) / 2;
  const int height = (_height + 1) / 2;
  auto device = std::make_unique<GlTexture>(width, height, _format, kDeepestMipmap - 1);
  // Straight from the reading to the device a few rows at a time: the halved page is never held
  // whole outside the device.
  constexpr int kRowsAPiece = 64;
  const size_t rowSize = static_cast<size_t>(width) * sizeof(Color32);
  int rows = 0;
  const bool read = _readBakedHalf(0, rowSize * height, rowSize * kRowsAPiece, [&](auto piece) {
    const int count = std::min(static_cast<int>(piece.size() / rowSize), height - rows);
    device->UploadPremultiplied(rows, count, piece.first(count * rowSize), _rowOrder);
    rows += count;
  });
  if (!read || rows != height) return false;
  // Most art is drawn at its size or larger, and then its mipmaps are never read: they take the
  // device's memory, and the start's time, only once something is drawn small.
  _bakedMipmapsToCome = device->Mipmaps() > 0;
  _uploaded = std::move(device);
  _uploadedHalvings = 1;
  return true;
}

bool Texture::UploadBakedMipmaps(GlTexture& device) {
  const int width = device.Width();
  const int height = device.Height();
  for (int mipmap = 1; mipmap <= device.Mipmaps(); ++mipmap) {
    const size_t size = static_cast<size_t>(std::max(width >> mipmap, 1)) *
                        std::max(height >> mipmap, 1) * sizeof(Color32);
    bool uploaded = false;
    const bool readMipmap = _readBakedHalf(mipmap, size, size, [&](auto level) {
      if (level.size() != size) return;
      device.UploadMipmapPremultiplied(mipmap, level, _rowOrder);
      uploaded = true;
    });
    if (!readMipmap || !uploaded) return false;
  }
  device.MarkMipmapsUploaded();
  return true;
}

void Texture::CompleteMipmaps() {
  if (_atlas) return _atlas->CompleteMipmaps();
  if (!_bakedMipmapsToCome || !_uploaded || !_uploaded->IsOnCurrentDevice()) return;
  _bakedMipmapsToCome = false;
  if (UploadBakedMipmaps(*_uploaded)) return;
  // Read whole and halved here instead, mipmaps and all, as the next upload does.
  Log::Error("The texture \"{0}\" has a damaged halved copy.", Name());
  _readBakedHalf = nullptr;
  _uploaded.reset();
}

Bitmap Texture::ReadDeferred(int halvings) const {
  Bitmap bitmap;
  int halved = 0;
  if (_readPixels) {
    bitmap = _readPixels();
  } else if (halvings > 0) {
    // Halved as the rows come, so the whole picture is never in memory.
    RowHalver halver(_width, _height);
    int rows = 0;
    const bool read = _readRows([&](std::span<const Color32> some) {
      const int count = std::min(static_cast<int>(some.size() / _width), _height - rows);
      halver.AddRows(some.first(static_cast<size_t>(count) * _width));
      rows += count;
    });
    if (read && rows == _height) {
      bitmap = FromHalver(std::move(halver));
      halved = 1;
    }
  } else {
    Bitmap whole(_width, _height);
    size_t filled = 0;
    const bool read = _readRows([&](std::span<const Color32> some) {
      const size_t count = std::min(some.size(), whole.pixels.size() - filled);
      std::copy_n(some.begin(), count, whole.pixels.begin() + filled);
      filled += count;
    });
    if (read && filled == whole.pixels.size()) bitmap = std::move(whole);
  }

  const bool whole = halved == 0 && bitmap.width == _width && bitmap.height == _height;
  if (!whole && halved == 0) {
    Log::Error("The texture \"{0}\" is damaged.", Name());
    bitmap = Bitmap(_width, _height);
  }
  for (; halved < halvings; ++halved) bitmap = Halved(bitmap);
  return bitmap;
}

void Texture::KeepTexels() {
  if (_texels) return;
  _texelBytes = BytesPerTexel(_format) * _width * _height;
  _texels.reset(static_cast<uint8_t*>(std::calloc(_texelBytes, 1)));
  if (!_texels) throw std::bad_alloc();
  if (!IsDeferred()) return;

  std::ranges::copy(BytesOf(ReadDeferred()), _texels.get());
  // Texels set by hand are red first, and so are those kept.
  if (_readRows && _rowOrder == TexelOrder::BlueFirst && _format == TextureFormat::Rgba8) {
    SwapRedAndBlue({_texels.get(), _texelBytes});
  }
  _readPixels = nullptr;
  _readRows = nullptr;
  _rowOrder = TexelOrder::RedFirst;
}

}  // namespace Tarnix

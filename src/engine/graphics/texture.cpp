#include "engine/graphics/texture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "base/log.h"
#include "engine/display/screen.h"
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

uint64_t revision = 0;
uint64_t resizes = 0;

/// Deeper mipmaps would blend the neighbours in an atlas into each other.
constexpr int kDeepestMipmap = 2;

/// The screen that mipmapped art, which is baked at twice its size, was drawn for.
constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 720;

/// Halves a picture as its rows arrive, from the bottom: each texel the average of a square of
/// four, weighted by their alpha so that clear texels lend no colour, which is the plain average
/// of their premultiplied colours. An odd last row or column counts twice, or, rounding the sides
/// down as the device sizes its mipmaps, is left out; a side of one stays one.
/// Dividing by a sum of four alphas, 1 to 1020, as a multiplication: `(n * kInverses[a]) >> 32`
/// is `n / a` for every `n` up to 255 * 1020 + 510, the largest weighted sum plus its rounding.
constexpr auto kInverses = [] {
  std::array<uint64_t, 4 * 255 + 1> inverses{};
  for (uint64_t a = 1; a < inverses.size(); ++a) inverses[a] = ((uint64_t{1} << 32) + a - 1) / a;
  return inverses;
}();

class RowHalver {
 public:
  enum class Sides { RoundUp, RoundDown };

  RowHalver(int width, int height, Sides sides = Sides::RoundUp)
      : _width(width),
        _half(sides == Sides::RoundUp ? (width + 1) / 2 : std::max(width / 2, 1),
              sides == Sides::RoundUp ? (height + 1) / 2 : std::max(height / 2, 1)),
        _pending(width) {}

  void Add(std::span<const Color32> row) {
    if (!_hasPending) {
      std::ranges::copy(row, _pending.begin());
      _hasPending = true;
      return;
    }
    AddPair(_pending, row);
    _hasPending = false;
  }

  Bitmap Take() && {
    if (_hasPending) AddPair(_pending, _pending);
    return std::move(_half);
  }

 private:
  void AddPair(std::span<const Color32> lower, std::span<const Color32> upper) {
    if (_row >= _half.height) return;
    // Every texel of a start's art comes through here: plain pointers, references and sums cost
    // little even unoptimised, where copies of texels and loops over lists of them did.
    const Color32* below = lower.data();
    const Color32* above = upper.data();
    Color32* out = &_half.At(0, _row);
    const int last = _width - 1;
    for (int x = 0; x < _half.width; ++x) {
      const int left = 2 * x < last ? 2 * x : last;
      const int right = 2 * x + 1 < last ? 2 * x + 1 : last;
      const Color32& p = below[left];
      const Color32& q = below[right];
      const Color32& s = above[left];
      const Color32& t = above[right];
      const uint32_t a = p.a + q.a + s.a + t.a;
      Color32& half = out[x];
      if (a == 0) {
        half.r = half.g = half.b = half.a = 0;
        continue;
      }
      half.a = static_cast<uint8_t>((a + 2) / 4);
      if (p.a == q.a && p.a == s.a && p.a == t.a) {
        // One alpha, as over most of a page: the weights cancel and the mean is the plain one.
        half.r = static_cast<uint8_t>((p.r + q.r + s.r + t.r + 2) / 4);
        half.g = static_cast<uint8_t>((p.g + q.g + s.g + t.g + 2) / 4);
        half.b = static_cast<uint8_t>((p.b + q.b + s.b + t.b + 2) / 4);
        continue;
      }
      const uint32_t r = p.r * p.a + q.r * q.a + s.r * s.a + t.r * t.a;
      const uint32_t g = p.g * p.a + q.g * q.a + s.g * s.a + t.g * t.a;
      const uint32_t b = p.b * p.a + q.b * q.a + s.b * s.a + t.b * t.a;
      const uint64_t inverse = kInverses[a];
      half.r = static_cast<uint8_t>(((r + a / 2) * inverse) >> 32);
      half.g = static_cast<uint8_t>(((g + a / 2) * inverse) >> 32);
      half.b = static_cast<uint8_t>(((b + a / 2) * inverse) >> 32);
    }
    ++_row;
  }

  int _width;
  Bitmap _half;
  std::vector<Color32> _pending;
  bool _hasPending = false;
  int _row = 0;
};

Bitmap Halved(const Bitmap& full) {
  RowHalver halver(full.width, full.height);
  for (int y = 0; y < full.height; ++y) {
    halver.Add(std::span(full.pixels).subspan(static_cast<size_t>(y) * full.width, full.width));
  }
  return std::move(halver).Take();
}

std::span<uint8_t> BytesOf(Bitmap& bitmap) {
  return {reinterpret_cast<uint8_t*>(bitmap.pixels.data()), bitmap.pixels.size() * sizeof(Color32)};
}

/// Sends `first`, the mipmap just below the texture itself, and those below it to the device: each
/// is made from the one above before that one is premultiplied on its way there.
void UploadMipmaps(GlTexture& device, Bitmap first) {
  Bitmap level = std::move(first);
  for (int mipmap = 1; mipmap <= device.Mipmaps(); ++mipmap) {
    Bitmap below;
    if (mipmap < device.Mipmaps())
      below = Texture::MipmapBelow(level.pixels, level.width, level.height);
    device.UploadMipmapInPlace(mipmap, BytesOf(level));
    level = std::move(below);
  }
  device.MarkMipmapsUploaded();
}

}  // namespace

Bitmap Texture::MipmapBelow(std::span<const Color32> texels, int width, int height) {
  RowHalver halver(width, height, RowHalver::Sides::RoundDown);
  for (int y = 0; y < height; ++y) {
    halver.Add(texels.subspan(static_cast<size_t>(y) * width, width));
  }
  return std::move(halver).Take();
}

Texture::Texture(int width, int height, TextureFormat format)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _format(format) {}

Texture::Texture(const Bitmap& bitmap) : Texture(bitmap.width, bitmap.height) {
  SetPixels(0, 0, bitmap.width, bitmap.height, BytesOf(bitmap));
}

Texture::~Texture() = default;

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

GlTexture& Texture::Uploaded() {
  if (_atlas) return _atlas->Uploaded();

  const int halvings = HalvingsOnDevice();
  if (!_uploaded || !_uploaded->IsOnCurrentDevice() || halvings != _uploadedHalvings) {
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
      // The bitmap is gone after this, so it may be premultiplied where it is.
      _uploaded->UploadInPlace(0, bitmap.height, BytesOf(bitmap));
      bitmap = Bitmap();
      if (_uploaded->Mipmaps() > 0) UploadMipmaps(*_uploaded, std::move(firstMipmap));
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
      for (size_t first = 0; first + _width <= some.size() && rows < _height; first += _width) {
        halver.Add(some.subspan(first, _width));
        ++rows;
      }
    });
    if (read && rows == _height) {
      bitmap = std::move(halver).Take();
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
  _readPixels = nullptr;
  _readRows = nullptr;
}

}  // namespace Tarnix

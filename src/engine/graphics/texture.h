#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/color.h"
#include "base/geometry.h"
#include "engine/authoring/asset.h"
#include "engine/graphics/bitmap.h"

namespace Tarnix {

class GlTexture;

enum class TextureFormat {
  Rgba8,
  Alpha8,  // one byte a texel, drawn as white with that alpha: glyph coverage or distance
  Rgb565,  // two bytes a texel, 5, 6 and 5 bits of red, green and blue and no alpha: drawn into
           // on the device, never uploaded
};

/// The order of a four-byte texel's colours; alpha comes last either way. Pictures made here are
/// red first, and so are pages unless they say otherwise; the device may keep textures blue first
/// (`GlDevice::KeepsBlueFirst`).
enum class TexelOrder { RedFirst, BlueFirst };

enum class TextureFilter { Point, Linear, Mipmapped };
enum class TextureWrap { Clamp, Repeat };

/// A picture to draw with. Texel (0, 0) and texture coordinate (0, 0) are its bottom-left corner.
/// Nothing reaches the graphics device until the texture is first drawn.
class Texture : public Asset {
 public:
  /// A transparent texture to be filled by `SetPixels`.
  Texture(int width, int height, TextureFormat format = TextureFormat::Rgba8);
  explicit Texture(const Bitmap& bitmap);
  ~Texture() override;

  /// Decodes PNG or JPEG bytes at once; empty when they aren't a picture. For untrusted input.
  static Ref<Texture> Decode(std::string_view encoded);

  /// A texture of known size whose pixels are read only if it gets drawn.
  static Ref<Texture> Deferred(int width, int height, std::function<Bitmap()> readPixels);

  /// Hands rows of a picture, from the bottom, a few whole rows at a time to `take`, and says
  /// whether it could.
  using RowSource =
      std::function<bool(const std::function<void(std::span<const Color32> rows)>& take)>;
  /// The same, read a few rows at a time: a picture that goes to the device at half its size is
  /// never held whole.
  static Ref<Texture> DeferredRows(int width, int height, RowSource readRows);

  /// Reads level `level` of a deferred picture as a screen no larger than the design gets it:
  /// 0 is the picture halved, 1 the mipmap below that, each premultiplied, rows from the bottom,
  /// `size` bytes in all. Hands them to `take` in pieces of `pieceSize` bytes but the last, and
  /// says whether it could; false before any piece when the level has another size.
  using BakedLevels =
      std::function<bool(int level, size_t size, size_t pieceSize,
                         const std::function<void(std::span<const uint8_t> piece)>& take)>;
  void SetBakedHalf(BakedLevels readLevel) { _readBakedHalf = std::move(readLevel); }
  /// The order in which a picture read in rows hands its rows and baked levels over; red first
  /// unless said. `Color32`s of blue-first rows hold blue in `r`.
  void SetRowOrder(TexelOrder order) { _rowOrder = order; }
  TexelOrder RowOrder() const { return _rowOrder; }

  /// A rectangle of `atlas`, in texels, that passes for a texture of its own and still batches
  /// with the rest of the atlas. It can't repeat.
  static Ref<Texture> Region(Ref<Texture> atlas, const Rect& area);

  int Width() const { return _width; }
  int Height() const { return _height; }
  TextureFormat Format() const { return _format; }

  TextureFilter Filter() const { return _filter; }
  void SetFilter(TextureFilter filter) { _filter = filter; }
  /// Whether deferred mipmapped art goes to the device at half its size on a screen no larger
  /// than the design; off for art baked at the size it is shown at, which has no texels to spare.
  bool HalvesOnSmallScreens() const { return _halvesOnSmallScreens; }
  void SetHalvesOnSmallScreens(bool halves) { _halvesOnSmallScreens = halves; }
  TextureWrap Wrap() const { return _wrap; }
  void SetWrap(TextureWrap wrap) { _wrap = wrap; }

  /// Replaces a block of texels: rows from the bottom, in the texture's format, straight alpha.
  void SetPixels(int x, int y, int width, int height, std::span<const uint8_t> bytes);
  void Fill(const Color& color);

  /// Goes up whenever the texels of any texture change, so that a picture drawn before can be
  /// known to be out of date.
  static uint64_t Revision();
  /// Whether this texture's own texels changed since `Revision()` read `revision`.
  bool ChangedSince(uint64_t revision) const { return _changedAt > revision; }

  /// Makes the texture taller, keeping its texels where they are from the bottom; the new rows are
  /// transparent. Texture coordinates into it mean other texels afterwards. Only for a texture
  /// filled by `SetPixels`, that is neither deferred nor a region.
  void GrowTo(int height);
  /// Goes up whenever a texture changes its size, so that whoever is gathering what to draw knows
  /// that texture coordinates worked out before may no longer hold.
  static uint64_t Resizes();

  /// The texture that holds the texels: the atlas of a region, otherwise this one.
  Texture& Storage();
  /// The part of `Storage()` that this texture covers, in texture coordinates.
  const Rect& StorageArea() const { return _storageArea; }

  /// The mipmap below a level of `width` by `height` texels with straight alpha, as the device
  /// would make it: each texel the mean of a square of four premultiplied ones, the sides halved
  /// and rounded down, but never below one. Straight alpha too.
  static Bitmap MipmapBelow(std::span<const Color32> texels, int width, int height);

  /// Frees the device's copy now; drawn again, the texture goes up anew from its texels or its
  /// content. A region's copy is its atlas's, which it leaves.
  void ReleaseDeviceCopy();
  bool IsOnDevice() const { return _uploaded != nullptr; }
  /// Frees the device's copies of every texture but those in `kept`, as a new screen's first
  /// picture is drawn: the art of the screen before it, and of views that are made but not shown,
  /// would otherwise stay there beside the new screen's.
  static void ReleaseDeviceCopiesBut(std::span<Texture* const> kept);

  /// Whether the device's copy would first have to be read from the content: a deferred picture
  /// that isn't on the current device at the size the screen takes it.
  bool WaitsToBeRead() const;
  /// What reading it sends to the device, in bytes, with the mipmaps that go with it.
  size_t BytesToRead() const;

  /// The device's copy, brought up to date. Needs a graphics device. Mipmapped art that is read
  /// from the content goes there at half its size while the screen is no larger than 1280 by 720
  /// (unless it was baked at its shown size), and is read again when the screen grows past that.
  virtual GlTexture& Uploaded();
  /// Art baked halved sends its mipmaps to the device only when something first draws it small
  /// enough to need them, which the device's drawing says by calling this before it does.
  void CompleteMipmaps();

 protected:
  static void NoteChange();

 private:
  bool IsDeferred() const { return _readPixels || _readRows; }
  /// The deferred picture, halved that many times.
  Bitmap ReadDeferred(int halvings = 0) const;
  int HalvingsOnDevice() const;
  /// The device's copy from the baked halved levels; false, with nothing changed, when they
  /// can't be read.
  bool UploadBakedHalf();
  /// The baked halved levels below the largest, to the device; false when they can't be read.
  bool UploadBakedMipmaps(GlTexture& device);
  /// The device's copy of a picture read in rows that goes up as it is, a strip at a time as the
  /// rows come; clear, and said, when they don't all come.
  void UploadRowsAsTheyCome();
  void KeepTexels();

  int _width;
  int _height;
  TextureFormat _format;
  TextureFilter _filter = TextureFilter::Linear;
  TextureWrap _wrap = TextureWrap::Clamp;
  bool _halvesOnSmallScreens = true;

  std::function<Bitmap()> _readPixels;
  RowSource _readRows;
  BakedLevels _readBakedHalf;
  TexelOrder _rowOrder = TexelOrder::RedFirst;
  struct FreeTexels {
    void operator()(uint8_t* texels) const;
  };
  // From zeroed memory that the system hands over only as it is written, so that the unused part
  // of a texture that fills up bit by bit, such as the glyphs', costs nothing.
  std::unique_ptr<uint8_t[], FreeTexels> _texels;
  size_t _texelBytes = 0;
  uint64_t _changedAt = 0;  // the revision that its texels last changed in
  int _firstStaleRow = 0;
  int _endStaleRow = 0;
  std::unique_ptr<GlTexture> _uploaded;
  int _uploadedHalvings = 0;
  bool _bakedMipmapsToCome = false;  // the device's copy has only its largest level yet

  Ref<Texture> _atlas;
  Rect _storageArea{0, 0, 1, 1};

  /// Its place among the textures that may have a copy on the device; -1 when it isn't there.
  ptrdiff_t _placeOnDevice = -1;
  uint64_t _keptIn = 0;  // the last `ReleaseDeviceCopiesBut` that kept it
  void NoteOnDevice();
  void NoteOffDevice();
};

}  // namespace Tarnix

#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/graphics/draw_list.h"
#include "engine/graphics/texture.h"

namespace Tarnix {

/// A texture on the graphics device. Colours there are premultiplied by alpha, so that filtering
/// leaves no dark fringes, and kept in the order that the device chose when it was made
/// (`GlDevice::KeepsBlueFirst`); texels that come in the other order are reordered on their way
/// up. It may outlive the device.
class GlTexture {
 public:
  /// With room for that many mipmaps below the texture itself, made in one piece: a driver that
  /// adds them later may hold the texture twice on the way.
  GlTexture(int width, int height, TextureFormat format, int mipmaps = 0);
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;
  ~GlTexture();

  /// Replaces whole rows, given with straight alpha in `order`.
  void Upload(int firstRow, int rowCount, std::span<const uint8_t> bytes,
              TexelOrder order = TexelOrder::RedFirst);
  /// The same, premultiplying and reordering the bytes where they are instead of in a copy: they
  /// are left changed.
  void UploadInPlace(int firstRow, int rowCount, std::span<uint8_t> bytes,
                     TexelOrder order = TexelOrder::RedFirst);

  /// The same with bytes whose colours are premultiplied already, as pages baked for the device
  /// come; copied only if they must be reordered.
  void UploadPremultiplied(int firstRow, int rowCount, std::span<const uint8_t> bytes,
                           TexelOrder order = TexelOrder::RedFirst);

  /// Replaces a whole mipmap, 1 being the one just below the texture, given with straight alpha
  /// and premultiplied and reordered where it is.
  void UploadMipmapInPlace(int mipmap, std::span<uint8_t> bytes,
                           TexelOrder order = TexelOrder::RedFirst);
  /// The same with bytes premultiplied already.
  void UploadMipmapPremultiplied(int mipmap, std::span<const uint8_t> bytes,
                                 TexelOrder order = TexelOrder::RedFirst);
  /// Every mipmap has been uploaded since the texture's texels last changed, so the device needn't
  /// make them.
  void MarkMipmapsUploaded() { _mipmapsStale = false; }
  /// How many mipmaps there are room for below the texture.
  int Mipmaps() const { return _mipmaps; }
  /// Drawn mipmapped, it blends the two mipmaps nearest the size it is drawn at rather than take
  /// the nearer one alone.
  void BlendBetweenMipmaps();

  /// Makes the mipmaps on the device if a mipmapped texture's texels changed since they were last
  /// made or uploaded: a texture drawn into, or glyphs' coverage.
  void Bind(int unit, TextureFilter filter, TextureWrap wrap);

  /// Call after drawing into the texture.
  void MarkChanged() { _mipmapsStale = true; }

  bool IsOnCurrentDevice() const;
  unsigned Name() const { return _name; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  /// The order in which the device keeps the texels of a texture of four bytes a texel.
  TexelOrder Order() const { return _order; }
  /// No texel is translucent, so drawing it needs no blending.
  bool IsOpaque() const { return _opaque; }
  /// No texel that drawing `area`, in texture coordinates, may sample is translucent. Known for
  /// textures uploaded whole, at once or from the bottom a few rows at a time, and for areas at
  /// least `kLeastOpaqueRun` texels wide.
  bool IsOpaqueWithin(const Rect& area) const;

  static constexpr int kLeastOpaqueRun = 64;

 private:
  void Upload(int firstRow, int rowCount, std::span<const uint8_t> bytes, uint8_t* inPlace,
              bool alreadyPremultiplied, TexelOrder order);
  void UploadMipmap(int mipmap, std::span<const uint8_t> bytes, uint8_t* inPlace,
                    bool alreadyPremultiplied, TexelOrder order);
  /// The bytes as the device takes them: premultiplied unless they are already, and in its order,
  /// changed where they lie if `inPlace` is given, otherwise in `copy` when they must change.
  std::span<const uint8_t> ForDevice(std::span<const uint8_t> bytes, uint8_t* inPlace,
                                     bool premultiply, TexelOrder order,
                                     std::vector<uint8_t>& copy) const;
  unsigned DeviceFormat() const;
  void FindOpaqueRuns(int firstRow, int rowCount, std::span<const uint8_t> bytes, bool opaqueRows);

  unsigned _name = 0;
  int _device;
  int _width;
  int _height;
  TextureFormat _format;
  TexelOrder _order = TexelOrder::RedFirst;
  int _mipmaps = 0;
  TextureFilter _filter = TextureFilter::Linear;
  TextureWrap _wrap = TextureWrap::Clamp;
  bool _mipmapsStale = true;
  bool _blendsMipmaps = false;
  bool _samplingStale = false;  // the way it is sampled changed since it was last bound
  bool _opaque = false;
  // Of a texture that is partly translucent: the rows' runs of opaque texels that are at least
  // `kLeastOpaqueRun` long, each its first texel and the one after its last, row by row; a row's
  // runs start at `_rowRuns[row]` and end at `_rowRuns[row + 1]`. Empty when unknown.
  std::vector<std::pair<uint16_t, uint16_t>> _opaqueRuns;
  std::vector<uint32_t> _rowRuns;
  // The rows from the bottom that the last uploads filled, one after another, and whether they
  // were all opaque.
  int _rowsKnown = 0;
  bool _knownOpaque = true;
};

/// A texture on the device that can be drawn into.
class GlTarget {
 public:
  /// `depthBits` is 0, 16 or 24; only 24 comes with a stencil buffer. The colours are held as
  /// `Rgba8` or `Rgb565`.
  GlTarget(int width, int height, int depthBits = 24, TextureFormat format = TextureFormat::Rgba8);
  GlTarget(const GlTarget&) = delete;
  GlTarget& operator=(const GlTarget&) = delete;
  ~GlTarget();

  /// Makes this what the device draws into. Without a depth and stencil buffer a software
  /// rasteriser can skip whatever opaque shapes hide, so there is one only on request, and never
  /// in a target of no depth bits.
  void Bind(bool withDepthAndStencil = false);

  void Clear(const Color& color);
  /// Stretches the contents over the window's own buffer.
  void CopyToWindow(int width, int height);
  /// Copies only the boxes into the window's own buffer, which must be the target's size.
  void CopyToWindow(std::span<const DrawList::PixelBox> boxes);
  /// The texels as the device holds them: premultiplied, and opaque in a format without alpha.
  Bitmap Read();
  /// The same into `into`, whose memory is kept when it is already the target's size.
  void Read(Bitmap& into);

  GlTexture& Colors() { return _colors; }

 private:
  GlTexture _colors;
  int _depthBits;
  unsigned _plainFrame = 0;
  unsigned _deepFrame = 0;
  unsigned _depthAndStencil = 0;
};

}  // namespace Tarnix

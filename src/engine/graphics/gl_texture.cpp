/*
 * Makes, fills and samples the device's textures, and wraps one in framebuffers so that it can be
 * drawn into and read back. The public uploads pass through one private routine, which records
 * where the texels are opaque, then premultiplies and reorders them as the device needs before
 * sending them. Mipmaps are either uploaded level by level or built on the device when the texture
 * is next bound with mipmapped filtering, and a stale flag decides which. A target draws into its
 * colour texture through a plain framebuffer, or through a second one with depth, made on first
 * request. These calls leave their texture or framebuffer bound, so later GL calls depend on what
 * ran last.
 */
#include "engine/graphics/gl_texture.h"

#include <GLES3/gl3.h>
// After it: the extensions' names.
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/errors.h"
#include "engine/graphics/gl_device.h"
#include "engine/graphics/halving.h"

namespace Tarnix {
namespace {

// Alpha is the fourth byte in either texel order, so the order needn't be known. An empty span
// counts as opaque; otherwise the size must be a multiple of four.
bool AllOpaque(std::span<const uint8_t> rgba) {
  const uint8_t* const end = rgba.data() + rgba.size();
  for (const uint8_t* texel = rgba.data(); texel < end; texel += 4) {
    if (texel[3] != 255) return false;
  }
  return true;
}

// Acts on whatever texture is bound to the active unit, so the caller binds first. Mipmaps matter
// only when shrinking: a mipmapped texture is magnified with the plain linear filter.
void SetSampling(TextureFilter filter, TextureWrap wrap, bool blendMipmaps) {
  const GLint magnify = filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  const GLint mipmapped = blendMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  const GLint minify = filter == TextureFilter::Mipmapped ? mipmapped : magnify;
  const GLint edge = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, edge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, edge);
}

GLenum StorageFormat(TextureFormat format) {
  switch (format) {
    case TextureFormat::Rgba8:
      return GL_RGBA8;
    case TextureFormat::Rgb565:
      return GL_RGB565;
    case TextureFormat::Alpha8:
      break;
  }
  return GL_R8;
}

void ExpectUploadable(TextureFormat format) {
  if (format == TextureFormat::Rgb565) {
    throw InvalidOperationError("A texture of 16-bit colour is only drawn into.");
  }
}

// Leaves the new framebuffer bound, which `GlTarget::Bind` relies on when it attaches the depth
// buffer next.
GLuint MakeFramebuffer(GLuint colors) {
  GLuint frame = 0;
  glGenFramebuffers(1, &frame);
  glBindFramebuffer(GL_FRAMEBUFFER, frame);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colors, 0);
  return frame;
}

}  // namespace

GlTexture::GlTexture(int width, int height, TextureFormat format, int mipmaps)
    : _device(GlDevice::CurrentId()), _width(width), _height(height), _format(format) {
  const bool rgba = format == TextureFormat::Rgba8;
  const GlDevice* device = GlDevice::Current();
  if (rgba && device && device->KeepsBlueFirst()) _order = TexelOrder::BlueFirst;
  glGenTextures(1, &_name);
  // The parameter and storage calls below all act on this binding.
  glBindTexture(GL_TEXTURE_2D, _name);
  // No deeper than a texel.
  for (int side = std::max(width, height) >> 1; side > 0 && _mipmaps < mipmaps; side >>= 1) {
    // The longer side decides: 100 by 40 with ten mipmaps asked for halves through 50, 25, 12, 6,
    // 3 and 1, so it gets six.
    ++_mipmaps;
  }
  if (_order == TexelOrder::BlueFirst) {
    // Blue-first texels have no fixed-size storage here, so every level is made at once, as fixed
    // storage would be: told first how many levels and that they are read, the driver gives them
    // their room in one piece rather than moving the texture when it is first read through them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, _mipmaps);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    _mipmaps > 0 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    for (int level = 0; level <= _mipmaps; ++level) {
      // The shorter side reaches zero first and is held at one: level 7 of a 256 by 64 texture is
      // 2 by 1.
      glTexImage2D(GL_TEXTURE_2D, level, GL_BGRA_EXT, std::max(width >> level, 1),
                   std::max(height >> level, 1), 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    }
  } else {
    // The count given to GL includes the texture itself, hence the one more.
    glTexStorage2D(GL_TEXTURE_2D, 1 + _mipmaps, StorageFormat(format), width, height);
  }
  // Brings GL in step with `_filter` and `_wrap`, which `Bind` compares against to leave out calls
  // that change nothing.
  SetSampling(_filter, _wrap, _blendsMipmaps);
  if (format != TextureFormat::Alpha8) return;

  // Premultiplied white: every channel reads the one byte.
  for (const GLenum channel : {GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A}) {
    glTexParameteri(GL_TEXTURE_2D, channel, GL_RED);
  }
}

GlTexture::~GlTexture() {
  // GL names mean something only on the device that gave them: on a later device the same number
  // may be another texture.
  if (IsOnCurrentDevice()) glDeleteTextures(1, &_name);
}

bool GlTexture::IsOnCurrentDevice() const {
  return _device == GlDevice::CurrentId();
}

void GlTexture::Upload(int firstRow, int rowCount, std::span<const uint8_t> bytes,
                       TexelOrder order) {
  Upload(firstRow, rowCount, bytes, nullptr, false, order);
}

// Hands over the same memory twice, once to read and once as the place to change it, so no copy is
// made.
void GlTexture::UploadInPlace(int firstRow, int rowCount, std::span<uint8_t> bytes,
                              TexelOrder order) {
  Upload(firstRow, rowCount, bytes, bytes.data(), false, order);
}

void GlTexture::UploadPremultiplied(int firstRow, int rowCount, std::span<const uint8_t> bytes,
                                    TexelOrder order) {
  Upload(firstRow, rowCount, bytes, nullptr, true, order);
}

unsigned GlTexture::DeviceFormat() const {
  if (_format != TextureFormat::Rgba8) return GL_RED;
  return _order == TexelOrder::BlueFirst ? GL_BGRA_EXT : GL_RGBA;
}

// The result may point into `bytes`, `inPlace` or `copy`, so the caller must keep `copy` alive
// until GL has read the texels. Nothing is copied when nothing has to change.
std::span<const uint8_t> GlTexture::ForDevice(std::span<const uint8_t> bytes, uint8_t* inPlace,
                                              bool premultiply, TexelOrder order,
                                              std::vector<uint8_t>& copy) const {
  const bool reorder = _format == TextureFormat::Rgba8 && order != _order;
  if (!premultiply && !reorder) return bytes;
  if (!inPlace) {
    copy.assign(bytes.begin(), bytes.end());
    inPlace = copy.data();
  }
  const std::span<uint8_t> texels(inPlace, bytes.size());
  // Premultiplying reads alpha alone and treats the three colours alike, so either order may
  // come first.
  if (premultiply) Premultiply(texels);
  if (reorder) SwapRedAndBlue(texels);
  return texels;
}

void GlTexture::Upload(int firstRow, int rowCount, std::span<const uint8_t> bytes, uint8_t* inPlace,
                       bool alreadyPremultiplied, TexelOrder order) {
  ExpectUploadable(_format);
  const bool rgba = _format == TextureFormat::Rgba8;
  // Never true for coverage textures, so these are never reported opaque.
  const bool opaqueRows = rgba && AllOpaque(bytes);
  // Rows that go on from where the last upload ended fill the texture from the bottom, a few
  // at a time, as a page read in pieces does: what is known of the rows below still holds.
  const bool continues = firstRow > 0 && firstRow == _rowsKnown;
  if (!continues) {
    _rowsKnown = 0;
    _knownOpaque = true;
    _opaqueRuns.clear();
    _rowRuns.clear();
  }
  if (firstRow == 0 || continues) {
    _rowsKnown = firstRow + rowCount;
    _knownOpaque = _knownOpaque && opaqueRows;
    FindOpaqueRuns(firstRow, rowCount, bytes, opaqueRows);
  }
  // An opaque texture stays so while opaque rows replace others, wherever they lie. Otherwise
  // every row must have come in sequence: of two opaque halves, the first leaves this false and
  // the second makes it true.
  _opaque = opaqueRows && (_opaque || (_rowsKnown == _height && _knownOpaque));
  // `IsOpaqueWithin` answers from the flag alone now, so the runs would only take memory.
  if (_opaque) {
    _opaqueRuns.clear();
    _rowRuns.clear();
  }
  // Mipmaps have to be marked as uploaded after the last call here, or the next mipmapped `Bind`
  // builds them anew over the uploaded ones.
  _mipmapsStale = true;

  std::vector<uint8_t> copy;
  // Opaque rows skip premultiplying, as alpha 255 leaves colours unchanged.
  bytes = ForDevice(bytes, inPlace, rgba && !opaqueRows && !alreadyPremultiplied, order, copy);
  glBindTexture(GL_TEXTURE_2D, _name);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, _width, rowCount, DeviceFormat(), GL_UNSIGNED_BYTE,
                  bytes.data());
}

void GlTexture::FindOpaqueRuns(int firstRow, int rowCount, std::span<const uint8_t> bytes,
                               bool opaqueRows) {
  // Run ends are kept in 16 bits, so a wider texture records nothing and its areas count as
  // unknown.
  if (_format != TextureFormat::Rgba8 || _width > UINT16_MAX) return;
  // The leading zero is where the first row's runs start, so a complete table has one entry more
  // than there are rows.
  if (_rowRuns.empty()) _rowRuns.push_back(0);
  if (opaqueRows) {
    // Each row one run, from edge to edge, without looking again.
    for (int row = 0; row < rowCount; ++row) {
      if (_width >= kLeastOpaqueRun) _opaqueRuns.emplace_back(0, static_cast<uint16_t>(_width));
      _rowRuns.push_back(static_cast<uint32_t>(_opaqueRuns.size()));
    }
    return;
  }
  // A run at least `kLeastOpaqueRun` long covers at least two of every `kProbe`th texel, so only
  // those are looked at until one is opaque, and the run around it is then found whole.
  constexpr int kProbe = kLeastOpaqueRun / 2;
  // The step to the next probe sets the low bits with a mask, which lands on a probe position only
  // for a power of two.
  static_assert((kProbe & (kProbe - 1)) == 0);
  for (int row = 0; row < rowCount; ++row) {
    const uint8_t* alpha = bytes.data() + static_cast<size_t>(row) * _width * 4 + 3;
    const auto opaque = [alpha](int x) { return alpha[4 * x] == 255; };
    int covered = 0;  // the end of the last run found in the row
    for (int probe = kProbe - 1; probe < _width;) {
      if (!opaque(probe)) {
        probe += kProbe;
        continue;
      }
      // Opaque from texel 40 to 119, a row misses at probe 31 and hits at 63. The search widens to
      // 40 and 120, keeps the run of 80, and goes on at probe 127.
      int start = probe;
      while (start > covered && opaque(start - 1)) --start;
      int end = probe + 1;
      while (end < _width && opaque(end)) ++end;
      if (end - start >= kLeastOpaqueRun) {
        _opaqueRuns.emplace_back(static_cast<uint16_t>(start), static_cast<uint16_t>(end));
      }
      // Runs too short to keep are passed over as well, so their texels aren't probed again.
      covered = end;
      probe = (end + 1) | (kProbe - 1);  // the first probe past the run's end, which is clear
    }
    // Added even for a row without runs, whose start and end are then equal; otherwise later rows
    // would read the wrong runs.
    _rowRuns.push_back(static_cast<uint32_t>(_opaqueRuns.size()));
  }
}

bool GlTexture::IsOpaqueWithin(const Rect& area) const {
  if (_opaque) return true;
  // Known only once every row has come.
  if (_rowRuns.size() != static_cast<size_t>(_height) + 1) return false;
  // The texels under the area, and those that filtering reaches from its edges.
  const int left = std::max(static_cast<int>(std::floor(area.x * _width)) - 1, 0);
  // For x from 0.25 to 0.5 of 1024 texels, `left` is 255 and `right` 513, one past the last texel
  // needed.
  const int right = std::min(static_cast<int>(std::ceil(area.XMax() * _width)) + 1, _width);
  const int bottom = std::max(static_cast<int>(std::floor(area.y * _height)) - 1, 0);
  const int top = std::min(static_cast<int>(std::ceil(area.YMax() * _height)) + 1, _height);
  // False here means not known to be opaque, which costs a caller blending at most. An area
  // without rows must stop here, as the loop below would pass it.
  if (right - left < kLeastOpaqueRun || top <= bottom) return false;
  for (int row = bottom; row < top; ++row) {
    bool inRun = false;
    for (uint32_t run = _rowRuns[row]; run < _rowRuns[row + 1] && !inRun; ++run) {
      // One run must hold the whole width: two runs in a row always have a translucent texel
      // between them.
      inRun = _opaqueRuns[run].first <= left && right <= _opaqueRuns[run].second;
    }
    if (!inRun) return false;
  }
  return true;
}

void GlTexture::UploadMipmapInPlace(int mipmap, std::span<uint8_t> bytes, TexelOrder order) {
  UploadMipmap(mipmap, bytes, bytes.data(), false, order);
}

void GlTexture::UploadMipmapPremultiplied(int mipmap, std::span<const uint8_t> bytes,
                                          TexelOrder order) {
  UploadMipmap(mipmap, bytes, nullptr, true, order);
}

// Leaves the stale flag alone, so the caller calls `MarkMipmapsUploaded` once all levels are up.
void GlTexture::UploadMipmap(int mipmap, std::span<const uint8_t> bytes, uint8_t* inPlace,
                             bool alreadyPremultiplied, TexelOrder order) {
  ExpectUploadable(_format);
  const int width = std::max(_width >> mipmap, 1);
  const int height = std::max(_height >> mipmap, 1);
  // The size must match exactly: level 3 of a 100 by 40 texture is 12 by 5, so 240 bytes.
  if (_format != TextureFormat::Rgba8 || mipmap < 1 || mipmap > _mipmaps ||
      bytes.size() != static_cast<size_t>(width) * height * 4) {
    throw ArgumentOutOfRangeError("The mipmap doesn't fit the texture.");
  }
  std::vector<uint8_t> copy;
  bytes = ForDevice(bytes, inPlace, !alreadyPremultiplied && !AllOpaque(bytes), order, copy);
  glBindTexture(GL_TEXTURE_2D, _name);
  glTexSubImage2D(GL_TEXTURE_2D, mipmap, 0, 0, width, height, DeviceFormat(), GL_UNSIGNED_BYTE,
                  bytes.data());
}

void GlTexture::BlendBetweenMipmaps() {
  _blendsMipmaps = true;
  // GL is told at the next `Bind`, when the texture is bound anyway.
  _samplingStale = true;
}

void GlTexture::Bind(int unit, TextureFilter filter, TextureWrap wrap) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, _name);
  if (_samplingStale || filter != _filter || wrap != _wrap) {
    _filter = filter;
    _wrap = wrap;
    _samplingStale = false;
    SetSampling(filter, wrap, _blendsMipmaps);
  }
  // Put off until mipmaps are really read, so several uploads or draws in between cost one
  // rebuild.
  if (filter == TextureFilter::Mipmapped && _mipmapsStale && _mipmaps > 0) {
    _mipmapsStale = false;
    glGenerateMipmap(GL_TEXTURE_2D);
  }
}

GlTarget::GlTarget(int width, int height, int depthBits, TextureFormat format)
    : _colors(width, height, format),
      _depthBits(depthBits),
      _plainFrame(MakeFramebuffer(_colors.Name())) {}

GlTarget::~GlTarget() {
  // `_colors` makes the same check for itself when it is destroyed after this body. GL ignores the
  // name 0, so a depth frame that was never made does no harm below.
  if (!_colors.IsOnCurrentDevice()) return;
  glDeleteFramebuffers(1, &_plainFrame);
  glDeleteFramebuffers(1, &_deepFrame);
  glDeleteRenderbuffers(1, &_depthAndStencil);
}

void GlTarget::Bind(bool withDepthAndStencil) {
  // With no depth buffer, the depth and stencil tests pass everything.
  const bool deep = withDepthAndStencil && _depthBits > 0;
  if (deep && _deepFrame == 0) {
    const bool withStencil = _depthBits > 16;
    // Both framebuffers share the one colour texture, so switching between them keeps the picture.
    _deepFrame = MakeFramebuffer(_colors.Name());
    glGenRenderbuffers(1, &_depthAndStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthAndStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, withStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                          _colors.Width(), _colors.Height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                              withStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, _depthAndStencil);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, deep ? _deepFrame : _plainFrame);
  // The viewport belongs to the context, not the framebuffer, so it is set at each bind.
  glViewport(0, 0, _colors.Width(), _colors.Height());
  _colors.MarkChanged();
}

void GlTarget::Clear(const Color& color) {
  Bind();
  // The target holds premultiplied colours: red at half alpha is cleared to 0.5, 0, 0, 0.5.
  glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

Bitmap GlTarget::Read() {
  Bitmap bitmap;
  Read(bitmap);
  return bitmap;
}

void GlTarget::Read(Bitmap& into) {
  into.width = _colors.Width();
  into.height = _colors.Height();
  into.pixels.resize(static_cast<size_t>(into.width) * into.height);
  // Binds for reading alone, so what is being drawn into stays bound.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _plainFrame);
  // Asks for red first whatever order the texture is kept in. Rows come bottom first, and the call
  // waits for drawing to finish.
  glReadPixels(0, 0, into.width, into.height, GL_RGBA, GL_UNSIGNED_BYTE, into.pixels.data());
}

void GlTarget::CopyToWindow(int width, int height) {
  // At equal sizes texels map one to one, so nearest copies them exactly; otherwise the stretch is
  // smoothed.
  const bool sameSize = width == _colors.Width() && height == _colors.Height();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _plainFrame);
  // The window stays bound for drawing afterwards, so a target must be bound again before more is
  // drawn into it.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, _colors.Width(), _colors.Height(), 0, 0, width, height,
                    GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
}

void GlTarget::CopyToWindow(std::span<const DrawList::PixelBox> boxes) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _plainFrame);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  for (const DrawList::PixelBox& box : boxes) {
    // The same corners on both sides keep each box in place and unscaled; `right` and `top` are
    // one past its last texel.
    glBlitFramebuffer(box.left, box.bottom, box.right, box.top, box.left, box.bottom, box.right,
                      box.top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
}

}  // namespace Tarnix

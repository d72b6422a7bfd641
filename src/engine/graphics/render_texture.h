#pragma once

#include <memory>

#include "engine/graphics/texture.h"

namespace Tarnix {

class GlTarget;
class Material;

/// The colour formats that a render texture can be made with. The first is the one it gets unless
/// it asks for another.
enum class RenderTextureFormat {
  ARGB32,  // a byte each for alpha, red, green and blue
  RGB565,  // two bytes: 5 bits of red, 6 of green and 5 of blue, and no alpha, so always opaque
};

/// A texture that cameras and blits draw into. It starts transparent, and gets its depth buffer,
/// with a stencil buffer beside a 24-bit one, by itself when something drawn into it needs one.
class RenderTexture final : public Texture {
 public:
  /// The longest side that the device allows and that is sensible to ask of it.
  static int MaxSide();

  /// Sides below one pixel are raised to one. `depthBits` is 0 (no depth or stencil buffer), 16
  /// (depth alone) or 24 (depth and stencil); a count between them gets the next larger, and one
  /// above 24 gets 24.
  RenderTexture(int width, int height, int depthBits = 24,
                RenderTextureFormat format = RenderTextureFormat::ARGB32);
  ~RenderTexture() override;

  /// The depth buffer's bits: 0, 16 or 24.
  int DepthBits() const { return _depthBits; }
  RenderTextureFormat ColorFormat() const { return _colorFormat; }

  void Clear(const Color& color);

  /// Replaces the contents with `source` stretched over them, through `effect`'s shader and
  /// colour if one is given. `source` may be this texture.
  void Blit(Texture& source, const Material* effect = nullptr);

  /// Waits for the device and returns the contents, at the precision of the colour format. In a
  /// run without drawing they are the colour of the last `Clear`.
  Bitmap ReadPixels();
  /// The same into `into`, whose memory is kept when it is already the texture's size: for a
  /// texture read again and again.
  void ReadPixels(Bitmap& into);

  /// Frees the device's memory now. Using the texture again starts from a cleared one.
  void Release();

  GlTexture& Uploaded() override;
  GlTarget& Target();

 private:
  std::unique_ptr<GlTarget> NewTarget() const;

  int _depthBits;
  RenderTextureFormat _colorFormat;
  Color _clearColor{0, 0, 0, 0};
  std::unique_ptr<GlTarget> _target;
};

}  // namespace Tarnix

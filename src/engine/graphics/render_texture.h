#pragma once

#include <memory>

#include "engine/graphics/texture.h"

namespace Tarnix {

class GlTarget;
class Material;

/// A texture that cameras and blits draw into. It starts transparent, and gets a depth and
/// stencil buffer by itself when something drawn into it needs one.
class RenderTexture final : public Texture {
 public:
  /// The longest side that the device allows and that is sensible to ask of it.
  static int MaxSide();

  /// Sides below one pixel are raised to one.
  RenderTexture(int width, int height);
  ~RenderTexture() override;

  void Clear(const Color& color);

  /// Replaces the contents with `source` stretched over them, through `effect`'s shader and
  /// colour if one is given. `source` may be this texture.
  void Blit(Texture& source, const Material* effect = nullptr);

  /// Waits for the device and returns the contents. In a run without drawing they are the colour
  /// of the last `Clear`.
  Bitmap ReadPixels();

  /// Frees the device's memory now. Using the texture again starts from a cleared one.
  void Release();

  GlTexture& Uploaded() override;
  GlTarget& Target();

 private:
  Color _clearColor{0, 0, 0, 0};
  std::unique_ptr<GlTarget> _target;
};

}  // namespace Tarnix

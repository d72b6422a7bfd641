#pragma once

#include <span>

#include "base/color.h"
#include "engine/scene/component.h"

namespace Tarnix {

class RenderTexture;

/// Reworks a rendered picture, when its user asks it to. One that is enabled on a camera's own
/// object reworks everything that camera draws, in the order of the object's components.
class PostEffect : public Behaviour {
 public:
  /// The two may be the same texture.
  virtual void Apply(RenderTexture& source, RenderTexture& destination) = 0;

  /// Those enabled now, wherever they are, in the order they were enabled.
  static std::span<PostEffect* const> Enabled();

  void OnEnable() override;
  void OnDisable() override;
};

/// Blurs a picture and tints it. It works on a shrunken copy, so a wide blur costs no more than a
/// narrow one.
class BlurEffect final : public PostEffect {
 public:
  static void Describe(Fields<BlurEffect>& fields);

  void Apply(RenderTexture& source, RenderTexture& destination) override;

 private:
  int _halvings = 2;  // each doubles the blur's reach
  int _passes = 2;
  Color _tint = kWhite;
};

}  // namespace Tarnix

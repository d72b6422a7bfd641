#pragma once

#include "base/color.h"
#include "engine/scene/component.h"

namespace Tarnix {

class RenderTexture;

/// Reworks a rendered picture, when its user asks it to.
class PostEffect : public Behaviour {
 public:
  /// The two may be the same texture.
  virtual void Apply(RenderTexture& source, RenderTexture& destination) = 0;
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

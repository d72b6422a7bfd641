#pragma once

#include <string>

#include "engine/ui/image.h"

namespace Tarnix::UI {

/// Loads a sprite by name when it wakes, so a built-in template can show one from a bundle.
class SpriteLoadingBehaviour final : public Behaviour {
 public:
  static void Describe(Fields<SpriteLoadingBehaviour>& fields);

  void OnWake() override;

 private:
  Ref<Image> _image;
  std::string _imageName;
  bool _shouldOverrideType = false;
  Image::DrawMode _type = Image::DrawMode::Simple;
};

}  // namespace Tarnix::UI

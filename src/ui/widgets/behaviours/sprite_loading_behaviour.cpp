/*
 * Starts loading a named sprite into an image on waking, and can replace the image's draw mode.
 */
#include "ui/widgets/behaviours/sprite_loading_behaviour.h"

#include "assets/sprites/sprite_behaviour_extensions.h"

namespace Tarnix::UI {

void SpriteLoadingBehaviour::Describe(Fields<SpriteLoadingBehaviour>& fields) {
  fields.Optional("image", &SpriteLoadingBehaviour::_image);
  fields.Optional("imageName", &SpriteLoadingBehaviour::_imageName);
  fields.Optional("shouldOverrideType", &SpriteLoadingBehaviour::_shouldOverrideType);
  fields.Optional("type", &SpriteLoadingBehaviour::_type);
}
REGISTER_TYPE(SpriteLoadingBehaviour);

void SpriteLoadingBehaviour::OnWake() {
  // With no image or no name, nothing is loaded and the draw mode stays as well.
  if (!_image || _imageName.empty()) return;
  Core::SpriteBehaviourExtensions::AsyncLoadSprite(_image, _imageName, nullptr, true, true);
  // Set in the same call that starts the load.
  if (_shouldOverrideType) _image->SetDrawMode(_type);
}

}  // namespace Tarnix::UI

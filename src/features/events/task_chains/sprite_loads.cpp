#include "features/events/task_chains/sprite_loads.h"

namespace Tarnix::Game::TaskChain {

void SpriteLoads::Load(const Ref<Image>& image, const std::string& spriteName,
                       Core::SpriteBehaviourExtensions::Callback callback) {
  if (!image) return;
  // The task chain's views are kept: an empty name shows the template's picture.
  if (auto load = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
          image, spriteName, std::move(callback), true, true))
    _loads.push_back(std::move(load));
}

void SpriteLoads::Stop() {
  for (const Ref<Core::ICoroutineHelper>& load : std::exchange(_loads, {})) {
    if (load) load->Stop();
  }
}

}  // namespace Tarnix::Game::TaskChain

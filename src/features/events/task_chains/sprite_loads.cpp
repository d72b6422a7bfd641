#include "features/events/task_chains/sprite_loads.h"

namespace Tarnix::Game::TaskChain {

void SpriteLoads::Load(const Ref<Image>& image, const std::string& spriteName,
                       Core::SpriteBehaviourExtensions::Callback callback) {
  if (!image || spriteName.empty()) return;
  if (auto load = Core::SpriteBehaviourExtensions::AsyncLoadSprite(image, spriteName,
                                                                   std::move(callback), true, true))
    _loads.push_back(std::move(load));
}

void SpriteLoads::Stop() {
  for (const Ref<Core::ICoroutineHelper>& load : std::exchange(_loads, {})) {
    if (load) load->Stop();
  }
}

}  // namespace Tarnix::Game::TaskChain

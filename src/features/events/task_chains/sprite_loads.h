#pragma once

#include <string>
#include <vector>

#include "assets/sprites/sprite_behaviour_extensions.h"

namespace Tarnix::Game::TaskChain {

/// The sprite loads that one view has running, so that it can stop them before it starts new ones
/// and when it goes away.
class SpriteLoads final {
 public:
  SpriteLoads() = default;
  SpriteLoads(const SpriteLoads&) = delete;
  SpriteLoads& operator=(const SpriteLoads&) = delete;
  ~SpriteLoads() { Stop(); }

  /// An image that isn't there, or an empty name, loads nothing.
  void Load(const Ref<Image>& image, const std::string& spriteName,
            Core::SpriteBehaviourExtensions::Callback callback = nullptr);
  void Stop();

 private:
  std::vector<Ref<Core::ICoroutineHelper>> _loads;
};

}  // namespace Tarnix::Game::TaskChain

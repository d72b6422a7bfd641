#pragma once

#include <string>

#include "base/color.h"
#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// Loads a texture by name, downloading if necessary, and calls back with it or with nothing.
/// `onObject` plays no part in the load.
class TextureLoader final : public Behaviour {
 public:
  using Callback = Delegate<void(const Ref<Texture>&)>;

  static Ref<CoroutineHelper> LoadTextureOnObject(const Ref<SceneObject>& onObject,
                                                  std::string textureName, Callback callback);
  static Routine LoadTextureAsync(std::string textureName, Callback callback);
  /// The load ends with this behaviour.
  void LoadTexture(std::string textureName, Callback callback) {
    StartRoutine(LoadTextureAsync(std::move(textureName), std::move(callback)));
  }
};

namespace TexturePreloader {

/// Has its loader read the texture ahead of need, if that loader is in memory.
void PreloadTexture(const std::string& textureName);

}  // namespace TexturePreloader

namespace Texture2DUtils {

Ref<Texture> CreateTextureWithColor(Color color, int width, int height);

}  // namespace Texture2DUtils

namespace LegacyImageUtils {

std::string CrossPromoQuestThumbnailImageUrlWithFileName(const std::string& fileName);

}  // namespace LegacyImageUtils
}  // namespace Tarnix::Core

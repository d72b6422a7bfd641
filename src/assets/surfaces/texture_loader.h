#pragma once

#include <optional>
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
  /// The routine holds `onObject` weakly: it plays no part, and keeps nothing alive.
  static Routine LoadTextureAsync(std::string textureName, Callback callback,
                                  Weak<SceneObject> onObject);
  /// The load ends with this behaviour.
  void LoadTexture(std::string textureName, Callback callback, const Ref<SceneObject>& onObject) {
    StartRoutine(LoadTextureAsync(std::move(textureName), std::move(callback), onObject));
  }
};

/// A kept view's material's own main texture, noted before it first shows another: a card from
/// the pool shows it again when its next user names no picture, or the named one can't be had,
/// rather than the picture of its last user.
class TemplateTexture {
 public:
  /// Shows `picture` on the material, or the template's texture for none.
  void Show(Material& material, const Ref<Texture>& picture);

 private:
  std::optional<Ref<Texture>> _texture;
};

namespace TexturePreloader {

/// Has its loader read the texture ahead of need, if that loader is in memory: runs
/// `PreloadTextureAsync` on the shared runner.
void PreloadTexture(const std::string& textureName);
/// Asks the loader for the texture and waits until it has it; the texture and any error are
/// dropped.
Routine PreloadTextureAsync(std::string textureName);

}  // namespace TexturePreloader

namespace Texture2DUtils {

Ref<Texture> CreateTextureWithColor(Color color, int width, int height);

}  // namespace Texture2DUtils

namespace LegacyImageUtils {

std::string CrossPromoQuestThumbnailImageUrlWithFileName(const std::string& fileName);

}  // namespace LegacyImageUtils
}  // namespace Tarnix::Core

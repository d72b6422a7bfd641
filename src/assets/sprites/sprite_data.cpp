/*
 * Derives the name of a sprite's data asset from the sprite's name or path, and asks the asset
 * manager whether a loader is known for it.
 */
#include "assets/sprites/sprite_data.h"

#include "assets/manager/asset_manager.h"
#include "core/text/string_utils.h"

namespace Tarnix::Core {

REGISTER_TYPE(SpriteData);

void SpriteData::Describe(Fields<SpriteData>& fields) {
  fields.Optional("spriteReference", &SpriteData::spriteReference);
  fields.Optional("materialReference", &SpriteData::materialReference);
}

namespace SpriteDataUtils {

std::string BareName(std::string_view spriteName) {
  // Without a slash, `rfind` gives `npos`, and adding 1 wraps that to 0, so the whole name is
  // kept.
  return StringExtensions::RemoveExtension(spriteName.substr(spriteName.rfind('/') + 1));
}

std::string GetDataNameFromSpriteName(std::string_view spriteName) {
  const std::string name = BareName(spriteName);
  return name.ends_with(kSpriteDataIdentifier) ? name : name + kSpriteDataIdentifier;
}

bool CanLoadSpriteData(const std::string& dataName) {
  const Ref<AssetManager> manager = AssetManager::Instance();
  // Before there is an asset manager the answer is false at once, without waiting.
  return manager && !manager->AssetLoaderNameFromAssetKey(dataName).empty();
}

}  // namespace SpriteDataUtils
}  // namespace Tarnix::Core

#pragma once

#include <string>

#include "engine/authoring/fields.h"
#include "engine/graphics/material.h"
#include "engine/graphics/sprite.h"

namespace Tarnix::Core {

/// A sprite together with the material to draw it with. The sprite loader prefers the asset
/// "coin_data" to the plain sprite "coin".
class SpriteData final : public Asset {
 public:
  static void Describe(Fields<SpriteData>& fields);

  SpriteData() = default;
  explicit SpriteData(Ref<Sprite> sprite, Ref<Material> material = nullptr)
      : spriteReference(std::move(sprite)), materialReference(std::move(material)) {}

  Ref<Sprite> spriteReference;
  Ref<Material> materialReference;  // may be empty
};

namespace SpriteDataUtils {

inline constexpr char kSpriteDataIdentifier[] = "_data.asset";

/// "icons/coin.png" gives "coin".
std::string BareName(std::string_view spriteName);
/// "icons/coin.png" gives "coin_data.asset".
std::string GetDataNameFromSpriteName(std::string_view spriteName);
bool CanLoadSpriteData(const std::string& dataName);

}  // namespace SpriteDataUtils
}  // namespace Tarnix::Core

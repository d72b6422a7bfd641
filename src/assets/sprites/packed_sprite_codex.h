#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// The codex's index: sprite names, and in the same order the templates that hold them.
class PackedSpriteData final : public Asset {
 public:
  static void Describe(Fields<PackedSpriteData>& fields);

  std::vector<std::string> keys;
  std::vector<std::string> values;
  Ref<Sprite> fallbackSprite;
};

/// Lists the sprites of one sheet, on its reference template.
class PackedSpriteReference final : public Component {
 public:
  static void Describe(Fields<PackedSpriteReference>& fields);

  Ref<Sprite> GetPackedSpriteReference(const std::string& spriteName) const {
    return _spriteDictionary.GetOr(spriteName);
  }

  void OnWake() override;

 private:
  std::vector<Ref<Sprite>> _sprites;
  OrderedMap<std::string, Ref<Sprite>> _spriteDictionary;
};

/// Hands out the sprites of packed sheets without waiting. A sheet is loaded when first asked for,
/// never downloaded, and dropped by the asset manager's idle pass.
class PackedSpriteCodex final {
 public:
  static constexpr char kCodexResourcesRelativePrefabPath[] =
      "Prefabs/CodexPrefabs/PackedSpriteCodex";

  static PackedSpriteCodex& Instance();
  /// Without a sound index it finds nothing.
  PackedSpriteCodex();

  /// Folders and extension are ignored.
  Ref<Sprite> GetPackedSpriteReferenceIfAvailable(std::string_view spriteName);
  /// Drops the sheets unused for more than that many seconds; returns whether there were any.
  bool RemoveExpiredReferenceSets(float thresholdTime);

  /// Where the sheets' instances are kept; empty leaves them at the root of the scene.
  Ref<SceneObject> SpriteParentTransform;

 private:
  class ReferenceSet {
   public:
    explicit ReferenceSet(Ref<PackedSpriteReference> inputRef = nullptr);

    /// Reading it counts as a use.
    const Ref<PackedSpriteReference>& Reference();
    bool IsExpired(float threshold) const;
    /// Its instance was destroyed by someone else, such as a scene that took its parent along.
    bool IsGone() const { return _reference.Identity() && !_reference; }

   private:
    int64_t _startTime;
    Ref<PackedSpriteReference> _reference;
  };

  ReferenceSet* LoadReferencePrefab(const std::string& prefabName);

  OrderedMap<std::string, std::string> _spriteMap;
  OrderedMap<std::string, ReferenceSet> _referenceMap;
  /// The expiry pass's names of the sets that it removes once it has been through them all.
  std::vector<std::string> _keysToRemove;

  /// Built on first use.
  static inline Static<PackedSpriteCodex> _instance;
};

}  // namespace Tarnix::Core

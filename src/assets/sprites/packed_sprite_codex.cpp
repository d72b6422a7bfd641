#include "assets/sprites/packed_sprite_codex.h"

#include "assets/loaders/load_diagnostics.h"
#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "assets/sprites/sprite_data.h"
#include "base/numbers.h"
#include "base/static.h"
#include "core/time/time_utils.h"
#include "engine/content/resources.h"

namespace Tarnix::Core {
namespace {

const AssetManager::ExpiredReferencesReleaseServed kReleasesExpiredSprites{[](float unloadTime) {
  return PackedSpriteCodex::Instance().RemoveExpiredReferenceSets(unloadTime);
}};

}  // namespace

REGISTER_TYPE(PackedSpriteData);
REGISTER_TYPE(PackedSpriteReference);

void PackedSpriteData::Describe(Fields<PackedSpriteData>& fields) {
  fields.Optional("keys", &PackedSpriteData::keys);
  fields.Optional("values", &PackedSpriteData::values);
  fields.Optional("fallbackSprite", &PackedSpriteData::fallbackSprite);
}

void PackedSpriteReference::Describe(Fields<PackedSpriteReference>& fields) {
  fields.Optional("sprites", &PackedSpriteReference::_sprites);
}

void PackedSpriteReference::OnWake() {
  for (const Ref<Sprite>& sprite : _sprites) {
    if (sprite) _spriteDictionary.TryAdd(sprite->Name(), sprite);
  }
}

PackedSpriteCodex::ReferenceSet::ReferenceSet(Ref<PackedSpriteReference> inputRef)
    : _startTime(TimeUtils::Now()), _reference(std::move(inputRef)) {}

const Ref<PackedSpriteReference>& PackedSpriteCodex::ReferenceSet::Reference() {
  _startTime = TimeUtils::Now();
  return _reference;
}

bool PackedSpriteCodex::ReferenceSet::IsExpired(float threshold) const {
  // Both readings follow the server's correction, which may swing from one end of the range to the
  // other between them: the time between stops at the range's end rather than wrap round.
  return static_cast<float>(SaturatingSubtract(TimeUtils::Now(), _startTime)) > threshold;
}

PackedSpriteCodex& PackedSpriteCodex::Instance() {
  return *_instance;
}

PackedSpriteCodex::PackedSpriteCodex() {
  const auto index = Resources::Load<PackedSpriteData>(kCodexResourcesRelativePrefabPath);
  if (!index || index->keys.size() != index->values.size()) return;
  for (size_t i = 0; i < index->keys.size(); ++i)
    _spriteMap.TryAdd(index->keys[i], index->values[i]);
}

Ref<Sprite> PackedSpriteCodex::GetPackedSpriteReferenceIfAvailable(std::string_view spriteName) {
  const std::string name = SpriteDataUtils::BareName(spriteName);
  const std::string* prefabName = _spriteMap.Find(name);
  if (!prefabName) return nullptr;

  ReferenceSet* set = _referenceMap.Find(*prefabName);
  // Kept, a lost sheet would give nothing, and every lookup would keep it from expiring.
  if (!set || set->IsGone()) set = LoadReferencePrefab(*prefabName);
  if (!set) return nullptr;
  const Ref<PackedSpriteReference>& sheet = set->Reference();
  return sheet ? sheet->GetPackedSpriteReference(name) : nullptr;
}

PackedSpriteCodex::ReferenceSet* PackedSpriteCodex::LoadReferencePrefab(
    const std::string& prefabName) {
  Ref<SceneObject> instance = ObjectPoolFactory::GetObjectPool()->InstantiateObject(prefabName);
  if (!instance) {
    const auto prefab =
        AssetManager::Load<SceneObject>(prefabName + ".prefab", false)->Asset<SceneObject>();
    if (!prefab) return nullptr;
    instance = Instantiate(*prefab);
  }
  if (SpriteParentTransform) instance->SetParent(SpriteParentTransform);

  const auto reference = instance->GetComponent<PackedSpriteReference>();
  if (!reference) {
    Breadcrumb("Invalid reference loade for {0}", prefabName);
    // It serves no sprite, and its set, holding nothing of it, could never take it away.
    Destroy(instance);
  }
  return &(_referenceMap[prefabName] = ReferenceSet(reference));
}

bool PackedSpriteCodex::RemoveExpiredReferenceSets(float thresholdTime) {
  // Over the names as they stand: a sheet's destruction may come back here for another.
  for (const std::string& prefabName : _referenceMap.Keys()) {
    ReferenceSet* set = _referenceMap.Find(prefabName);
    if (!set || !set->IsExpired(thresholdTime)) continue;
    _keysToRemove.push_back(prefabName);
    if (const Ref<PackedSpriteReference> sheet = set->Reference()) Destroy(sheet->Owner());
  }
  const bool anyExpired = !_keysToRemove.empty();
  for (const std::string& prefabName : std::exchange(_keysToRemove, {}))
    _referenceMap.Remove(prefabName);
  return anyExpired;
}

}  // namespace Tarnix::Core

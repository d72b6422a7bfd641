#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assets/templates/prefab_loader.h"
#include "engine/scene/component.h"

namespace Tarnix::Items {

/// Puts an item's template into the scene under its own object. The template's name comes from
/// the item id, or is given; a name set on the component in content loads when the object wakes.
class ItemInstantiator final : public Behaviour {
 public:
  static void Describe(Fields<ItemInstantiator>& fields);

  /// `prefix` + "_" + the id; none below 1 or without a prefix.
  std::optional<std::string> DefaultItemPrefabName(int itemId) const;

  /// Loads the last name again.
  void InstantiateItem() { InstantiateItemWithCallback(nullptr, nullptr); }
  void InstantiateItem(int itemId);
  void InstantiateItem(int itemId, Core::PrefabLoader::Callback callback,
                       Core::PrefabLoader::FailedCallback failedCallback);
  void InstantiateItem(const std::string& prefabName, Core::PrefabLoader::Callback callback,
                       Core::PrefabLoader::FailedCallback failedCallback);
  /// Without a name, calls `callback` with no object and then `failedCallback`.
  void InstantiateItemWithCallback(Core::PrefabLoader::Callback callback,
                                   Core::PrefabLoader::FailedCallback failedCallback);
  /// Cancels the last load started, if any; again if asked again.
  void StopLoading();

  const std::optional<std::string>& PrefabName() const { return _prefabName; }

  void OnWake() override;
  void OnDestroy() override;

  std::string prefix = "item";
  /// What loads instead of a template that can't be loaded.
  Ref<SceneObject> fallbackPrefab;

 private:
  Ref<Core::IPrefabLoadRequest> _request;
  /// Loads that a later one replaced: they go on, but not past the instantiator.
  std::vector<Ref<Core::IPrefabLoadRequest>> _replacedRequests;
  /// None when the item id gave no name; an empty name counts as one.
  std::optional<std::string> _prefabName;
  /// The `_prefabName` that content sets, under that key, and that waking loads: content writes a
  /// text, where the name to load may also be none.
  std::string _configuredPrefabName;
};

}  // namespace Tarnix::Items

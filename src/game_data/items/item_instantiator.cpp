/*
 * Turns an item id or a given name into a prefab load on the owning object. The overloads that
 * take one store the name in `_prefabName` and hand over to `InstantiateItemWithCallback`, which
 * keeps the newest load in `_request` and moves an older one that still runs to
 * `_replacedRequests`. `StopLoading` reaches only the newest; destruction cancels both kinds.
 */
#include "game_data/items/item_instantiator.h"

#include <utility>

#include "engine/authoring/fields.h"

namespace Tarnix::Items {

REGISTER_TYPE(ItemInstantiator);

void ItemInstantiator::Describe(Fields<ItemInstantiator>& fields) {
  using Self = ItemInstantiator;
  fields.Optional("prefix", &Self::prefix);
  fields.Optional("fallbackPrefab", &Self::fallbackPrefab);
  fields.Optional("prefabName", &Self::_configuredPrefabName);
}

std::optional<std::string> ItemInstantiator::DefaultItemPrefabName(int itemId) const {
  // With the prefix "item", id 7 gives "item_7"; id 0 gives no name, and the load then reports
  // failure.
  if (itemId < 1 || prefix.empty()) return std::nullopt;
  return prefix + "_" + std::to_string(itemId);
}

void ItemInstantiator::InstantiateItem(int itemId) {
  _prefabName = DefaultItemPrefabName(itemId);
  InstantiateItemWithCallback(nullptr, nullptr);
}

void ItemInstantiator::InstantiateItem(int itemId, Core::PrefabLoader::Callback callback,
                                       Core::PrefabLoader::FailedCallback failedCallback) {
  _prefabName = DefaultItemPrefabName(itemId);
  InstantiateItemWithCallback(std::move(callback), std::move(failedCallback));
}

void ItemInstantiator::InstantiateItem(const std::string& prefabName,
                                       Core::PrefabLoader::Callback callback,
                                       Core::PrefabLoader::FailedCallback failedCallback) {
  _prefabName = prefabName;
  InstantiateItemWithCallback(std::move(callback), std::move(failedCallback));
}

void ItemInstantiator::InstantiateItemWithCallback(
    Core::PrefabLoader::Callback callback, Core::PrefabLoader::FailedCallback failedCallback) {
  if (_prefabName) {
    // Dropping the finished loads first keeps the list from growing with every call.
    std::erase_if(_replacedRequests, [](const auto& request) { return !request->IsLoading(); });
    // The older load goes on beside the new one; without this entry `OnDestroy` could no longer
    // reach it.
    if (_request && _request->IsLoading()) _replacedRequests.push_back(_request);
    _request = Core::PrefabLoader::InstantiateOnObject(&Owner(), *_prefabName, std::move(callback),
                                                       std::move(failedCallback), fallbackPrefab);
    return;
  }
  // Both calls happen before this method returns, and `callback` must accept null. `_request` is
  // left alone, so an earlier load goes on.
  if (callback) callback(nullptr);
  if (failedCallback) failedCallback();
}

void ItemInstantiator::StopLoading() {
  if (_request) _request->Cancel();
}

void ItemInstantiator::OnWake() {
  // An empty text means that content set no name. Passed on, it would count as a name and start a
  // load.
  if (_configuredPrefabName.empty()) return;
  _prefabName = _configuredPrefabName;
  InstantiateItemWithCallback(nullptr, nullptr);
}

void ItemInstantiator::OnDestroy() {
  StopLoading();
  // A load replaced by a later one is still this instantiator's: none lands once it has gone.
  for (const auto& request : std::exchange(_replacedRequests, {})) request->Cancel();
}

}  // namespace Tarnix::Items

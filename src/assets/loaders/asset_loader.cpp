#include "assets/loaders/asset_loader.h"

#include "client/context/shared_constants.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {

Ref<AssetLoadRequest> CachedAssets::GetOrLoad(std::string name, const WantedType& type,
                                              FunctionRef<Ref<AssetLoadRequest>()> load) {
  Entry& entry = _entries[{std::move(name), type.type}];
  entry.lastAccessTime = Time::Now();
  if (!entry.request) entry.request = load();
  return entry.request;
}

void CachedAssets::Store(std::string name, const Ref<Object>& object) {
  if (!object) return;
  const Object& loaded = *object;
  _entries[{std::move(name), typeid(loaded)}] = {New<FinishedLoadRequest>(object), Time::Now()};
}

void CachedAssets::Settle(std::string name, const WantedType& type,
                          Ref<AssetLoadRequest> finished) {
  if (auto found = _entries.find({std::move(name), type.type}); found != _entries.end())
    found->second.request = std::move(finished);
}

bool CachedAssets::Remove(std::string name, const WantedType& type) {
  return _entries.erase({std::move(name), type.type}) > 0;
}

void CachedAssets::RemoveIdleSince(float time) {
  std::erase_if(_entries, [&](const auto& entry) { return entry.second.lastAccessTime < time; });
}

bool UsesAsyncLoading() {
  return SharedConstants::IsAvailable() && SharedConstants::Instance()->UseAsyncLoading();
}

}  // namespace Tarnix::Core

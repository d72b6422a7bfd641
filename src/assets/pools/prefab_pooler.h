#pragma once

#include <string>

#include "assets/forward.h"
#include "base/delegate.h"
#include "base/object.h"

/// Fills a pool with instances of a template ahead of need.
namespace Tarnix::Core::PrefabPooler {

inline constexpr int kObjectPoolLimit = 5;

/// Where the instances' template is loaded from, by its asset key.
using LoadAsset = Delegate<Ref<AssetLoadRequest>(const std::string& assetName)>;

/// Called once for each instance asked for, with the template's name and whether it is pooled.
using Callback = Delegate<void(const std::string&, bool)>;

/// Instances that the pool has already count towards `numTimes`. `poolKey` is the prefix of the
/// entry, and `objectPoolKey` names the pool.
void PoolPrefab(const std::string& prefabName, int numTimes, Callback callback = nullptr,
                int objectPoolLimit = kObjectPoolLimit, const std::string& poolKey = {},
                const std::string& objectPoolKey = {});
/// The same, but only from the built-in resources and the bundles that are in memory.
void PoolLocalPrefab(const std::string& prefabName, int numTimes, Callback callback = nullptr,
                     int objectPoolLimit = kObjectPoolLimit, const std::string& poolKey = {},
                     const std::string& objectPoolKey = {});

/// Whether a template of that name could be pooled at all, from anywhere.
bool CanLoad(const std::string& prefabName);

inline std::string GetKey(const std::string& prefabName, const std::string& poolKey) {
  return poolKey + prefabName;
}

}  // namespace Tarnix::Core::PrefabPooler

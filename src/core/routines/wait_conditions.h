#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/ordered_map.h"
#include "core/routines/coroutine_helper.h"
#include "engine/scene/routine.h"

namespace Tarnix::Core {

/// Lets a routine wait for a callback: pass `Bind(wait, &WaitForCallback::OnReady)`, then
/// `co_await wait`.
class WaitForCallback final : public IWaitable {
 public:
  void OnReady() { _isReady = true; }
  bool KeepWaiting() override { return !_isReady; }

 private:
  bool _isReady = false;
};

/// Waits until neither a bundle nor any of its dependencies is still being loaded. A load whose
/// routine the engine ended (it threw, or its owner went) is over, though its entry stays.
class WaitUntilAssetBundleLoadersProcessed final : public IWaitable {
 public:
  /// The loads in progress, by loader name. The asset manager goes on changing it.
  using PendingLoaders = OrderedMap<std::string, Ref<CoroutineHelper>>;

  static bool IsPending(const PendingLoaders& pending, const std::string& name) {
    const Ref<CoroutineHelper>* load = pending.Find(name);
    return load && *load && (*load)->IsRunning();
  }

  WaitUntilAssetBundleLoadersProcessed(std::string loaderName,
                                       std::vector<std::string> dependencyLoaderNames,
                                       std::shared_ptr<const PendingLoaders> pendingDependencies)
      : _pendingDependencies(std::move(pendingDependencies)),
        _loaderName(std::move(loaderName)),
        _dependencyLoaderNames(std::move(dependencyLoaderNames)) {}

  bool AllAssetBundlesLoaded() const {
    return std::ranges::none_of(
               _dependencyLoaderNames,
               [&](const std::string& name) { return IsPending(*_pendingDependencies, name); }) &&
           !IsPending(*_pendingDependencies, _loaderName);
  }

  bool KeepWaiting() override { return !AllAssetBundlesLoaded(); }

 private:
  std::shared_ptr<const PendingLoaders> _pendingDependencies;
  std::string _loaderName;
  std::vector<std::string> _dependencyLoaderNames;
};

}  // namespace Tarnix::Core

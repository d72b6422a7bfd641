#include "core/lifecycle/managed_singleton.h"

#include <exception>

#include "base/log.h"

namespace Tarnix::Core {

OrderedMap<std::type_index, Ref<IDisposable>>& ManagedSingletonDictionary::Instances() {
  return *_instances;
}

void ManagedSingletonDictionary::DestroyAllManagedSingletons() {
  for (const auto& [type, instance] : *_instances) {
    // One that fails to go keeps none of the others from going, nor itself from being forgotten:
    // the next start makes every one afresh.
    try {
      instance->Dispose();
    } catch (const std::exception& error) {
      Log::Error("A singleton's teardown failed: {0}", error.what());
    }
  }
  _instances->Clear();
}

}  // namespace Tarnix::Core

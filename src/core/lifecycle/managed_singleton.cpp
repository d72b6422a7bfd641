#include "core/lifecycle/managed_singleton.h"

#include <exception>

#include "base/log.h"
#include "base/static.h"

namespace Tarnix::Core::ManagedSingletonDictionary {
namespace {

Static<OrderedMap<std::type_index, Ref<IDisposable>>> instances;

}  // namespace

OrderedMap<std::type_index, Ref<IDisposable>>& Instances() {
  return *instances;
}

void DestroyAllManagedSingletons() {
  for (const auto& [type, instance] : *instances) {
    // One that fails to go keeps none of the others from going, nor itself from being forgotten:
    // the next start makes every one afresh.
    try {
      instance->Dispose();
    } catch (const std::exception& error) {
      Log::Error("A singleton's teardown failed: {0}", error.what());
    }
  }
  instances->Clear();
}

}  // namespace Tarnix::Core::ManagedSingletonDictionary

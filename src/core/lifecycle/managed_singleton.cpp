#include "core/lifecycle/managed_singleton.h"

#include "base/static.h"

namespace Tarnix::Core::ManagedSingletonDictionary {
namespace {

Static<OrderedMap<std::type_index, Ref<IDisposable>>> instances;

}  // namespace

OrderedMap<std::type_index, Ref<IDisposable>>& Instances() {
  return *instances;
}

void DestroyAllManagedSingletons() {
  for (const auto& [type, instance] : *instances) instance->Dispose();
  instances->Clear();
}

}  // namespace Tarnix::Core::ManagedSingletonDictionary

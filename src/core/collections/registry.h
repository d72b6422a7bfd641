#pragma once

#include <string>
#include <type_traits>

#include "base/object.h"
#include "base/ordered_map.h"
#include "base/static.h"

namespace Tarnix::Core {

/// One process-wide table of named objects for each class: `Registry<ViewManager>::Instance()`.
template <class TRegistryType>
class Registry {
  using T = TRegistryType;

 public:
  static Registry* Instance() { return &*_instance; }

  /// A taken name keeps its first object, unless that has been destroyed.
  void Register(const std::string& registryKeyName, Ref<T> unregisteredObject) {
    if (!HasObject(registryKeyName)) _registry[registryKeyName] = std::move(unregisteredObject);
  }

  /// Removes the name only if it stands for that object.
  void Unregister(const std::string& registryKeyName, const Ref<T>& registeredObject) {
    if (NamedObject(registryKeyName) == registeredObject) Unregister(registryKeyName);
  }

  void Unregister(const std::string& registryKeyName) { _registry.Remove(registryKeyName); }

  /// Empty for an unknown name.
  Ref<T> NamedObject(const std::string& name) const { return _registry.GetOr(name); }
  bool HasObject(const std::string& name) const { return NamedObject(name) != nullptr; }

 private:
  static inline Static<Registry> _instance;

  OrderedMap<std::string, Ref<T>> _registry;
};

/// Registration of scene objects and components under their own name.
namespace RegistryExtensions {

template <class T>
void Register(Registry<T>* registry, const std::type_identity_t<Ref<T>>& unregisteredObject) {
  registry->Register(unregisteredObject->Name(), unregisteredObject);
}

template <class T>
void Unregister(Registry<T>* registry, const std::type_identity_t<Ref<T>>& registeredObject) {
  registry->Unregister(registeredObject->Name(), registeredObject);
}

}  // namespace RegistryExtensions
}  // namespace Tarnix::Core

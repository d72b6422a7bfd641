#pragma once

#include <functional>
#include <string>

namespace Tarnix::Core {

/// An application's id in one store. Ids of different stores cannot be compared.
template <class Store>
struct StoreAppId {
  std::string value;

  bool operator==(const StoreAppId&) const = default;
};

using AndroidAppId = StoreAppId<struct AndroidStoreTag>;
using AppleAppId = StoreAppId<struct AppleStoreTag>;

}  // namespace Tarnix::Core

template <class Store>
struct std::hash<Tarnix::Core::StoreAppId<Store>> {
  size_t operator()(const Tarnix::Core::StoreAppId<Store>& id) const {
    return std::hash<std::string>()(id.value);
  }
};

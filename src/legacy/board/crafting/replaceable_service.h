#pragma once

#include <utility>

#include "base/object.h"

namespace Tarnix::CraftQueue {

/// One of the crafts' services that a game or a test may replace: the one installed, or else the
/// default, made on first use and kept, so that asking twice gives the same object.
template <class Interface, class Default>
class ReplaceableService {
 public:
  Ref<Interface> Get() {
    if (!_installed) _installed = Fallback();
    return _installed;
  }
  Ref<Interface> Fallback() {
    if (!_fallback) _fallback = New<Default>();
    return _fallback;
  }
  void Set(Ref<Interface> service) { _installed = std::move(service); }

 private:
  Ref<Interface> _installed;
  Ref<Interface> _fallback;
};

}  // namespace Tarnix::CraftQueue

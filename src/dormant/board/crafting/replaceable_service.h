#pragma once

#include <utility>

#include "base/object.h"

namespace Tarnix::CraftQueue {

/// What a service's slot does to a service as it makes, installs or replaces one: nothing.
struct KeepAsGiven {
  static constexpr bool kStopEnds = false;
  template <class T>
  static void Start(T&) {}
  template <class T>
  static void Stop(T&) {}
};

/// For a service that is initialised and disposed of: the default it makes and each service
/// installed are initialised, and the one replaced is disposed of, for good.
struct InitializeAndDispose {
  static constexpr bool kStopEnds = true;
  template <class T>
  static void Start(T& service) {
    service.Initialize();
  }
  template <class T>
  static void Stop(T& service) {
    service.Dispose();
  }
};

/// One of the crafts' services that a game or a test may replace: the one installed, or else the
/// default, made on first use and kept, so that asking twice gives the same object. A default that
/// was replaced, and so stopped, is made afresh when it is needed again if stopping ends a service.
template <class Interface, class Default, class Lifecycle = KeepAsGiven>
class ReplaceableService {
 public:
  Ref<Interface> Get() {
    if (!_installed) _installed = Fallback();
    return _installed;
  }
  Ref<Interface> Fallback() {
    if (!_fallback) {
      _fallback = New<Default>();
      Lifecycle::Start(*_fallback);
    }
    return _fallback;
  }
  void Set(Ref<Interface> service) {
    if (_installed) {
      Lifecycle::Stop(*_installed);
      if (Lifecycle::kStopEnds && _installed == _fallback) _fallback = nullptr;
    }
    _installed = std::move(service);
    if (_installed) Lifecycle::Start(*_installed);
  }

 private:
  Ref<Interface> _installed;
  Ref<Interface> _fallback;
};

}  // namespace Tarnix::CraftQueue

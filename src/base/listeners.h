#pragma once

#include <exception>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Tarnix {

namespace Detail {
class DelegateBase;

/// Logs what a listener threw as it heard a raise, naming the listener's class where it is known.
void LogHandlerError(const std::exception& error, const std::type_info* listener);

/// The class of a listener as a raise names it: a delegate's target, the object a `Ref`, `Weak`
/// or pointer points to, or the listener itself; null where none of them says.
template <class T>
const std::type_info* ListenerType(const T& listener) {
  if constexpr (std::is_base_of_v<DelegateBase, T>) {
    return listener.TargetType();
  } else if constexpr (requires { *listener.Get(); }) {
    using Pointee = std::remove_cvref_t<decltype(*listener.Get())>;
    if constexpr (std::is_polymorphic_v<Pointee>) {
      const auto* object = listener.Get();
      return object ? &typeid(*object) : nullptr;
    } else {
      return nullptr;
    }
  } else if constexpr (std::is_pointer_v<T> && std::is_polymorphic_v<std::remove_pointer_t<T>>) {
    return listener ? &typeid(*listener) : nullptr;
  } else if constexpr (std::is_polymorphic_v<T>) {
    return &typeid(listener);
  } else {
    return nullptr;
  }
}
}  // namespace Detail

/// The one way to raise by hand to a list of listeners, callbacks or observers: `tell` is called
/// with each in turn, and one that throws is logged as a multicast's handler is, while the rest
/// still hear and the raiser goes on to its next step. It walks `listeners` as given: a raiser
/// whose listeners may come and go as they hear hands it a copy.
template <class Listeners, class Tell>
void TellEach(Listeners&& listeners, Tell&& tell) {
  for (auto&& listener : listeners) {
    try {
      tell(listener);
    } catch (const std::exception& error) {
      Detail::LogHandlerError(error, Detail::ListenerType(listener));
    }
  }
}

}  // namespace Tarnix

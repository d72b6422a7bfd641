#pragma once

#include <type_traits>
#include <utility>

namespace Tarnix {

template <class Signature>
class FunctionRef;

/// A parameter for a lambda that is called during the call and never stored, such as a predicate.
/// The compiler refuses one kept beyond the temporary lambda that it refers to.
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
 public:
  template <class Callable>
    requires std::is_class_v<Callable> && std::is_invocable_r_v<Result, const Callable&, Args...>
  FunctionRef(const Callable& callable [[clang::lifetimebound]])
      : _callable(&callable), _call([](const void* self, Args... args) -> Result {
          return static_cast<Result>(
              (*static_cast<const Callable*>(self))(std::forward<Args>(args)...));
        }) {}

  Result operator()(Args... args) const { return _call(_callable, std::forward<Args>(args)...); }

 private:
  const void* _callable;
  Result (*_call)(const void*, Args...);
};

}  // namespace Tarnix

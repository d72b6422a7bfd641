#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "base/object.h"

namespace Tarnix {

template <class Signature>
class Delegate;

namespace Detail {

/// Everything of a delegate that doesn't depend on its signature.
class DelegateBase {
 public:
  DelegateBase() = default;
  DelegateBase(const DelegateBase& other);
  DelegateBase(DelegateBase&& other) noexcept;
  DelegateBase& operator=(DelegateBase other) noexcept;
  ~DelegateBase();

  /// Whether anything was bound, even if its target has gone since.
  explicit operator bool() const { return _thunk != nullptr; }
  /// Whether a call would run: something is bound, and its target, if it has one, still exists.
  bool IsCallable() const { return _thunk && (!_target || _target->object); }
  /// Null for a free function and once the target has gone.
  Object* Target() const { return _target ? _target->object : nullptr; }
  /// The class of the target, or null.
  const std::type_info* TargetType() const;
  size_t Hash() const;
  bool operator==(const DelegateBase& other) const;

 private:
  template <class Signature>
  friend class Tarnix::Delegate;
  friend class DelegateKey;

  using Thunk = void (*)();
  struct Code {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
  };

  void SetTarget(const Object* target, bool weak);

  Thunk _thunk = nullptr;
  void* _self = nullptr;  // the target as the method's class, or the lambda
  Code _code;             // the method or function pointer
  std::shared_ptr<void> _lambda;
  Cell* _target = nullptr;
  bool _weak = false;
};

/// Finds a delegate again without keeping any of it alive: the target is held weakly and a lambda
/// not at all. A subscription keeps one, so that a subscriber holding its own subscription is no
/// cycle through its handler, and so that it never outlives the objects that a lambda captured.
class DelegateKey {
 public:
  DelegateKey() = default;
  explicit DelegateKey(const DelegateBase& delegate);

  /// The delegate, holding its target weakly, as long as its lambda exists. Once the lambda has
  /// gone, no event can still hold the delegate, and this is empty.
  DelegateBase Find() const;

 private:
  DelegateBase _delegate;  // without its lambda: only ever compared
  std::weak_ptr<void> _lambda;
  bool _hasLambda = false;
};

template <class Class, class Method>
struct BoundMethod {
  Class* target;
  Method Class::* method;
  bool weak;
};

template <class Lambda>
struct BoundLambda {
  const Object* owner;
  Lambda lambda;
  bool weak;
};

}  // namespace Detail

/// A callback: a target and a method, a lambda and its owner, or a free function. It holds its
/// target as a `Ref` does. Two made from the same target and method are equal; a lambda is equal
/// only to copies of its own delegate.
///
/// A call is skipped when the target has been destroyed. So is a call of an empty delegate that
/// returns nothing; an empty one that should give a result throws `NullReferenceError`.
template <class Result, class... Args>
class Delegate<Result(Args...)> : public Detail::DelegateBase {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  /// From a free function, or a lambda that captures nothing.
  template <class Function>
    requires std::is_convertible_v<Function, Result (*)(Args...)>
  Delegate(Function function) {
    using Pointer = Result (*)(Args...);
    const Pointer pointer = function;
    if (!pointer) return;
    std::memcpy(_code.bytes, &pointer, sizeof pointer);
    SetThunk([](void*, const Code& code, Args... args) -> Result {
      return Load<Pointer>(code)(std::forward<Args>(args)...);
    });
  }

  template <class Class, class Method>
    requires std::is_invocable_r_v<Result, Method Class::*, Class*, Args...>
  Delegate(Detail::BoundMethod<Class, Method> bound) {
    static_assert(sizeof bound.method <= sizeof(Code));
    std::memcpy(_code.bytes, &bound.method, sizeof bound.method);
    _self = bound.target;
    SetTarget(bound.target, bound.weak);
    SetThunk([](void* self, const Code& code, Args... args) -> Result {
      const auto method = Load<Method Class::*>(code);
      return static_cast<Result>((static_cast<Class*>(self)->*method)(std::forward<Args>(args)...));
    });
  }

  template <class Lambda>
    requires std::is_invocable_r_v<Result, Lambda&, Args...>
  Delegate(Detail::BoundLambda<Lambda> bound) {
    _self = new Lambda(std::move(bound.lambda));
    void (*deleter)(void*) = [](void* lambda) { delete static_cast<Lambda*>(lambda); };
    _lambda = std::shared_ptr<void>(_self, deleter);
    SetTarget(bound.owner, bound.weak);
    SetThunk([](void* self, const Code&, Args... args) -> Result {
      return static_cast<Result>((*static_cast<Lambda*>(self))(std::forward<Args>(args)...));
    });
  }

  Result operator()(Args... args) const {
    if (!IsCallable()) return Skip();
    return Call(*this, std::forward<Args>(args)...);
  }

  /// Calls a callable delegate of this signature that was stored without it.
  static Result Call(const DelegateBase& stored, Args... args) {
    const auto lambda = stored._lambda;  // the call may overwrite the delegate
    const auto thunk = reinterpret_cast<TypedThunk>(stored._thunk);
    return thunk(stored._self, stored._code, std::forward<Args>(args)...);
  }

  bool operator==(const Delegate& other) const { return DelegateBase::operator==(other); }

 private:
  using TypedThunk = Result (*)(void*, const Code&, Args...);

  template <class Pointer>
  static Pointer Load(const Code& code) {
    Pointer pointer;
    std::memcpy(&pointer, code.bytes, sizeof pointer);
    return pointer;
  }

  void SetThunk(TypedThunk thunk) { _thunk = reinterpret_cast<Thunk>(thunk); }

  Result Skip() const {
    if constexpr (!std::is_void_v<Result>) {
      if constexpr (std::is_default_constructible_v<Result>) {
        if (_thunk) return Result();
      }
      ThrowNullReference();
    }
  }
};

/// `Bind(this, &Lobby::OnRoomTapped)` converts to any `Delegate` that can call the method.
template <class Target, class Class, class Method>
Detail::BoundMethod<Class, Method> Bind(Target* target, Method Class::* method) {
  if (!target) ThrowNullReference();
  return {target, method, false};
}
template <class Target, class Class, class Method>
Detail::BoundMethod<Class, Method> Bind(const Ref<Target>& target, Method Class::* method) {
  return {&*target, method, false};
}

/// `Bind(this, [this] {...})` keeps the owner alive, and is skipped once the owner is destroyed.
template <class Lambda>
  requires std::is_class_v<Lambda>
Detail::BoundLambda<Lambda> Bind(const Object* owner, Lambda lambda) {
  if (!owner) ThrowNullReference();
  return {owner, std::move(lambda), false};
}
template <class Owner, class Lambda>
  requires std::is_class_v<Lambda>
Detail::BoundLambda<Lambda> Bind(const Ref<Owner>& owner, Lambda lambda) {
  return {&*owner, std::move(lambda), false};
}

/// As `Bind`, and equal to it, but the target may go: for a plain object that subscribes to its
/// owner or to something it owns.
template <class Target, class Callable>
auto BindWeak(const Target& target, Callable callable) {
  auto bound = Bind(target, std::move(callable));
  bound.weak = true;
  return bound;
}

/// For a lambda that has no owner because it captures only values and `Ref`s, never `this`.
template <class Lambda>
Detail::BoundLambda<Lambda> Closure(Lambda lambda) {
  return {nullptr, std::move(lambda), false};
}

}  // namespace Tarnix

template <class Signature>
struct std::hash<Tarnix::Delegate<Signature>> {
  size_t operator()(const Tarnix::Delegate<Signature>& delegate) const { return delegate.Hash(); }
};

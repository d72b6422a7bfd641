#pragma once

#include <coroutine>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace Tarnix::QzLinq {

/// One pass over a lazy sequence: a coroutine that `co_yield`s the elements, read as an iterator.
template <class T>
class Enumerator {
 public:
  using value_type = T;
  using difference_type = std::ptrdiff_t;

  struct promise_type {
    Enumerator get_return_object() { return Enumerator(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(T element) {
      current.emplace(std::move(element));
      return {};
    }
    void return_void() {}
    void unhandled_exception() { throw; }

    std::optional<T> current;
  };

  Enumerator(Enumerator&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Enumerator& operator=(Enumerator&& other) noexcept {
    std::swap(_handle, other._handle);
    return *this;
  }
  ~Enumerator() {
    if (_handle) _handle.destroy();
  }

  T& operator*() const { return *_handle.promise().current; }
  Enumerator& operator++() {
    _handle.resume();
    return *this;
  }
  void operator++(int) { ++*this; }
  bool operator==(std::default_sentinel_t) const { return _handle.done(); }

 private:
  using Handle = std::coroutine_handle<promise_type>;
  explicit Enumerator(Handle handle) : _handle(handle) {}

  Handle _handle;
};

/// A range that does its work only when walked, and all of it again on every walk. The standard
/// filter view would remember its first match, and so miss later changes to its source.
///
/// What a walk reads (the sources it owns and the functions it calls) is the sequence's `State`,
/// which the sequence and each of its walks share: a walk may outlive its sequence, and the
/// sequence may be moved or copied while it is walked. `Walk` takes that state as its parameter,
/// which a coroutine keeps in its own frame, and may capture nothing: a coroutine lambda's captures
/// stay in the lambda object, which the walk would outlive.
template <class State, class Walk>
class LazySequence {
  static_assert(std::is_empty_v<Walk>, "a walk reads the sequence's state, never a capture");

 public:
  LazySequence(State state, Walk) : _state(std::make_shared<const State>(std::move(state))) {}

  auto begin() const {
    auto enumerator = Walk{}(_state);
    ++enumerator;
    return enumerator;
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  std::shared_ptr<const State> _state;
};

template <class T>
inline constexpr bool kIsLazySequence = false;
template <class State, class Walk>
inline constexpr bool kIsLazySequence<LazySequence<State, Walk>> = true;

}  // namespace Tarnix::QzLinq

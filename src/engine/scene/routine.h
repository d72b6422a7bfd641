#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

#include "base/object.h"

namespace Tarnix {

class Wait;
class RunningRoutine;

/// Something that a routine can wait for with `co_await ref`: asked at once, then every frame.
class IWaitable : public virtual Object {
 public:
  virtual bool KeepWaiting() = 0;
};

/// Work that is spread over frames: a coroutine that `co_await`s a `Wait`, another `Routine`, a
/// `RoutineHandle` or a `Ref` to an `IWaitable`. It does nothing until a behaviour starts it.
///
/// It takes its arguments by value, which the compiler checks. As a member function it holds its
/// object as a `Ref` does, and ends once that object has been destroyed.
class [[nodiscard]] Routine {
 public:
  class Promise;

  Routine() = default;
  Routine(Routine&& other) noexcept : _frame(std::exchange(other._frame, nullptr)) {}
  Routine& operator=(Routine other) noexcept {
    std::swap(_frame, other._frame);
    return *this;
  }
  ~Routine() {
    if (_frame) _frame.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(_frame); }

  // For the scheduler, and for a wrapper that steps a routine and passes its waits on.

  /// Runs to the next wait and returns true, or to the end and returns false. What the routine
  /// throws comes out here.
  bool Step();
  /// What the last step asked to wait for.
  Wait TakeWait();

 private:
  explicit Routine(std::coroutine_handle<> frame) : _frame(frame) {}
  Promise& GetPromise() const;

  std::coroutine_handle<> _frame;
};

/// A started routine. Dropping the handle leaves the routine running.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(Ref<RunningRoutine> running) : _running(std::move(running)) {}

  bool IsRunning() const;
  /// No further step runs. Harmless on an empty or finished handle, and from the routine itself.
  void Stop() const;
  /// Whether it was ever given a routine; see `IsRunning`.
  explicit operator bool() const { return static_cast<bool>(_running); }

 private:
  Ref<RunningRoutine> _running;
};

/// What a routine waits for. Make one with the functions below.
class [[nodiscard]] Wait {
 public:
  enum class Kind { NextFrame, Seconds, RealSeconds, EndOfFrame, FixedStep, Condition, Nested };

  explicit Wait(Kind kind = Kind::NextFrame, double seconds = 0) : kind(kind), seconds(seconds) {}
  explicit Wait(std::function<bool()> isOver) : kind(Kind::Condition), isOver(std::move(isOver)) {}
  Wait(Routine nested) : kind(Kind::Nested), nested(std::move(nested)) {}
  Wait(RoutineHandle other);
  /// An empty one costs a frame; one that is destroyed meanwhile ends the wait.
  Wait(Ref<IWaitable> waitable);
  template <std::derived_from<IWaitable> T>
  Wait(const Ref<T>& waitable) : Wait(Ref<IWaitable>(waitable)) {}

  Kind kind;
  double seconds = 0;
  std::function<bool()> isOver;
  Routine nested;
};

inline Wait NextFrame() {
  return Wait(Wait::Kind::NextFrame);
}
/// Scaled time. Even 0 costs a frame.
inline Wait WaitSeconds(double seconds) {
  return Wait(Wait::Kind::Seconds, seconds);
}
inline Wait WaitRealSeconds(double seconds) {
  return Wait(Wait::Kind::RealSeconds, seconds);
}
/// After this frame has been drawn; asked at the end of a frame, the end of the next.
inline Wait WaitForEndOfFrame() {
  return Wait(Wait::Kind::EndOfFrame);
}
inline Wait NextFixedStep() {
  return Wait(Wait::Kind::FixedStep);
}
/// Tested at once, then every frame. The lambda may refer to the routine's locals.
inline Wait WaitUntil(std::function<bool()> condition) {
  return Wait(std::move(condition));
}

class Routine::Promise {
 public:
  Promise() = default;
  template <std::derived_from<Object> Self, class... Args>
  explicit Promise(Self& self, Args&...) : _self(static_cast<const Object*>(&self)) {}

  Routine get_return_object() {
    return Routine(std::coroutine_handle<Promise>::from_promise(*this));
  }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  std::suspend_always await_transform(Wait wait);
  void return_void() {}
  void unhandled_exception() { _error = std::current_exception(); }

 private:
  friend class Routine;

  Ref<const Object> _self;
  Wait _wait;
  std::exception_ptr _error;
};

namespace Detail {

template <class T>
concept OutlivesTheCall = !std::is_reference_v<T> && !std::is_same_v<T, std::string_view>;

template <class... Args>
inline constexpr bool kSafeRoutineArguments = true;
template <class First, class... Rest>
inline constexpr bool kSafeRoutineArguments<First, Rest...> =
    (OutlivesTheCall<First> && ... && OutlivesTheCall<Rest>);
template <class Self, class... Rest>
inline constexpr bool kSafeRoutineArguments<Self&, Rest...> =
    ((std::is_base_of_v<Object, Self> || std::is_empty_v<Self>) && ... && OutlivesTheCall<Rest>);

}  // namespace Detail
}  // namespace Tarnix

template <class... Args>
struct std::coroutine_traits<Tarnix::Routine, Args...> {
  static_assert(Tarnix::Detail::kSafeRoutineArguments<Args...>,
                "A routine takes its arguments by value, and belongs to an Object or to nothing.");
  using promise_type = Tarnix::Routine::Promise;
};

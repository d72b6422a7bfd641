/*
 * Runs coroutines in steps, each tied to the behaviour that started it. Start lists a routine and
 * runs it at once to its first lasting wait; after that Resume offers each moment to the running
 * ones, which go on if it ends their wait. Nested routines form a stack of which only the top is
 * stepped. Stopping merely sets a flag, and DropEnded later unlists the routine and frees its
 * frames.
 */
#include "engine/scene/routine.h"

#include <cmath>

#include "base/static.h"
#include "engine/runtime/time.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/routine_scheduler.h"

namespace Tarnix {

using RoutineScheduler::Moment;

namespace {

/// Sums of frame lengths fall a hair short of the round number that they should make.
constexpr double kSlack = 1e-6;

struct Scheduler {
  std::vector<Ref<RunningRoutine>> routines;
  int64_t pass = 0;  // counts calls of Resume
};

Static<Scheduler> scheduler;

}  // namespace

/// A routine that has been started, with the routines nested in it.
class RunningRoutine final : public Object {
 public:
  RunningRoutine(Behaviour& owner, Routine routine) : _owner(&owner) {
    _stack.push_back(std::move(routine));
  }

  const Behaviour* Owner() const { return _owner; }
  bool IsRunning() const { return _running; }
  void Stop() { _running = false; }
  // The wait goes first, as its condition may refer to locals in the frames. Frames then go from
  // the innermost out, since a nested routine may use what the one awaiting it holds.
  void FreeFrames() {
    _wait = Wait();
    while (!_stack.empty()) _stack.pop_back();
  }

  /// Goes on if `moment` ends its wait, or at once when there is none. An error ends it.
  void Resume(std::optional<Moment> moment) {
    // Stays false if the hook throws, because Call logs the error instead of passing it on.
    bool sound = false;
    Lifecycle::Call(*_owner, [&] {
      if (!moment || IsWaitOver(*moment)) Advance();
      sound = true;
    });
    if (!sound) Stop();
  }

 private:
  bool IsWaitOver(Moment moment) const {
    if (_wait.kind == Wait::Kind::EndOfFrame || _wait.kind == Wait::Kind::FixedStep) {
      const bool atEnd = _wait.kind == Wait::Kind::EndOfFrame;
      // A routine started during a pass joins the list that the pass is still walking. A wait
      // begun in pass 7 therefore ends in pass 8 at the earliest.
      return moment == (atEnd ? Moment::EndOfFrame : Moment::FixedStep) && scheduler->pass > _pass;
    }
    if (moment != Moment::Frame || Time::FrameCount() == _frame) return false;
    switch (_wait.kind) {
      case Wait::Kind::Seconds:
        return Time::PreciseNow() + kSlack >= _deadline;
      case Wait::Kind::RealSeconds:
        return Time::Real() + kSlack >= _deadline;
      case Wait::Kind::Condition:
        return _wait.isOver();
      default:
        return true;
    }
  }

  void Advance() {
    while (_running) {
      // An error in a nested routine leaves through here and ends the whole stack; the routine
      // awaiting it can't catch it. One that simply ends is popped, and its caller goes on in the
      // same call.
      if (!_stack.back().Step()) {
        _stack.pop_back();
        if (_stack.empty()) Stop();
        continue;
      }
      _wait = _stack.back().TakeWait();
      if (_wait.kind == Wait::Kind::Nested) {
        _stack.push_back(std::move(_wait.nested));
      } else if (_wait.kind != Wait::Kind::Condition || !_wait.isOver()) {
        return BeginWait();
      }
    }
  }

  void BeginWait() {
    _frame = Time::FrameCount();
    _pass = scheduler->pass;
    const bool real = _wait.kind == Wait::Kind::RealSeconds;
    // A NaN would never be reached; such a wait ends at the next frame, like one of 0.
    const double seconds = std::isnan(_wait.seconds) ? 0 : _wait.seconds;
    _deadline = (real ? Time::Real() : Time::PreciseNow()) + seconds;
  }

  Behaviour* _owner;  // stops its routines before it goes
  std::vector<Routine> _stack;
  Wait _wait;
  int64_t _frame = 0;
  int64_t _pass = 0;
  double _deadline = 0;
  bool _running = true;
};

// The handle is untyped because Promise is defined only after Routine. Needs a frame, so callers
// check for an empty routine first.
Routine::Promise& Routine::GetPromise() const {
  return std::coroutine_handle<Promise>::from_address(_frame.address()).promise();
}

bool Routine::Step() {
  if (!_frame || _frame.done()) return false;
  // An identity without a live object means that the routine's object was destroyed. A routine
  // that belongs to no object has no identity and carries on.
  if (const Ref<const Object>& self = GetPromise()._self; self.Identity() && !self) return false;
  _frame.resume();
  if (auto error = std::exchange(GetPromise()._error, nullptr)) std::rethrow_exception(error);
  return !_frame.done();
}

Wait Routine::TakeWait() {
  Wait wait = std::exchange(GetPromise()._wait, Wait());
  if (wait.kind == Wait::Kind::Condition && GetPromise()._self.Identity()) {
    // The condition may look at the routine's object, which can be destroyed during the wait.
    wait.isOver = [self = GetPromise()._self, isOver = std::move(wait.isOver)] {
      return !self || isOver();
    };
  }
  return wait;
}

std::suspend_always Routine::Promise::await_transform(Wait wait) {
  _wait = std::move(wait);
  return {};
}

bool RoutineHandle::IsRunning() const {
  return _running && _running->IsRunning();
}

void RoutineHandle::Stop() const {
  if (_running) _running->Stop();
}

Wait::Wait(RoutineHandle other) : Wait([other] { return !other.IsRunning(); }) {}

Wait::Wait(Ref<IWaitable> waitable) : kind(waitable ? Kind::Condition : Kind::NextFrame) {
  isOver = [waitable] { return !waitable || !waitable->KeepWaiting(); };
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  const auto running = New<RunningRoutine>(owner, std::move(routine));
  // Listed before its first step, so that StopAll finds it even when that step calls it.
  scheduler->routines.push_back(running);
  running->Resume(std::nullopt);
  return RoutineHandle(running);
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  for (const Ref<RunningRoutine>& routine : scheduler->routines) {
    if (routine->Owner() == &owner) routine->Stop();
  }
}

void RoutineScheduler::Resume(Moment moment) {
  ++scheduler->pass;
  // By index, since a step may start routines and so make the vector reallocate.
  for (size_t i = 0; i < scheduler->routines.size(); ++i) {
    RunningRoutine& routine = *scheduler->routines[i];
    if (routine.IsRunning()) routine.Resume(moment);
  }
}

void RoutineScheduler::DropEnded() {
  std::vector<Ref<RunningRoutine>> ended;
  std::erase_if(scheduler->routines, [&](const Ref<RunningRoutine>& routine) {
    if (!routine->IsRunning()) ended.push_back(routine);
    return !routine->IsRunning();
  });
  // Freed only once the list is settled, because destructors of locals may start or stop routines.
  // Handles may keep the RunningRoutine itself for longer.
  for (const Ref<RunningRoutine>& routine : ended) routine->FreeFrames();
}

}  // namespace Tarnix

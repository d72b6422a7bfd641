#pragma once

#include <functional>
#include <memory>

#include "base/delegate.h"

/// The engine's worker threads. Work may capture and touch only bytes and wire messages; whatever
/// continues it stays on the main thread and runs at the start of a later frame. All work is
/// finished before the engine shuts down, and a hand-stepped engine waits for it between frames.
namespace Tarnix::Workers {

/// Runs `work` on a worker, then `then` on the main thread. An error in `work` is logged.
void Run(std::function<void()> work, Delegate<void()> then = nullptr);
/// As `Run`, but one at a time and in the order asked: for writing files. Its thread runs below
/// the others, so that on a core it shares with the frames it takes the time that they leave.
void RunInOrder(std::function<void()> work, Delegate<void()> then = nullptr);

/// Hands the result of `work` to `then`, which is not called if `work` throws.
template <class Result>
void Compute(std::function<Result()> work, Delegate<void(Result)> then) {
  auto result = std::make_shared<std::optional<Result>>();
  Run([work = std::move(work), result] { *result = work(); },
      Closure([then = std::move(then), result] {
        if (*result) then(std::move(**result));
      }));
}

/// Blocks until all work asked for so far has ended. Continuations still wait for their frame.
void WaitUntilIdle();

/// Runs `action` on the main thread at the start of the next frame. Any thread may ask.
void PostToMainThread(std::function<void()> action);

// For the frame loop.
void RunContinuations();
void Shutdown();

}  // namespace Tarnix::Workers

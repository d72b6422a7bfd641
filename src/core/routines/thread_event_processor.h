#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "base/static.h"
#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {

/// The way back from any thread to the main one. Take `Instance` on the main thread before the
/// work starts; it runs what was posted, once a frame. To continue on an object after work of your
/// own, prefer `Workers::Run`, which keeps the object's references off the worker.
class ThreadEventProcessor final : public Singleton<ThreadEventProcessor> {
 public:
  /// Static, because a restart may destroy the component while a worker is still busy. An action
  /// that an action posts runs in the same frame.
  static void AddAction(std::function<void()> action);

  void OnFrame() override;

 private:
  /// First in, first out. It has room for 32 from the start, and grows as it must.
  struct ActionQueue {
    ActionQueue() { actions.reserve(32); }
    std::vector<std::function<void()>> actions;
    size_t next = 0;  // the oldest that has not run
    std::atomic<bool> hasActions = false;
  };

  static inline Static<std::recursive_mutex> _actionQueueLock;
  static inline Static<ActionQueue> _actionQueue;
};

}  // namespace Tarnix::Core

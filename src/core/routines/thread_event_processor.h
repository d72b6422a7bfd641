#pragma once

#include <functional>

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
};

}  // namespace Tarnix::Core

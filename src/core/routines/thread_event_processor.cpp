#include "core/routines/thread_event_processor.h"

namespace Tarnix::Core {

void ThreadEventProcessor::AddAction(std::function<void()> action) {
  const std::lock_guard guard(*_actionQueueLock);
  _actionQueue->actions.push_back(std::move(action));
  _actionQueue->hasActions = true;
}

void ThreadEventProcessor::OnFrame() {
  ActionQueue& queue = *_actionQueue;
  if (!queue.hasActions) return;

  // Holding the lock throughout keeps a busy worker from stretching the frame.
  const std::lock_guard guard(*_actionQueueLock);
  while (queue.next < queue.actions.size()) {
    const std::function<void()> action = std::move(queue.actions[queue.next++]);
    // Emptied before the action runs: what it posts, and what a failure leaves, stays in order.
    if (queue.next == queue.actions.size()) {
      queue.actions.clear();
      queue.next = 0;
    }
    if (action) action();
  }
  queue.hasActions = false;
}

}  // namespace Tarnix::Core

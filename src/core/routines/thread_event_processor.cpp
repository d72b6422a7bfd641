#include "core/routines/thread_event_processor.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace Tarnix::Core {
namespace {

struct ActionQueue {
  std::recursive_mutex lock;
  std::deque<std::function<void()>> actions;
  std::atomic<bool> hasActions = false;
};

Static<ActionQueue> queue;

}  // namespace

void ThreadEventProcessor::AddAction(std::function<void()> action) {
  const std::lock_guard guard(queue->lock);
  queue->actions.push_back(std::move(action));
  queue->hasActions = true;
}

void ThreadEventProcessor::OnFrame() {
  if (!queue->hasActions) return;

  // Holding the lock throughout keeps a busy worker from stretching the frame.
  const std::lock_guard guard(queue->lock);
  while (!queue->actions.empty()) {
    const std::function<void()> action = std::move(queue->actions.front());
    queue->actions.pop_front();
    if (action) action();
  }
  queue->hasActions = false;
}

}  // namespace Tarnix::Core

#pragma once

#include <cstdint>
#include <deque>
#include <exception>

#include "base/log.h"
#include "base/multicast.h"

namespace Tarnix::Core {

/// Work that announces its own end.
class IAsyncProcess : public virtual Object {
 public:
  virtual Multicast<void()>& OnComplete() = 0;
  virtual void Start() = 0;
};

class AsyncProcess : public IAsyncProcess {
 public:
  Multicast<void()>& OnComplete() final { return _onComplete; }
  void Complete() { _onComplete(); }

 private:
  Multicast<void()> _onComplete;
};

/// Runs processes one at a time, in the order of adding, while it is active.
class AsyncProcessor final : public Object {
 public:
  /// What hears a process end: no arguments, no result.
  using OnCompleteAction = void();

  /// One added again runs again, in its turn.
  void AddProcess(Ref<IAsyncProcess> process) {
    _queue.push_back(std::move(process));
    TryStart();
  }

  bool Active() const { return _active; }
  void SetActive(bool active) {
    if (std::exchange(_active, active) != active) TryStart();
  }

  /// A process that has started goes on.
  void Clear() { _queue.clear(); }

 private:
  void TryStart() {
    if (!_active || _loadInProgress || _queue.empty()) return;
    _loadInProgress = true;
    const Ref<IAsyncProcess> process = std::move(_queue.front());
    _queue.pop_front();
    // Only the end of the one running moves the queue on, and only once.
    Multicast<OnCompleteAction>& onComplete = process->OnComplete();
    _running = onComplete.Subscribe(BindWeak(this, &AsyncProcessor::HandleComplete));
    const uint64_t run = ++_runs;
    try {
      process->Start();
    } catch (const std::exception& error) {
      // One that fails to start will never end: it is reported, and the rest go on without it.
      Log::Exception(error, "a process that was starting");
      if (run != _runs || !_loadInProgress) return;  // it ended first, and the queue moved on
      HandleComplete();
    }
  }

  void HandleComplete() {
    _running = {};
    _loadInProgress = false;
    TryStart();
  }

  bool _loadInProgress = false;
  uint64_t _runs = 0;
  Subscription _running;
  std::deque<Ref<IAsyncProcess>> _queue;
  bool _active = false;
};

}  // namespace Tarnix::Core

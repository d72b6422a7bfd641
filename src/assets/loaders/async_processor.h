#pragma once

#include <deque>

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
    _running = process->OnComplete().Subscribe(BindWeak(this, &AsyncProcessor::HandleComplete));
    process->Start();
  }

  void HandleComplete() {
    _running = {};
    _loadInProgress = false;
    TryStart();
  }

  bool _loadInProgress = false;
  Subscription _running;
  std::deque<Ref<IAsyncProcess>> _queue;
  bool _active = false;
};

}  // namespace Tarnix::Core

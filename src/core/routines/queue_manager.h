#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/lists.h"
#include "core/collections/list_extensions.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

class IQueueableCommand : public virtual Object {
 public:
  /// Calls the callback when it is done, which must be after this call has returned.
  virtual void Process(Delegate<void()> doNextProcessCallback) = 0;
};

/// Runs commands one at a time, each when the one before says that it is done.
template <class TQueueableItemType>
class QueueManager : public Behaviour {
 public:
  /// Starts nothing; a chain that is running will reach it.
  virtual void AddItemToQueue(Ref<TQueueableItemType> item) { _queue.push_back(std::move(item)); }

  /// Starts a chain, unless one is running.
  void ProcessFirst() {
    if (!std::exchange(_queueProcessBegan, true)) ProcessNextPrivate();
  }
  virtual void ProcessNext() { ProcessNextPrivate(); }

  /// How many are waiting.
  int Count() const { return static_cast<int>(_queue.size()); }
  Ref<TQueueableItemType> CurrentItem() const { return ListExtensions::GetFirst(_queue); }

  void OnDestroy() override { _queue.clear(); }

 protected:
  std::vector<Ref<TQueueableItemType>> _queue;

 private:
  void ProcessNextPrivate() {
    // A command done inside its own run hands on once that run has returned, here, rather than
    // start the next one inside it: the queue would find the same command still first and run it
    // again, without end.
    if (_running) {
      _doneWhileRunning = true;
      return;
    }
    do {
      _doneWhileRunning = false;
      if (_queue.empty()) {
        _queueProcessBegan = false;
        return;
      }
      const Ref<TQueueableItemType> command = CurrentItem();
      const uint64_t run = ++_runs;
      // Each command's word counts once: a second would skip the command after it.
      _running = true;
      try {
        command->Process(Bind(this, [this, run] {
          if (run != _runs || std::exchange(_heardDone, run) == run) return;
          ProcessNext();
        }));
      } catch (...) {
        // A command that failed will never say that it is done: it leaves the queue, and the
        // chain ends, so that the next `ProcessFirst` runs the rest instead of none for good.
        _running = false;
        ++_runs;
        RemoveFirst(_queue, command);
        _queueProcessBegan = false;
        throw;
      }
      _running = false;
      RemoveFirst(_queue, command);  // not by position: it may have queued one that sorts before it
    } while (_doneWhileRunning);
  }

  bool _queueProcessBegan = false;
  bool _running = false;
  bool _doneWhileRunning = false;
  uint64_t _runs = 0;
  uint64_t _heardDone = 0;
};

/// Keeps the waiting commands in the order of their `CompareTo`.
template <class TQueueableItemType>
class PriorityQueueManager : public QueueManager<TQueueableItemType> {
 public:
  void AddItemToQueue(Ref<TQueueableItemType> item) override {
    QueueManager<TQueueableItemType>::AddItemToQueue(std::move(item));
    StableSort(this->_queue, [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
  }
};

}  // namespace Tarnix::Core

#pragma once

#include "core/events/event_manager.h"
#include "core/rules/requirement_matcher.h"

namespace Tarnix::Tasks {

/// A counter that game events advance, and that is complete when it reaches its target.
class ITask : public virtual Object {
 public:
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsComplete() const = 0;
  virtual double GetProgress() const = 0;
  virtual double GetTarget() const = 0;

  // Halves round away from zero.
  virtual int GetProgressAsInt() const;
  virtual int GetTargetAsInt() const;
};

/// Where a task keeps its progress. It may outlive the task.
class ITaskProgress : public virtual Object {
 public:
  virtual void SetProgress(double progress) = 0;
  virtual double GetProgress() const = 0;
};

class ITaskDelegate : public virtual Object {
 public:
  virtual void OnTaskProgressUpdate(ITask& task) = 0;
  /// Follows each progress report that finds the task complete.
  virtual void OnTaskComplete(ITask& task) = 0;
};

/// The part of a task that doesn't depend on the event that it counts: its delegate, its store and
/// whether it is started, and what it does with them. It is written once here rather than in
/// `TaskBase` itself, which a template makes anew for every type of event that some task counts,
/// and a family of tasks (the quests', the task chains') puts what it shares between the two. So
/// a task's operations come in two groups, this one's and those that read the event, each in the
/// contract's order.
class CountingTask : public virtual ITask, public virtual Events::IEventListenerBase {
 public:
  CountingTask() = default;
  /// The delegate owns the task, and is not kept alive by it. Without a store the task stays at 0
  /// and never completes.
  CountingTask(const Ref<ITaskDelegate>& taskDelegate, Ref<ITaskProgress> progress)
      : _taskDelegate(taskDelegate), _progress(std::move(progress)) {}

 protected:
  virtual bool MatchesCriteria(const Core::IMatchable& eventReceived) const = 0;

 public:
  /// A task that is complete doesn't start. Reaching the target doesn't stop one.
  void Start() override;
  void Stop() override;
  bool IsComplete() const override { return _progress && GetProgress() >= GetTarget(); }
  double GetProgress() const override { return _progress ? _progress->GetProgress() : 0; }
  int GetProgressAsInt() const final { return ITask::GetProgressAsInt(); }
  int GetTargetAsInt() const final { return ITask::GetTargetAsInt(); }

 protected:
  virtual bool CanStart() const { return !_started && !IsComplete(); }
  virtual bool CanStop() const { return _started; }
  virtual void CompleteTask();

  bool IsStarted() const { return _started; }
  void SetProgress(double newValue);
  void AddToProgress(double delta) { SetProgress(GetProgress() + delta); }
  /// Reports the progress, and then the completion if it is reached.
  void OnTaskProgressUpdate();

  Weak<ITaskDelegate> _taskDelegate;
  Ref<ITaskProgress> _progress;

 private:
  bool _started = false;
  Subscription _listening;  // from `Start` to `Stop`
};

/// A task that counts the events of type `T` while it is started. `Base` is the counting part,
/// which a family of tasks may extend with what doesn't depend on `T`.
template <class T, class Base = CountingTask>
class TaskBase : public Base, public Events::IEventListener<T> {
 public:
  using Base::Base;

  void AttachToEvents() override { this->template Listen<T>(this); }

  void OnEventReceived(const T& eventReceived) final {
    if (IsEventValid(eventReceived) && HandleReceivedEvent(eventReceived)) {
      this->OnTaskProgressUpdate();
    }
  }

 protected:
  /// An event that criteria cannot look into always is.
  virtual bool IsEventValid(const T& eventReceived) const {
    if constexpr (std::is_base_of_v<Core::IMatchable, T>) {
      return this->MatchesCriteria(eventReceived);
    } else {
      return true;
    }
  }

  /// Changes the progress, by default by one. False ignores the event.
  virtual bool HandleReceivedEvent(const T& eventReceived) {
    this->AddToProgress(1);
    return true;
  }
};

/// Other families' null tasks derive from it, so that `IsValid` knows them too.
class NullTask : public virtual ITask {
 public:
  static Ref<ITask> Instance();

  void Start() override {}
  void Stop() override {}
  bool IsComplete() const override { return false; }
  double GetProgress() const override { return 0; }
  double GetTarget() const override { return -1; }
};

inline namespace ITaskExtensions {
bool IsValid(const Ref<ITask>& task);
}

}  // namespace Tarnix::Tasks

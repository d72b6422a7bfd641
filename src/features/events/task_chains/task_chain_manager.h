#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/disposable.h"
#include "features/quests/task.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"

namespace Tarnix::Game {
class ITaskChainTaskDisplayInfo;
class TaskChainDisplayInfo;
}  // namespace Tarnix::Game

namespace Tarnix::Game::TaskChain {

class ITaskChainTask;
class ITaskChainTaskUIDataSource;
class TaskTemplateList;
class UserTaskChainProgress;

/// The running task chain, as its screens, its icon, its notices and the event manager see it.
class ITaskChainManager : public virtual Object {
 public:
  /// After the current task was rebuilt.
  virtual Core::QzEvent<>& OnCurrentTaskRefreshed() = 0;

  virtual int NumberOfTasks() const = 0;
  /// -1 without data; `NumberOfTasks` once the chain is finished.
  virtual int CurrentTaskIndex() const = 0;
  virtual int GrandPrizeIndex() const = 0;
  virtual bool IsComplete() const = 0;

  virtual std::string TokenPrefabName() const = 0;
  virtual int NumberOfHelpStrings() const = 0;
  virtual std::optional<std::string> GetHelpStringKey(int index) const = 0;

  virtual std::string MainHeaderText() const = 0;
  virtual std::string IntroText() const = 0;
  virtual std::string IntroImageName() const = 0;
  virtual std::string GrandPrizeText() const = 0;
  virtual std::optional<std::vector<std::string>> GrandPrizeImageNames() const = 0;
  virtual std::string GrandPrizeNarrativeText() const = 0;
  virtual std::string GrandPrizeNarrativeImageName() const = 0;

  /// At the end of start-up.
  virtual void Init() = 0;
  virtual void RefreshCurrentTask() = 0;
  /// The active task-chain event that the player can take part in, or the null event.
  virtual Ref<LimitedTimeEvents::ILimitedTimeEvent> GetEvent() = 0;
  virtual const Ref<Game::TaskChain::TaskTemplateList>& TaskTemplateList() const = 0;

  /// The null data source outside the chain.
  virtual Ref<ITaskChainTaskUIDataSource> GetTaskUIDataSourceAtIndex(int index) const = 0;
  virtual Ref<ITaskChainTaskDisplayInfo> GetTaskDisplayInfoAtIndex(int index) const = 0;

  virtual void TriggerCurrentTaskAction() = 0;
  /// Collects the current task: its reward is granted here.
  virtual void AdvanceToNextTask() = 0;
  virtual bool IsCurrentEventValid() = 0;
};

/// Owns the chain's current task: rebuilds it whenever the progress or the event list changes,
/// draws each task's target and reward the first time it becomes current, and tells the server of
/// every draw and collect. Progress itself is never sent: the server counts it from the rounds.
class TaskChainManager final : public ITaskChainManager,
                               public Tasks::ITaskDelegate,
                               public LimitedTimeEvents::ILimitedTimeEventFilter,
                               public Core::IDisposable {
 public:
  TaskChainManager(Ref<Game::TaskChain::TaskTemplateList> templateList,
                   Ref<UserTaskChainProgress> userProgress,
                   Ref<TaskChainDisplayInfo> taskChainDisplayInfo);

  Core::QzEvent<>& OnCurrentTaskRefreshed() override { return _onCurrentTaskRefreshed; }
  int NumberOfTasks() const override;
  int CurrentTaskIndex() const override;
  int GrandPrizeIndex() const override;
  bool IsComplete() const override;
  std::string TokenPrefabName() const override;
  int NumberOfHelpStrings() const override;
  std::optional<std::string> GetHelpStringKey(int index) const override;
  std::string MainHeaderText() const override;
  std::string IntroText() const override;
  std::string IntroImageName() const override;
  std::string GrandPrizeText() const override;
  std::optional<std::vector<std::string>> GrandPrizeImageNames() const override;
  std::string GrandPrizeNarrativeText() const override;
  std::string GrandPrizeNarrativeImageName() const override;
  void Init() override;
  void RefreshCurrentTask() override;
  Ref<LimitedTimeEvents::ILimitedTimeEvent> GetEvent() override;
  const Ref<Game::TaskChain::TaskTemplateList>& TaskTemplateList() const override {
    return _taskTemplateList;
  }
  Ref<ITaskChainTaskUIDataSource> GetTaskUIDataSourceAtIndex(int index) const override;
  Ref<ITaskChainTaskDisplayInfo> GetTaskDisplayInfoAtIndex(int index) const override;
  void TriggerCurrentTaskAction() override;
  void AdvanceToNextTask() override;
  bool IsCurrentEventValid() override;

  void OnTaskProgressUpdate(Tasks::ITask& task) override;
  void OnTaskComplete(Tasks::ITask& task) override;
  bool IsValid(const LimitedTimeEvents::ILimitedTimeEvent& event) const override;
  void Dispose() override;

  /// For the debug menu.
  const Ref<TaskChainDisplayInfo>& DisplayInfo() const { return _displayInfo; }
  /// Empty while none runs.
  const Ref<ITaskChainTask>& CurrentTask() const { return _currentTask; }

 private:
  void StopCurrentTask();

  Ref<UserTaskChainProgress> _userProgress;
  Ref<TaskChainDisplayInfo> _displayInfo;
  Ref<ITaskChainTask> _currentTask;
  Core::QzEvent<> _onCurrentTaskRefreshed;
  Ref<Game::TaskChain::TaskTemplateList> _taskTemplateList;
  Subscription _eventsChanged;
};

/// Holds the one manager; empty until the model loader installs it.
class TaskChainManagerLocator final {
 public:
  TaskChainManagerLocator() = delete;
  static void SetManager(Ref<ITaskChainManager> manager);
  static Ref<ITaskChainManager> GetManager();

 private:
  /// The one manager, none until the model loader installs it.
  static inline Static<Ref<ITaskChainManager>> _instance;
};

}  // namespace Tarnix::Game::TaskChain

#pragma once

#include "features/quests/task.h"
#include "game_data/events/progress_events.h"
#include "game_data/events/round_events.h"
#include "game_data/events/schedule_events.h"

namespace Tarnix::Game::TaskChain {

class ITaskTemplate;
class UserTaskChainProgress;

/// A task of the chain: it counts towards the chain's current task, and knows where the player can
/// do it.
class ITaskChainTask : public virtual Tasks::ITask {
 public:
  /// Takes the player to where the task can be done.
  virtual void TriggerAction() = 0;
};

/// The part of every chain task that doesn't depend on the event it counts.
class TaskChainCountingTask : public Tasks::CountingTask, public virtual ITaskChainTask {
 public:
  TaskChainCountingTask(const Ref<UserTaskChainProgress>& progress,
                        const Ref<Tasks::ITaskDelegate>& taskDelegate);

  /// The current task's drawn target.
  double GetTarget() const override;
  /// From the world map, the lobby of the furthest room of the default world.
  void TriggerAction() override;

 protected:
  bool MatchesCriteria(const Core::IMatchable&) const override { return true; }

  Ref<UserTaskChainProgress> _taskChainProgress;
};

/// Counts the events of type `T` towards the chain's current task.
template <class T>
class TaskChainTask : public Tasks::TaskBase<T, TaskChainCountingTask> {
 public:
  using Tasks::TaskBase<T, TaskChainCountingTask>::TaskBase;
};

class WinPatternTask final : public TaskChainTask<Events::WinPatternGainedEvent> {
 public:
  WinPatternTask(const Ref<UserTaskChainProgress>& progress,
                 const Ref<Tasks::ITaskDelegate>& taskDelegate, Ref<ITaskTemplate> taskTemplate);
  /// To the lobby of a room that offers one of the template's patterns, unless the player is in
  /// one.
  void TriggerAction() override;

 protected:
  bool MatchesCriteria(const Core::IMatchable& eventReceived) const override;
  bool HandleReceivedEvent(const Events::WinPatternGainedEvent& eventReceived) override;

 private:
  Ref<ITaskTemplate> _template;
};

class GainDaubTask final : public TaskChainTask<Events::TotalDaubEvent> {
 public:
  using TaskChainTask::TaskChainTask;

 protected:
  bool HandleReceivedEvent(const Events::TotalDaubEvent& eventReceived) override;
};

/// Only the experience of a round counts, not a chest's.
class GainExpTask final : public TaskChainTask<Events::ExperienceGainedEvent> {
 public:
  using TaskChainTask::TaskChainTask;

 protected:
  bool HandleReceivedEvent(const Events::ExperienceGainedEvent& eventReceived) override;
};

class GainCoinTask final : public TaskChainTask<Events::CashPerGameEvent> {
 public:
  using TaskChainTask::TaskChainTask;

 protected:
  bool HandleReceivedEvent(const Events::CashPerGameEvent& eventReceived) override;
};

/// Only uses at the highest charge level count.
class UseMaxLevelPowerUpTask final : public TaskChainTask<Events::PowerUpUseByTypeEvent> {
 public:
  UseMaxLevelPowerUpTask(const Ref<UserTaskChainProgress>& progress,
                         const Ref<Tasks::ITaskDelegate>& taskDelegate,
                         Ref<ITaskTemplate> taskTemplate);

 protected:
  bool MatchesCriteria(const Core::IMatchable& eventReceived) const override;
  bool HandleReceivedEvent(const Events::PowerUpUseByTypeEvent& eventReceived) override;

 private:
  int _maxPowerUpLevel;
  Ref<ITaskTemplate> _template;
};

class CardPlayedTask final : public TaskChainTask<Events::CardsPlayedEvent> {
 public:
  using TaskChainTask::TaskChainTask;

 protected:
  bool HandleReceivedEvent(const Events::CardsPlayedEvent& eventReceived) override;
};

class UnlockChestTask final : public TaskChainTask<Events::ChestOpenedEvent> {
 public:
  using TaskChainTask::TaskChainTask;

 protected:
  bool HandleReceivedEvent(const Events::ChestOpenedEvent& eventReceived) override;
};

class PlayTournamentRoundTask final : public TaskChainTask<Events::TournamentRoundPlayedEvent> {
 public:
  using TaskChainTask::TaskChainTask;
  /// To the tournament world, unless the player is in it.
  void TriggerAction() override;
};

class CardBingoedTask final : public TaskChainTask<Events::CardsBingoedEvent> {
 public:
  using TaskChainTask::TaskChainTask;

 protected:
  bool HandleReceivedEvent(const Events::CardsBingoedEvent& eventReceived) override;
};

/// Listens to nothing: it is complete, and ready to collect, as soon as it starts.
class AutoCompleteTask final : public TaskChainTask<Events::BingoGameEndEvent> {
 public:
  using TaskChainTask::TaskChainTask;
  void Start() override;
};

/// Never progresses and never completes.
class NullTaskChainTask final : public Tasks::NullTask, public ITaskChainTask {
 public:
  static Ref<ITaskChainTask> Instance();
  void TriggerAction() override {}
};

namespace TaskChainTaskFactory {
/// The null task for a type that isn't known.
Ref<ITaskChainTask> MakeTaskChainTask(const Ref<ITaskTemplate>& taskTemplate,
                                      const Ref<UserTaskChainProgress>& userProgress,
                                      const Ref<Tasks::ITaskDelegate>& taskDelegate);
}  // namespace TaskChainTaskFactory

}  // namespace Tarnix::Game::TaskChain

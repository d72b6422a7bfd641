#pragma once

#include <string>
#include <vector>

#include "base/color.h"
#include "client/context/game_context_model.h"
#include "features/economy/rewards/reward_group.h"
#include "features/quests/task.h"
#include "game_data/currency/reward.h"
#include "protocol/messages/features/task_chain.gen.h"

namespace Tarnix {
class UpdateTaskChainChangeEventMessage;
}  // namespace Tarnix

namespace Tarnix::Game {
class ITaskChainTaskDisplayInfo;
}

namespace Tarnix::Game::TaskChain {

class ITaskTemplate;

/// What the chain's screens show of one task.
class ITaskChainTaskUIDataSource : public virtual Object {
 public:
  virtual std::string TaskTitle() const = 0;
  virtual std::string TaskImage() const = 0;
  virtual std::string TaskDisplayImage() const = 0;
  virtual std::string TaskDescription() const = 0;
  virtual std::string TaskAdditionalText() const = 0;
  virtual std::string TaskNarrativeText() const = 0;
  virtual std::string TaskHostImage() const = 0;
  virtual int Target() const = 0;
  virtual int Progress() const = 0;
  virtual int Difficulty() const = 0;
  virtual ::Tarnix::Rewards::RewardList Rewards() const = 0;
  /// Its target and reward haven't been drawn yet.
  virtual bool IsLocked() const = 0;
  virtual bool IsCompleted() const = 0;
  /// Completed, and the chain's current task.
  virtual bool IsReadyToCollect() const = 0;
  virtual Color32 Color() const = 0;
};

/// A task that doesn't exist: locked, empty and without rewards.
class NullTaskChainTaskUIDataSource final : public ITaskChainTaskUIDataSource {
 public:
  static Ref<ITaskChainTaskUIDataSource> Instance();

  std::string TaskTitle() const override { return {}; }
  std::string TaskImage() const override { return {}; }
  std::string TaskDisplayImage() const override { return {}; }
  std::string TaskDescription() const override { return {}; }
  std::string TaskAdditionalText() const override { return {}; }
  std::string TaskNarrativeText() const override { return {}; }
  std::string TaskHostImage() const override { return {}; }
  int Target() const override { return 0; }
  int Progress() const override { return 0; }
  int Difficulty() const override { return 0; }
  ::Tarnix::Rewards::RewardList Rewards() const override { return {}; }
  bool IsLocked() const override { return true; }
  bool IsCompleted() const override { return false; }
  bool IsReadyToCollect() const override { return false; }
  Color32 Color() const override { return {0, 0, 0, 0}; }
};

/// One task of the player's chain, over the very record inside the model's data: what is written
/// through it changes the data that the game context caches.
class UserTaskChainTaskProgress final : public ITaskChainTaskUIDataSource {
 public:
  UserTaskChainTaskProgress(Ref<UserTaskChainTaskProgressMessage> message, int taskIndex);

  int TaskId() const { return _message->taskId; }
  int Target() const override { return _message->target; }
  /// Never above the target, though the record may hold more.
  int Progress() const override;
  void SetProgress(int progress) { _message->progress = progress; }
  const std::optional<::Tarnix::Rewards::RewardGroup>& RewardGroup() const { return _rewardGroup; }
  bool HasSetValues() const;
  /// Without a group, only the target is stored.
  void SetPickedValues(int target, const Ref<RewardGroupMessage>& rewardGroupMessage);
  /// Looked up through the installed manager, and kept until its list is rebuilt.
  Ref<ITaskTemplate> TaskTemplate();
  Ref<ITaskChainTaskDisplayInfo> TaskChainTaskDisplayInfo() const;

  std::string TaskTitle() const override;
  std::string TaskImage() const override;
  std::string TaskDisplayImage() const override;
  std::string TaskDescription() const override;
  std::string TaskAdditionalText() const override;
  std::string TaskNarrativeText() const override;
  std::string TaskHostImage() const override;
  int Difficulty() const override;
  ::Tarnix::Rewards::RewardList Rewards() const override;
  bool IsLocked() const override { return !HasSetValues(); }
  bool IsCompleted() const override;
  bool IsReadyToCollect() const override;
  Color32 Color() const override;

 private:
  Ref<ITaskTemplate> Template() const;

  Ref<UserTaskChainTaskProgressMessage> _message;
  mutable Ref<ITaskTemplate> _taskTemplate;
  /// The generation of the list that `_taskTemplate` came from.
  mutable int64_t _templateGeneration = -1;
  std::optional<::Tarnix::Rewards::RewardGroup> _rewardGroup;
  int _taskIndex;
};

/// Model "UserTaskChainProgress": where the player is in the chain, and each task's drawn target,
/// reward and progress. It is the progress store of the current task.
class UserTaskChainProgress final : public Core::GameContextModel<UserTaskChainProgressMessage>,
                                    public Tasks::ITaskProgress {
 public:
  static constexpr char kPropertyName[] = "UserTaskChainProgress";

  /// Rebuilds its objects over the new data.
  void HandleDataUpdated(const Ref<UserTaskChainProgressMessage>& data) override;

  /// -1 without data; the number of tasks once the chain is finished.
  int TaskIndex() const;
  int NumberOfTasks() const { return static_cast<int>(_tasks.size()); }
  /// Empty outside the list.
  Ref<UserTaskChainTaskProgress> GetTaskProgress(int index) const;
  /// Empty without data, and once the chain is finished.
  Ref<UserTaskChainTaskProgress> GetCurrentUserTaskProgress() const;
  int TaskId() const;
  int Target() const;

  double GetProgress() const override;
  /// Stores the whole part; nothing without a current task.
  void SetProgress(double progress) override;

  /// Draws the current task's target and reward when they are missing, and tells the server.
  void TryFillCurrentTask();
  /// Draws into `changeEvent`; false when nothing was drawn, or the draw reached no target.
  bool PickValuesForCurrentTask(UpdateTaskChainChangeEventMessage& changeEvent);
  /// Grants the current task's reward, moves on, draws for the next task and tells the server.
  void AdvanceToNextTask();

 private:
  std::vector<Ref<UserTaskChainTaskProgress>> _tasks;
};

}  // namespace Tarnix::Game::TaskChain

#pragma once

#include <map>
#include <string>
#include <vector>

#include "client/context/game_context_model.h"
#include "protocol/messages/features/task_chain.gen.h"

namespace Tarnix::Game::TaskChain {

/// What one kind of task counts, and the spread of targets and rewards that players are drawn from.
class ITaskTemplate : public virtual Object {
 public:
  virtual TaskChainTaskType TaskType() const = 0;
  virtual std::vector<int> Values() const = 0;
  virtual int Difficulty() const = 0;
  /// An empty list of values allows every one.
  virtual bool AllowsValue(int value) const = 0;
  /// Uniform over [target - delta, target + delta): the upper end is never drawn.
  virtual int PickPossibleTarget() const = 0;
  virtual int PickRandomRewardGroupId() const = 0;
  /// Empty when the template has no group of that id.
  virtual Ref<RewardGroupMessage> GetRewardGroupMessage(int rewardGroupId) const = 0;
  /// A sprite name.
  virtual std::string Image() const = 0;
  /// A format: {0} the player's target, {1} where it can be done.
  virtual std::string Description() const = 0;
};

/// A template over the model's own record.
class TaskTemplate final : public ITaskTemplate {
 public:
  static constexpr char kDefaultTaskImage[] = "TASK_CHAIN:TASK_DEFAULT_IMAGE";
  static constexpr char kDefaultTaskDescription[] = "TASK_CHAIN:TASK_DEFAULT_DESCRIPTION";

  explicit TaskTemplate(Ref<TaskTemplateMessage> message) : _message(std::move(message)) {}

  TaskChainTaskType TaskType() const override;
  std::vector<int> Values() const override;
  int Difficulty() const override;
  bool AllowsValue(int value) const override;
  int PickPossibleTarget() const override;
  int PickRandomRewardGroupId() const override;
  Ref<RewardGroupMessage> GetRewardGroupMessage(int rewardGroupId) const override;
  std::string Image() const override;
  std::string Description() const override;

 private:
  Ref<TaskTemplateMessage> _message;
};

/// Stands in for a task id that no template has: it allows nothing and draws -1.
class NullTaskTemplate final : public ITaskTemplate {
 public:
  static Ref<ITaskTemplate> Instance();

  TaskChainTaskType TaskType() const override { return TaskChainTaskType::None; }
  std::vector<int> Values() const override { return {}; }
  int Difficulty() const override { return 0; }
  bool AllowsValue(int) const override { return false; }
  int PickPossibleTarget() const override { return -1; }
  int PickRandomRewardGroupId() const override { return -1; }
  Ref<RewardGroupMessage> GetRewardGroupMessage(int) const override;
  std::string Image() const override { return {}; }
  std::string Description() const override { return {}; }
};

inline namespace ITaskTemplateExtensions {
bool IsValid(const Ref<ITaskTemplate>& taskTemplate);
}

/// Model "TaskTemplateList": every template of the chains, by id.
class TaskTemplateList final : public Core::GameContextModel<TaskTemplateListMessage> {
 public:
  static constexpr char kPropertyName[] = "TaskTemplateList";

  /// Rebuilds its objects over the new data.
  void HandleDataUpdated(const Ref<TaskTemplateListMessage>& data) override;

  /// The null template for an id that none has.
  Ref<ITaskTemplate> LoadByTaskId(int taskId) const;

 private:
  std::map<int, Ref<ITaskTemplate>> _map;
};

}  // namespace Tarnix::Game::TaskChain

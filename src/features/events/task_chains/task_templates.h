#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/context/game_context_model.h"
#include "core/random/random_providers.h"
#include "core/random/seeded_hash.h"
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
  /// Uniform over [target - delta, target + delta): the upper end is never drawn. A spread of 0
  /// gives the target and draws nothing.
  virtual int PickPossibleTarget(Core::IRandomProvider& random) const = 0;
  /// Uniform over the template's group ids, taken in ascending order; 0, drawing nothing, when it
  /// has none.
  virtual int PickRandomRewardGroupId(Core::IRandomProvider& random) const = 0;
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
  int PickPossibleTarget(Core::IRandomProvider& random) const override;
  int PickRandomRewardGroupId(Core::IRandomProvider& random) const override;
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
  int PickPossibleTarget(Core::IRandomProvider&) const override { return -1; }
  int PickRandomRewardGroupId(Core::IRandomProvider&) const override { return -1; }
  Ref<RewardGroupMessage> GetRewardGroupMessage(int) const override;
  std::string Image() const override { return {}; }
  std::string Description() const override { return {}; }
};

/// Names the draw of one task of a player's chain: the chain's event, the task's place in it and
/// its template, keyed by the player's id. All of it came from the server, which repeats the draw
/// from the same and takes no other.
class TaskDrawHashProvider final : public Core::IHashProvider {
 public:
  TaskDrawHashProvider(int eventId, int taskIndex, int taskId, int userId)
      : _eventId(eventId), _taskIndex(taskIndex), _taskId(taskId), _userId(userId) {}

  std::string BaseHash() const override;
  int RandomSeed() const override { return _userId; }

  /// The generator that the task's target and then its reward group are drawn from.
  Ref<Core::IRandomProvider> MakeRandomProvider() const;

 private:
  int _eventId;
  int _taskIndex;
  int _taskId;
  int _userId;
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
  /// Differs after each rebuild, from every list's before: what keeps a template it found here
  /// knows that a new list has replaced it.
  int64_t Generation() const { return _generation; }

 private:
  std::map<int, Ref<ITaskTemplate>> _map;
  int64_t _generation = 0;
};

}  // namespace Tarnix::Game::TaskChain

/*
 * Turns the task records that the server sends into templates that are looked up by id, and draws
 * a player's target and reward group from them. The list rebuilds its map on each data update, and
 * a lookup that finds no id gets one shared null template instead of an empty reference. A draw
 * takes its generator from the hash provider, then asks the template for the target and after it
 * the group, since both use up the same random sequence.
 */
#include "features/events/task_chains/task_templates.h"

#include <algorithm>
#include <cstdlib>

#include "base/format.h"
#include "client/models/app_strings.h"
#include "core/math/math_utils.h"
#include "protocol/messages/core/reward.gen.h"
#include "protocol/messages/features/app_reward.gen.h"

namespace Tarnix::Game::TaskChain {
namespace {

Static<Ref<ITaskTemplate>> nullTemplate;
// One count for every list, so that two lists' rebuilds never share a generation.
int64_t rebuilds = 0;

}  // namespace

TaskChainTaskType TaskTemplate::TaskType() const {
  return static_cast<TaskChainTaskType>(_message->taskType);
}

std::vector<int> TaskTemplate::Values() const {
  return {_message->values.begin(), _message->values.end()};
}

int TaskTemplate::Difficulty() const {
  return _message->difficulty;
}

bool TaskTemplate::AllowsValue(int value) const {
  return _message->values.empty() ||
         std::ranges::find(_message->values, value) != _message->values.end();
}

int TaskTemplate::PickPossibleTarget(Core::IRandomProvider& random) const {
  // A negative spread reads as its size, as the server reads it.
  return Core::MathUtils::DrawAround(
      _message->target, _message->targetDelta,
      [&](int low, int high) { return random.GetRandomIntegerInRange(low, high); });
}

int TaskTemplate::PickRandomRewardGroupId(Core::IRandomProvider& random) const {
  // A template without groups draws none; the caller then finds no group under the id.
  if (!_message->rewardGroups || _message->rewardGroups->data.empty()) return 0;
  // In ascending order, so that the draw doesn't hang on the order that the map was filled in.
  std::vector<int> ids = _message->rewardGroups->data.Keys();
  std::ranges::sort(ids);
  // The upper bound is left out of the draw, so the index stays inside the list: ids 7, 3 and 5
  // sort to 3, 5, 7, and a drawn 1 gives 5.
  return ids[random.GetRandomIntegerInRange(0, static_cast<int>(ids.size()))];
}

Ref<RewardGroupMessage> TaskTemplate::GetRewardGroupMessage(int rewardGroupId) const {
  if (!_message->rewardGroups) return nullptr;
  return _message->rewardGroups->data.GetOr(rewardGroupId);
}

std::string TaskTemplate::Image() const {
  // A record's own image is returned as it stands; only the default goes through the string table.
  if (!_message->image.empty()) return _message->image;
  return Core::AppStrings::Instance()->StringForKey(kDefaultTaskImage);
}

std::string TaskTemplate::Description() const {
  const std::string& key =
      _message->description.empty() ? std::string(kDefaultTaskDescription) : _message->description;
  return Core::AppStrings::Instance()->StringForKey(key);
}

// The player's id is left out here and goes in through RandomSeed(). Event 12, index 0 and task 5
// give "TaskChain:12:0:5"; changing this text changes the draws, which must match the server's.
std::string TaskDrawHashProvider::BaseHash() const {
  return Format("TaskChain:{0}:{1}:{2}", _eventId, _taskIndex, _taskId);
}

Ref<Core::IRandomProvider> TaskDrawHashProvider::MakeRandomProvider() const {
  return New<Core::UniformlyDistributedSystemRandomProvider>(
      Core::IRandomHashProviderExtensions::ComputeHash(*this));
}

Ref<ITaskTemplate> NullTaskTemplate::Instance() {
  if (!*nullTemplate) *nullTemplate = New<NullTaskTemplate>();
  return *nullTemplate;
}

Ref<RewardGroupMessage> NullTaskTemplate::GetRewardGroupMessage(int) const {
  return New<RewardGroupMessage>();
}

// Rejects both an empty reference and the null template, which LoadByTaskId() returns for an
// unknown id.
bool ITaskTemplateExtensions::IsValid(const Ref<ITaskTemplate>& taskTemplate) {
  return taskTemplate && !Is<NullTaskTemplate>(taskTemplate);
}

Ref<ITaskTemplate> TaskTemplateList::LoadByTaskId(int taskId) const {
  const auto found = _map.find(taskId);
  return found == _map.end() ? NullTaskTemplate::Instance() : found->second;
}

void TaskTemplateList::HandleDataUpdated(const Ref<TaskTemplateListMessage>& data) {
  _map.clear();
  // Counted before the early return, so that losing the data also outdates templates kept from the
  // old map.
  _generation = ++rebuilds;
  if (!data) return;
  for (const Ref<TaskTemplateMessage>& record : data->values) {
    // Of records with the same id, the last one wins.
    if (record) _map[record->id] = New<TaskTemplate>(record);
  }
}

}  // namespace Tarnix::Game::TaskChain

#include "features/events/task_chains/user_task_chain_progress.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "features/economy/rewards/power_up_quantity.h"
#include "features/economy/rewards/reward_factory.h"
#include "features/economy/rewards/reward_manager.h"
#include "features/events/task_chains/task_chain_display_info.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/task_chains/task_templates.h"
#include "protocol/messages/bingo/power_ups/power_up_quantity.gen.h"
#include "protocol/messages/core/reward.gen.h"
#include "protocol/messages/features/task_chain_events.gen.h"

namespace Tarnix::Game::TaskChain {
namespace {

Static<Ref<ITaskChainTaskUIDataSource>> nullDataSource;

constexpr char kTaskTitle[] = "TASK_CHAIN:TASK_TITLE";
constexpr char kTaskAnyRoom[] = "TASK_CHAIN:TASK_ANY_ROOM";

}  // namespace

Ref<ITaskChainTaskUIDataSource> NullTaskChainTaskUIDataSource::Instance() {
  if (!*nullDataSource) *nullDataSource = New<NullTaskChainTaskUIDataSource>();
  return *nullDataSource;
}

UserTaskChainTaskProgress::UserTaskChainTaskProgress(Ref<UserTaskChainTaskProgressMessage> message,
                                                     int taskIndex)
    : _message(std::move(message)), _taskIndex(taskIndex) {
  if (_message->rewardGroup) _rewardGroup.emplace(_message->rewardGroup);
}

int UserTaskChainTaskProgress::Progress() const {
  return std::min(_message->progress, _message->target);
}

bool UserTaskChainTaskProgress::HasSetValues() const {
  return _message->taskId >= 1 && _message->target > 0;
}

void UserTaskChainTaskProgress::SetPickedValues(int target,
                                                const Ref<RewardGroupMessage>& rewardGroupMessage) {
  _message->target = target;
  if (!rewardGroupMessage) return;
  _message->rewardGroup = rewardGroupMessage;
  _rewardGroup.emplace(rewardGroupMessage);
}

Ref<ITaskTemplate> UserTaskChainTaskProgress::TaskTemplate() {
  return Template();
}

// Kept while its list stands. Templates that come after the chain's progress, or replace the ones
// before, are found: a template missing at first kept the task locked, drawn nothing and without
// its texts, and a replaced one went on describing the task, until the progress came again.
Ref<ITaskTemplate> UserTaskChainTaskProgress::Template() const {
  const Ref<ITaskChainManager> manager = TaskChainManagerLocator::GetManager();
  const Ref<Game::TaskChain::TaskTemplateList> list =
      manager ? manager->TaskTemplateList() : nullptr;
  if (!list) return _taskTemplate ? _taskTemplate : NullTaskTemplate::Instance();
  if (_taskTemplate && _templateGeneration == list->Generation()) return _taskTemplate;
  _taskTemplate = list->LoadByTaskId(_message->taskId);
  _templateGeneration = list->Generation();
  return _taskTemplate;
}

Ref<ITaskChainTaskDisplayInfo> UserTaskChainTaskProgress::TaskChainTaskDisplayInfo() const {
  const Ref<ITaskChainManager> manager = TaskChainManagerLocator::GetManager();
  if (!manager) return NullTaskChainTaskDisplayInfo::Instance();
  return manager->GetTaskDisplayInfoAtIndex(_taskIndex);
}

std::string UserTaskChainTaskProgress::TaskTitle() const {
  return Core::AppStrings::Instance()->StringForKey(kTaskTitle, _taskIndex + 1);
}

std::string UserTaskChainTaskProgress::TaskImage() const {
  return Template()->Image();
}

std::string UserTaskChainTaskProgress::TaskDisplayImage() const {
  return TaskChainTaskDisplayInfo()->Image();
}

std::string UserTaskChainTaskProgress::TaskDescription() const {
  const std::string format = Template()->Description();
  const std::string anyRoom = Core::AppStrings::Instance()->StringForKey(kTaskAnyRoom);
  return Tarnix::FormatRuntime(format, _message->target, anyRoom);
}

std::string UserTaskChainTaskProgress::TaskAdditionalText() const {
  return TaskChainTaskDisplayInfo()->AdditionalText();
}

std::string UserTaskChainTaskProgress::TaskNarrativeText() const {
  return TaskChainTaskDisplayInfo()->NarrativeText();
}

std::string UserTaskChainTaskProgress::TaskHostImage() const {
  return TaskChainTaskDisplayInfo()->HostImage();
}

int UserTaskChainTaskProgress::Difficulty() const {
  return Template()->Difficulty();
}

::Tarnix::Rewards::RewardList UserTaskChainTaskProgress::Rewards() const {
  if (!_rewardGroup) return {};
  using namespace ::Tarnix::Rewards;
  return MakeRewardsWithDescriptorList(*RewardFactoryManager::GetFactory(),
                                       RewardManager::GetRewardDescriptors(*_rewardGroup));
}

bool UserTaskChainTaskProgress::IsCompleted() const {
  return HasSetValues() && Progress() >= _message->target;
}

bool UserTaskChainTaskProgress::IsReadyToCollect() const {
  const Ref<ITaskChainManager> manager = TaskChainManagerLocator::GetManager();
  return IsCompleted() && manager && manager->CurrentTaskIndex() == _taskIndex;
}

Color32 UserTaskChainTaskProgress::Color() const {
  return TaskChainTaskDisplayInfo()->Color();
}

int UserTaskChainProgress::TaskIndex() const {
  return Data() ? Data()->taskIndex : -1;
}

Ref<UserTaskChainTaskProgress> UserTaskChainProgress::GetTaskProgress(int index) const {
  if (index < 0 || index >= NumberOfTasks()) return nullptr;
  return _tasks[index];
}

Ref<UserTaskChainTaskProgress> UserTaskChainProgress::GetCurrentUserTaskProgress() const {
  if (!Data()) return nullptr;
  return GetTaskProgress(Data()->taskIndex);
}

int UserTaskChainProgress::TaskId() const {
  const auto current = GetCurrentUserTaskProgress();
  return current ? current->TaskId() : 0;
}

int UserTaskChainProgress::Target() const {
  const auto current = GetCurrentUserTaskProgress();
  return current ? current->Target() : 0;
}

double UserTaskChainProgress::GetProgress() const {
  const auto current = GetCurrentUserTaskProgress();
  return current ? current->Progress() : 0;
}

void UserTaskChainProgress::SetProgress(double progress) {
  if (const auto current = GetCurrentUserTaskProgress()) {
    current->SetProgress(TruncateToInt(progress));
  }
}

void UserTaskChainProgress::TryFillCurrentTask() {
  if (!Data()) return;
  auto changeEvent = New<UpdateTaskChainChangeEventMessage>(Data()->eventId, Data()->taskIndex);
  if (PickValuesForCurrentTask(*changeEvent)) {
    Core::ChangeEventControllerLocator::Get()->AddChangeEvent(changeEvent);
  }
}

bool UserTaskChainProgress::PickValuesForCurrentTask(
    UpdateTaskChainChangeEventMessage& changeEvent) {
  const auto current = GetCurrentUserTaskProgress();
  if (!current || current->HasSetValues()) return false;
  const Ref<ITaskTemplate> taskTemplate = current->TaskTemplate();
  if (!IsValid(taskTemplate)) return false;

  // The draw is seeded by what the server sent, so that it can repeat it, and a draw made again
  // after a restart, offline or after a lost report is the same draw. The target comes first.
  const auto user = Core::UserInfo::Instance();
  const auto random = TaskDrawHashProvider(Data()->eventId, Data()->taskIndex, current->TaskId(),
                                           user->HasData() ? user->Id() : 0)
                          .MakeRandomProvider();
  const int target = taskTemplate->PickPossibleTarget(*random);
  // A spread that reaches no target above 0 leaves the task locked: such a draw sets nothing, and
  // the server, which draws the same, takes none. Sent, it came back refused with the server's
  // state, which was drawn again and sent again for as long as the game ran.
  if (target <= 0) return false;
  int rewardGroupId = 0;
  Ref<RewardGroupMessage> rewardGroup;
  if (!current->RewardGroup()) {
    rewardGroupId = taskTemplate->PickRandomRewardGroupId(*random);
    rewardGroup = taskTemplate->GetRewardGroupMessage(rewardGroupId);
  }
  current->SetPickedValues(target, rewardGroup);

  changeEvent.taskId = current->TaskId();
  changeEvent.target = target;
  changeEvent.rewardGroupId = rewardGroupId;
  return true;
}

void UserTaskChainProgress::AdvanceToNextTask() {
  const auto current = GetCurrentUserTaskProgress();
  if (!current) return;
  ::Tarnix::Rewards::DescriptorList granted;
  if (current->RewardGroup())
    granted = ::Tarnix::Rewards::RewardManager::GrantReward(*current->RewardGroup());
  Data()->taskIndex += 1;

  auto changeEvent = New<UpdateTaskChainChangeEventMessage>(Data()->eventId, Data()->taskIndex);
  changeEvent->rewardedPowerUps = PowerUps::PowerUpQuantity::GetRewardedPowerUpMessages(granted);
  changeEvent->shouldAdvanceToNextTask = true;
  PickValuesForCurrentTask(*changeEvent);
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(changeEvent);

  if (const auto manager = TaskChainManagerLocator::GetManager()) manager->RefreshCurrentTask();
}

void UserTaskChainProgress::HandleDataUpdated(const Ref<UserTaskChainProgressMessage>& data) {
  _tasks.clear();
  if (data) {
    for (size_t i = 0; i < data->taskProgress.size(); ++i) {
      if (!data->taskProgress[i]) data->taskProgress[i] = New<UserTaskChainTaskProgressMessage>();
      _tasks.push_back(New<UserTaskChainTaskProgress>(data->taskProgress[i], static_cast<int>(i)));
    }
  }
  // Told also when the chain has gone, as it does for an account without one: the last account's
  // task would go on counting into that account's chain until the events next changed.
  if (const auto manager = TaskChainManagerLocator::GetManager()) manager->RefreshCurrentTask();
}

}  // namespace Tarnix::Game::TaskChain

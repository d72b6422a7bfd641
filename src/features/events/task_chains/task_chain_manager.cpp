/*
 * Runs the chain's current task and answers questions about the chain from the user's progress and
 * the display info. A change in the event list leads to RefreshCurrentTask, which stops the old
 * task and, if an event is valid, builds a new one from its template and starts it. Progress
 * reported by the task brings up the slider, and completion stops the task. Collecting is a
 * separate step, AdvanceToNextTask, which moves the progress on. The constructor's three objects
 * are used without null checks, so they must be given.
 */
#include "features/events/task_chains/task_chain_manager.h"

#include <algorithm>

#include "features/events/limited_time_event_signals.h"
#include "features/events/task_chains/task_chain_display_info.h"
#include "features/events/task_chains/task_chain_task_progress_slider.h"
#include "features/events/task_chains/task_chain_tasks.h"
#include "features/events/task_chains/task_templates.h"
#include "features/events/task_chains/user_task_chain_progress.h"

namespace Tarnix::Game::TaskChain {
void TaskChainManagerLocator::SetManager(Ref<ITaskChainManager> manager) {
  *_instance = std::move(manager);
}

Ref<ITaskChainManager> TaskChainManagerLocator::GetManager() {
  return *_instance;
}

TaskChainManager::TaskChainManager(Ref<Game::TaskChain::TaskTemplateList> templateList,
                                   Ref<UserTaskChainProgress> userProgress,
                                   Ref<TaskChainDisplayInfo> taskChainDisplayInfo)
    : _userProgress(std::move(userProgress)),
      _displayInfo(std::move(taskChainDisplayInfo)),
      _taskTemplateList(std::move(templateList)) {
  _eventsChanged = BingoEvents::LimitedTimeEventSignals::OnLimitedTimeEventsChanged().Subscribe(
      BindWeak(this, &TaskChainManager::RefreshCurrentTask));
}

int TaskChainManager::NumberOfTasks() const {
  return _userProgress->NumberOfTasks();
}

int TaskChainManager::CurrentTaskIndex() const {
  return _userProgress->TaskIndex();
}

int TaskChainManager::GrandPrizeIndex() const {
  // With 5 tasks this is 4, the last one. With none it is 0 instead of -1, and the narrative
  // getters then read the null display info.
  return std::max(NumberOfTasks() - 1, 0);
}

bool TaskChainManager::IsComplete() const {
  // With 5 tasks, index 4 is still open and 5 is complete. An index of -1 with 0 tasks doesn't
  // count as complete.
  return CurrentTaskIndex() >= NumberOfTasks();
}

std::string TaskChainManager::TokenPrefabName() const {
  return _displayInfo->TokenPrefabName();
}

int TaskChainManager::NumberOfHelpStrings() const {
  return _displayInfo->NumberOfHelpStrings();
}

std::optional<std::string> TaskChainManager::GetHelpStringKey(int index) const {
  return _displayInfo->GetHelpStringKey(index);
}

std::string TaskChainManager::MainHeaderText() const {
  return _displayInfo->MainHeaderText();
}

std::string TaskChainManager::IntroText() const {
  return _displayInfo->IntroText();
}

std::string TaskChainManager::IntroImageName() const {
  return _displayInfo->IntroImageName();
}

std::string TaskChainManager::GrandPrizeText() const {
  return _displayInfo->GrandPrizeText();
}

std::optional<std::vector<std::string>> TaskChainManager::GrandPrizeImageNames() const {
  return _displayInfo->GrandPrizeImageNames();
}

std::string TaskChainManager::GrandPrizeNarrativeText() const {
  return _displayInfo->GetDisplayInfoForIndex(GrandPrizeIndex())->NarrativeText();
}

std::string TaskChainManager::GrandPrizeNarrativeImageName() const {
  return _displayInfo->GetDisplayInfoForIndex(GrandPrizeIndex())->HostImage();
}

void TaskChainManager::Init() {
  if (_currentTask && !_currentTask->IsComplete()) RefreshCurrentTask();
}

void TaskChainManager::StopCurrentTask() {
  // The member is emptied before Stop runs, so a callback during Stop finds no current task and
  // does nothing.
  if (const Ref<ITaskChainTask> task = std::exchange(_currentTask, nullptr)) task->Stop();
}

void TaskChainManager::RefreshCurrentTask() {
  StopCurrentTask();
  // The old task is already stopped here, so without a valid event the chain is left with no task,
  // and the refresh event isn't raised.
  if (!IsCurrentEventValid()) return;

  // Comes first because the next steps read the progress: the task id for the template, then the
  // target once the task runs.
  _userProgress->TryFillCurrentTask();
  const Ref<ITaskTemplate> taskTemplate = _taskTemplateList->LoadByTaskId(
      _userProgress->GetCurrentUserTaskProgress() ? _userProgress->TaskId() : 0);
  // Stored before Start, because a task can complete inside Start, and OnTaskComplete works on
  // _currentTask.
  _currentTask = TaskChainTaskFactory::MakeTaskChainTask(taskTemplate, _userProgress, this);
  _currentTask->Start();
  _onCurrentTaskRefreshed.Invoke();
}

Ref<LimitedTimeEvents::ILimitedTimeEvent> TaskChainManager::GetEvent() {
  return LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()
      ->ActiveEventUserCanParticipateInForFilter(this);
}

bool TaskChainManager::IsCurrentEventValid() {
  return LimitedTimeEvents::IsValid(GetEvent());
}

bool TaskChainManager::IsValid(const LimitedTimeEvents::ILimitedTimeEvent& event) const {
  const auto first = event.GetTaskAtIndex(0);
  // The first task alone decides whether the event is a task chain. The qualified name is needed:
  // a plain IsValid would find this member instead.
  return LimitedTimeEvents::IsValid(first) &&
         first->TaskType() == static_cast<int>(EventTaskType::TaskChain);
}

Ref<ITaskChainTaskUIDataSource> TaskChainManager::GetTaskUIDataSourceAtIndex(int index) const {
  if (const auto task = _userProgress->GetTaskProgress(index)) return task;
  return NullTaskChainTaskUIDataSource::Instance();
}

Ref<ITaskChainTaskDisplayInfo> TaskChainManager::GetTaskDisplayInfoAtIndex(int index) const {
  return _displayInfo->GetDisplayInfoForIndex(index);
}

void TaskChainManager::TriggerCurrentTaskAction() {
  if (_currentTask) _currentTask->TriggerAction();
}

void TaskChainManager::AdvanceToNextTask() {
  _userProgress->AdvanceToNextTask();
  // Tested after the move, so the new index is judged; tested before it, collecting the last task
  // would not yet look complete.
  if (!IsComplete() || _displayInfo->ShouldShowEventAfterCompletion()) return;
  // Nothing is left to show: the chain's complete notice counts as seen.
  LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()->OnEventCompleteDialogSeen(
      GetEvent());
}

void TaskChainManager::OnTaskProgressUpdate(Tasks::ITask& task) {
  if (!_currentTask || Is<Tasks::NullTask>(&task) || task.IsComplete()) return;
  TaskChainTaskProgressSliderViewController::Present(
      New<TaskChainTaskProgressSliderViewController>(CurrentTaskIndex()),
      UI::ViewPresentation::Background);
}

// The task is stopped but stays in _currentTask, so TriggerCurrentTaskAction still reaches it.
void TaskChainManager::OnTaskComplete(Tasks::ITask& task) {
  // It waits, ready to collect, until the player collects it on the chain screen.
  if (_currentTask) _currentTask->Stop();
}

void TaskChainManager::Dispose() {
  // The running task goes too: left started, it would go on hearing the game's events and
  // reporting them to a manager that is gone.
  StopCurrentTask();
  _eventsChanged = {};
}

}  // namespace Tarnix::Game::TaskChain

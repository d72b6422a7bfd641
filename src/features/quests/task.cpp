#include "features/quests/task.h"

#include "core/math/math_utils.h"

namespace Tarnix::Tasks {
namespace {

Static<Ref<ITask>> nullTask;

}  // namespace

int ITask::GetProgressAsInt() const {
  return Core::MathUtils::RoundDoubleToInt(GetProgress());
}

int ITask::GetTargetAsInt() const {
  return Core::MathUtils::RoundDoubleToInt(GetTarget());
}

void CountingTask::Start() {
  if (!CanStart()) return;
  _started = true;
  _listening = ListenWhileHeld();
}

void CountingTask::Stop() {
  if (!CanStop()) return;
  _listening.Reset();
  _started = false;
}

void CountingTask::CompleteTask() {
  if (IsComplete() && _taskDelegate) _taskDelegate->OnTaskComplete(*this);
}

void CountingTask::SetProgress(double newValue) {
  if (_progress) _progress->SetProgress(newValue);
}

void CountingTask::OnTaskProgressUpdate() {
  if (_taskDelegate) _taskDelegate->OnTaskProgressUpdate(*this);
  if (IsComplete()) CompleteTask();
}

Ref<ITask> NullTask::Instance() {
  if (!*nullTask) *nullTask = New<NullTask>();
  return *nullTask;
}

bool ITaskExtensions::IsValid(const Ref<ITask>& task) {
  return task && !Is<NullTask>(task);
}

}  // namespace Tarnix::Tasks

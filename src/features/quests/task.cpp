#include "features/quests/task.h"

#include "base/numbers.h"

namespace Tarnix::Tasks {
namespace {

Static<Ref<ITask>> nullTask;

}  // namespace

// Progress and targets come from the server's records: one past an int's range stays at its end,
// and one of no number reads 0, where a throw would stop the handler of the event being counted.
int ITask::GetProgressAsInt() const {
  return TruncateToInt(RoundHalfAwayFromZero(GetProgress()));
}

int ITask::GetTargetAsInt() const {
  return TruncateToInt(RoundHalfAwayFromZero(GetTarget()));
}

void CountingTask::Start() {
  if (!CanStart()) return;
  _started = true;
  _listening = ListenWhileHeld();
}

void CountingTask::Stop() {
  if (!CanStop()) return;
  DetachFromEvents();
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

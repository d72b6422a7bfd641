/*
 * Answers lookups of a task's progress and target from maps that pair up the parallel lists of the
 * wire. Each map is built on first use, even from a const getter, and then kept in a mutable
 * member. A first read therefore writes to the object.
 */
#include <algorithm>

#include "protocol/messages/core/quests/quest_progress.gen.h"

namespace Tarnix {

namespace {

// A task for which the server sent no value is left without one.
template <typename T>
OrderedMap<int32_t, double> PairUp(const std::vector<int32_t>& tasks,
                                   const std::vector<T>& values) {
  OrderedMap<int32_t, double> valueByTask;
  // Tasks {7, 8, 9} with values {2, 5} give 7 the value 2 and 8 the value 5. Values beyond the
  // last task are ignored.
  for (size_t i = 0; i < std::min(tasks.size(), values.size()); ++i) {
    valueByTask[tasks[i]] = values[i];
  }
  return valueByTask;
}

}  // namespace

double QuestProgressMessage::GetProgressForTaskIndex(int32_t taskIndex) const {
  SetupProgressDictionaryIfNeeded();
  return _progressDictionary->GetOr(taskIndex);
}

void QuestProgressMessage::SetProgressForTaskIndex(int32_t taskIndex, double progress) {
  // The map must exist before it is dereferenced, and building it now keeps the server's values
  // for the other tasks.
  SetupProgressDictionaryIfNeeded();
  (*_progressDictionary)[taskIndex] = progress;
}

double QuestProgressMessage::GetCustomTargetForTaskIndex(int32_t taskIndex) const {
  SetupCustomTargetDictionaryIfNeeded();
  return _customTargetsDictionary->GetOr(taskIndex);
}

void QuestProgressMessage::SetupProgressDictionaryIfNeeded() const {
  if (_progressDictionary) return;
  // The deprecated list is used only when the newer one is wholly empty. A short newer list isn't
  // topped up from it.
  _progressDictionary = taskProgress.empty() ? PairUp(taskIds, taskProgressDeprecated)
                                             : PairUp(taskIds, taskProgress);
}

void QuestProgressMessage::SetupCustomTargetDictionaryIfNeeded() const {
  if (_customTargetsDictionary) return;
  _customTargetsDictionary = PairUp(customTargetTaskIds, customTargetTaskValues);
}

}  // namespace Tarnix

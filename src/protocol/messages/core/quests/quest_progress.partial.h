#include <optional>

#include "base/ordered_map.h"

namespace Tarnix {

class QuestProgressMessage {
 public:
  /// 0 for a task that has none.
  double GetProgressForTaskIndex(int32_t taskIndex) const;
  /// Stays on the client: the wire fields keep what the server sent.
  void SetProgressForTaskIndex(int32_t taskIndex, double progress);
  /// 0 for a task that has none.
  double GetCustomTargetForTaskIndex(int32_t taskIndex) const;

  // Each map is built from the wire fields once, and doesn't follow them afterwards.
  void SetupProgressDictionaryIfNeeded() const;
  void SetupCustomTargetDictionaryIfNeeded() const;

 private:
  using ValueByTask = OrderedMap<int32_t, double>;

  mutable std::optional<ValueByTask> _progressDictionary;
  mutable std::optional<ValueByTask> _customTargetsDictionary;
};

}  // namespace Tarnix

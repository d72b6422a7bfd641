/*
 * Turns quest and tutorial steps into columns; each tracker's `Values` must give as many texts as
 * it has keys, in the same order.
 */
#include "platform/tracking/progress_rows.h"

namespace Tarnix::QzLog {

Columns QuestTracker::SchemaKeyArray() const {
  return {"Channel",   "ViewName",      "Action",           "Status", "QuestId",
          "QuestType", "QuestPosition", "QuestsInLogCount", "GemCost"};
}

// A number that the caller never set is written as 0, so in the log it looks the same as a real
// zero.
Columns QuestTracker::Values(const QuestTrackData& row) {
  return ToColumns(row.Channel, row.ViewName, row.Action, row.Status, row.QuestId, row.QuestType,
                   row.QuestPosition, row.QuestsInLogCount, row.GemCost);
}

Columns QzLogTutorialTracker::SchemaKeyArray() const {
  return {"TutorialId", "StepId", "Action"};
}

Columns QzLogTutorialTracker::Values(const QzLogTutorialTrackData& row) {
  return ToColumns(row.TutorialId, row.StepId, row.Action);
}

}  // namespace Tarnix::QzLog

/*
 * Sends one log row per call of LogGlobalEvent, and gives the column names and the values of such
 * a row.
 */
#include "features/events/global/global_event_tracker.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {

void GlobalEventTracker::LogGlobalEvent(std::string_view channelName, std::string_view viewName,
                                        std::string_view action, int bucketId, int rank,
                                        int eventType, int64_t quantity, std::string_view result) {
  const auto row = QzLog::RequestRow<GlobalEventTrackData>(CAT_GLOBAL_EVENT);
  if (!row) return;
  // The row's text fields are strings of its own, so the views passed in need to last only for
  // this call.
  row->ChannelName = channelName;
  row->ViewName = viewName;
  row->Action = action;
  row->BucketId = bucketId;
  row->Rank = rank;
  row->EventType = eventType;
  row->Quantity = quantity;
  row->Result = result;
  row->Send();
}

// Keep these names in the order of the fields in Values: BucketId, for one, is fourth in both.
QzLog::Columns GlobalEventTracker::SchemaKeyArray() const {
  return {"ChannelName", "ViewName",  "Action",   "BucketId",
          "Rank",        "EventType", "Quantity", "Result"};
}

QzLog::Columns GlobalEventTracker::Values(const GlobalEventTrackData& row) {
  return QzLog::ToColumns(row.ChannelName, row.ViewName, row.Action, row.BucketId, row.Rank,
                          row.EventType, row.Quantity, row.Result);
}

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents

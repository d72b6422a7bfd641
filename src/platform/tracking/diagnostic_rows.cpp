/*
 * Builds and sends three kinds of diagnostic row: sync errors, change events and general
 * diagnostics. Each send method asks for a row of its category, gives up quietly if there is none,
 * copies its arguments in and sends the row. The matching `SchemaKeyArray` and `Values` must keep
 * the same column order, since values carry no names of their own.
 */
#include "platform/tracking/diagnostic_rows.h"

#include "base/strings.h"
#include "core/time/time_utils.h"
#include "protocol/messages/core/self_describing.gen.h"

namespace Tarnix::QzLog {

void SyncErrorTracker::SendSyncErrorQzLogTrackData(
    std::string_view method, const std::vector<Ref<SelfDescribingProtobufMessage>>& changeEvents) {
  // With no events there is nothing to report, so this returns before a row is even requested.
  if (changeEvents.empty()) return;
  const auto row = RequestRow<SyncErrorTrackData>(CAT_SYNC_ERROR);
  if (!row) return;

  std::vector<std::string> types;
  // Every reference must be non-null, as it is followed unchecked. Order and repeats are kept:
  // types A, B, A become "A,B,A" in the one column.
  for (const auto& event : changeEvents) types.push_back(event->messageType);
  row->Method = method;
  row->ChangeEvents = Join(types, ",");
  row->Send();
}

Columns SyncErrorTracker::SchemaKeyArray() const {
  return {"Method", "ChangeEvents"};
}

Columns SyncErrorTracker::Values(const SyncErrorTrackData& row) {
  return {row.Method, row.ChangeEvents};
}

void ChangeEventControllerQzLogTracker::SendChangeEventControllerQzLogTrackData(
    std::string_view stackTrace, std::string_view changeEventType) {
  const auto row = RequestRow<ChangeEventControllerQzLogTrackData>(CAT_CHANGE_EVENTS);
  if (!row) return;

  row->StackTrace = stackTrace;
  // The time is that of filling the row, not one passed in, so call this when the event happens.
  row->TimeStamp = Core::TimeUtils::Now();
  row->ChangeEventType = changeEventType;
  row->Send();
}

Columns ChangeEventControllerQzLogTracker::SchemaKeyArray() const {
  return {"StackTrace", "TimeStamp", "ChangeEventType"};
}

Columns ChangeEventControllerQzLogTracker::Values(const ChangeEventControllerQzLogTrackData& row) {
  return ToColumns(row.StackTrace, row.TimeStamp, row.ChangeEventType);
}

// The four values are stored as given and not interpreted; one that is unused can be passed empty
// and still keeps its column.
void QzLogDiagnosticTracker::SendDiagnosticQzLogTrackData(
    std::string_view logType, std::string_view stackTrace, std::string_view value1,
    std::string_view value2, std::string_view value3, std::string_view value4) {
  const auto row = RequestRow<QzLogDiagnosticTrackData>(CAT_DIAGNOSTICS);
  if (!row) return;

  row->LogType = logType;
  row->StackTrace = stackTrace;
  row->Value1 = value1;
  row->Value2 = value2;
  row->Value3 = value3;
  row->Value4 = value4;
  row->Send();
}

Columns QzLogDiagnosticTracker::SchemaKeyArray() const {
  return {"LogType", "StackTrace", "Value1", "Value2", "Value3", "Value4"};
}

Columns QzLogDiagnosticTracker::Values(const QzLogDiagnosticTrackData& row) {
  return {row.LogType, row.StackTrace, row.Value1, row.Value2, row.Value3, row.Value4};
}

}  // namespace Tarnix::QzLog

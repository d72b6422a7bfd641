/*
 * Declares three analytics categories for trouble found at run time, each with a row struct, a
 * tracker and a static function that sends one row. The tracker names the columns and gives their
 * values, while `CategoryTracker` creates the rows and checks their class. All three keep the
 * default `WrongRow::GiveNothing`, so no row, or a row of another class, yields empty columns
 * instead of an exception.
 */
#pragma once

#include "platform/tracking/qz_log.h"

namespace Tarnix {
// A declaration is enough here, since the class is only named inside a reference parameter.
class SelfDescribingProtobufMessage;
}  // namespace Tarnix

namespace Tarnix::QzLog {

struct SyncErrorTrackData final : QzLogTrackData {
  std::string Method;
  std::string ChangeEvents;  // type names, joined by commas
};

/// Requests that the server refused because their change events were out of step.
class SyncErrorTracker final : public CategoryTracker<SyncErrorTrackData> {
 public:
  static constexpr char CAT_SYNC_ERROR[] = "com.tarnix.prod.sync_error";

  static void SendSyncErrorQzLogTrackData(
      std::string_view method, const std::vector<Ref<SelfDescribingProtobufMessage>>& changeEvents);

  Columns SchemaKeyArray() const override;
  // Must give one text for each key of `SchemaKeyArray`, in the same order, because a column is
  // known by its position alone.
  Columns Values(const SyncErrorTrackData& row) override;
};

struct ChangeEventControllerQzLogTrackData final : QzLogTrackData {
  std::string StackTrace;
  int64_t TimeStamp = 0;
  std::string ChangeEventType;
};

/// Change events that were missing, or had no header.
class ChangeEventControllerQzLogTracker final
    : public CategoryTracker<ChangeEventControllerQzLogTrackData> {
 public:
  static constexpr char CAT_CHANGE_EVENTS[] = "com.tarnix.prod.change_events";

  static void SendChangeEventControllerQzLogTrackData(std::string_view stackTrace,
                                                      std::string_view changeEventType);

  Columns SchemaKeyArray() const override;
  Columns Values(const ChangeEventControllerQzLogTrackData& row) override;
};

struct QzLogDiagnosticTrackData final : QzLogTrackData {
  std::string LogType;
  std::string StackTrace;
  std::string Value1;
  std::string Value2;
  std::string Value3;
  std::string Value4;
};

/// Anything unexpected that a feature wants its engineers to know of.
class QzLogDiagnosticTracker final : public CategoryTracker<QzLogDiagnosticTrackData> {
 public:
  static constexpr char CAT_DIAGNOSTICS[] = "com.tarnix.eng.diagnostics";

  // The values are told apart by position, so a caller that has only a third value must still pass
  // the first two.
  static void SendDiagnosticQzLogTrackData(std::string_view logType, std::string_view stackTrace,
                                           std::string_view value1 = {},
                                           std::string_view value2 = {},
                                           std::string_view value3 = {},
                                           std::string_view value4 = {});

  Columns SchemaKeyArray() const override;
  Columns Values(const QzLogDiagnosticTrackData& row) override;
};

}  // namespace Tarnix::QzLog

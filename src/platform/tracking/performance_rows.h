/*
 * Declares six categories of performance data, each as a row with zero or empty defaults and a
 * tracker that turns it into columns, together with the event raised after a flush. The dialog
 * tracker alone gives empty columns for a missing or foreign row; the other five use
 * `WrongRow::Throw`, so there it is an error. A member added to a row reaches the log only once
 * both `SchemaKeyArray` and `Values` cover it.
 */
#pragma once

#include "base/multicast.h"
#include "platform/tracking/qz_log.h"

// The categories in which the performance tracker reports its samples.

namespace Tarnix::QzLog {

/// Raised each time the performance tracker has flushed its samples, so that the rows that report
/// at its pace (memory, start-up times) flush theirs. It is declared here, below the tracker, for
/// those rows to hear; `PerformanceTracker::OnPerformanceDataFlushed` is the same event.
Multicast<void()>& PerformanceDataFlushed();

struct FPSClientTrackData final : QzLogTrackData {
  // Summed from `fpsBucketData` at each call and not stored, so the bands must be filled first.
  float TimeSpentObserving() const;

  int64_t timeSinceTrackingStart = 0;
  // Index 0 covers 0 to 4 frames a second, index 1 covers 5 to 9, and index 12 takes 60 and above.
  // The list may be shorter than 13, as the missing bands are written as "0".
  std::vector<float> fpsBucketData;  // seconds spent in each band of 5 frames a second
  std::string currentViewPresentationAction;
  std::string tutorialId;
  std::string tutorialStepId;
  std::string context1;
  std::string context2;
  std::string context3;
  std::string context4;
  std::string context5;
};

class FPSClientTracker final : public CategoryTracker<FPSClientTrackData, WrongRow::Throw> {
 public:
  // Rows are requested by category name, so the tracker must be registered under this same text.
  static constexpr char kCatFrameRate[] = "com.tarnix.prod.frame_ratev2";

  Columns SchemaKeyArray() const override;
  Columns Values(const FPSClientTrackData& row) override;
};

struct StallClientTrackData final : QzLogTrackData {
  int stalls = 0;
  float stallsAverageTime = 0;
  float stallsMaxTime = 0;
  float stallsTimeStdDeviation = 0;
};

class StallClientTracker final : public CategoryTracker<StallClientTrackData, WrongRow::Throw> {
 public:
  static constexpr char CAT_STALLS[] = "com.tarnix.prod.stalls";

  Columns SchemaKeyArray() const override;
  Columns Values(const StallClientTrackData& row) override;
};

struct DrawCallClientTrackData final : QzLogTrackData {
  // Floats, unlike the counts in the other rows, so they can hold a fraction such as 2.5 calls.
  float drawCallCount = 0;
  float batchCallCount = 0;
};

class DrawCallClientTracker final
    : public CategoryTracker<DrawCallClientTrackData, WrongRow::Throw> {
 public:
  static constexpr char CAT_DRAW_CALL[] = "com.tarnix.prod.draw_call";

  Columns SchemaKeyArray() const override;
  Columns Values(const DrawCallClientTrackData& row) override;
};

struct DownloadClientTrackData final : QzLogTrackData {
  // With a 32-bit int, one row can report at most 2,147,483,647 bytes.
  int bytesDownloaded = 0;
  // Written as one text joined by commas, so the names must be free of commas if a reader is to
  // split them again.
  std::vector<std::string> filesDownloaded;
  std::vector<std::string> failedDownloads;
};

class DownloadClientTracker final
    : public CategoryTracker<DownloadClientTrackData, WrongRow::Throw> {
 public:
  static constexpr char CAT_DOWNLOADS[] = "com.tarnix.prod.downloads";

  Columns SchemaKeyArray() const override;
  Columns Values(const DownloadClientTrackData& row) override;
};

struct PerformanceDiagnosticsTrackData final : QzLogTrackData {
  int gameObjects = 0;
  int activeGameObjects = 0;
  int visibleRenderers = 0;
  int visibleVertices = 0;
  int visibleMaterials = 0;
  int visibleShaders = 0;
};

class PerformanceDiagnosticsTracker final
    : public CategoryTracker<PerformanceDiagnosticsTrackData, WrongRow::Throw> {
 public:
  static constexpr char CAT_PERF_DIAG[] = "com.tarnix.prod.perf_diagnostics";

  Columns SchemaKeyArray() const override;
  // The columns follow the order in which the row declares its members.
  Columns Values(const PerformanceDiagnosticsTrackData& row) override;
};

struct DialogQzLogTrackData final : QzLogTrackData {
  std::string Name;
  int ShownCount = 0;
  int64_t AvgLoadTime = 0;  // milliseconds
  int64_t MaxLoadTime = 0;
};

class DialogQzLogTracker final : public CategoryTracker<DialogQzLogTrackData> {
 public:
  static constexpr char CAT_DIALOG_DATA[] = "com.tarnix.prod.dialog_data";

  Columns SchemaKeyArray() const override;
  Columns Values(const DialogQzLogTrackData& row) override;
};

}  // namespace Tarnix::QzLog

/*
 * Turns performance samples into the text columns of six categories, and holds the event that
 * tells other rows to flush. Each tracker pairs a fixed list of keys with a `Values` that gives
 * one text per key in the same order, so a change to one needs the same change to the other. Most
 * rows go straight through `ToColumns`; the frame rate row is put together in three parts, because
 * its bands come from a list whose length can vary.
 */
#include "platform/tracking/performance_rows.h"

#include <numeric>

#include "base/static.h"
#include "base/strings.h"

namespace Tarnix::QzLog {
namespace {

// Raisers and listeners share this one event through `PerformanceDataFlushed`.
Static<Multicast<void()>> dataFlushed;

}  // namespace

Multicast<void()>& PerformanceDataFlushed() {
  return *dataFlushed;
}

// Gives 0 for an empty list. The start value must be a float: with an int 0, `std::accumulate`
// would cut off the fraction at each step and turn 0.5 + 0.7 into 0.
float FPSClientTrackData::TimeSpentObserving() const {
  return std::accumulate(fpsBucketData.begin(), fpsBucketData.end(), 0.0f);
}

Columns FPSClientTracker::SchemaKeyArray() const {
  return {"TimeSinceTrackingStart",
          "TimeSpentObserving",
          "0-4",
          "5-9",
          "10-14",
          "15-19",
          "20-24",
          "25-29",
          "30-34",
          "35-39",
          "40-44",
          "45-49",
          "50-54",
          "55-59",
          "60+",
          "CurrentViewPresentationAction",
          "TutorialId",
          "TutorialStepId",
          "Context1",
          "Context2",
          "Context3",
          "Context4",
          "Context5"};
}

// Gives 23 texts to match the keys: 2 times, 13 bands and 8 of context.
Columns FPSClientTracker::Values(const FPSClientTrackData& row) {
  // Must equal the number of band keys, from "0-4" to "60+"; otherwise the context values land
  // under the wrong keys.
  constexpr size_t kBandCount = 13;
  Columns values = ToColumns(row.timeSinceTrackingStart, row.TimeSpentObserving());
  for (size_t band = 0; band < kBandCount; ++band) {
    // A short list is padded: with 2 entries, the first two bands carry them and the other 11 read
    // "0".
    values.push_back(band < row.fpsBucketData.size() ? ToText(row.fpsBucketData[band]) : "0");
  }
  values.insert(values.end(),
                {row.currentViewPresentationAction, row.tutorialId, row.tutorialStepId,
                 row.context1, row.context2, row.context3, row.context4, row.context5});
  return values;
}

Columns StallClientTracker::SchemaKeyArray() const {
  return {"Stalls", "StallTimeAverage", "StallTimeMax", "StallTimeStdDeviation"};
}

// The floats with a point, as the frame rate's are, though the design writes these two categories
// in the device's culture: the game's one formatter has a fixed culture (see `ToColumns`).
Columns StallClientTracker::Values(const StallClientTrackData& row) {
  return ToColumns(row.stalls, row.stallsAverageTime, row.stallsMaxTime,
                   row.stallsTimeStdDeviation);
}

Columns DrawCallClientTracker::SchemaKeyArray() const {
  return {"DrawCallCount", "BatchCallCount"};
}

// In the fixed culture, as the stalls are.
Columns DrawCallClientTracker::Values(const DrawCallClientTrackData& row) {
  return ToColumns(row.drawCallCount, row.batchCallCount);
}

Columns DownloadClientTracker::SchemaKeyArray() const {
  return {"Bytes", "Files", "Failures"};
}

Columns DownloadClientTracker::Values(const DownloadClientTrackData& row) {
  // Each list becomes a single text, so the row keeps its three columns however many files there
  // are.
  return ToColumns(row.bytesDownloaded, Join(row.filesDownloaded, ","),
                   Join(row.failedDownloads, ","));
}

Columns PerformanceDiagnosticsTracker::SchemaKeyArray() const {
  return {"GameObjects",     "ActiveGameObjects", "VisibleRenderers",
          "VisibleVertices", "VisibleMaterials",  "VisibleShaders"};
}

Columns PerformanceDiagnosticsTracker::Values(const PerformanceDiagnosticsTrackData& row) {
  return ToColumns(row.gameObjects, row.activeGameObjects, row.visibleRenderers,
                   row.visibleVertices, row.visibleMaterials, row.visibleShaders);
}

Columns DialogQzLogTracker::SchemaKeyArray() const {
  return {"Name", "ShownCount", "AvgLoadTime", "MaxLoadTime"};
}

Columns DialogQzLogTracker::Values(const DialogQzLogTrackData& row) {
  return ToColumns(row.Name, row.ShownCount, row.AvgLoadTime, row.MaxLoadTime);
}

}  // namespace Tarnix::QzLog

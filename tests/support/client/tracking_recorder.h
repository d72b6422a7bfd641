#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tracking/iap_tracker.h"
#include "platform/tracking/qz_log.h"

namespace Tarnix::Testing {

/// A tracking row as sent: its columns by name.
using TrackedRow = std::map<std::string, std::string>;

/// A back end of one category that keeps the rows sent to it, laid out by the real tracker of that
/// category. Installed in place of the logger, it is the only category that hears anything.
template <class RealTracker, class TrackData>
class TrackingRecorder final : public QzLog::QzLogger {
 public:
  TrackingRecorder(std::string_view category, std::vector<TrackedRow>& rows)
      : _category(category), _tracker(New<Tracker>(rows)) {}

  Ref<QzLog::QzLogTracker> GetTrackerWithCategory(std::string_view category) override {
    return category == _category ? _tracker : nullptr;
  }

 private:
  struct Tracker final : QzLog::CategoryTracker<TrackData> {
    explicit Tracker(std::vector<TrackedRow>& rows) : rows(rows) {}
    QzLog::Columns SchemaKeyArray() const override { return real->SchemaKeyArray(); }
    QzLog::Columns Values(const TrackData& row) override { return real->Values(row); }
    void LogWithTrackData(const QzLog::QzLogTrackData& sent) override {
      const QzLog::Columns values = this->ConstructArrayWithTrackData(&sent);
      TrackedRow& row = rows.emplace_back();
      for (const std::string& key : SchemaKeyArray()) row.emplace(key, values.at(row.size()));
    }

    Ref<RealTracker> real = New<RealTracker>();
    std::vector<TrackedRow>& rows;
  };

  std::string_view _category;
  Ref<QzLog::QzLogTracker> _tracker;
};

/// The purchase rows that `act` sends, recorded in place of the logger while it runs.
template <class Act>
std::vector<TrackedRow> PurchaseRowsSentBy(Act&& act) {
  std::vector<TrackedRow> rows;
  QzLog::QzLogger::SetInstance(
      New<TrackingRecorder<QzLog::QzLogIAPTracker, QzLog::QzLogIAPTrackData>>(
          QzLog::QzLogger::CAT_IAP, rows));
  act();
  QzLog::QzLogger::SetInstance(nullptr);
  return rows;
}

/// How many of the rows say that a press of Buy did not end in a purchase.
inline size_t FailedBuyClicks(const std::vector<TrackedRow>& rows) {
  return std::ranges::count_if(rows, [](const TrackedRow& row) {
    return row.at("Action") == "BuyClicked" && row.at("Status") != "Success";
  });
}

}  // namespace Tarnix::Testing

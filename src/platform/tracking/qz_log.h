#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "base/format.h"
#include "base/static.h"
#include "core/events/qz_event.h"

// Analytics are rows of named categories. To record something, ask `QzLogger` for a row of the
// category, and if there is one, fill it and send it. This client's logger hands out none, so
// nothing is recorded and nothing leaves the device.

namespace Tarnix::QzLog {

class QzLogTracker;

using Columns = std::vector<std::string>;
/// Something that a real back end would own. Here it is always 0.
using NativeHandle = intptr_t;

enum class QzLogEnv { QzLogEnvUnset, QzLogEnvQA, QzLogEnvProd };

enum class PriorityLevel {
  EMERG = 0,
  FATAL = 0,
  ALERT = 100,
  CRIT = 200,
  ERROR = 300,
  WARN = 400,
  NOTICE = 500,
  INFO = 600,
  DEBUG = 700,
  NOTSET = 800,
};

enum class DeviceType { DeviceApple = 1, DeviceAndroid = 2, DeviceAmazon = 8 };

/// The back end's side of a category. Every look-up gives the same one, which accepts nothing.
class Category final : public Object {
 public:
  static Ref<Category> GetRoot();
  static Ref<Category> GetInstanceWithName(std::string_view) { return GetRoot(); }
  static Ref<Category> GetExisting(std::string_view) { return GetRoot(); }

  bool IsInfoEnabled() const { return false; }
  bool UsesExtendedInfo() const { return false; }
  void SetUsesExtendedInfo(bool) {}
  std::string SchemaMd5() const { return {}; }
  void SetPriority(PriorityLevel) {}
  void SetMetadata(std::string_view schemaMd5, bool usesExtendedInfo, int keyCount) {}
  NativeHandle AddNewQzAppenderWithQzLayout(std::string_view name, std::string_view url,
                                            std::string_view caBundlePath) {
    return 0;
  }
  NativeHandle AddNewConsoleAppenderWithQzLayout(std::string_view name) { return 0; }
  /// Sends nothing while the category has no back end behind it, which is always, here.
  void SendInfo(NativeHandle message) {
    if (!_cppCategory) return;
  }

 private:
  /// The back end's own handle of the category; none with the local sink.
  NativeHandle _cppCategory = 0;
};

/// Base of every row.
class QzLogTrackData : public Object {
 public:
  /// Hands the row to the tracker that made it, whose `LogWithTrackData` does nothing: the sink
  /// gives out no row, so nothing is ever sent. A test's recording tracker is handed it instead,
  /// and so sees the row that a log operation filled.
  void Send();

  Ref<QzLogTracker> Tracker;
};

/// Knows one category's columns, and turns a row into their values. Derive from `CategoryTracker`.
class QzLogTracker : public Object {
 public:
  virtual Columns SchemaKeyArray() const = 0;
  virtual bool UseExtendedTrackId() const { return true; }
  virtual const std::type_info& TrackDataClass() const = 0;
  /// One text for each key, in their order.
  virtual Columns ConstructArrayWithTrackData(const QzLogTrackData* row) = 0;

  /// Throws `InvalidCastError` unless the category's rows are `T`s.
  template <class T>
  Ref<T> CreateTrackData() {
    const Ref<QzLogTrackData> row = NewRow();
    row->Tracker = this;
    return Cast<T>(row);
  }

  bool IsTrackingEnabled() const { return false; }
  /// Does nothing. Virtual, after the four slots above, for a test's recording tracker alone:
  /// without it no log operation's filling of a row could be seen.
  virtual void LogWithTrackData(const QzLogTrackData&) {}
  void SendLog(const Columns& values);

  Ref<Category> category;

 private:
  virtual Ref<QzLogTrackData> NewRow() const = 0;
};

/// What a tracker does with no row, or a row of another category.
enum class WrongRow { GiveNothing, Throw };

/// A tracker for rows of one class. A subclass gives `SchemaKeyArray` and `Values`.
template <class Row, WrongRow kWrongRow = WrongRow::GiveNothing>
class CategoryTracker : public QzLogTracker {
 public:
  const std::type_info& TrackDataClass() const final { return typeid(Row); }

  Columns ConstructArrayWithTrackData(const QzLogTrackData* row) override {
    if (kWrongRow == WrongRow::GiveNothing && !Is<Row>(row)) return {};
    return Values(*Cast<const Row>(row));
  }

 private:
  virtual Columns Values(const Row& row) = 0;
  Ref<QzLogTrackData> NewRow() const final { return New<Row>(); }
};

/// The local sink: it keeps no tracker, hands out no row and never announces itself.
class QzLogger : public Object {
 public:
  static constexpr char CAT_IAP[] = "com.tarnix.prod.iapv2";

  static Ref<QzLogger> Instance();
  /// Puts another logger in the sink's place: a test's (see below).
  static void SetInstance(Ref<QzLogger> logger);
  /// A real back end raises this when trackers may register.
  static Core::QzEvent<>& OnQzLogInitialized();

  // Only `Dispose` would need to be virtual in a sink that is never replaced. The others are
  // virtual too, so a test can put a logger in the sink's place that records or refuses trackers,
  // or hands out rows: that is the only way to see what the start-up registers and what the log
  // operations fill.
  virtual void Initialize() {}
  virtual void SetupWithEnvironment(QzLogEnv) {}
  virtual void RegisterTracker(Ref<QzLogTracker> tracker, std::string_view category) {}
  virtual Ref<QzLogTracker> GetTrackerWithCategory(std::string_view category) { return nullptr; }
  virtual void Dispose() {}

  /// A new row, if the category has a tracker.
  template <class T>
  Ref<T> GetTrackDataWithCategory(std::string_view category) {
    const Ref<QzLogTracker> tracker = GetTrackerWithCategory(category);
    return tracker ? tracker->CreateTrackData<T>() : nullptr;
  }

  NativeHandle GetLogMessage(const Columns& values, std::string_view schemaMd5, bool extended) {
    return 0;
  }
  void DeleteMessage(NativeHandle message) {}

 private:
  /// The installed logger, else one made on first use.
  static inline Static<Ref<QzLogger>> _instance;
};

/// Asks the logger for a new row of the category. Empty means that there is nothing to record.
template <class Row>
Ref<Row> RequestRow(std::string_view category) {
  return QzLogger::Instance()->GetTrackDataWithCategory<Row>(category);
}

/// Each value in its default format, in the one fixed culture of the game's formatter (a point
/// before decimals). That holds also for a category that would read the device's culture: the game
/// formats in no other, so a category's columns never depend on the device.
template <class... Values>
Columns ToColumns(const Values&... values) {
  return {ToText(values)...};
}

}  // namespace Tarnix::QzLog

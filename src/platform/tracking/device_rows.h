#pragma once

#include <optional>

#include "base/static.h"
#include "platform/tracking/qz_log.h"

// The categories that describe the device.

namespace Tarnix::QzLog {

/// Megabytes and seconds.
struct ResidentMemoryTrackingData final : QzLogTrackData {
  float ResidentMemory = 0;
  float TotalMemory = 0;
  float TimeSinceTrackingStart = 0;
  bool DidReceiveMemoryWarning = false;
  float AvailableMemory = 0;
  float MemoryThreshold = 0;
};

/// Keeps one shared sample of the game's memory use. From its first use it hears memory warnings.
class ResidentMemoryTracker final : public CategoryTracker<ResidentMemoryTrackingData> {
 public:
  static constexpr char CAT_RESIDENT_MEMORY[] = "com.tarnix.prod.residentmemory";

  static ResidentMemoryTrackingData& TrackingData();
  static int64_t TimeSinceTrackingStart();
  /// Takes a sample, and returns the resident megabytes.
  static int LogMemoryUsage();
  static void DidReceiveMemoryWarning();
  static void Flush();

  ResidentMemoryTracker();

  Columns SchemaKeyArray() const override;
  /// Always the shared sample's values.
  Columns ConstructArrayWithTrackData(const QzLogTrackData*) override {
    return Values(TrackingData());
  }
  Columns Values(const ResidentMemoryTrackingData& row) override;

 private:
  /// From the sample's first use on, the tracker sends it when performance data is flushed, and
  /// marks it at memory warnings.
  struct Hooks {
    Hooks();
  };
  /// Makes the sample, its start time and its hooks on first use.
  static void StartWatching();

  // No handle of the system's own memory objects is kept here (its debug class and the memory
  // record that it fills, the player's current activity, the memory probe made with that activity):
  // each device reaches them through its port, the device bridge, which makes what it needs once,
  // on first need, and keeps it, as this machine's bridge keeps its probe. So this tracker reads
  // the same figures whatever the device.
  static inline Static<Hooks> _hooks;
  static inline Static<Ref<ResidentMemoryTrackingData>> _residentMemoryTrackingData;
  static inline Static<int64_t> _timeTrackingStart;  // seconds
};

struct QzLogHardwareTrackData final : QzLogTrackData {
  std::string DeviceModel;
  std::string ProcessorType;
  int ProcessorCount = 0;
  int ProcessorFrequency = 0;  // MHz
  int MemorySize = 0;          // MB
  std::string GraphicsDeviceVendor;
  std::string GraphicsDeviceName;
  int GraphicsMemorySize = 0;
  std::string InstallLocation;  // the first folder of the game's path
};

class QzLogHardwareTracker final : public CategoryTracker<QzLogHardwareTrackData> {
 public:
  static constexpr char CAT_HARDWARE[] = "com.tarnix.prod.hardware";

  /// Returns whether there was a row to fill.
  static bool TrackHardwareConfig();

  Columns SchemaKeyArray() const override;
  Columns Values(const QzLogHardwareTrackData& row) override;

 private:
  mutable std::optional<Columns> _schemaArray;
};

/// Bytes.
struct DiskSpaceTrackData final : QzLogTrackData {
  std::string FreeSpace;
  std::string TotalSpace;
  int64_t DownloadedContentTotalSize = 0;
  int64_t TotalSpaceInCache = 0;
};

class DiskSpaceQzLogTracker final : public CategoryTracker<DiskSpaceTrackData> {
 public:
  static constexpr char CAT_DISK_SPACE_DATA[] = "com.tarnix.prod.diskspace";

  Columns SchemaKeyArray() const override;
  Columns Values(const DiskSpaceTrackData& row) override;
};

struct QzLogOrientationTrackData final : QzLogTrackData {
  std::string Channel;
  std::string Orientation;
};

class QzLogOrientationTracker final
    : public CategoryTracker<QzLogOrientationTrackData, WrongRow::Throw> {
 public:
  static constexpr char CAT_ORIENTATION[] = "com.tarnix.prod.orientation";

  /// "P" or "L".
  static std::string GetCurrentOrientation();
  static void LogOrientation(std::string_view channel, std::string_view orientation);
  static void LogInitialOrientation() { LogOrientation("Initial", GetCurrentOrientation()); }
  static void LogOrientationChange() { LogOrientation("Change", GetCurrentOrientation()); }

  Columns SchemaKeyArray() const override;
  Columns Values(const QzLogOrientationTrackData& row) override;

 private:
  mutable std::optional<Columns> _schemaArray;
};

}  // namespace Tarnix::QzLog

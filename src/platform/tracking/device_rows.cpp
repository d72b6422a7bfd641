/*
 * Fills and sends the log rows that describe the device: memory, hardware, disk space and screen
 * orientation. Hardware and orientation ask for a new row each time, fill it and send it, and do
 * nothing when no row is given. Memory works differently: one shared sample is overwritten by
 * `LogMemoryUsage`, marked by memory warnings and sent by `Flush`. In each tracker
 * `SchemaKeyArray` and `Values` list the same fields in the same order, so a column added to one
 * must be added at the same place in the other.
 */
#include "platform/tracking/device_rows.h"

#include "base/numbers.h"
#include "core/time/time_utils.h"
#include "platform/device/device_bridge.h"
#include "platform/device/device_utils.h"
#include "platform/tracking/performance_rows.h"

namespace Tarnix::QzLog {
namespace {

// A float, so that dividing a byte count keeps the fraction: 1572864 bytes become 1.5 megabytes.
constexpr float kBytesInMegabyte = 1024 * 1024;

}  // namespace

ResidentMemoryTracker::ResidentMemoryTracker() {
  StartWatching();
}

// Both handlers are static, so the subscriptions need no tracker instance.
ResidentMemoryTracker::Hooks::Hooks() {
  PerformanceDataFlushed() += &ResidentMemoryTracker::Flush;
  Core::DeviceUtils::DidReceiveMemoryWarning() += &ResidentMemoryTracker::DidReceiveMemoryWarning;
}

// The bare dereference is there for its effect, which is to build the hooks. Later calls return at
// the check, so the start time is set once and the elapsed time keeps counting from the first use.
void ResidentMemoryTracker::StartWatching() {
  *_hooks;
  if (*_residentMemoryTrackingData) return;
  *_residentMemoryTrackingData = New<ResidentMemoryTrackingData>();
  *_timeTrackingStart = Core::TimeUtils::Now();
}

ResidentMemoryTrackingData& ResidentMemoryTracker::TrackingData() {
  StartWatching();
  return **_residentMemoryTrackingData;
}

// If this is itself the first use, the clock starts here and the result is about zero.
int64_t ResidentMemoryTracker::TimeSinceTrackingStart() {
  StartWatching();
  return SaturatingSubtract(Core::TimeUtils::Now(), *_timeTrackingStart);
}

int ResidentMemoryTracker::LogMemoryUsage() {
  Core::IDeviceBridge& bridge = Core::DeviceBridgeLocator::GetBridge();
  // Kilobytes to whole megabytes, rounded down: 2047 gives 1. The same whole number goes into the
  // sample and back to the caller.
  const int residentMegabytes = bridge.GetMemoryInfo().totalPrivateDirty / 1024;
  const Ref<Core::MemoryTest> probe = bridge.GetMemoryTest();

  // A reference to the shared sample, so the writes below replace the previous figures and the
  // next flush sends them.
  ResidentMemoryTrackingData& sample = TrackingData();
  sample.ResidentMemory = residentMegabytes;
  sample.TotalMemory = bridge.GetHardwareInfo().memoryMegabytes;
  sample.TimeSinceTrackingStart = TimeSinceTrackingStart();
  // Replaces any mark left by `DidReceiveMemoryWarning` with the probe's current reading. Without
  // a probe the flag is false and the two figures below are 0.
  sample.DidReceiveMemoryWarning = probe && probe->IsLowMemory();
  sample.AvailableMemory = probe ? probe->AvailMem() / kBytesInMegabyte : 0;
  sample.MemoryThreshold = probe ? probe->MemoryThreshold() / kBytesInMegabyte : 0;
  return residentMegabytes;
}

void ResidentMemoryTracker::DidReceiveMemoryWarning() {
  TrackingData().DidReceiveMemoryWarning = true;
}

void ResidentMemoryTracker::Flush() {
  // Without a tracker for the category nothing is sent. Sending neither takes a new sample nor
  // resets the old one, so the row holds the figures of the last `LogMemoryUsage`.
  if (const auto tracker = QzLogger::Instance()->GetTrackerWithCategory(CAT_RESIDENT_MEMORY)) {
    tracker->LogWithTrackData(TrackingData());
  }
}

Columns ResidentMemoryTracker::SchemaKeyArray() const {
  return {"ResidentMemory",          "TotalMemory",     "TimeSinceTrackingStart",
          "DidReceiveMemoryWarning", "AvailableMemory", "MemoryThreshold"};
}

Columns ResidentMemoryTracker::Values(const ResidentMemoryTrackingData& row) {
  return ToColumns(row.ResidentMemory, row.TotalMemory, row.TimeSinceTrackingStart,
                   row.DidReceiveMemoryWarning, row.AvailableMemory, row.MemoryThreshold);
}

bool QzLogHardwareTracker::TrackHardwareConfig() {
  const auto row = RequestRow<QzLogHardwareTrackData>(CAT_HARDWARE);
  if (!row) return false;

  const Core::HardwareInfo hardware = Core::DeviceBridgeLocator::GetBridge().GetHardwareInfo();
  row->DeviceModel = hardware.model;
  row->ProcessorType = hardware.processorType;
  row->ProcessorCount = hardware.processorCount;
  row->ProcessorFrequency = hardware.processorMegahertz;
  row->MemorySize = hardware.memoryMegabytes;
  row->GraphicsDeviceVendor = hardware.graphicsVendor;
  row->GraphicsDeviceName = hardware.graphicsName;
  row->GraphicsMemorySize = hardware.graphicsMemoryMegabytes;
  // The search starts at 1 to pass over the leading slash: "/data/app/game" finds the slash at 5
  // and gives "/data". With no further slash `find` returns `npos`, and the whole path is kept; an
  // empty path stays empty.
  row->InstallLocation = hardware.installPath.substr(0, hardware.installPath.find('/', 1));
  row->Send();
  return true;
}

Columns QzLogHardwareTracker::SchemaKeyArray() const {
  // Made at the first read, and kept.
  if (!_schemaArray) {
    _schemaArray = Columns{"DeviceModel",        "ProcessorType",      "ProcessorCount",
                           "ProcessorFrequency", "MemorySize",         "GraphicsDeviceVendor",
                           "GraphicsDeviceName", "GraphicsMemorySize", "InstallLocation"};
  }
  return *_schemaArray;
}

Columns QzLogHardwareTracker::Values(const QzLogHardwareTrackData& row) {
  return ToColumns(row.DeviceModel, row.ProcessorType, row.ProcessorCount, row.ProcessorFrequency,
                   row.MemorySize, row.GraphicsDeviceVendor, row.GraphicsDeviceName,
                   row.GraphicsMemorySize, row.InstallLocation);
}

Columns DiskSpaceQzLogTracker::SchemaKeyArray() const {
  return {"FreeSpace", "TotalSpace", "DownloadedContentTotalSize", "TotalSpaceInCache"};
}

Columns DiskSpaceQzLogTracker::Values(const DiskSpaceTrackData& row) {
  return ToColumns(row.FreeSpace, row.TotalSpace, row.DownloadedContentTotalSize,
                   row.TotalSpaceInCache);
}

// Anything that is not portrait counts as "L".
std::string QzLogOrientationTracker::GetCurrentOrientation() {
  return Core::DeviceUtils::IsGamePortraitOrientation() ? "P" : "L";
}

void QzLogOrientationTracker::LogOrientation(std::string_view channel,
                                             std::string_view orientation) {
  const auto row = RequestRow<QzLogOrientationTrackData>(CAT_ORIENTATION);
  if (!row) return;

  // The row's strings copy the views, so the caller's text need not outlive this call.
  row->Channel = channel;
  row->Orientation = orientation;
  row->Send();
}

Columns QzLogOrientationTracker::SchemaKeyArray() const {
  // Made at the first read, and kept.
  if (!_schemaArray) _schemaArray = Columns{"Channel", "Orientation"};
  return *_schemaArray;
}

Columns QzLogOrientationTracker::Values(const QzLogOrientationTrackData& row) {
  return {row.Channel, row.Orientation};
}

}  // namespace Tarnix::QzLog

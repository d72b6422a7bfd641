/*
 * Builds the text of a debug page about the device and puts it on one label. The page is rebuilt
 * whole on enabling and again as frames pass; nothing is kept from one refresh to the next. Each
 * rebuild opens every file in the readings table, then asks the device, screen and safe area
 * helpers for the rest. A file that can't be read costs only its own row, which shows "N/A".
 */
#include "debug/device_views.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "base/format.h"
#include "base/strings.h"
#include "client/context/shared_constants.h"
#include "core/types/type_table.h"
#include "debug/debug_menu.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/time.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text_graphic.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/core/asset_info.gen.h"
#include "ui/layout/safe_area_utils.h"
#include "ui/visuals/screen/match_reference_resolution_manager.h"

namespace Tarnix::Core {

namespace {

struct InGameDebugDeviceInfoMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Device Info"; }
  std::string PrefabName() const override { return "DebugDeviceInfoView"; }
};
const TypeRegistration<InGameDebugDeviceInfoMenuItem, InGameDebugMenuItem> kItem;

std::string TierName(AssetQuality tier) {
  switch (tier) {
    case AssetQuality::Low:
      return "Low";
    case AssetQuality::Medium:
      return "Medium";
    case AssetQuality::High:
      return "High";
    default:
      return "None";
  }
}

/// At most 7 significant digits, without trailing zeros: 1080, 12.5.
std::string Figure(float value) {
  // The stream's default notation drops trailing zeros, and 7 digits keep 1234.567 whole where the
  // default 6 would give 1234.57. From ten million up it turns to exponent form.
  std::ostringstream text;
  text.precision(7);
  text << value;
  return text.str();
}

int64_t SystemMemoryMegabytes() {
  // The cast comes first so that the product is 64-bit even where `long` has 32 bits: 1,048,576
  // pages of 4096 bytes are 2^32 bytes, which gives 4096. The division drops any part of a
  // megabyte.
  return static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

}  // namespace

// Rows appear in this order, with the values as the files give them, unscaled. The count is fixed
// in the header: a row removed here alone still compiles, but leaves null pointers that `MakeText`
// would use.
const std::array<DebugDeviceInfoView::Reading, 8> DebugDeviceInfoView::kReadings{{
    {"CPU Temperature: ", "/sys/devices/virtual/thermal/thermal_zone0/temp"},
    {"Zone1 Temperature: ", "/sys/devices/virtual/thermal/thermal_zone1/temp"},
    {"CPU Utilization: ", "/sys/devices/system/cpu/cpu0/cpufreq/cpu_utilization"},
    {"CPU ScalingFreq: ", "/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq"},
    {"GPU Temperature: ", "/sys/devices/virtual/thermal/thermal_zone10/temp"},
    {"GPU Clock: ", "/sys/devices/platform/gpusysfs/gpu_clock"},
    {"Battery Level %: ", "/sys/class/power_supply/battery/batt_read_raw_soc"},
    {"Battery Temperature: ", "/sys/class/power_supply/battery/batt_temp"},
}};

void DebugDeviceInfoView::Describe(Fields<DebugDeviceInfoView>& fields) {
  // Required because each refresh uses the label without a null check.
  fields.Required("traceText", &DebugDeviceInfoView::_traceText);
  fields.Optional("togglePowerButton", &DebugDeviceInfoView::_togglePowerButton);
  fields.Method("TogglePowerMode", &DebugDeviceInfoView::TogglePowerMode);
}
REGISTER_TYPE(DebugDeviceInfoView);

// A stream would take a read that fails, as a driver's readings may, for an empty file.
std::string DebugDeviceInfoView::ReadFile(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return "N/A";
  std::string contents;
  char buffer[256];
  ssize_t got = 0;
  // Zero is the end of the file, and an interrupted read is tried again. Any other error leaves
  // `got` negative, which the check after `close` tells from a normal end; what was read before it
  // is dropped. An empty file gives an empty string, not "N/A".
  while ((got = read(file, buffer, sizeof buffer)) != 0) {
    if (got > 0) {
      contents.append(buffer, got);
    } else if (errno != EINTR) {
      break;
    }
  }
  close(file);
  if (got < 0) return "N/A";
  return std::string(Trim(contents));
}

std::string DebugDeviceInfoView::MakeText() const {
  std::array<std::string, kReadings.size()> readings;
  for (size_t i = 0; i < kReadings.size(); ++i) readings[i] = ReadFile(kReadings[i].file);

  const Vector2 start = UI::MatchReferenceResolutionManager::kStartScreenSize();
  const Rect safeArea = UI::SafeAreaUtils::Instance()->SafeArea();
  std::string text;
  text += Format("Is Low End Device: {0}\n",
                 DeviceUtils::Instance()->IsLowEndDevice() ? "True" : "False");
  text += "Device Tier: " + TierName(SharedConstants::Instance()->DeviceTier()) + "\n";
  text += Format("System Memory Size: {0}\n", SystemMemoryMegabytes());
  text += "\nSafe Area Debug Info\n";
  text += Format("\t Original screen size: {0}x{1}\n", static_cast<int>(start.x),
                 static_cast<int>(start.y));
  text += Format("\t Current screen size: {0}x{1}\n", Screen::Width(), Screen::Height());
  text += "\t Safe area position: " + Figure(safeArea.x) + "," + Figure(safeArea.y) + "\n";
  text += "\t Safe area size: " + Figure(safeArea.width) + "x" + Figure(safeArea.height) + "\n";
  text += "\n";
  for (size_t i = 0; i < kReadings.size(); ++i) text += kReadings[i].label + readings[i] + "\n";
  return text;
}

void DebugDeviceInfoView::OnEnable() {
  // Fills the label at once, since the next 60th frame may be 59 frames away.
  _traceText->SetText(MakeText());
}

void DebugDeviceInfoView::OnFrame() {
  // The count is the engine's, not one begun on enabling. The file reads run inside this call, so
  // a lower interval means more blocking reads per second.
  if (Time::FrameCount() % 60 == 0) _traceText->SetText(MakeText());
}

}  // namespace Tarnix::Core

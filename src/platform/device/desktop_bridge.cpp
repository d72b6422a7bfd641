#include "platform/device/desktop_bridge.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <tuple>

#include "base/log.h"
#include "base/strings.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "platform/device/process.h"

namespace Tarnix::Core {
namespace {

constexpr int kKilo = 1024;
/// Memory counts as low below this share of all there is.
constexpr int kLowMemoryPercent = 5;

const FrameStep kPollStep{
    FramePhase::Events, [] {
      if (const auto desktop = As<DesktopBridge>(&DeviceBridgeLocator::GetBridge()))
        desktop->Poll();
    }};

bool LaunchForPlayer(const std::string& program, const std::vector<std::string>& args) {
  return Engine::Current().Options().display == DisplayMode::Window &&
         Process::Launch(program, args);
}

std::string StorePageOnTheWeb(const std::string& url) {
  // Without a store app, the store's own address for an app is its page on the web.
  constexpr std::string_view kStoreApp = "market://details?";
  if (ToLower(url).starts_with(kStoreApp))
    return "https://play.google.com/store/apps/details?" + url.substr(kStoreApp.size());
  return url;
}

/// What follows `key` on the first line of a system file that starts with it.
std::string SystemText(const char* path, std::string_view key = {}) {
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with(key)) continue;
    const size_t start = line.find_first_not_of(" \t:=", key.size());
    return start == std::string::npos ? "" : line.substr(start);
  }
  return {};
}

int64_t SystemNumber(const char* path, std::string_view key = {}) {
  return std::strtoll(SystemText(path, key).c_str(), nullptr, 10);
}

/// The settings' copy of the id.
constexpr char kInstallIdCopyKey[] = "installId";

std::string NewInstallId() {
  std::random_device random;
  return ToLower(Format("{0:X8}{1:X8}{2:X8}{3:X8}", random(), random(), random(), random()));
}

}  // namespace

void DesktopBridge::Poll() {
  ShowDueNotifications();
  ReportSafeArea();
}

std::string DesktopBridge::GetASID() {
  // A file of its own, so that wiping the settings doesn't lose the player's account, and a copy in
  // the settings, so that losing the file doesn't either. The server knows the player by this id
  // alone: a damaged copy is never taken for a new player, nor written over the other.
  const std::filesystem::path path = DataDirectory::Path() / "install_id";
  const std::optional<std::string> file = Files::Read(path);
  const std::string read(Trim(file.value_or("")));
  const std::string copy = Settings::GetString(kInstallIdCopyKey);
  const bool fileIsSound = IsInstallId(read);
  const bool copyIsSound = IsInstallId(copy);

  std::string id;
  // Whether the disk holds the id where the next start will look for it.
  bool kept = fileIsSound || copyIsSound;
  if (fileIsSound) {
    id = read;
  } else if (copyIsSound) {
    id = copy;
    if (!read.empty())
      Log::Warning("This installation's id in {0} is damaged; the settings' copy restores it",
                   path.string());
    if (const std::error_code error = Files::WriteAtomically(path, id)) {
      Log::Warning("This installation's id cannot be stored in {0} ({1}); the settings keep it",
                   path.string(), error.message());
    }
  } else {
    id = NewInstallId();
    if (!read.empty() || !copy.empty()) {
      // Both copies are gone: the account they named can't be found again from this device. Keep
      // what was there, so that it can be recovered by hand, and say so.
      const std::filesystem::path kept = path.string() + ".damaged";
      if (!read.empty()) std::ignore = Files::WriteAtomically(kept, *file);
      Log::Warning(
          "This installation's id is damaged in {0} and in the settings; the game starts as a new "
          "player (the damaged id is kept in {1})",
          path.string(), kept.string());
    }
    const std::error_code error = Files::WriteAtomically(path, id);
    if (!Files::IsInPlace(error)) {
      Log::Warning(
          "This installation's id cannot be stored in {0} ({1}); only the settings keep it",
          path.string(), error.message());
    } else {
      kept = true;
    }
  }
  if (copy != id) {
    // Kept at once rather than with the settings' next save: the id goes to the login now, and
    // a kill in the second after would leave it in one file only.
    Settings::SetString(kInstallIdCopyKey, id);
    kept |= Settings::Save();
  }
  // The settings may hold in memory alone an id that this run failed to keep before.
  if (id != _unkeptId) _unkeptId = kept ? "" : id;
  return id;
}

bool DesktopBridge::KeepASID() {
  if (_unkeptId.empty()) return true;
  const bool inTheFile =
      Files::IsInPlace(Files::WriteAtomically(DataDirectory::Path() / "install_id", _unkeptId));
  Settings::SetString(kInstallIdCopyKey, _unkeptId);
  if (Settings::Save() || inTheFile) _unkeptId.clear();
  return _unkeptId.empty();
}

bool DesktopBridge::IsInstallId(std::string_view text) {
  return text.size() == kInstallIdLength && std::ranges::all_of(text, [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string DesktopBridge::GetOSVersion() {
  utsname system{};
  uname(&system);
  return system.release;
}

std::string DesktopBridge::GetLocaleCode() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;

    const std::string_view setting = value;  // such as "de_AT.UTF-8@euro"
    const std::string_view locale = setting.substr(0, setting.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") break;
    return std::string(locale);
  }
  return "en_US";
}

std::string DesktopBridge::GetLanguageCode() {
  return Split(GetLocaleCode(), '_').front();
}

int64_t DesktopBridge::GetAppLaunchTimestamp() {
  return Time::UtcNow().AddSeconds(-Time::Real()).UnixMilliseconds();
}

std::string DesktopBridge::GetDataPath() {
  return DataDirectory::Path();
}

DiskSpace DesktopBridge::GetDiskSpace() {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(DataDirectory::Path(), error);
  if (error) return {};
  return {static_cast<int64_t>(space.capacity), static_cast<int64_t>(space.available)};
}

MemoryStatus DesktopBridge::GetMemoryStatus() {
  const int64_t available = SystemNumber("/proc/meminfo", "MemAvailable") * kKilo;
  const int64_t threshold =
      SystemNumber("/proc/meminfo", "MemTotal") * kKilo * kLowMemoryPercent / 100;
  return {.privateDirtyKilobytes = static_cast<int>(SystemNumber("/proc/self/status", "RssAnon")),
          .availableBytes = available,
          .thresholdBytes = threshold,
          .isLowMemory = available < threshold};
}

HardwareInfo DesktopBridge::GetHardwareInfo() {
  const std::string model = SystemText("/sys/class/dmi/id/product_name");
  const int64_t graphicsBytes = SystemNumber("/sys/class/drm/card0/device/mem_info_vram_total");
  std::error_code ignored;
  return {.model = model.empty() ? "Desktop" : model,
          .processorType = SystemText("/proc/cpuinfo", "model name"),
          .processorCount = static_cast<int>(std::thread::hardware_concurrency()),
          .processorMegahertz = static_cast<int>(SystemNumber("/proc/cpuinfo", "cpu MHz")),
          .memoryMegabytes = static_cast<int>(SystemNumber("/proc/meminfo", "MemTotal") / kKilo),
          .graphicsVendor = SystemText("/sys/class/drm/card0/device/vendor"),
          .graphicsName = SystemText("/sys/class/drm/card0/device/uevent", "DRIVER"),
          .graphicsMemoryMegabytes = static_cast<int>(graphicsBytes / kKilo / kKilo),
          .installPath = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path()};
}

int DesktopBridge::GetVisibleFrameHeight() {
  return Screen::Height();
}

Rect DesktopBridge::GetSafeArea(bool) {
  return Screen::SafeArea();
}

void DesktopBridge::RegisterForSafeAreaUpdate(const std::string& objectName,
                                              const std::string& methodName) {
  _safeAreaListeners[objectName] = methodName;
}

void DesktopBridge::UnregisterForSafeAreaUpdate(const std::string& objectName) {
  _safeAreaListeners.Remove(objectName);
}

void DesktopBridge::ReportSafeArea() {
  if (Screen::SafeArea() == _reportedSafeArea) return;

  _reportedSafeArea = Screen::SafeArea();
  const auto listeners = _safeAreaListeners;
  for (const auto& [objectName, methodName] : listeners) {
    if (const auto object = SceneObject::Find(objectName)) {
      object->SendMessage(methodName, std::string("safeAreaUpdated"));
    }
  }
}

bool DesktopBridge::OpenUrl(const std::string& url) {
  return LaunchForPlayer("xdg-open", {StorePageOnTheWeb(url)});
}

void DesktopBridge::OpenAppInPlayStore(const std::string& url) {
  OpenExternalUrl(url);
}

void DesktopBridge::OpenDeviceSettings() {
  for (const char* program : {"gnome-control-center", "systemsettings", "xfce4-settings-manager"}) {
    if (LaunchForPlayer(program, {})) return;
  }
}

void DesktopBridge::CrashGame() {
  std::abort();
}

void DesktopBridge::ScheduleNotification(const DeviceNotification& notification) {
  _pending[notification.id] = {notification, Time::Real() + notification.delaySeconds};
}

void DesktopBridge::ShowDueNotifications() {
  for (const auto& [id, pending] : _pending) {
    if (Time::Real() < pending.dueTime) continue;
    LaunchForPlayer("notify-send",
                    {"--", pending.notification.header, pending.notification.message});
    _pending.Remove(id);
  }
}

void DesktopBridge::RequestPermissions(const std::vector<std::string>& permissions,
                                       const std::string&,
                                       Delegate<void(const PermissionsResult&)> onResult) {
  onResult({.requested = permissions, .statuses = std::vector<int>(permissions.size(), 0)});
}

}  // namespace Tarnix::Core

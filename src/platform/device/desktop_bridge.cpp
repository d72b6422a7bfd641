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

#include "base/crc32.h"
#include "base/log.h"
#include "base/numbers.h"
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

/// The settings' copy of the id, and the check beside it.
constexpr char kInstallIdCopyKey[] = "installId";
constexpr char kInstallIdCheckKey[] = "installIdCheck";

std::string NewInstallId() {
  std::random_device random;
  return ToLower(Format("{0:X8}{1:X8}{2:X8}{3:X8}", random(), random(), random(), random()));
}

std::filesystem::path InstallIdPath() {
  return DataDirectory::Path() / "install_id";
}

/// One copy of the id as it was read. A check that holds shows the copy sound: it changes with
/// every single bit of the id, and a bit flipped in the check itself leaves it no check of the
/// id. A copy that an older build wrote has no check: it may be sound, and may not.
struct IdCopy {
  enum class State { Absent, Damaged, Unproven, Sound };

  static IdCopy Of(std::string_view id, std::optional<std::string_view> check) {
    if (id.empty() && !check) return {};
    if (!DesktopBridge::IsInstallId(id)) return {State::Damaged, std::string(id)};
    if (!check) return {State::Unproven, std::string(id)};
    return {*check == DesktopBridge::InstallIdCheck(id) ? State::Sound : State::Damaged,
            std::string(id)};
  }

  /// The file holds the id on its first line and its check on the second.
  static IdCopy InTheFile(std::string_view text) {
    const std::string_view kept = Trim(text);
    const size_t end = kept.find('\n');
    if (end == std::string_view::npos) return Of(kept, std::nullopt);
    return Of(kept.substr(0, end), kept.substr(end + 1));
  }

  static IdCopy InTheSettings() {
    const std::string id = Settings::GetString(kInstallIdCopyKey);
    if (!Settings::HasKey(kInstallIdCheckKey)) return Of(id, std::nullopt);
    return Of(id, Settings::GetString(kInstallIdCheckKey));
  }

  bool IsWellFormed() const { return DesktopBridge::IsInstallId(id); }
  /// A copy of `other` that no check shows damaged, and so may be the sound one of the two.
  bool Disagrees(const std::string& other) const {
    return (state == State::Unproven || state == State::Sound) && id != other;
  }

  State state = State::Absent;
  std::string id;
};

std::error_code KeepInTheFile(const std::string& id) {
  return Files::WriteAtomically(InstallIdPath(),
                                Format("{0}\n{1}\n", id, DesktopBridge::InstallIdCheck(id)));
}

/// Kept at once rather than with the settings' next save: the id goes to the login now, and a kill
/// in the second after would leave it in one file only.
bool KeepInTheSettings(const std::string& id) {
  Settings::SetString(kInstallIdCopyKey, id);
  Settings::SetString(kInstallIdCheckKey, DesktopBridge::InstallIdCheck(id));
  return Settings::Save();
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
  const std::filesystem::path path = InstallIdPath();
  const std::optional<std::string> text = Files::Read(path);
  const IdCopy file = IdCopy::InTheFile(text.value_or(""));
  const IdCopy copy = IdCopy::InTheSettings();
  using State = IdCopy::State;

  std::string id;
  if (file.state == State::Sound) {
    id = file.id;
  } else if (copy.state == State::Sound) {
    id = copy.id;
  } else if (file.IsWellFormed() && file.id == copy.id) {
    id = file.id;  // two copies that agree, though their checks don't hold
  } else if (file.state == State::Unproven) {
    id = file.id;
  } else if (copy.state == State::Unproven) {
    id = copy.id;
  }

  _disagreeing.clear();
  if (id.empty()) {
    id = NewInstallId();
    if (file.state != State::Absent || copy.state != State::Absent) {
      // Both copies are gone: the account they named can't be found again from this device. Keep
      // what was there, so that it can be recovered by hand, and say so.
      const std::filesystem::path kept = path.string() + ".damaged";
      if (text && !text->empty()) std::ignore = Files::WriteAtomically(kept, *text);
      Log::Warning(
          "This installation's id is damaged in {0} and in the settings; the game starts as a new "
          "player (the damaged id is kept in {1})",
          path.string(), kept.string());
    }
  } else if (file.Disagrees(id) || copy.Disagrees(id)) {
    // Two well-formed copies that differ: one of them is damaged, and nothing here shows which.
    // The other is the player's account as much as this one may be, so it stays as it is until
    // the server has answered for the account of this one.
    _disagreeing = file.Disagrees(id) ? file.id : copy.id;
    Log::Warning(
        "This installation's id in {0} ({1}) and the settings' copy ({2}) differ; the game starts "
        "with {3} and keeps the other until the server has answered for its account",
        path.string(), file.id, copy.id, id);
  } else if (file.state == State::Damaged && id == copy.id) {
    Log::Warning("This installation's id in {0} is damaged; the settings' copy restores it",
                 path.string());
  }

  // Whether the disk holds the id where the next start will look for it. While a copy disagrees
  // nothing is written: the id is in the copy that it came from.
  bool kept = !_disagreeing.empty();
  if (_disagreeing.empty()) {
    if (file.state == State::Sound && file.id == id) {
      kept = true;
    } else if (const std::error_code error = KeepInTheFile(id)) {
      Log::Warning("This installation's id cannot be stored in {0} ({1}); the settings keep it",
                   path.string(), error.message());
      kept = Files::IsInPlace(error);
    } else {
      kept = true;
    }
    kept = (copy.state == State::Sound && copy.id == id) || KeepInTheSettings(id) || kept;
  }
  // The settings may hold in memory alone an id that this run failed to keep before.
  if (id != _unkeptId) _unkeptId = kept ? "" : id;
  _id = id;
  return id;
}

bool DesktopBridge::KeepASID() {
  if (_unkeptId.empty()) return true;
  const bool inTheFile = _disagreeing.empty() && Files::IsInPlace(KeepInTheFile(_unkeptId));
  if (KeepInTheSettings(_unkeptId) || inTheFile) _unkeptId.clear();
  return _unkeptId.empty();
}

void DesktopBridge::ConfirmASID() {
  if (_disagreeing.empty() || _id.empty()) return;
  // The other copy's id, kept where it can be recovered by hand should it have been the player's.
  const std::filesystem::path kept = InstallIdPath().string() + ".damaged";
  std::ignore = Files::WriteAtomically(kept, _disagreeing + "\n");
  Log::Warning(
      "The server has answered for the account of this installation's id {0}; the copy that "
      "differed ({1}) is kept in {2}",
      _id, _disagreeing, kept.string());
  _disagreeing.clear();
  std::ignore = KeepInTheFile(_id);
  std::ignore = KeepInTheSettings(_id);
}

std::string DesktopBridge::InstallIdCheck(std::string_view id) {
  const std::span bytes(reinterpret_cast<const uint8_t*>(id.data()), id.size());
  return ToLower(Format("{0:X8}", Crc32(bytes)));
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

/// Reads the system's own account of its memory at every question.
class DesktopMemoryTest final : public MemoryTest {
 public:
  bool IsLowMemory() override { return AvailMem() < MemoryThreshold(); }
  float AvailMem() override {
    return static_cast<float>(
        SaturatingMultiply(SystemNumber("/proc/meminfo", "MemAvailable"), kKilo));
  }
  float MemoryThreshold() override {
    const int64_t total = SystemNumber("/proc/meminfo", "MemTotal");
    return static_cast<float>(SaturatingMultiply(total, kKilo * kLowMemoryPercent) / 100);
  }
};

MemoryInfo DesktopBridge::GetMemoryInfo() {
  return {.totalPrivateDirty = SaturateToInt(SystemNumber("/proc/self/status", "RssAnon"))};
}

Ref<MemoryTest> DesktopBridge::GetMemoryTest() {
  if (!_memoryTest) _memoryTest = New<DesktopMemoryTest>();
  return _memoryTest;
}

HardwareInfo DesktopBridge::GetHardwareInfo() {
  const std::string model = SystemText("/sys/class/dmi/id/product_name");
  const int64_t graphicsBytes = SystemNumber("/sys/class/drm/card0/device/mem_info_vram_total");
  std::error_code ignored;
  return {.model = model.empty() ? "Desktop" : model,
          .processorType = SystemText("/proc/cpuinfo", "model name"),
          .processorCount = SaturateToInt(std::thread::hardware_concurrency()),
          .processorMegahertz = SaturateToInt(SystemNumber("/proc/cpuinfo", "cpu MHz")),
          .memoryMegabytes = SaturateToInt(SystemNumber("/proc/meminfo", "MemTotal") / kKilo),
          .graphicsVendor = SystemText("/sys/class/drm/card0/device/vendor"),
          .graphicsName = SystemText("/sys/class/drm/card0/device/uevent", "DRIVER"),
          .graphicsMemoryMegabytes = SaturateToInt(graphicsBytes / kKilo / kKilo),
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

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/geometry.h"
#include "base/static.h"

namespace Tarnix::Core {

struct DiskSpace {
  int64_t totalBytes = 0;
  int64_t freeBytes = 0;
};

/// What the system tells of this process's memory.
struct MemoryInfo {
  int totalPrivateDirty = 0;  // kilobytes
};

/// The device's probe of the memory that the whole system has left.
class MemoryTest : public virtual Object {
 public:
  /// Whether the system counts as low on memory.
  virtual bool IsLowMemory() = 0;
  /// Bytes available to the system.
  virtual float AvailMem() = 0;
  /// The bytes available below which the system counts as low on memory.
  virtual float MemoryThreshold() = 0;
};

/// What cannot be found out is empty or 0.
struct HardwareInfo {
  std::string model;
  std::string processorType;
  int processorCount = 0;
  int processorMegahertz = 0;
  int memoryMegabytes = 0;
  std::string graphicsVendor;
  std::string graphicsName;
  int graphicsMemoryMegabytes = 0;
  std::string installPath;
};

struct DeviceNotification {
  int id = 0;
  int delaySeconds = 0;
  std::string header;
  std::string message;
  int category = -1;
  std::string summary;
};

/// The answers to a request for permissions, in the order asked. A status of 0 means granted. The
/// system may hand over either list as missing, which is not the same as empty: an empty request
/// is answered with two empty lists.
struct PermissionsResult {
  std::optional<std::vector<std::string>> requested;
  std::optional<std::vector<int>> statuses;
};

/// Everything that the game asks of the operating system; a port implements this. The game itself
/// goes through `DeviceUtils`, `DeviceNotifications` and `PermissionsRequester`.
class IDeviceBridge : public virtual Object {
 public:
  /// From now on the system reports to the scene object of that name, by calling its methods
  /// "OnAttTrackingResult", "OnReceiveAttributionDetails" and
  /// "OnApplicationDidReceiveMemoryWarning".
  virtual void StartService(const std::string& listenerName) = 0;

  virtual bool IsLimitAdTrackingEnabled() = 0;
  /// Stays the same for as long as the game is installed.
  virtual std::string GetASID() = 0;
  /// Whether the id that `GetASID` gave is on the disk, where the next start finds it; one that
  /// isn't yet is tried again.
  virtual bool KeepASID() { return true; }
  /// The server has answered for the account of the id that `GetASID` gave: what was kept of
  /// another id until then may go.
  virtual void ConfirmASID() {}
  virtual std::string GetAdvertisingId() = 0;
  virtual std::string GetOSVersion() = 0;
  virtual std::string GetLocaleCode() = 0;    // "zh_TW"
  virtual std::string GetLanguageCode() = 0;  // "zh"
  /// Unix milliseconds.
  virtual int64_t GetAppLaunchTimestamp() = 0;

  /// Either may be empty.
  virtual std::string GetDataPath() = 0;
  virtual std::string GetFallbackDataPath() = 0;
  virtual DiskSpace GetDiskSpace() = 0;
  virtual MemoryInfo GetMemoryInfo() = 0;
  /// Null on a device that has no probe: then nothing is known of the system's memory.
  virtual Ref<MemoryTest> GetMemoryTest() = 0;
  virtual HardwareInfo GetHardwareInfo() = 0;

  /// The height that an on-screen keyboard leaves free.
  virtual int GetVisibleFrameHeight() = 0;
  /// The pixels that no notch or rounded corner hides.
  virtual Rect GetSafeArea(bool landscape) = 0;
  /// Changes are reported by calling that method of that scene object with "safeAreaUpdated".
  virtual void RegisterForSafeAreaUpdate(const std::string& objectName,
                                         const std::string& methodName) = 0;
  virtual void UnregisterForSafeAreaUpdate(const std::string& objectName) = 0;

  virtual bool HasPlayStoreApp() = 0;
  /// Hands a store address to the device's store app. Only asked once `HasPlayStoreApp` says yes.
  virtual void OpenAppInPlayStore(const std::string& url) = 0;
  /// Whether the app of that package is installed; with `launch`, it is also started. A failure
  /// to start it leaves the answer true.
  virtual bool CheckAppInstalled(const std::string& package, bool launch) = 0;
  virtual void OpenDeviceSettings() = 0;
  virtual void CrashGame() = 0;

  virtual void ScheduleNotification(const DeviceNotification& notification) = 0;
  virtual void CancelNotification(int id) = 0;
  /// Clears the notifications that are showing.
  virtual void CancelAllRemoteNotification() = 0;

  virtual bool HasPermissions(const std::vector<std::string>& permissions) = 0;
  virtual void RequestPermissions(const std::vector<std::string>& permissions,
                                  const std::string& reason,
                                  Delegate<void(const PermissionsResult&)> onResult) = 0;

 protected:
  friend bool OpenExternalUrl(const std::string& url);
  /// Opens any address at all, a local file too. Only `OpenExternalUrl` reaches it, with an address
  /// that it has checked.
  virtual bool OpenUrl(const std::string& url) = 0;
};

class DeviceBridgeLocator final {
 public:
  DeviceBridgeLocator() = delete;
  /// The desktop's, unless another was set.
  static IDeviceBridge& GetBridge();
  static void SetBridge(Ref<IDeviceBridge> bridge);

 private:
  static inline Static<Ref<IDeviceBridge>> _bridge;
};

/// The one way to send the player to a browser or a store. Any other kind of address is logged and
/// refused. Returns whether the system took it; one that fails to open it is logged, and answers
/// no.
bool OpenExternalUrl(const std::string& url);

}  // namespace Tarnix::Core

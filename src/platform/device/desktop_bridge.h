#pragma once

#include "base/ordered_map.h"
#include "platform/device/device_bridge.h"

namespace Tarnix::Core {

/// A Linux desktop as the device. It has no advertising id, store app or permission prompts, and
/// shows a notification only while the game is still running, as when minimised. A run without a
/// window starts no other program. A store address opens the store's web page in the browser.
class DesktopBridge : public IDeviceBridge {
 public:
  struct PendingNotification {
    DeviceNotification notification;
    double dueTime = 0;  // on the real clock
  };

  /// By id.
  const OrderedMap<int, PendingNotification>& PendingNotifications() const { return _pending; }
  /// Shows the notifications that are due, and reports a changed safe area. Runs every frame.
  void Poll();

  /// The only report that a desktop has, the memory warning, comes through the engine.
  void StartService(const std::string&) override {}

  bool IsLimitAdTrackingEnabled() override { return true; }
  /// Kept in a file and in the settings, each with its check; a copy that is damaged is restored
  /// from the other, and one that disagrees without being shown damaged is kept until the server
  /// has answered for the account (`ConfirmASID`).
  std::string GetASID() override;
  /// False while neither the file nor the settings could keep a new id, as on a full disk.
  bool KeepASID() override;
  void ConfirmASID() override;
  /// Whether `text` has the form of the ids this bridge makes: 32 digits of lowercase hex.
  static bool IsInstallId(std::string_view text);
  /// What each copy keeps beside the id: 8 digits of lowercase hex.
  static std::string InstallIdCheck(std::string_view id);
  static constexpr size_t kInstallIdLength = 32;
  std::string GetAdvertisingId() override { return {}; }
  std::string GetOSVersion() override;
  std::string GetLocaleCode() override;
  std::string GetLanguageCode() override;
  int64_t GetAppLaunchTimestamp() override;

  std::string GetDataPath() override;
  std::string GetFallbackDataPath() override { return GetDataPath(); }
  DiskSpace GetDiskSpace() override;
  MemoryInfo GetMemoryInfo() override;
  /// The same one each time, made at the first ask.
  Ref<MemoryTest> GetMemoryTest() override;
  HardwareInfo GetHardwareInfo() override;

  int GetVisibleFrameHeight() override;
  Rect GetSafeArea(bool landscape) override;
  void RegisterForSafeAreaUpdate(const std::string& objectName,
                                 const std::string& methodName) override;
  void UnregisterForSafeAreaUpdate(const std::string& objectName) override;

  bool HasPlayStoreApp() override { return false; }
  /// Without a store app the address opens like any other link.
  void OpenAppInPlayStore(const std::string& url) override;
  /// The desktop runs none of the phone apps that the game may promote.
  bool CheckAppInstalled(const std::string&, bool) override { return false; }
  void OpenDeviceSettings() override;
  void CrashGame() override;

  void ScheduleNotification(const DeviceNotification& notification) override;
  void CancelNotification(int id) override { _pending.Remove(id); }
  /// The desktop takes its notifications down by itself.
  void CancelAllRemoteNotification() override {}

  bool HasPermissions(const std::vector<std::string>&) override { return true; }
  void RequestPermissions(const std::vector<std::string>& permissions, const std::string& reason,
                          Delegate<void(const PermissionsResult&)> onResult) override;

 protected:
  bool OpenUrl(const std::string& url) override;

 private:
  void ShowDueNotifications();
  void ReportSafeArea();

  Ref<MemoryTest> _memoryTest;
  OrderedMap<int, PendingNotification> _pending;
  OrderedMap<std::string, std::string> _safeAreaListeners;  // method by object name
  Rect _reportedSafeArea;
  /// The id that neither the file nor the settings could keep.
  std::string _unkeptId;
  /// The id that `GetASID` gave last.
  std::string _id;
  /// The id of a copy that differed from it, which no check showed damaged.
  std::string _disagreeing;
};

}  // namespace Tarnix::Core

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/delegate.h"
#include "base/geometry.h"
#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {

/// The player's answer when asked to allow tracking.
enum class AttAuthorization { NotDetermined, Restricted, Denied, Authorized };

/// Facts about the device and its operating system. What cannot change is asked for once.
///
/// One class serves every device. What the game asks of the operating system goes through the
/// installed bridge (`IDeviceBridge`), which a port implements: the Android calls behind each
/// answer are that bridge's on Android, and this machine's own on the desktop. So the caches and
/// the answers that a device-specific class would keep are kept here, once, and none of the
/// operations needs to be answered again by a subclass.
class DeviceUtils final : public Object {
 public:
  /// Receives the operating system's reports.
  class DeviceUtilsListener final : public Singleton<DeviceUtilsListener> {
   public:
    using OuterClass = DeviceUtils;
    static constexpr char kMemoryWarningTrackingKey[] = "receivedMemoryWarning";

    static void Describe(Fields<DeviceUtilsListener>& fields);

    /// Takes an `AttAuthorization`'s name, or an empty text; anything else throws `ArgumentError`.
    void OnAttTrackingResult(const std::string& attStatusString);
    void OnReceiveAttributionDetails(const std::string& details);
    void OnApplicationDidReceiveMemoryWarning(const std::string& message);

    void OnMemoryWarning() override { OnApplicationDidReceiveMemoryWarning(""); }

    QzEvent<AttAuthorization> attTrackingResult;
  };

  static constexpr char kAndroidOsName[] = "Android";
  static constexpr char kiOSName[] = "iPhone OS";

  static Ref<DeviceUtils> Instance();
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Multicast<void()>& DidReceiveMemoryWarning();

  /// The id that the app's configuration sets in place of the installation's, or empty. The
  /// client's configuration serves it, from a constant at namespace scope in its own file; the
  /// last one served wins.
  using CustomIdentifierSource = Delegate<std::string()>;
  struct CustomIdentifierServed {
    explicit CustomIdentifierServed(CustomIdentifierSource source);
  };

  /// Where a problem with the device's storage is reported: the downloads' error rows, which stand
  /// above the device, serve it from a constant at namespace scope in their own file; the last one
  /// served wins.
  using StorageProblemReport = Delegate<void(std::string_view problem)>;
  struct StorageProblemReportServed {
    explicit StorageProblemReportServed(StorageProblemReport report);
  };

  DeviceUtils();

  std::string ListenerName() const;
  void DebugSimulateMemoryWarning();

  // Identity

  /// The id by which the server knows this installation, or the configuration's in its place.
  const std::string& Asid();
  /// Whether the next start will find the id on the disk; one that isn't there yet is tried again.
  bool IsAsidKept();
  /// The server has answered for the account of `Asid()`.
  void ConfirmAsid();
  const std::string& AdvertisingId();
  bool TrackingEnabled();

  // Other platforms' identifiers and consent, which requests have fields for.
  std::string Idfv() const { return {}; }
  std::string CachedIdfv() const { return {}; }
  std::string Idfa() const { return {}; }
  std::string Adid() const { return {}; }
  std::string Serial() const { return {}; }
  std::string MacAddress() const { return {}; }
  std::string AdAttributionDetails() const { return {}; }
  void SetAdAttributionDetails(const std::string&) {}
  AttAuthorization AttAuthorizationStatus() const { return AttAuthorization::NotDetermined; }
  void RequestAttAuthorization() {}

  // System

  /// The same on every system, since content addresses and manifest names are built from it.
  std::string OSName() const { return kAndroidOsName; }
  const std::string& OSVersion();
  const std::string& Model();
  const std::string& LocaleCode();
  /// As `AppStrings::AllLanguageCodes` spells it: Chinese is "zh-Hans" or "zh-Hant".
  const std::string& LanguageCode();
  bool IsLowEndDevice() const { return false; }
  bool IsAmazonDevice() const { return false; }
  bool SupportsRewardedVideoAds() const { return true; }
  bool SupportOpenDeviceSettings() const { return true; }
  void OpenDeviceSettings();
  void CrashGame();
  /// Unix milliseconds.
  int64_t GetAppLaunchTimestamp() const;

  // Storage

  /// Without a trailing slash. Empty when the device has no place for data.
  const std::string& PersistentDataPath();
  /// Removes the cache that early versions of the game left in the data directory.
  void DeletePreEngineCache();
  /// "totalSpace" and "freeSpace", in bytes.
  OrderedMap<std::string, std::string> GetDiskInfo() const;

  // Screen

  /// The height that the keyboard leaves visible, in pixels.
  int KeyboardHeight() const;
  /// The pixels that no notch or rounded corner hides.
  Rect GetSafeArea() const;
  void RegisterForSafeAreaUpdate(const std::string& returnGameObject,
                                 const std::string& methodName);
  void UnregisterForSafeAreaUpdate(const std::string& returnGameObject);

  static int ScreenWidth();
  static int ScreenHeight();
  static bool PortraitOrientationEnabled();
  static bool LandscapeOrientationEnabled();
  /// By the screen's shape alone.
  static bool IsDeviceRawDataPortraitOrientation() { return ScreenHeight() >= ScreenWidth(); }
  static bool IsDeviceRawDataLandscapeOrientation() { return ScreenHeight() < ScreenWidth(); }
  /// By the screen's shape only when the game allows both.
  static bool IsGamePortraitOrientation();
  static bool IsGameLandscapeOrientation();
  static float LandscapeAspectRatio();
  static float PortraitAspectRatio();
  static bool IsDevice4x3AspectRatio();
  /// The diagonal of the resolution that the game started with, in inches; the screen's own until
  /// that is recorded.
  static float DeviceSizeInInches();
  /// Recorded once the game knows how it started (the reference resolution's set-up does it).
  static void SetStartResolution(Vector2 resolution);

 private:
  bool _trackingEnabled = false;
  /// `_trackingEnabled` has been asked for.
  bool _trackingInitialized = false;
  std::optional<std::string> _asid;
  std::optional<std::string> _advertisingId;
  std::optional<std::string> _osVersion;
  std::optional<std::string> _model;
  std::optional<std::string> _localeCode;
  std::optional<std::string> _languageCode;
  std::optional<std::string> _persistentDataPath;

  /// The one instance, made on first use.
  static inline Static<Ref<DeviceUtils>> _instance;
};

}  // namespace Tarnix::Core

/*
 * Answers questions about the device through the current device bridge, and keeps ids, versions,
 * language and data path from the first ask on. Reports from the system travel the other way:
 * making the instance gives the bridge the name of a listener object, whose methods pass them on
 * to a callback, the shared memory-warning event or the tracker. Orientation and aspect ratio come
 * from the screen and the allowed rotations instead. Other code may serve hooks for a custom id
 * and for storage problems; both may be absent.
 */
#include "platform/device/device_utils.h"

#include <filesystem>

#include "base/build_config.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/strings.h"
#include "core/math/math_utils.h"
#include "engine/graphics/screen.h"
#include "engine/storage/settings.h"
#include "platform/device/device_bridge.h"
#include "platform/device/device_constants.h"
#include "platform/device/screen_rotation.h"
#include "platform/diagnostics/crash_reporter.h"
#include "platform/diagnostics/tracker_events.h"

namespace Tarnix::Core {
namespace {

constexpr char kDebugLanguageKey[] = "DebugLanguage";

// Lives outside the instance, so subscribing to it neither makes a `DeviceUtils` nor starts the
// bridge's service.
Static<Multicast<void()>> memoryWarning;
Static<std::optional<Vector2>> startResolution;

IDeviceBridge& Bridge() {
  return DeviceBridgeLocator::GetBridge();
}

// A static inside the function is made at the first call, so a source can be served from a
// constant of another file, whichever file is initialised first.
DeviceUtils::CustomIdentifierSource& CustomIdentifier() {
  static DeviceUtils::CustomIdentifierSource source;
  return source;
}

DeviceUtils::StorageProblemReport& StorageProblems() {
  static DeviceUtils::StorageProblemReport report;
  return report;
}

const CrashReporterController::SystemNameServed kNamesTheSystem{
    [] { return DeviceUtils::Instance()->OSName(); }};

}  // namespace

// Replaces an earlier source. An id that `Asid` has already cached stays as it was, so serve the
// source before the first ask.
DeviceUtils::CustomIdentifierServed::CustomIdentifierServed(CustomIdentifierSource source) {
  CustomIdentifier() = std::move(source);
}

DeviceUtils::StorageProblemReportServed::StorageProblemReportServed(StorageProblemReport report) {
  StorageProblems() = std::move(report);
}

using DeviceUtilsListener = DeviceUtils::DeviceUtilsListener;
REGISTER_TYPE(DeviceUtilsListener);

// The bridge calls these methods by name, so the strings have to match those that
// `IDeviceBridge::StartService` promises, whatever the C++ methods are called.
void DeviceUtilsListener::Describe(Fields<DeviceUtilsListener>& fields) {
  fields.Method("OnAttTrackingResult", &DeviceUtilsListener::OnAttTrackingResult);
  fields.Method("OnReceiveAttributionDetails", &DeviceUtilsListener::OnReceiveAttributionDetails);
  fields.Method("OnApplicationDidReceiveMemoryWarning",
                &DeviceUtilsListener::OnApplicationDidReceiveMemoryWarning);
}

// An empty status reaches the callback as not determined, without a tracker event. Any other has
// to be one of the four names, or it throws before anything is queued or called.
void DeviceUtilsListener::OnAttTrackingResult(const std::string& attStatusString) {
  if (attStatusString.empty()) {
    attTrackingResult.Invoke(AttAuthorization::NotDetermined);
    return;
  }

  constexpr std::string_view kNames[] = {"NotDetermined", "Restricted", "Denied", "Authorized"};
  // The position in the list doubles as the enum's value, so both have to keep the same order:
  // "Denied" is at 2, is tracked as "2" and is cast from 2.
  const int status = IndexOf(kNames, attStatusString);
  if (status < 0) throw ArgumentError(Format("\"{0}\" is no tracking status.", attStatusString));
  QueueTrackerEvent("appleTrackingDialogResult", ToText(status));
  attTrackingResult.Invoke(static_cast<AttAuthorization>(status));
}

void DeviceUtilsListener::OnReceiveAttributionDetails(const std::string& details) {
  DeviceUtils::Instance()->SetAdAttributionDetails(details);
}

void DeviceUtilsListener::OnApplicationDidReceiveMemoryWarning(const std::string& message) {
  CrashReporterController::Instance()->LeaveBreadcrumb(
      Format("OnApplicationDidReceiveMemoryWarning:[{0}] ", message));
  // The first call fetches the event and the second raises it. The handlers run before the
  // constants are asked for, since that throws when no model serves them.
  DeviceUtils::DidReceiveMemoryWarning()();
  if (DeviceConstants::Instance()->ShouldTrackMemoryWarnings()) {
    QueueTrackerEvent(kMemoryWarningTrackingKey, message);
  }
}

// One class serves every platform: what differs by platform is the device bridge under it, so the
// Android implementation's cached answers are this class's own.
Ref<DeviceUtils> DeviceUtils::Instance() {
  DeviceUtilsListener::Instance();  // a restart of the game destroys it
  // The constructor gives the bridge the listener's name, so the listener has to exist by now.
  if (!*_instance) *_instance = New<DeviceUtils>();
  return *_instance;
}

Multicast<void()>& DeviceUtils::DidReceiveMemoryWarning() {
  return *memoryWarning;
}

DeviceUtils::DeviceUtils() {
  Bridge().StartService(ListenerName());
}

std::string DeviceUtils::ListenerName() const {
  return DeviceUtilsListener::Instance()->Name();
}

void DeviceUtils::DebugSimulateMemoryWarning() {
  DeviceUtilsListener::Instance()->OnApplicationDidReceiveMemoryWarning("");
}

// A custom id that isn't empty wins, and the bridge is then not asked for one. Whichever is chosen
// stays for the life of this instance.
const std::string& DeviceUtils::Asid() {
  if (!_asid) {
    const std::string custom = CustomIdentifier() ? CustomIdentifier()() : std::string();
    _asid = custom.empty() ? Bridge().GetASID() : custom;
  }
  return *_asid;
}

bool DeviceUtils::IsAsidKept() {
  const std::string custom = CustomIdentifier() ? CustomIdentifier()() : std::string();
  if (!custom.empty()) return true;
  // `KeepASID` speaks of the id that `GetASID` gave, so the id has to be asked for first.
  Asid();
  return Bridge().KeepASID();
}

void DeviceUtils::ConfirmAsid() {
  const std::string custom = CustomIdentifier() ? CustomIdentifier()() : std::string();
  // Until an id has been handed out here, no answer of the server can be about it; a custom id is
  // not the bridge's to confirm.
  if (custom.empty() && _asid) Bridge().ConfirmASID();
}

const std::string& DeviceUtils::AdvertisingId() {
  // An empty answer is kept too: the bridge is not asked again.
  if (!_advertisingId) _advertisingId = Bridge().GetAdvertisingId();
  return *_advertisingId;
}

bool DeviceUtils::TrackingEnabled() {
  if (!_trackingInitialized) {
    _trackingEnabled = !Bridge().IsLimitAdTrackingEnabled();
    _trackingInitialized = true;
  }
  return _trackingEnabled;
}

const std::string& DeviceUtils::OSVersion() {
  if (!_osVersion) _osVersion = Bridge().GetOSVersion();
  return *_osVersion;
}

const std::string& DeviceUtils::Model() {
  if (!_model) _model = Bridge().GetHardwareInfo().model;
  return *_model;
}

const std::string& DeviceUtils::LocaleCode() {
  if (!_localeCode) _localeCode = Bridge().GetLocaleCode();
  return *_localeCode;
}

// Chinese alone is split by script, which the language code doesn't tell: "zh" with the locale
// "zh_TW" becomes "zh-Hant", with "zh_CN" it becomes "zh-Hans". Other codes pass unchanged.
const std::string& DeviceUtils::LanguageCode() {
  if (_languageCode) return *_languageCode;

  std::string language = Bridge().GetLanguageCode();
  if (EqualsIgnoringCase(language, "zh")) {
    const bool isTraditional =
        EqualsIgnoringCase(LocaleCode(), "zh_TW") || EqualsIgnoringCase(LocaleCode(), "zh_HK");
    language = isTraditional ? "zh-Hant" : "zh-Hans";
  }
  // In a debug build a stored setting overrides the device's language, which serves as the
  // default. The result is cached, so a later change of the setting doesn't show here.
  _languageCode = kDebugBuild ? Settings::GetString(kDebugLanguageKey, language) : language;
  return *_languageCode;
}

void DeviceUtils::OpenDeviceSettings() {
  Bridge().OpenDeviceSettings();
}

void DeviceUtils::CrashGame() {
  Bridge().CrashGame();
}

int64_t DeviceUtils::GetAppLaunchTimestamp() const {
  return Bridge().GetAppLaunchTimestamp();
}

// May return an empty path, when the bridge has neither folder. That is cached as well, so the
// problem is logged and reported once per instance.
const std::string& DeviceUtils::PersistentDataPath() {
  if (_persistentDataPath) return *_persistentDataPath;

  std::string path = Bridge().GetDataPath();
  if (path.empty()) path = Bridge().GetFallbackDataPath();
  if (path.empty()) {
    constexpr char kProblem[] = "Could not get persistentDataPath";
    Log::Warning(kProblem);
    if (StorageProblems()) StorageProblems()(kProblem);
  }
  _persistentDataPath = std::move(path);
  return *_persistentDataPath;
}

void DeviceUtils::DeletePreEngineCache() {
  const bool isPathKnown = _persistentDataPath && !_persistentDataPath->empty();
  const std::string base = isPathKnown ? Bridge().GetDataPath() : Bridge().GetFallbackDataPath();
  // Without a base, this would be a folder at the root of the file system.
  if (base.empty()) return;

  std::error_code error;
  // A folder that doesn't exist is no error here, and a failure of the file system lands in
  // `error` instead of being thrown.
  std::filesystem::remove_all(base + "/Library/Caches", error);
  if (error) Log::Warning("The old cache cannot be deleted: {0}", error.message());
}

OrderedMap<std::string, std::string> DeviceUtils::GetDiskInfo() const {
  const DiskSpace space = Bridge().GetDiskSpace();
  return {{"totalSpace", ToText(space.totalBytes)}, {"freeSpace", ToText(space.freeBytes)}};
}

int DeviceUtils::KeyboardHeight() const {
  return Bridge().GetVisibleFrameHeight();
}

Rect DeviceUtils::GetSafeArea() const {
  return Bridge().GetSafeArea(IsDeviceRawDataLandscapeOrientation());
}

void DeviceUtils::RegisterForSafeAreaUpdate(const std::string& returnGameObject,
                                            const std::string& methodName) {
  Bridge().RegisterForSafeAreaUpdate(returnGameObject, methodName);
}

void DeviceUtils::UnregisterForSafeAreaUpdate(const std::string& returnGameObject) {
  Bridge().UnregisterForSafeAreaUpdate(returnGameObject);
}

int DeviceUtils::ScreenWidth() {
  return Screen::Width();
}

int DeviceUtils::ScreenHeight() {
  return Screen::Height();
}

bool DeviceUtils::PortraitOrientationEnabled() {
  const ScreenRotation& rotation = ScreenRotation::Current();
  return rotation.allowPortrait || rotation.allowPortraitUpsideDown;
}

bool DeviceUtils::LandscapeOrientationEnabled() {
  const ScreenRotation& rotation = ScreenRotation::Current();
  return rotation.allowLandscapeLeft || rotation.allowLandscapeRight;
}

// The screen's shape decides only when both orientations are allowed. With portrait alone this is
// true even on a wide screen; with neither allowed, this and its landscape counterpart are both
// false.
bool DeviceUtils::IsGamePortraitOrientation() {
  return PortraitOrientationEnabled() &&
         (!LandscapeOrientationEnabled() || IsDeviceRawDataPortraitOrientation());
}

bool DeviceUtils::IsGameLandscapeOrientation() {
  return LandscapeOrientationEnabled() &&
         (!PortraitOrientationEnabled() || IsDeviceRawDataLandscapeOrientation());
}

// Longer side over shorter, so turning the device changes nothing: 1920 by 1080 and 1080 by 1920
// both give about 1.78, and `PortraitAspectRatio` gives 0.5625.
float DeviceUtils::LandscapeAspectRatio() {
  const Vector2 size = Screen::Size();
  return std::max(size.x, size.y) / std::min(size.x, size.y);
}

float DeviceUtils::PortraitAspectRatio() {
  const Vector2 size = Screen::Size();
  return std::min(size.x, size.y) / std::max(size.x, size.y);
}

// Covers both ways of holding the device: 2048 by 1536 gives exactly 0.75, while 1920 by 1080
// gives 0.5625 and falls outside.
bool DeviceUtils::IsDevice4x3AspectRatio() {
  return MathUtils::NearlyEqual(PortraitAspectRatio(), 0.75f, 0.05f);
}

// The diagonal in pixels over the dots per inch. Pixels and density have to belong to the same
// picture, so without a start resolution both are the current screen's.
float DeviceUtils::DeviceSizeInInches() {
  if (!startResolution->has_value()) return glm::length(Screen::Size()) / Screen::Dpi();
  // The start is in the display's own pixels, and the screen's dots per inch are the picture's,
  // which are fewer once the game draws fewer pixels than the display has.
  const float displayDpi = Screen::Dpi() * Screen::DisplayHeight() / Screen::Height();
  // With a start of 1080 by 1920, a display height of 1920 and a picture 960 high at 200 dots per
  // inch, the display has 400, and the diagonal of about 2203 pixels makes 5.5 inches.
  return glm::length(**startResolution) / displayDpi;
}

void DeviceUtils::SetStartResolution(Vector2 resolution) {
  *startResolution = resolution;
}

}  // namespace Tarnix::Core

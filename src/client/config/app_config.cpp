/*
 * Decides which server the client talks to and builds its addresses from one configuration record,
 * loaded at first use. UseServer changes that record for this run, while SetEnvironment also saves
 * it and quits. Host, ApiConnectUrl and the version getters work their text out once and cache it.
 * Constants built at start-up connect the rest: one registers the wiper that SetEnvironment runs,
 * and one here offers the custom identifier to the device utilities.
 */
#include "client/config/app_config.h"

#include <cstdlib>
#include <utility>

#include "base/build_config.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/static.h"
#include "base/strings.h"
#include "client/config/app_config_fields.h"
#include "client/config/plain_http.h"
#include "core/scene/scene_manager_utils.h"
#include "engine/net/http_message.h"
#include "engine/runtime/engine.h"
#include "platform/device/device_utils.h"

namespace Tarnix::Core::Initialization {
namespace {

// Being local to the function, the wiper is constructed at the first call, so a CacheWiperServed
// constant in another file can register whatever order the files' constants are initialized in.
AppConfig::CacheWiper& ServedWiper() {
  static AppConfig::CacheWiper wiper;
  return wiper;
}

const DeviceUtils::CustomIdentifierServed kServesTheDeviceIdentifier{
    [] { return AppConfig::Instance()->CustomDeviceIdentifier(); }};

}  // namespace

Ref<AppConfig> AppConfig::Instance() {
  if (!*_instance) *_instance = New<AppConfig>();
  return *_instance;
}

Multicast<void()>& AppConfig::OnAppConfigFieldsChanged() {
  return *_onAppConfigFieldsChanged;
}

// Every check comes before the first change, so a throw leaves the configuration as it was.
void AppConfig::UseServer(std::string_view url) {
  const std::optional<Url> parsed = Url::Parse(url);
  const size_t schemeEnd = url.find("://");
  if (!parsed || !parsed->IsWeb() || !parsed->query.empty() || schemeEnd == url.npos) {
    throw ArgumentError(Format("\"{0}\" is not the HTTP or HTTPS address of a server.", url));
  }
  if (parsed->scheme == "http" && !AcceptsPlainHttpTo(parsed->host, kDebugBuild)) {
    throw ArgumentError(
        Format("\"{0}\": this build reaches another machine's server only over https://.", url));
  }
  while (url.ends_with('/')) url.remove_suffix(1);

  AppConfigFieldsMessage& fields = GetAppConfigFieldsMessage();
  fields.environment = BuildEnvironment::LOCAL;
  fields.customConnectUrl = url.substr(schemeEnd + 3);
  fields.customContentUrl = std::string(url) + "/images";  // as on the hosted content servers
  _customServerUsesHttps = parsed->scheme == "https";
  // Either address may have been cached for the previous server; emptied, it is built again at the
  // next read.
  _host.clear();
  _apiConnectUrl.clear();
}

bool AcceptsPlainHttpTo(std::string_view host, bool debugBuild) {
  return debugBuild || host == "127.0.0.1" || host == "localhost" || host == "::1" ||
         host == "[::1]";
}

void AppConfig::SetEnvironment(BuildEnvironment environment) {
  if (!kDebugBuild) {
    Log::Error("Shouldn't be trying to hot swap app config on non-debug builds.");
    return;
  }
  // The first switch quits the game. Another before it has gone, as two fingers on two servers in
  // one frame make, would be kept over the one told of, and wipe and tell again.
  if (std::exchange(_hasSwitchedEnvironment, true)) {
    Log::Warning("The game is quitting on its switch to {0}; the switch to {1} is not made.",
                 BuildEnvironmentUtils::NameOf(Environment()),
                 BuildEnvironmentUtils::NameOf(environment));
    return;
  }

  GetAppConfigFieldsMessage().environment = environment;
  // Saved before the wipe and the handlers, so the choice is already stored when they run. The
  // whole record is written, not the environment alone.
  AppConfigFieldsMessageExtensions::SaveToPlayerPrefs(GetAppConfigFieldsMessage());
  // Without a registered wiper the switch still goes ahead.
  if (ServedWiper()) ServedWiper()();
  OnAppConfigFieldsChanged()();
  Engine::Current().RequestQuit();
}

AppConfig::CacheWiperServed::CacheWiperServed(AppConfig::CacheWiper wiper) {
  ServedWiper() = std::move(wiper);
}

AppConfigFieldsMessage& AppConfig::GetAppConfigFieldsMessage() {
  if (!_appConfigFieldsMessage) {
    _appConfigFieldsMessage = New<AppConfigFieldsMessage>();
    AppConfigFieldsMessageExtensions::InitializeWithDefaultsOrCustom(*_appConfigFieldsMessage);
  }
  return *_appConfigFieldsMessage;
}

bool AppConfig::HasCustomSerializedFields() {
  return !AppConfigFieldsMessageExtensions::GetCustomSerializedFields(GetAppConfigFieldsMessage())
              .empty();
}

std::string AppConfig::CustomDeviceIdentifier() {
  return GetAppConfigFieldsMessage().customDeviceIdentifier.value_or("");
}

std::string AppConfig::CustomConnectUrl() {
  return GetAppConfigFieldsMessage().customConnectUrl.value_or("");
}

bool AppConfig::IsUsingCustomIP() {
  // A custom address left in the record counts for nothing in another environment.
  return Environment() == BuildEnvironment::LOCAL && !CustomConnectUrl().empty();
}

std::string AppConfig::DomainOf(BuildEnvironment environment) {
  const std::string name = BuildEnvironmentUtils::NameOf(environment);
  // DEV_QA reads GLIMMERHALL_DEV_QA_DOMAIN; unset or set empty, it gives "dev-qa.invalid", under a
  // top-level domain reserved never to resolve.
  const char* configured = std::getenv(Format("GLIMMERHALL_{0}_DOMAIN", ToUpper(name)).c_str());
  if (configured && *configured) return configured;
  return Replace(ToLower(name), "_", "-") + ".invalid";
}

const std::string& AppConfig::Host() {
  if (_host.empty()) _host = GameServerName() + "." + Domain();
  return _host;
}

const std::string& AppConfig::ApiConnectUrl() {
  if (_apiConnectUrl.empty()) {
    _apiConnectUrl = Format("{0}://{1}/unity_api.php", Protocol(),
                            IsUsingCustomIP() ? CustomConnectUrl() : Host());
  }
  return _apiConnectUrl;
}

const std::string& AppConfig::Version() {
  if (!_version.empty()) return _version;

  // The scene loaded at the first read decides for the rest of the run, unless SetVersion steps
  // in. Outside an editor scene the result is "3.4.4g".
  if (SceneManagerUtils::LoadedScenePath().find("Editor") != std::string::npos) {
    _version = "LevelEditor";
  } else {
    _version = AppConfigDefaults::DEFAULT_VERSION;
    if (AppConfigDefaults::SHOULD_ADD_G_TO_ANDROID_VERSION) _version += "g";
  }
  return _version;
}

const std::string& AppConfig::ContentVersion() {
  if (_contentVersion.empty()) _contentVersion = AppConfigDefaults::DEFAULT_CONTENT_VERSION;
  return _contentVersion;
}

const std::string& AppConfig::ContentDirectory() {
  if (_contentDirectory.empty()) _contentDirectory = AppConfigDefaults::DEFAULT_CONTENT_DIRECTORY;
  return _contentDirectory;
}

std::string BuildEnvironmentUtils::NameOf(BuildEnvironment environment) {
  // Indexed by the enumerator's value, so the order must follow the enum. DomainOf builds its
  // variable names from these texts, so renaming one changes which variable is read.
  constexpr const char* kNames[] = {"LOCAL",      "DEV_QA",      "WORKING_QA", "STABLE_QA",
                                    "STAGING_QA", "EXTERNAL_QA", "PROD"};
  const int index = static_cast<int>(environment);
  return IsIndexOf(kNames, index) ? kNames[index] : "Unknown";
}

std::string BuildEnvironmentUtils::GetCurrentEnvironmentString() {
  return NameOf(AppConfig::Instance()->Environment());
}

}  // namespace Tarnix::Core::Initialization

#pragma once

#include <string>

#include "base/multicast.h"
#include "base/static.h"
#include "protocol/messages/core/app_config.gen.h"

namespace Tarnix::Core::Initialization {

namespace AppConfigDefaults {

inline constexpr BuildEnvironment DEFAULT_ENVIRONMENT = BuildEnvironment::PROD;
inline constexpr char DEFAULT_GAME_NAME[] = "glimmerhall";
inline constexpr char DEFAULT_GAME_SUFFIX[] = "";
inline constexpr char DEFAULT_VERSION[] = "3.4.4";
inline constexpr bool SHOULD_ADD_G_TO_ANDROID_VERSION = true;
inline constexpr char DEFAULT_CONTENT_VERSION[] = "2.0";
inline constexpr char DEFAULT_CONTENT_DIRECTORY[] = "Assets/Content";
inline constexpr char DEFAULT_SERVER_CONTENT_DIRECTORY[] = "orchidparlor";
inline constexpr int DEFAULT_POINTS = 60;
inline constexpr int DEFAULT_APP_INDEX = 138;
inline constexpr int DEFAULT_GAME_BRAND = 1;
inline constexpr bool MERGE_POST_LOGIN_SCENE = true;
inline constexpr bool IGNORE_PROMOTION_CREATIVE_SETTINGS_FOR_WRONG_ORIENTATION = false;
inline constexpr bool HANDLE_SAFE_AREA = true;

}  // namespace AppConfigDefaults

/// Which server the client talks to, and what it says of itself. A release build uses production
/// unless `UseServer` names another; a debug build also follows a record in the device's settings.
class AppConfig final : public Object {
 public:
  static Ref<AppConfig> Instance();
  /// Raised by a switch of environment, just before the game quits. It starts with no handler,
  /// where a no-op one might be looked for: raised to nobody, an event does nothing.
  static Multicast<void()>& OnAppConfigFieldsChanged();

  /// For this run only, makes `url` ("http://127.0.0.1:8080") the LOCAL environment's server for
  /// requests and content. Throws `ArgumentError` unless it is an HTTP or HTTPS address.
  void UseServer(std::string_view url);

  BuildEnvironment Environment() { return GetAppConfigFieldsMessage().environment; }
  /// Debug builds only: stores the choice, wipes the caches and quits. Once a run.
  void SetEnvironment(BuildEnvironment environment);
  /// What a switch of environment wipes of the old server's data on the device: the game context
  /// serves it, from a constant at namespace scope in its own file; the last one served wins.
  using CacheWiper = Delegate<void()>;
  struct CacheWiperServed {
    explicit CacheWiperServed(CacheWiper wiper);
  };

  AppConfigFieldsMessage& GetAppConfigFieldsMessage();
  bool HasCustomSerializedFields();
  std::string CustomDeviceIdentifier();
  std::string CustomConnectUrl();
  std::string CustomContentUrl() { return GetAppConfigFieldsMessage().customContentUrl; }
  bool IsUsingCustomIP();

  bool UsesHTTPS() { return Environment() != BuildEnvironment::LOCAL || _customServerUsesHttps; }
  std::string Protocol() { return UsesHTTPS() ? "https" : "http"; }
  /// A deployment setting: the variable GLIMMERHALL_PROD_DOMAIN, and so on for each environment.
  /// Unset, it is a name that never resolves.
  static std::string DomainOf(BuildEnvironment environment);
  std::string Domain() { return DomainOf(Environment()); }
  const std::string& Host();
  void SetHost(std::string host) { _host = std::move(host); }
  const std::string& ApiConnectUrl();
  void SetApiConnectUrl(std::string url) { _apiConnectUrl = std::move(url); }

  const std::string& Version();
  void SetVersion(std::string version) { _version = std::move(version); }
  const std::string& ContentVersion();
  void SetContentVersion(std::string version) { _contentVersion = std::move(version); }
  const std::string& ContentDirectory();
  void SetContentDirectory(std::string directory) { _contentDirectory = std::move(directory); }

  std::string GameName() const { return AppConfigDefaults::DEFAULT_GAME_NAME; }
  std::string GameSuffix() const { return AppConfigDefaults::DEFAULT_GAME_SUFFIX; }
  std::string GameServerName() const { return GameName() + GameSuffix(); }
  std::string ServerContentDirectory() const {
    return AppConfigDefaults::DEFAULT_SERVER_CONTENT_DIRECTORY;
  }
  std::string EngineVersion() const { return "1.0"; }
  int GameBrand() const { return AppConfigDefaults::DEFAULT_GAME_BRAND; }
  int Points() const { return AppConfigDefaults::DEFAULT_POINTS; }
  int AppIndex() const { return AppConfigDefaults::DEFAULT_APP_INDEX; }
  bool MergePostLoginScene() const { return AppConfigDefaults::MERGE_POST_LOGIN_SCENE; }
  bool HandleSafeArea() const { return AppConfigDefaults::HANDLE_SAFE_AREA; }
  bool IgnorePromotionCreativeSettingsForWrongOrientation() const {
    return AppConfigDefaults::IGNORE_PROMOTION_CREATIVE_SETTINGS_FOR_WRONG_ORIENTATION;
  }

 private:
  /// What OnAppConfigFieldsChanged gives.
  static inline Static<Multicast<void()>> _onAppConfigFieldsChanged;
  /// The shared one, made on first use of `Instance`.
  static inline Static<Ref<AppConfig>> _instance;
  Ref<AppConfigFieldsMessage> _appConfigFieldsMessage;
  bool _customServerUsesHttps = false;
  bool _hasSwitchedEnvironment = false;
  // Empty until first read; a value set empty is worked out again at the next read.
  std::string _version;
  std::string _contentVersion;
  std::string _contentDirectory;
  std::string _host;
  std::string _apiConnectUrl;
};

namespace BuildEnvironmentUtils {

/// The enumerator's name, or "Unknown".
std::string NameOf(BuildEnvironment environment);
std::string GetCurrentEnvironmentString();

}  // namespace BuildEnvironmentUtils
}  // namespace Tarnix::Core::Initialization

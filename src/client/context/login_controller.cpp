#include "client/context/login_controller.h"

#include <ctime>
#include <utility>

#include "base/log.h"
#include "base/numbers.h"
#include "client/api/request_builder.h"
#include "client/api/string_ciphers.h"
#include "client/config/app_config.h"
#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/content/bundle_cache.h"
#include "engine/runtime/time.h"
#include "engine/storage/settings.h"
#include "platform/device/device_bridge.h"
#include "platform/device/device_utils.h"
#include "platform/diagnostics/breadcrumb.h"
#include "platform/tracking/timing_rows.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/change_events/tracking_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Core {
namespace {

int SecondsSinceStart() {
  return RoundToInt(Time::Real());
}

void TakeText(const GameContextData& properties, const std::string& name, std::string& text) {
  const GameContextValue* value = properties.Find(name);
  if (!value) return;
  const auto* held = std::get_if<std::string>(value);
  text = held ? *held : "";
}

/// Leaves both fields empty when the system doesn't know its zone.
void DescribeTimeZone(LoginMessage& message) {
  const DateTime now = Time::UtcNow();
  const std::time_t seconds = now.UnixSeconds();
  std::tm local{};
  if (!localtime_r(&seconds, &local) || !local.tm_zone) return;

  const int offset = Time::UtcOffset(now);
  message.timeZone = local.tm_zone;
  message.timeZoneOffset = (offset < 0 ? "-" : "") + TimeUtils::FormatInHMS(std::abs(offset));
}

void LogListenerError(const std::exception& error) {
  Log::Exception(error, "a listener of the login");
}

}  // namespace

void LoginController::Describe(Fields<LoginController>& fields) {
  fields.Optional("supportsAsyncLogin", &LoginController::supportsAsyncLogin);
  fields.Optional("dontUseBootstrap", &LoginController::dontUseBootstrap);
  fields.Optional("supportsOfflineLoadFromCache", &LoginController::supportsOfflineLoadFromCache);
}
REGISTER_TYPE(LoginController);

Multicast<void()>& LoginController::OnLoginStart() {
  return *_onLoginStart;
}

APIRequestEvent& LoginController::OnLoginSuccess() {
  return *_onLoginSuccess;
}

APIRequestEvent& LoginController::OnLoginError() {
  return *_onLoginError;
}

Delegate<void(const Ref<ResponseMessage>&)>& LoginController::ConnectionErrorHook() {
  return *_connectionErrorHook;
}

Delegate<void(LoginMessage&)>& LoginController::SocialSignOnHook() {
  return *_socialSignOnHook;
}

void LoginController::OnWake() {
  _gameContextUpdated = GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &LoginController::HandleOnGameContextUpdated));
  _isUserBanned = Settings::GetInt(kBannedPlayerPrefsKey) == 1;
}

void LoginController::OnFrame() {
  // Failed a frame later, as an answer would come, so that whoever asked has finished asking.
  if (const Ref<LoginMessage> unsent = std::exchange(_unsentForWantOfAKeptId, nullptr)) {
    const auto response = New<ResponseMessage>(New<ErrorMessage>(kNoRoomToKeepTheAccount, 0));
    response->callResult->error->errorType = ErrorMessage::ErrorType::UnknownResponse;
    OnAPIRequestError(unsent, response);
    return;
  }
  if (ShouldPerformTimedOutLogin()) PerformTimedOutLogin();
}

bool LoginController::IsOfflineCacheExpired() const {
  const Ref<SharedConstants> constants = SharedConstants::Instance();
  if (constants->CacheVersion() < 1) return true;
  const int64_t lastLoginTime = UserInfo::Instance()->LastLoginTime();
  if (lastLoginTime <= 0) return dontUseBootstrap;
  return SaturatingSubtract(TimeUtils::Now(), lastLoginTime) >
         constants->OfflineCacheExpirationTime();
}

int LoginController::TimedOutLoginDelay() const {
  const int delay =
      SharedConstants::IsAvailable() ? SharedConstants::Instance()->TimedOutLoginDelay() : 0;
  return delay > 0 ? delay : kDefaultTimedOutLoginDelay;
}

bool LoginController::CanLogin() const {
  if (_isCurrentlyLoggingIn) return false;
  return _lastLoginTime == 0 || SecondsSinceStart() - _lastLoginTime >= kMinTimeBetweenLogins;
}

void LoginController::Login(bool showConnectionErrorWithAsyncLogin) {
  if (!CanLogin()) return;
  _isCurrentlyLoggingIn = true;
  _showConnectionErrorDialogWithAsyncLogin = showConnectionErrorWithAsyncLogin;

  const auto message = New<LoginMessage>();
  LoginMessageExtensions::Initialize(*message);
  message->systemDataVersion = _systemDataVersion.empty() ? "0" : _systemDataVersion;
  message->systemDataPatchId = _systemDataPatchId;

  // The server would make an account for an id that the next start can't find, and all that the
  // player did on it would be lost with it: the login waits until the disk keeps the id.
  if (!DeviceUtils::Instance()->IsAsidKept()) {
    Log::Warning("This installation's id can't be kept on the disk; the game logs in once it can");
    _unsentForWantOfAKeptId = message;
    return;
  }

  LeaveBreadcrumb("LoginController#Login");
  RequestBuilder(message).WithObserver(this).Perform();
  QzLog::StartupTimeTrackerV2::LogLoginStart();
  OnLoginStart().RaiseEach(LogListenerError);
}

// Either answer ends the login that the start-up times; only the launch's first is counted.
void LoginController::HandleOnLoginEnd(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  QzLog::StartupTimeTrackerV2::LogLoginEnd();
}

void LoginController::OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                                          const Ref<ResponseMessage>& response) {
  UnbanUser();
  // With the hold-back in Login: the server now has an account under this id, so what the device
  // kept of an earlier id may go.
  DeviceUtils::Instance()->ConfirmAsid();
  if (forceTimedOutLogin) {
    // The game context has dropped the answer as older than our own state.
    _timedOutLoginRetryDelay = 1;
  } else {
    isLoggedIn = true;
    _numberOfTimedOutLoginAttempts = 0;
    _timedOutLoginRetryDelay = kDefaultTimedOutLoginRetryDelay;
    _lastLoginTime = SecondsSinceStart();
  }
  _isCurrentlyLoggingIn = false;

  SendSuccessTracking();
  HandleOnLoginEnd(request, response);
  // The start waits for the progress that follows: a listener that throws must not stop it.
  OnLoginSuccess().RaiseEach(LogListenerError, request, response);
  ProgressCompleteEvent(*this);
}

void LoginController::OnAPIRequestError(const Ref<IAPIRequest>& request,
                                        const Ref<ResponseMessage>& response) {
  // First, so that nothing that reads the answer can leave logins shut for good.
  _isCurrentlyLoggingIn = false;
  BanUserIfNeeded(*response);
  if (_timedOutLoginRetryDelay < kMaxTimedOutLoginRetryDelay) _timedOutLoginRetryDelay *= 2;
  HandleOnLoginEnd(request, response);
  // As on success: the start waits for the progress below, so a listener that throws is logged.
  OnLoginError().RaiseEach(LogListenerError, request, response);

  // A login that can't go out until the disk has room is the player's to know of, and to mend.
  const Ref<ErrorMessage> error = response->GetErrorMessage();
  const bool idIsUnkept = error && error->message == kNoRoomToKeepTheAccount;
  const bool playerIsWaiting =
      idIsUnkept || (supportsAsyncLogin && _showConnectionErrorDialogWithAsyncLogin);
  const bool cannotPlayOffline =
      supportsOfflineLoadFromCache &&
      (_isUserBanned || IsOfflineCacheExpired() || response->IsMaintenanceError());
  if (playerIsWaiting || cannotPlayOffline) ConnectionErrorHook()(response);
  ProgressCompleteEvent(*this);
}

bool LoginController::ShouldPerformTimedOutLogin() const {
  // Not while a login is on its way, nor in the second after one succeeded: that login would be
  // turned away, and the re-login asked for with it lost until the next retry came round.
  if (!CanLogin()) return false;

  const int now = SecondsSinceStart();
  const bool retryIsDue = now - _lastTimedOutLoginAttemptTime > _timedOutLoginRetryDelay;
  const bool mayRetry = _numberOfTimedOutLoginAttempts < kMaxNumberOfTimedOutLoginAttempts;
  if (mayRetry && (forceTimedOutLogin || (!isLoggedIn && retryIsDue))) return true;
  return retryIsDue && now - _lastLoginTime > TimedOutLoginDelay();
}

void LoginController::PerformTimedOutLogin() {
  forceTimedOutLogin = false;
  ++_numberOfTimedOutLoginAttempts;
  _lastTimedOutLoginAttemptTime = SecondsSinceStart();
  LeaveBreadcrumb("LoginController#PerformTimedOutLogin. Attempts: {0}",
                  _numberOfTimedOutLoginAttempts);
  Login(false);
}

void LoginController::HandleOnGameContextUpdated(const GameContextData& updatedKeys) {
  TakeText(updatedKeys, GameContextMessage::kSystemDataVersion, _systemDataVersion);
  TakeText(updatedKeys, GameContextMessage::kSystemDataPatchId, _systemDataPatchId);
}

void LoginController::BanUserIfNeeded(const ResponseMessage& response) {
  const Ref<ErrorMessage> error = response.GetErrorMessage();
  if (_isUserBanned || !error || error->message != kBannedStringFromServer) return;
  LeaveBreadcrumb("LoginController - banning user");
  Settings::SetInt(kBannedPlayerPrefsKey, 1);
  _isUserBanned = true;
}

void LoginController::UnbanUser() {
  if (!std::exchange(_isUserBanned, false)) return;
  LeaveBreadcrumb("Unbanning user");
  Settings::SetInt(kBannedPlayerPrefsKey, 0);
}

void LoginController::SendSuccessTracking() {
  QueueEvent(New<LoginSuccessChangeEventMessage>());
  const auto usedSpace = New<UsedSpaceTrackingChangeEventMessage>();
  usedSpace->assetBundleUsedDiskSpace = TruncateToInt(BundleCache::SpaceUsed());
  QueueEvent(usedSpace);
}

LoginMessage& LoginMessageExtensions::Initialize(LoginMessage& message) {
  const auto config = Initialization::AppConfig::Instance();
  const auto device = DeviceUtils::Instance();
  message.clientVersion = config->Version();
  message.asid = device->Asid();
  message.adid = device->Adid();
  message.loc = device->LocaleCode();
  message.idfa = device->Idfa();
  message.idfv = device->Idfv();
  message.cachedIdfv = device->CachedIdfv();
  message.tefa = device->TrackingEnabled();
  message.advertisingId = device->AdvertisingId();
  message.serial = device->Serial();
  if (device->IsAmazonDevice()) message.source = "amazon";
  message.premium = true;
  message.points = config->Points();
  message.osVersion = device->OSVersion();
  message.lang = device->LanguageCode();
  message.osName = device->OSName();
  message.model = device->Model();
  message.totalSystemMemory = DeviceBridgeLocator::GetBridge().GetHardwareInfo().memoryMegabytes;
  message.sr = Format("{0}_{1}", DeviceUtils::ScreenWidth(), DeviceUtils::ScreenHeight());
  message.deviceSize = DeviceUtils::DeviceSizeInInches();
  message.adAttributionDetails = device->AdAttributionDetails();
  DescribeTimeZone(message);
  LoginController::SocialSignOnHook()(message);
  return message;
}

void FacebookLoginMessageExtensions::Setup(FacebookLoginMessage& message, std::string fbuid,
                                           std::string_view fbProfile, std::string appRequests,
                                           std::string accessToken) {
  message.fbuid = std::move(fbuid);
  message.encryptedFbProfile = EncryptRSA::Encrypt(fbProfile).value_or("");
  message.appRequests = std::move(appRequests);
  message.accessToken = std::move(accessToken);
}

}  // namespace Tarnix::Core

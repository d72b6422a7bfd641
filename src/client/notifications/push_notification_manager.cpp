/*
 * Asks the device for its push token after a login or on request, and sends the token to the
 * server with a mark that stops repeats. The token comes back later through a method called by
 * name, or is read directly by the routine that waits for it. Both ways end in the same send,
 * which logs its outcome under the channel that was set last. The player's answers to the prompts
 * are kept apart from this, in the stored preferences.
 */
#include "client/notifications/push_notification_manager.h"

#include "base/numbers.h"
#include "client/api/request_builder.h"
#include "client/context/login_controller.h"
#include "client/notifications/device_notifications.h"
#include "core/storage/player_prefs_x.h"
#include "core/time/time_utils.h"
#include "protocol/messages/core/api/requests.gen.h"

namespace Tarnix::Core {
namespace {

using PushNotificationStatus::PushNotificationStatusTracker;

// Answers from earlier runs are stored under these keys, so a changed key would lose them.
constexpr char kAcceptedKey[] = "AcceptedNotifications";
constexpr char kAcceptedOnDeviceKey[] = "AcceptedDeviceNotifications";
constexpr char kSeenPromptKey[] = "SeenDeviceNotificationPrompt";
constexpr char kLastPromptTimeKey[] = "LastSurfacedNotificationPrompt";
constexpr char kPromptAttemptsKey[] = "SurfacedNotificationAttempts";

// Used both to register the method and to ask for the token; the two must agree, or the token
// finds no receiver.
constexpr char kTokenMethod[] = "SendTokenToServerWithToken";
constexpr int kTokenAttempts = 3;

}  // namespace

REGISTER_TYPE(PushNotificationManager);

void PushNotificationManager::Describe(Fields<PushNotificationManager>& fields) {
  fields.Method(kTokenMethod, &PushNotificationManager::SendTokenToServerWithToken);
}

Multicast<void()>& PushNotificationManager::OnDeviceNotificationAccepted() {
  return *_onDeviceNotificationAccepted;
}

void PushNotificationManager::Initialize() {
  // Once, and after whatever listened before.
  _loginSuccess.Reset();
  _loginSuccess = LoginController::OnLoginSuccess().Subscribe(
      Bind(this, &PushNotificationManager::HandleOnLoginSuccess));
}

void PushNotificationManager::HandleOnLoginSuccess(const Ref<IAPIRequest>&,
                                                   const Ref<ResponseMessage>&) {
  // Set before asking, because the token may arrive much later and the log row reads the channel
  // only then.
  trackingChannel = PushNotificationStatusTracker::CHANNEL_NAME_LOGIN;
  SetDeviceTokenInternal();
}

void PushNotificationManager::SetDeviceToken() {
  trackingChannel = PushNotificationStatusTracker::CHANNEL_NAME_SETTINGS;
  SetDeviceTokenInternal();
}

void PushNotificationManager::SetDeviceTokenInternal() {
  DeviceNotifications::Instance()->RegisterForRemoteNotification();
  // The reply is addressed by the scene object's name and the method's name, not by a pointer to
  // this manager.
  DeviceNotifications::Instance()->GetNotificationTokenAsync(Name(), kTokenMethod);
}

bool PushNotificationManager::SendTokenToServer() {
  const std::string token = DeviceNotifications::Instance()->NotificationToken();
  if (token.empty()) return false;
  SendTokenToServerWithToken(token);
  // True says only that there was a token: one already sent in this run gives true as well, though
  // no request goes out.
  return true;
}

void PushNotificationManager::SendTokenToServerWithToken(const std::string& deviceToken) {
  // An empty token and a repeated one both end here, each with a row of false status and no
  // request.
  if (deviceToken.empty() || _alreadySentDeviceToken) {
    LogLoginStatus(false);
    return;
  }

  // Marked while on its way, so that a second login meanwhile doesn't send it twice; a failure
  // clears the mark again.
  _alreadySentDeviceToken = true;
  const auto request = New<SetDeviceTokenMessage>();
  request->deviceToken = deviceToken;
  // Observed by this manager, whose error handler clears the mark.
  RequestBuilder(request).WithObserver(this).Perform();
  // Logged once the request is handed over, without waiting for the server's answer.
  LogLoginStatus(true);
}

Routine PushNotificationManager::SendTokenToServerRoutine() {
  // Stored before the first attempt, so the prompt counts as seen even when no token ever comes.
  SetSeenDeviceNotificationPrompt();
  for (int attempt = 0; attempt < kTokenAttempts; ++attempt) {
    // No wait before the first attempt, so three attempts take about two seconds in all.
    if (attempt > 0) co_await WaitSeconds(1);
    // After a registration error no token is expected, so the remaining attempts are skipped and
    // the failure is logged below.
    if (!DeviceNotifications::Instance()->RegistrationError().empty()) break;
    if (!SendTokenToServer()) continue;

    AcceptDeviceNotifications();
    AcceptNotifications();
    // Raised after both answers are stored, so a handler that reads them finds them true.
    OnDeviceNotificationAccepted()();
    co_return;
  }
  LogLoginStatus(false);
}

void PushNotificationManager::LogLoginStatus(bool status) const {
  // The status is true only if the device also has notifications enabled: a token sent while they
  // are off is logged as false.
  PushNotificationStatusTracker::LogPushNotificationStatus(
      PushNotificationStatusTracker::FEATURE_NAME_PUSH_NOTIFICATION_STATUS, trackingChannel,
      status && DeviceNotifications::Instance()->DeviceNotificationsEnabled());
}

bool PushNotificationManager::DidAcceptNotifications() {
  return PlayerPrefsX::GetBool(kAcceptedKey);
}

void PushNotificationManager::AcceptNotifications() {
  PlayerPrefsX::SetBool(kAcceptedKey, true);
}

bool PushNotificationManager::DidAcceptDeviceNotifications() {
  return PlayerPrefsX::GetBool(kAcceptedOnDeviceKey);
}

void PushNotificationManager::AcceptDeviceNotifications() {
  PlayerPrefsX::SetBool(kAcceptedOnDeviceKey, true);
}

bool PushNotificationManager::DidSeeDeviceNotificationPrompt() {
  return PlayerPrefsX::GetBool(kSeenPromptKey);
}

void PushNotificationManager::SetSeenDeviceNotificationPrompt() {
  PlayerPrefsX::SetBool(kSeenPromptKey, true);
}

int64_t PushNotificationManager::LastSurfaceNotificationPromptTime() {
  return PlayerPrefsX::GetLong(kLastPromptTimeKey);
}

void PushNotificationManager::SetLastSurfaceNotificationPrompt() {
  PlayerPrefsX::SetLong(kLastPromptTimeKey, TimeUtils::Now());
}

int64_t PushNotificationManager::DeviceNotificationPromptAttempts() {
  return PlayerPrefsX::GetLong(kPromptAttemptsKey);
}

void PushNotificationManager::IncrementDeviceNotificationPromptAttempts() {
  // The count is the settings file's, which may hold any value: at the top it stays there.
  PlayerPrefsX::SetLong(kPromptAttemptsKey, SaturatingAdd(DeviceNotificationPromptAttempts(), 1));
}

namespace PushNotificationStatus {

void PushNotificationStatusTracker::LogPushNotificationStatus(std::string_view featureName,
                                                              std::string_view channelName,
                                                              bool status,
                                                              std::string_view viewName,
                                                              std::string_view action) {
  // Without a row there is nothing to fill, and the call ends without logging.
  const auto row = QzLog::RequestRow<PushNotificationStatusTrackData>(CAT_PUSH_NOTIFICATION_STATUS);
  if (!row) return;

  row->FeatureName = featureName;
  row->ChannelName = channelName;
  row->ViewName = viewName;
  row->Action = action;
  row->Status = status;
  row->Send();
}

// The names must stay in the order in which `Values` gives the columns.
QzLog::Columns PushNotificationStatusTracker::SchemaKeyArray() const {
  return {"FeatureName", "ChannelName", "ViewName", "Action", "Status"};
}

QzLog::Columns PushNotificationStatusTracker::Values(const PushNotificationStatusTrackData& row) {
  return QzLog::ToColumns(row.FeatureName, row.ChannelName, row.ViewName, row.Action,
                          row.Status ? "1" : "0");
}

}  // namespace PushNotificationStatus
}  // namespace Tarnix::Core

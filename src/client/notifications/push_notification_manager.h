#pragma once

#include <string>

#include "base/static.h"
#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "core/lifecycle/singleton.h"
#include "platform/tracking/qz_log.h"

namespace Tarnix::Core {

/// Sends the device's push token to the server, at most once a run, and remembers how the player
/// has answered the permission prompts.
class PushNotificationManager final : public Singleton<PushNotificationManager>,
                                      public IAPIRequestObserver {
 public:
  static void Describe(Fields<PushNotificationManager>& fields);
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Multicast<void()>& OnDeviceNotificationAccepted();

  /// From now on every login asks the device for its token.
  void Initialize();
  /// Asks the device for its token again.
  void SetDeviceToken();
  /// Returns whether the device had a token.
  bool SendTokenToServer();
  void SendTokenToServerWithToken(const std::string& deviceToken);
  /// For a platform with a permission prompt to start: waits a few seconds for the token.
  Routine SendTokenToServerRoutine();

  // This platform has no prompt.
  void PromptForNotificationPermissions() {}
  void PromptForNotificationPermissionsWithoutViewPresentation() {}

  static bool DidAcceptNotifications();
  static void AcceptNotifications();
  static bool DidAcceptDeviceNotifications();
  static void AcceptDeviceNotifications();
  static bool DidSeeDeviceNotificationPrompt();
  static void SetSeenDeviceNotificationPrompt();
  static int64_t LastSurfaceNotificationPromptTime();
  static void SetLastSurfaceNotificationPrompt();
  static int64_t DeviceNotificationPromptAttempts();
  static void IncrementDeviceNotificationPromptAttempts();

  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {}
  /// A token that didn't arrive is sent again at the next chance in this run.
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    _alreadySentDeviceToken = false;
  }

  /// A manager that is gone no longer hears logins.
  void OnDestroy() override { _loginSuccess.Reset(); }

 private:
  void HandleOnLoginSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&);
  void SetDeviceTokenInternal();
  void LogLoginStatus(bool status) const;

  /// The class-wide event, which its accessor gives. It starts with no handler: a raise with none
  /// reaches nobody, so an empty one would spare the raiser nothing.
  static inline Static<Multicast<void()>> _onDeviceNotificationAccepted;
  std::string trackingChannel;
  Subscription _loginSuccess;
  bool _alreadySentDeviceToken = false;
};

namespace PushNotificationStatus {

struct PushNotificationStatusTrackData final : QzLog::QzLogTrackData {
  std::string FeatureName;
  std::string ChannelName;
  std::string ViewName;
  std::string Action;
  bool Status = false;
};

/// One row for each attempt to send the token.
class PushNotificationStatusTracker final
    : public QzLog::CategoryTracker<PushNotificationStatusTrackData> {
 public:
  static constexpr char CAT_PUSH_NOTIFICATION_STATUS[] = "com.tarnix.prod.pushNotificationStatus";
  static constexpr char FEATURE_NAME_PUSH_NOTIFICATION_STATUS[] = "PushNotificationStatus";
  static constexpr char CHANNEL_NAME_LOGIN[] = "Login";
  static constexpr char CHANNEL_NAME_SETTINGS[] = "Settings";
  static constexpr char VIEW_NAME_SETTINGS_DIALOG_VIEW[] = "SettingsDialogView";

  static void LogPushNotificationStatus(std::string_view featureName, std::string_view channelName,
                                        bool status, std::string_view viewName = {},
                                        std::string_view action = {});

  QzLog::Columns SchemaKeyArray() const override;
  QzLog::Columns Values(const PushNotificationStatusTrackData& row) override;
};

}  // namespace PushNotificationStatus
}  // namespace Tarnix::Core

#pragma once

#include <functional>
#include <string>

#include "base/static.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/singleton.h"
#include "platform/tracking/qz_log.h"

// The screen recording and live broadcasting of a puzzle level. This device has neither service:
// every question answers no and every command does nothing, so a caller always finds them
// unavailable. The listener turns what a platform with the services would say into the events
// below.
namespace Tarnix::ReplayKit {

/// Recording a level to watch it back.
namespace ReplayKitUtils {
inline bool IsReplayKitAvailable(int) {
  return false;
}
inline bool IsCurrentlyRecording() {
  return false;
}
inline void StartRecording(bool) {}
inline void StopRecording() {}
inline void DiscardRecording() {}
inline void StopAndDiscardRecording() {}
inline void ShowReplayPreview() {}
}  // namespace ReplayKitUtils

/// Broadcasting a level live, with the camera and the microphone.
class LiveReplayKitUtils final : public Object {
 public:
  /// The answer of a permission request and the platform's text.
  using PermissionCallback = std::function<void(bool, const std::string&)>;

  /// Receives the platform's answers, each with its text, on the main thread.
  /// A platform with the services reaches these by name, as it reaches every listener.
  class LiveReplayKitUtilsListener final : public Core::Singleton<LiveReplayKitUtilsListener> {
   public:
    using OuterClass = LiveReplayKitUtils;

    static void Describe(Fields<LiveReplayKitUtilsListener>& fields);

    void OnBroadcastServiceSelected(const std::string& message);
    void OnBroadcastServiceSelectedError(const std::string& message);
    void OnBroadcastStarted(const std::string& message);
    void OnBroadcastStartedError(const std::string& message);
    void OnBroadcastFinished(const std::string& message);
    void OnBroadcastFinishedError(const std::string& message);
    void OnPermissionAuthorized(const std::string& message);
    void OnPermissionDenied(const std::string& message);
    void OnPermissionRestricted(const std::string& message);
    void OnCameraPanBegan(const std::string& message);
    void OnCameraPanEnded(const std::string& message);
  };

  /// Made on first use, with its listener.
  static Ref<LiveReplayKitUtils> Instance();
  LiveReplayKitUtils();

  /// The name of the listener's object, to which a platform addresses its answers.
  static std::string ListenerName();

  static Core::QzEvent<bool, const std::string&>& OnBroadcastServiceSelected();
  static Core::QzEvent<bool, const std::string&>& OnBroadcastStarted();
  static Core::QzEvent<bool, const std::string&>& OnBroadcastFinished();
  static Core::QzEvent<>& OnCameraViewMoveBegan();
  static Core::QzEvent<>& OnCameraViewMoveEnded();

  bool IsBroadcastingAvailable() const { return false; }
  bool IsBroadcasting() const { return false; }
  bool IsPaused() const { return false; }
  bool IsCameraVisible() const { return false; }
  bool IsMicrophoneEnabled() const { return false; }
  void SelectBroadcastService() {}
  void StartBroadcast() {}
  void PauseBroadcast() {}
  void ResumeBroadcast() {}
  void FinishBroadcast() {}
  void SetCameraVisible(bool) {}
  void SetMicrophoneEnabled(bool) {}
  void SetCallbackTarget(const std::string&) {}
  /// Only keeps the callback for the answer, replacing one that waited; nothing is asked.
  void RequestCameraPermission(PermissionCallback callback);
  void RequestMicrophonePermission(PermissionCallback callback);

  /// The answer to the last request; it stays for another answer.
  void AnswerPermission(bool authorized, const std::string& message);

 private:
  /// A class-wide event, made holding one handler that does nothing, so that raising it always
  /// reaches one.
  template <class... Args>
  struct StartedEvent {
    StartedEvent() {
      event += [](Args...) {};
    }
    Core::QzEvent<Args...> event;
  };

  /// The class-wide events, which their accessors give.
  static inline Static<StartedEvent<bool, const std::string&>> _onBroadcastServiceSelected;
  static inline Static<StartedEvent<bool, const std::string&>> _onBroadcastStarted;
  static inline Static<StartedEvent<bool, const std::string&>> _onBroadcastFinished;
  static inline Static<StartedEvent<>> _onCameraViewMoveBegan;
  static inline Static<StartedEvent<>> _onCameraViewMoveEnded;
  PermissionCallback _pendingPermissionCallback;
  /// The one made on first use.
  static inline Static<Ref<LiveReplayKitUtils>> _instance;
};

class LiveReplayKitTrackData final : public QzLog::QzLogTrackData {
 public:
  std::string Channel;
  int FunnelStep = 0;
  std::string ViewName;
  std::string Action;
  int Level = 0;
};

/// The broadcast funnel's rows.
class LiveReplayKitTracker final
    : public QzLog::CategoryTracker<LiveReplayKitTrackData, QzLog::WrongRow::Throw> {
 public:
  static constexpr char kCatLiveReplayKit[] = "com.tarnix.prod.livereplay";

  /// Sends a row when the logger gives one; the local sink gives none.
  static void LogLiveReplay(std::string channelName, int funnelStep, std::string viewName,
                            int level, std::string action);

  QzLog::Columns SchemaKeyArray() const override {
    return {"Channel", "FunnelStep", "ViewName", "Action", "Level"};
  }

 private:
  QzLog::Columns Values(const LiveReplayKitTrackData& row) override {
    return QzLog::ToColumns(row.Channel, row.FunnelStep, row.ViewName, row.Action, row.Level);
  }
};

}  // namespace Tarnix::ReplayKit

/*
 * Passes a platform's answers on to the game. The platform calls the listener's methods by the
 * names registered here. The two outcomes of a broadcast step go out through one class-wide event,
 * whose bool tells success from error. Permission answers go instead to the shared instance, which
 * runs the callback it holds from the latest request. The tracker at the end stands apart and only
 * fills and sends log rows.
 */
#include "dormant/puzzle/replay_kit/replay_kit.h"

#include "base/static.h"
#include "engine/authoring/fields.h"

namespace Tarnix::ReplayKit {

using Listener = LiveReplayKitUtils::LiveReplayKitUtilsListener;
REGISTER_TYPE(Listener);

void LiveReplayKitUtils::LiveReplayKitUtilsListener::Describe(
    Fields<LiveReplayKitUtilsListener>& fields) {
  using L = LiveReplayKitUtilsListener;
  // The strings are what a caller by name looks up, so a renamed method still has to be registered
  // under its old string.
  fields.Method("OnBroadcastServiceSelected", &L::OnBroadcastServiceSelected);
  fields.Method("OnBroadcastServiceSelectedError", &L::OnBroadcastServiceSelectedError);
  fields.Method("OnBroadcastStarted", &L::OnBroadcastStarted);
  fields.Method("OnBroadcastStartedError", &L::OnBroadcastStartedError);
  fields.Method("OnBroadcastFinished", &L::OnBroadcastFinished);
  fields.Method("OnBroadcastFinishedError", &L::OnBroadcastFinishedError);
  fields.Method("OnPermissionAuthorized", &L::OnPermissionAuthorized);
  fields.Method("OnPermissionDenied", &L::OnPermissionDenied);
  fields.Method("OnPermissionRestricted", &L::OnPermissionRestricted);
  fields.Method("OnCameraPanBegan", &L::OnCameraPanBegan);
  fields.Method("OnCameraPanEnded", &L::OnCameraPanEnded);
}

void LiveReplayKitUtils::LiveReplayKitUtilsListener::OnBroadcastServiceSelected(
    const std::string& message) {
  LiveReplayKitUtils::OnBroadcastServiceSelected().Invoke(true, message);
}

void LiveReplayKitUtils::LiveReplayKitUtilsListener::OnBroadcastServiceSelectedError(
    const std::string& message) {
  // An error raises the same event as a success, with false in front, so a handler has to test the
  // bool before it reads the text.
  LiveReplayKitUtils::OnBroadcastServiceSelected().Invoke(false, message);
}

void LiveReplayKitUtils::LiveReplayKitUtilsListener::OnBroadcastStarted(
    const std::string& message) {
  LiveReplayKitUtils::OnBroadcastStarted().Invoke(true, message);
}

void LiveReplayKitUtils::LiveReplayKitUtilsListener::OnBroadcastStartedError(
    const std::string& message) {
  LiveReplayKitUtils::OnBroadcastStarted().Invoke(false, message);
}

void LiveReplayKitUtils::LiveReplayKitUtilsListener::OnBroadcastFinished(
    const std::string& message) {
  LiveReplayKitUtils::OnBroadcastFinished().Invoke(true, message);
}

void LiveReplayKitUtils::LiveReplayKitUtilsListener::OnBroadcastFinishedError(
    const std::string& message) {
  LiveReplayKitUtils::OnBroadcastFinished().Invoke(false, message);
}

void LiveReplayKitUtils::LiveReplayKitUtilsListener::OnPermissionAuthorized(
    const std::string& message) {
  LiveReplayKitUtils::Instance()->AnswerPermission(true, message);
}

void LiveReplayKitUtils::LiveReplayKitUtilsListener::OnPermissionDenied(
    const std::string& message) {
  LiveReplayKitUtils::Instance()->AnswerPermission(false, message);
}

void LiveReplayKitUtils::LiveReplayKitUtilsListener::OnPermissionRestricted(
    const std::string& message) {
  // A restricted permission is answered with false, just like a denied one; only the message can
  // tell the callback which it was.
  LiveReplayKitUtils::Instance()->AnswerPermission(false, message);
}

void LiveReplayKitUtils::LiveReplayKitUtilsListener::OnCameraPanBegan(const std::string&) {
  // The pan events carry no arguments, so the platform's text ends here.
  LiveReplayKitUtils::OnCameraViewMoveBegan().Invoke();
}

void LiveReplayKitUtils::LiveReplayKitUtilsListener::OnCameraPanEnded(const std::string&) {
  LiveReplayKitUtils::OnCameraViewMoveEnded().Invoke();
}

Ref<LiveReplayKitUtils> LiveReplayKitUtils::Instance() {
  // Later calls return the stored object, so a callback kept through one call is the one that
  // AnswerPermission finds through another.
  if (!*_instance) *_instance = New<LiveReplayKitUtils>();
  return *_instance;
}

LiveReplayKitUtils::LiveReplayKitUtils() {
  // The name is thrown away; the call is there to reach the listener, so that it exists before a
  // platform addresses it.
  ListenerName();
}

std::string LiveReplayKitUtils::ListenerName() {
  return LiveReplayKitUtilsListener::Instance()->Owner().Name();
}

// Gives a reference to the shared event, so a handler added by a caller is on the same event that
// the listener raises.
Core::QzEvent<bool, const std::string&>& LiveReplayKitUtils::OnBroadcastServiceSelected() {
  return _onBroadcastServiceSelected->event;
}

Core::QzEvent<bool, const std::string&>& LiveReplayKitUtils::OnBroadcastStarted() {
  return _onBroadcastStarted->event;
}

Core::QzEvent<bool, const std::string&>& LiveReplayKitUtils::OnBroadcastFinished() {
  return _onBroadcastFinished->event;
}

Core::QzEvent<>& LiveReplayKitUtils::OnCameraViewMoveBegan() {
  return _onCameraViewMoveBegan->event;
}

Core::QzEvent<>& LiveReplayKitUtils::OnCameraViewMoveEnded() {
  return _onCameraViewMoveEnded->event;
}

void LiveReplayKitUtils::RequestCameraPermission(PermissionCallback callback) {
  _pendingPermissionCallback = std::move(callback);
}

void LiveReplayKitUtils::RequestMicrophonePermission(PermissionCallback callback) {
  // Camera and microphone share one field. If the camera is asked for and then the microphone
  // before an answer comes, that answer runs the microphone's callback alone.
  _pendingPermissionCallback = std::move(callback);
}

void LiveReplayKitUtils::AnswerPermission(bool authorized, const std::string& message) {
  // A copy runs: a callback that asks again replaces the pending one while it runs.
  const PermissionCallback callback = _pendingPermissionCallback;
  // An answer can come before a request was made; calling an empty std::function would throw.
  if (callback) callback(authorized, message);
}

void LiveReplayKitTracker::LogLiveReplay(std::string channelName, int funnelStep,
                                         std::string viewName, int level, std::string action) {
  const auto row = QzLog::RequestRow<LiveReplayKitTrackData>(kCatLiveReplayKit);
  if (!row) return;
  // The strings arrive by value, so moving them into the row takes nothing from the caller.
  row->Channel = std::move(channelName);
  row->FunnelStep = funnelStep;
  row->ViewName = std::move(viewName);
  row->Action = std::move(action);
  row->Level = level;
  row->Send();
}

}  // namespace Tarnix::ReplayKit

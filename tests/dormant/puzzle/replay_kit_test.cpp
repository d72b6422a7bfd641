// Screen recording and broadcasting, which this device lacks, and the rows of the broadcast funnel
// and of the rewards popup.

#include "dormant/puzzle/replay_kit/replay_kit.h"

#include <string>
#include <vector>

#include "dormant/puzzle/react_experience_tracker.h"
#include "platform/device/platform_object.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::ReplayKit {
namespace {

// The tests that derive from this use the service singletons with an engine behind them. The
// tracker test further down needs no engine and uses a plain TEST.
class ReplayKitTest : public Testing::EngineTest {};

TEST_F(ReplayKitTest, EveryServiceIsUnavailableAndTheListenersAnswersBecomeEvents) {
  const auto live = LiveReplayKitUtils::Instance();
  EXPECT_FALSE(ReplayKitUtils::IsReplayKitAvailable(12));
  EXPECT_FALSE(ReplayKitUtils::IsCurrentlyRecording());
  EXPECT_FALSE(live->IsBroadcastingAvailable());
  // The call is made although broadcasting is unavailable. It must return without throwing and
  // leave IsBroadcasting false.
  live->StartBroadcast();
  EXPECT_FALSE(live->IsBroadcasting());
  EXPECT_EQ(LiveReplayKitUtils::ListenerName(),
            "(singleton) Tarnix.ReplayKit.LiveReplayKitUtils+LiveReplayKitUtilsListener");

  // The closures below hold this vector by reference, so it is declared before the subscriptions
  // and outlives them when the test ends.
  std::vector<std::string> heard;
  const Subscription started = LiveReplayKitUtils::OnBroadcastStarted().Subscribe(
      Closure([&](bool success, const std::string& message) {
        heard.push_back((success ? "started " : "failed ") + message);
      }));
  const Subscription panned = LiveReplayKitUtils::OnCameraViewMoveBegan().Subscribe(
      Closure([&] { heard.push_back("pan"); }));
  // The listener's methods are called directly here, so the events are raised before the
  // comparison without running a frame. Success and failure arrive by two methods but share one
  // event, told apart by its flag.
  const auto listener = LiveReplayKitUtils::LiveReplayKitUtilsListener::Instance();
  listener->OnBroadcastStarted("live");
  listener->OnBroadcastStartedError("no network");
  listener->OnCameraPanBegan("");
  EXPECT_EQ(heard, (std::vector<std::string>{"started live", "failed no network", "pan"}));
}

TEST_F(ReplayKitTest, OnlyTheLastPermissionRequestHearsTheAnswerAndRestrictedIsARefusal) {
  const auto live = LiveReplayKitUtils::Instance();
  const auto listener = LiveReplayKitUtils::LiveReplayKitUtilsListener::Instance();
  std::vector<std::string> answers;
  // Two requests are made before any answer. The second takes the place of the first, so "camera
  // yes" is never heard.
  live->RequestCameraPermission(
      [&](bool ok, const std::string&) { answers.push_back(ok ? "camera yes" : "camera no"); });
  live->RequestMicrophonePermission(
      [&](bool ok, const std::string&) { answers.push_back(ok ? "mic yes" : "mic no"); });
  listener->OnPermissionAuthorized("");
  // The microphone callback stays in place after its first answer, so this second one reaches it
  // too and arrives with ok false.
  listener->OnPermissionRestricted("");
  EXPECT_EQ(answers, (std::vector<std::string>{"mic yes", "mic no"}));
}

// A refusal of the camera that asks for the microphone instead, as a caller falls back.
TEST_F(ReplayKitTest, AnAnswerThatAsksAgainFinishesWithItsOwnCaptures) {
  const auto live = LiveReplayKitUtils::Instance();
  const auto listener = LiveReplayKitUtils::LiveReplayKitUtilsListener::Instance();
  std::vector<std::string> answers;
  // Sixty-four characters are too many for the usual small-string buffer, so the lambda's copy
  // lives on the heap. Were the callback destroyed while it runs, reading a short string might
  // still appear to work.
  const std::string camera(64, 'c');
  // Asking again from inside the answer replaces the stored callback while it is still running, so
  // the running one has to stay alive until it returns.
  live->RequestCameraPermission([&answers, live, camera](bool, const std::string&) {
    live->RequestMicrophonePermission(
        [&answers](bool ok, const std::string&) { answers.push_back(ok ? "mic yes" : "mic no"); });
    // This read of the capture must come after the new request. Placed before it, the test would
    // pass even if the request destroyed the closure.
    answers.push_back(camera);
  });
  listener->OnPermissionDenied("");
  // This answer must find the microphone callback, which shows that finishing the first answer
  // doesn't clear a request made during it.
  listener->OnPermissionAuthorized("");
  EXPECT_EQ(answers, (std::vector<std::string>{camera, "mic yes"}));
}

// A platform with the services answers as every platform object does: by a message to the
// listener's object under its name, on a later frame.
TEST_F(ReplayKitTest, ThePlatformsAnswersReachTheListenerByItsName) {
  const auto live = LiveReplayKitUtils::Instance();
  std::vector<std::string> heard;
  const Subscription selected = LiveReplayKitUtils::OnBroadcastServiceSelected().Subscribe(
      Closure([&](bool success, const std::string& message) {
        heard.push_back((success ? "selected " : "not selected ") + message);
      }));
  const Subscription finished = LiveReplayKitUtils::OnBroadcastFinished().Subscribe(
      Closure([&](bool success, const std::string& message) {
        heard.push_back((success ? "finished " : "not finished ") + message);
      }));
  const Subscription panEnded = LiveReplayKitUtils::OnCameraViewMoveEnded().Subscribe(
      Closure([&] { heard.push_back("pan ended"); }));
  // No later request replaces this callback, so the three permission answers in the table all
  // reach it.
  live->RequestCameraPermission([&](bool ok, const std::string& message) {
    heard.push_back((ok ? "camera yes " : "camera no ") + message);
  });
  const std::pair<const char*, const char*> answers[] = {
      {"OnBroadcastServiceSelected", "tv"},   {"OnBroadcastServiceSelectedError", "none"},
      {"OnBroadcastFinished", "done"},        {"OnBroadcastFinishedError", "lost"},
      {"OnPermissionAuthorized", "ok"},       {"OnPermissionDenied", "no"},
      {"OnPermissionRestricted", "parental"}, {"OnCameraPanEnded", ""},
  };
  for (const auto& [method, text] : answers) {
    Core::PlatformObjects::SendToListener(LiveReplayKitUtils::ListenerName(), method, text);
  }
  // Nothing is heard at the moment of sending. Without these frames the comparison would find an
  // empty list.
  Testing::RunFrames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"selected tv", "not selected none", "finished done",
                                             "not finished lost", "camera yes ok", "camera no no",
                                             "camera no parental", "pan ended"}));
}

TEST(ReplayKitTrackingTest, RowsComeInTheirSchemasOrderAndARowOfAnotherKindIsAnError) {
  LiveReplayKitTracker live;
  const auto row = New<LiveReplayKitTrackData>();
  row->Channel = "Map";
  row->FunnelStep = 1;
  row->Action = "start";
  row->Level = 12;
  // The third field was never set and still takes its place as an empty column. Leaving it out
  // would shift "start" and "12" one column to the left.
  EXPECT_EQ(live.ConstructArrayWithTrackData(row.Get()),
            (QzLog::Columns{"Map", "1", "", "start", "12"}));

  ReactExperience::ReactExperienceTracker popup;
  const auto popupRow = New<ReactExperience::ReactExperienceTrackData>();
  popupRow->FeatureName = ReactExperience::ReactExperienceTracker::FEATURE_NAME_REACT_EXPERIENCE;
  popupRow->ViewName = ReactExperience::ReactExperienceTracker::VIEW_NAME_REWARDS_VIEW;
  popupRow->Action = "collect";
  EXPECT_EQ(popup.SchemaKeyArray().size(), 4u);
  EXPECT_EQ(popup.ConstructArrayWithTrackData(popupRow.Get()),
            (QzLog::Columns{"ReactExperience", "", "RewardsView", "collect"}));
  // A row is passed as its base type, so a mismatch shows up as a failed cast at run time instead
  // of a compile error.
  EXPECT_THROW(popup.ConstructArrayWithTrackData(row.Get()), InvalidCastError);
  // The arguments aren't in column order: the level 12 comes before the action here, but after it
  // in the row.
  EXPECT_NO_THROW(LiveReplayKitTracker::LogLiveReplay("Map", 1, "", 12, "start"));
  EXPECT_NO_THROW(ReactExperience::ReactExperienceTracker::LogReactExperience("", "", "", ""));
}

}  // namespace
}  // namespace Tarnix::ReplayKit

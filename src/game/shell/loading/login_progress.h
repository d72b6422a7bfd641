#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "engine/scene/authored_event.h"
#include "platform/performance/time_trackers.h"
#include "ui/forward.h"

namespace Tarnix::Core {

class Download;

namespace Initialization {

/// A bar that creeps towards a maximum, ever more slowly, knowing nothing of the real progress.
class LoginSceneProgressBar final : public Behaviour {
 public:
  static void Describe(Fields<LoginSceneProgressBar>& fields);

  void OnWake() override;
  void OnDestroy() override;

  AuthoredEvent<std::string> OnProgressBarUpdatedEvent;
  AuthoredEvent<float> OnProgressBarValueUpdatedEvent;

 private:
  void FakeProgress();

  float _minimumPercent = 0;
  float _maximumPercent = 30;
  float _slowDownDuration = 2;  // seconds until it is half way
  float _speedMultiplier = 1;
  float _runningTime = 0;
};

/// A line that follows the login, and the downloads after it.
class LoginStatusText final : public Behaviour {
 public:
  static void Describe(Fields<LoginStatusText>& fields);

  void OnWake() override;

 private:
  void HandleOnLoginStart();
  void HandleOnLoginSuccess(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void HandleDownloadStarted(Download& download);

  std::string _loginText = "Connecting to server...";
  std::string _downloadText = "Updating game data...";
  std::string _postLoginText = "Preparing game assets...";
  Ref<UI::FontController> _text;
  Subscriptions _subscriptions;
};

}  // namespace Initialization

/// A bar that takes a step for every loading component that the load-time tracker finishes, and
/// hides itself when it reaches its last. It is kit for a loading screen that wants it; the game's
/// own login screen has the creeping bar and the status line instead, and `--scene load_steps`
/// shows it.
class LoadTimeTrackerProgressBar final : public Behaviour {
 public:
  static void Describe(Fields<LoadTimeTrackerProgressBar>& fields);

  /// Only their number counts.
  void SetStepNames(std::vector<std::string> names) { _stepNames = std::move(names); }

  void OnWake() override;
  /// Putting the bar away ends its animation; it goes on from where it stood when it is back.
  void OnEnable() override;

 private:
  void OnGameLoadingStepCompleted(
      const PerformanceTracking::LoadTimeTracker::LoadTimeOverrideData& trackData);
  void BeginStep();
  void SetProgressBarStepText(int index);
  void ShowPercent(float percent);
  Routine Animate();

  std::vector<std::string> _stepNames{"InitializeManagers", "CacheLoader",
                                      "CallLoginAndFinishSharedInit", "NotifyObserversOnLevelLoad"};
  std::vector<std::string> _defaultStepAnnouncements{"Initializing Managers...", "Loading Cache...",
                                                     "Logging in...",
                                                     "Loading levels... almost done!"};
  std::vector<std::string> _stepAnnouncements{"LOADING_BAR:INITIALIZE_MANAGERS",
                                              "LOADING_BAR:CACHE_LOADER",
                                              "LOADING_BAR:CALL_LOGIN_AND_FINISH_SHARED_INIT",
                                              "LOADING_BAR:NOTIFY_OBSERVERS_ON_LEVEL_LOAD"};
  Ref<RectTransform> _progressBarFillTransform;
  Ref<RectTransform> _progressBarContainerTransform;
  Ref<UI::FontController> _progressBarStepText;
  Ref<UI::FontController> _progressBarLogText;
  Ref<UI::FontController> _progressBarPercentText;

  int _currentStep = 0;
  float _targetProgress = 0;  // percent
  float _currentProgress = 1;
  float _progressBarHeight = 45;
  float _maxProgressBarWidth = 0;
  /// Seconds between the steps of the animation.
  double _progressBarWaitForSeconds = 0.01;
  bool _finished = false;
  RoutineHandle _animating;
  /// Held from its waking on, through its hiding, and ended with the bar: the tracker's callback
  /// is class-wide, and would otherwise call a bar that a scene change destroyed.
  Subscription _stepCompleted;
};

}  // namespace Tarnix::Core

/*
 * Shows the player that the start is moving, in three independent ways. One turns elapsed time
 * alone into a percentage, one changes a status text on login and download events, and one fills a
 * bar from the tracker's step-completed events. In the last, an event only moves the target and
 * the text, while a routine creeps towards that target between events, so the two meet in
 * _currentStep and _targetProgress.
 */
#include "game/shell/loading/login_progress.h"

#include "assets/downloads/download.h"
#include "assets/downloads/downloads_container.h"
#include "base/build_config.h"
#include "base/lists.h"
#include "client/context/login_controller.h"
#include "client/models/app_strings.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/runtime/time.h"
#include "engine/scene/rect_transform.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Core {

using AssetManagement::DownloadsContainer;
using PerformanceTracking::LoadTimeTracker;

namespace Initialization {

void LoginSceneProgressBar::Describe(Fields<LoginSceneProgressBar>& fields) {
  fields.Optional("onProgressBarUpdated", &LoginSceneProgressBar::OnProgressBarUpdatedEvent);
  fields.Optional("onProgressBarValueUpdated",
                  &LoginSceneProgressBar::OnProgressBarValueUpdatedEvent);
  fields.Optional("minimumPercent", &LoginSceneProgressBar::_minimumPercent);
  fields.Optional("maximumPercent", &LoginSceneProgressBar::_maximumPercent);
  fields.Optional("slowDownDuration", &LoginSceneProgressBar::_slowDownDuration);
  fields.Optional("speedMultiplier", &LoginSceneProgressBar::_speedMultiplier);
}
REGISTER_TYPE(LoginSceneProgressBar);

void LoginSceneProgressBar::OnWake() {
  EngineLifecycleHelper::RegisterForUpdate(Bind(this, &LoginSceneProgressBar::FakeProgress));
}

void LoginSceneProgressBar::OnDestroy() {
  // The update list is not this object's own, so the handler has to come off it before the object
  // goes.
  EngineLifecycleHelper::UnregisterForUpdate(Bind(this, &LoginSceneProgressBar::FakeProgress));
}

void LoginSceneProgressBar::FakeProgress() {
  _runningTime += Time::Delta() * _speedMultiplier;
  // The ratio climbs quickly, then flattens towards 1, so the maximum is approached however long
  // the wait. With bounds 0 and 90 and a slowDownDuration of 10, a running time of 10 gives 45 and
  // one of 30 gives 67.5, floored to 67.
  const int percent = FloorToInt(
      Lerp(_minimumPercent, _maximumPercent, _runningTime / (_runningTime + _slowDownDuration)));
  OnProgressBarUpdatedEvent.Invoke(Format("{0}%", percent));
  OnProgressBarValueUpdatedEvent.Invoke(percent / 100.0f);
}

void LoginStatusText::Describe(Fields<LoginStatusText>& fields) {
  fields.Required("text", &LoginStatusText::_text);
  fields.Optional("loginText", &LoginStatusText::_loginText);
  fields.Optional("downloadText", &LoginStatusText::_downloadText);
  fields.Optional("postLoginText", &LoginStatusText::_postLoginText);
}
REGISTER_TYPE(LoginStatusText);

void LoginStatusText::OnWake() {
  _subscriptions += DownloadsContainer::DownloadStarted().Subscribe(
      Bind(this, &LoginStatusText::HandleDownloadStarted));
  _subscriptions +=
      LoginController::OnLoginStart().Subscribe(Bind(this, &LoginStatusText::HandleOnLoginStart));
  _subscriptions += LoginController::OnLoginSuccess().Subscribe(
      Bind(this, &LoginStatusText::HandleOnLoginSuccess));
}

void LoginStatusText::HandleOnLoginStart() {
  _text->SetText(_loginText);
}

void LoginStatusText::HandleOnLoginSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  _text->SetText(_postLoginText);
}

void LoginStatusText::HandleDownloadStarted(Download& download) {
  // A download that starts before login leaves the text as it is.
  if (!LoginController::Instance()->isLoggedIn) return;
  _text->SetText(kDebugBuild ? _downloadText + '\n' + download.Url() : _downloadText);
}

}  // namespace Initialization

void LoadTimeTrackerProgressBar::Describe(Fields<LoadTimeTrackerProgressBar>& fields) {
  using Self = LoadTimeTrackerProgressBar;
  fields.Required("fill", &Self::_progressBarFillTransform);
  fields.Required("container", &Self::_progressBarContainerTransform);
  fields.Optional("stepText", &Self::_progressBarStepText);
  fields.Optional("logText", &Self::_progressBarLogText);
  fields.Optional("percentText", &Self::_progressBarPercentText);
  fields.Optional("stepNames", &Self::_stepNames);
  fields.Optional("stepAnnouncements", &Self::_stepAnnouncements);
  fields.Optional("defaultStepAnnouncements", &Self::_defaultStepAnnouncements);
}
REGISTER_TYPE(LoadTimeTrackerProgressBar);

void LoadTimeTrackerProgressBar::OnWake() {
  _stepCompleted = LoadTimeTracker::GameLoadingStepCompleted().Subscribe(
      Bind(this, &LoadTimeTrackerProgressBar::OnGameLoadingStepCompleted));
  _progressBarHeight = _progressBarFillTransform->Size().y;
  _maxProgressBarWidth = _progressBarContainerTransform->Size().x;
  // Comes before the routine starts, because Animate divides by the logarithm of the target set
  // here.
  BeginStep();
  _animating = StartRoutine(Animate());
}

void LoadTimeTrackerProgressBar::OnEnable() {
  // Deactivating the object ends the routine. The progress lives in fields, so a new routine
  // carries on from the same percentage.
  if (!_finished && !_animating.IsRunning()) _animating = StartRoutine(Animate());
}

// Each pass adds 1 - log(progress) / log(target): with a target of 10, progress 5 adds about 0.3,
// 10 adds nothing and 20 takes about 0.3 away. Progress has to be above 0, as the logarithm of 0
// is infinite and would end the loop at once.
Routine LoadTimeTrackerProgressBar::Animate() {
  // With ten step names the loop ends when _currentStep reaches 9, whatever the percentage, and
  // the bar then jumps to 100.
  while (_currentProgress < 100 && _currentStep < Count(_stepNames) - 1) {
    // Ever smaller as it nears the target, and negative above it.
    _currentProgress += 1 - std::log(_currentProgress) / std::log(_targetProgress);
    ShowPercent(_currentProgress);
    co_await WaitSeconds(_progressBarWaitForSeconds);
  }
  ShowPercent(100);
  // Set before the object is put away, so that a later OnEnable does not start the animation
  // again.
  _finished = true;
  Owner().SetActive(false);
}

void LoadTimeTrackerProgressBar::ShowPercent(float percent) {
  // The percent format multiplies by 100 itself, hence the division: 5 becomes 0.05 and reads
  // 5.0%.
  if (_progressBarPercentText) _progressBarPercentText->SetText(Format("{0:0.0%}", percent / 100));
  _progressBarFillTransform->SetSizeDelta(
      {percent * _maxProgressBarWidth / 100, _progressBarHeight});
}

void LoadTimeTrackerProgressBar::OnGameLoadingStepCompleted(
    const LoadTimeTracker::LoadTimeOverrideData& trackData) {
  // Counted first, so that BeginStep aims at the end of the step now under way.
  ++_currentStep;
  BeginStep();
  if (_progressBarStepText && _currentStep == Count(_stepNames))
    _progressBarStepText->SetText("Done");
  if (_progressBarLogText)
    _progressBarLogText->SetText(_progressBarLogText->Text() + '\n' +
                                 trackData.LoadComponentIdentifier);
}

void LoadTimeTrackerProgressBar::BeginStep() {
  // With ten names, step 3 aims at 40. The lower bound of 1 avoids dividing by zero when there are
  // no names.
  _targetProgress = 100.0f * (_currentStep + 1) / std::max(Count(_stepNames), 1);
  // Steps beyond the last announcement repeat it; an empty list gives -1, which the index check
  // turns away.
  SetProgressBarStepText(std::min(_currentStep, Count(_stepAnnouncements) - 1));
}

void LoadTimeTrackerProgressBar::SetProgressBarStepText(int index) {
  // Both lists must reach the index, since the default may be needed; otherwise the previous text
  // stays.
  if (!_progressBarStepText || !IsIndexOf(_stepAnnouncements, index) ||
      !IsIndexOf(_defaultStepAnnouncements, index))
    return;
  const std::string& key = _stepAnnouncements[index];
  const std::string text = AppStrings::Instance()->StringForKey(key);
  // An empty result or the key itself counts as no translation.
  _progressBarStepText->SetText(text.empty() || text == key ? _defaultStepAnnouncements[index]
                                                            : text);
}

}  // namespace Tarnix::Core

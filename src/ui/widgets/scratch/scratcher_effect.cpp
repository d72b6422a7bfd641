/*
 * Runs a scratch play on a surface: Initialize asks for the shared rig, StartScratcher begins a
 * routine that samples how much is rubbed away, and that routine reports the steps and finishes
 * the play. A play may start before the rig has come, since the routine waits for it. The play's
 * settings are kept while it is measured, so that enabling the component again can resume it.
 */
#include "ui/widgets/scratch/scratcher_effect.h"

#include "base/log.h"
#include "engine/ui/image.h"
#include "ui/widgets/scratch/scratcher_effect_manager.h"

namespace Tarnix::UI {

void ScratcherEffect::Describe(Fields<ScratcherEffect>& fields) {
  fields.Required("surface", &ScratcherEffect::_rawImage);
  fields.Optional("samplingRateDelay", &ScratcherEffect::_samplingRateDelay);
  fields.Method("Initialize", &ScratcherEffect::Initialize);
}
REGISTER_TYPE(ScratcherEffect);

void ScratcherEffect::Initialize() {
  // Asked again while its own rig is on its way, it gets none, as any second ask does; the load it
  // began is still its own to cancel.
  if (_isLoadingRig) return OnRigRefused();
  // Set before the request, which may answer within the call: set after it, the flag would stay
  // true with no load under way.
  _isLoadingRig = true;
  ScratcherEffectManager::LoadScratcherEffectManager(Bind(this, &ScratcherEffect::OnRigLoaded));
}

void ScratcherEffect::OnRigLoaded(const Ref<ScratcherEffectManager>& rig) {
  _isLoadingRig = false;
  if (!rig) return OnRigRefused();
  _scratcherManager = rig;
  _rawImage->SetEnabled(true);
  rig->Configure(_rawImage);
}

void ScratcherEffect::OnRigRefused() {
  // Without a rig the routine would wait on and on, so the play ends here, with no completion
  // reported.
  if (IsPlaying) ResetScratcher();
}

void ScratcherEffect::Dispose() {
  StopScratcherCoroutine();
  // One load is shared by all these effects, so only the one that began it may cancel it.
  if (std::exchange(_isLoadingRig, false)) {
    ScratcherEffectManager::CancelLoadScratcherEffectManager();
  }
  if (const auto rig = std::exchange(_scratcherManager, nullptr)) rig->Dispose();
  if (_rawImage) _rawImage->SetEnabled(false);
}

void ScratcherEffect::StartScratcher(float progressThreshold,
                                     Delegate<void(float)> progressCallback,
                                     float completionThreshold,
                                     Delegate<void()> onCompleteCallback) {
  if (!IsActiveAndEnabled()) return;
  // This empties the kept settings, so it has to come before the new ones are stored.
  StopScratcherCoroutine();
  IsPlaying = true;
  _measuring = true;
  _play = {progressThreshold, std::move(progressCallback), completionThreshold,
           std::move(onCompleteCallback)};
  Measure();
}

void ScratcherEffect::Measure() {
  _runningCoroutine = StartRoutine(Scratch(_play.progressThreshold, _play.progressCallback,
                                           _play.completionThreshold, _play.onCompleteCallback));
}

void ScratcherEffect::OnEnable() {
  // The routine starts afresh and counts its reports from 0: with 0.4 already rubbed away and a
  // step of 0.1, it reports 0.4 at once.
  if (_measuring && !_runningCoroutine.IsRunning()) Measure();
}

Routine ScratcherEffect::Scratch(float progressThreshold, Delegate<void(float)> progressCallback,
                                 float completionThreshold, Delegate<void()> onCompleteCallback) {
  while (!_scratcherManager) co_await NextFrame();
  _scratcherManager->IsScratchingEnabled = true;

  float reported = 0;
  for (float progress = 0; progress < completionThreshold;) {
    progress = GetProgress();
    // Measured from the last report: with a step of 0.1, a reading of 0.12 is reported, and the
    // next report waits for about 0.22.
    if (progress - reported >= progressThreshold) {
      reported = progress;
      // A report that throws would end the play with the card never finished.
      try {
        progressCallback(progress);
      } catch (const std::exception& error) {
        Log::Exception(error, "a scratch card's progress report");
      }
    }
    for (int frame = 0; frame < std::max(_samplingRateDelay, 1); ++frame) co_await NextFrame();
  }
  ClearScratcher();
  IsPlaying = false;
  _measuring = false;
  // Emptied before the callback runs, or a new play started from it would lose its settings.
  _play = {};
  onCompleteCallback();
}

void ScratcherEffect::ResetScratcher() {
  StopScratcherCoroutine();
  IsPlaying = false;
  if (_scratcherManager) _scratcherManager->ResetScratcher();
}

void ScratcherEffect::ClearScratcher() {
  if (_scratcherManager) _scratcherManager->ClearScratcher();
}

float ScratcherEffect::GetProgress() {
  return _scratcherManager ? _scratcherManager->GetProgress() : 0;
}

}  // namespace Tarnix::UI

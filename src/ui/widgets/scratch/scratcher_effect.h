#pragma once

#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class ScratcherEffectManager;

/// A cover that the player rubs away with a finger. It reports the progress, and takes off the rest
/// once enough is gone.
class ScratcherEffect final : public Behaviour, public Core::IDisposable {
 public:
  static void Describe(Fields<ScratcherEffect>& fields);

  /// Loads the rig. Call it once the surface has its final size on the screen.
  void Initialize();
  void Dispose() override;

  /// The thresholds are shares of the surface: the step between two reports, and the finish.
  /// Nothing happens unless the component is active and enabled.
  void StartScratcher(float progressThreshold, Delegate<void(float)> progressCallback,
                      float completionThreshold, Delegate<void()> onCompleteCallback);
  /// Leaves `IsPlaying` as it is.
  void StopScratcherCoroutine() {
    _measuring = false;
    _play = {};
    _runningCoroutine.Stop();
  }
  /// Ends the play and covers everything again.
  void ResetScratcher();
  /// Uncovers everything.
  void ClearScratcher();
  float GetProgress();

  /// Putting the object away, or disabling it, ends the measuring: back again, a play still under
  /// way goes on measuring, so that it still reports and ends.
  void OnEnable() override;
  void OnDisable() override { _runningCoroutine.Stop(); }
  void OnDestroy() override { Dispose(); }

 private:
  void OnRigLoaded(const Ref<ScratcherEffectManager>& rig);
  void OnRigRefused();
  Routine Scratch(float progressThreshold, Delegate<void(float)> progressCallback,
                  float completionThreshold, Delegate<void()> onCompleteCallback);

  /// What the play under way was started with, kept for its resumption only.
  struct Play {
    float progressThreshold = 0;
    Delegate<void(float)> progressCallback;
    float completionThreshold = 0;
    Delegate<void()> onCompleteCallback;
  };
  void Measure();

  Ref<RawImage> _rawImage;
  int _samplingRateDelay = 5;  // frames between two measurements
  Ref<ScratcherEffectManager> _scratcherManager;
  bool _isLoadingRig = false;
  RoutineHandle _runningCoroutine;

 public:
  bool IsPlaying = false;

 private:
  Play _play;
  bool _measuring = false;  // from the start of a play until its end or a stop
};

}  // namespace Tarnix::UI

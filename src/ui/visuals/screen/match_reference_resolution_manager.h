#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "base/geometry.h"
#include "base/object.h"
#include "base/static.h"
#include "engine/scene/routine.h"

namespace Tarnix {
class Behaviour;
}
namespace Tarnix::Core {
class CoroutineHelper;
}

namespace Tarnix::UI {

/// On a display much larger than the server's reference resolution, draws fewer pixels. While the
/// resolution changes, every active canvas is switched off and every active camera paused.
class MatchReferenceResolutionManager {
 public:
  /// The largest floats: no reference.
  static constexpr Vector2 kMaxVector2{std::numeric_limits<float>::max()};
  /// How long `EnableAndClearAllCachedBehavioursAfterTwoFrames` waits.
  static constexpr int kFramesToWaitBeforeTurningCameraBackOn = 1;

  /// Records the screen as it is. Start-up calls it early; later calls do nothing.
  static void Initialize();
  /// Reads the shared constants, and applies them.
  static void FinishInitialization();

  // Zero until `Initialize`.
  static Vector2 kStartScreenSize() { return *_startScreenSize; }
  static Vector2 kStartResolution() { return *_startResolution; }
  static bool kStartedFullScreen() { return *_startedFullScreen; }
  /// The largest floats until `FinishInitialization`.
  static Vector2 kReferenceResolution();

  static bool MatchReferenceResolution() { return *_matchReferenceResolution; }
  /// A change refreshes the resolution.
  static void SetMatchReferenceResolution(bool match);
  /// Nothing happens before `FinishInitialization`, or when the screen already has the size.
  static void RefreshResolution();

  /// Switches back on the canvases that a change switched off, where they still exist, and
  /// resumes the cameras and the snapshots. Stops a delayed run that is waiting.
  static void EnableAndClearAllCachedBehaviours();
  /// The same after `kFramesToWaitBeforeTurningCameraBackOn` frames, unless something does it
  /// sooner. A second start replaces the first.
  static Ref<Core::CoroutineHelper> EnableAndClearAllCachedBehavioursAfterTwoFrames();

 private:
  static Vector2 FullResolution();
  static Vector2Int TargetResolution();
  static void SwitchOffActiveCanvases();
  static Routine EnableAfterFrames();

  static inline Static<Vector2> _startScreenSize;
  static inline Static<Vector2> _startResolution;
  static inline Static<bool> _startedFullScreen;
  static inline Static<bool> _initialized;
  static inline Static<std::optional<Vector2>> _referenceResolution;
  static inline Static<bool> _matchToReferenceResolutionHeight;
  static inline Static<float> _minDownsizePercentage;
  static inline Static<bool> _matchReferenceResolution;
  /// The canvases that a change switched off, each once.
  static inline Static<std::vector<Ref<Behaviour>>> _behavioursToReenable;
  static inline Static<Ref<Core::CoroutineHelper>> _clearCoroutine;
};

}  // namespace Tarnix::UI

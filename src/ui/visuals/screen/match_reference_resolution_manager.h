#pragma once

#include "base/geometry.h"
#include "base/object.h"

namespace Tarnix::Core {
class CoroutineHelper;
}

/// On a display much larger than the server's reference resolution, draws fewer pixels. While the
/// resolution changes, every active canvas is switched off and every active camera paused.
namespace Tarnix::UI::MatchReferenceResolutionManager {

/// How long `EnableAndClearAllCachedBehavioursAfterTwoFrames` waits.
inline constexpr int kFramesToWaitBeforeTurningCameraBackOn = 1;

/// Records the screen as it is. Start-up calls it early; later calls do nothing.
void Initialize();
/// Reads the shared constants, and applies them.
void FinishInitialization();

// Zero until `Initialize`.
Vector2 kStartScreenSize();
Vector2 kStartResolution();
bool kStartedFullScreen();
/// The largest floats until `FinishInitialization`.
Vector2 kReferenceResolution();

bool MatchReferenceResolution();
/// A change refreshes the resolution.
void SetMatchReferenceResolution(bool match);
/// Nothing happens before `FinishInitialization`, or when the screen already has the size.
void RefreshResolution();

/// Switches back on the canvases that a change switched off, where they still exist, and resumes
/// the cameras and the snapshots. Stops a delayed run that is waiting.
void EnableAndClearAllCachedBehaviours();
/// The same after `kFramesToWaitBeforeTurningCameraBackOn` frames, unless something does it
/// sooner. A second start replaces the first.
Ref<Core::CoroutineHelper> EnableAndClearAllCachedBehavioursAfterTwoFrames();

}  // namespace Tarnix::UI::MatchReferenceResolutionManager

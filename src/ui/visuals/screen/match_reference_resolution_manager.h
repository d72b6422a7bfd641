#pragma once

#include "base/geometry.h"

/// On a display much larger than the server's reference resolution, draws fewer pixels.
namespace Tarnix::UI::MatchReferenceResolutionManager {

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
void SetMatchReferenceResolution(bool match);
void RefreshResolution();

}  // namespace Tarnix::UI::MatchReferenceResolutionManager

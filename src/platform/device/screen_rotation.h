#pragma once

namespace Tarnix::Core {

/// Which ways the game lets the screen turn. It starts out landscape, either way up.
struct ScreenRotation {
  /// The numbers are stored in the device's settings.
  enum class Mode { Portrait = 1, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

  static ScreenRotation& Current();

  Mode mode = Mode::LandscapeLeft;
  bool allowPortrait = false;
  bool allowPortraitUpsideDown = false;
  bool allowLandscapeLeft = true;
  bool allowLandscapeRight = true;
};

}  // namespace Tarnix::Core

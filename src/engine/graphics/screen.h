#pragma once

#include <optional>

#include "base/geometry.h"

namespace Tarnix {

enum class ScreenOrientation { Portrait, Landscape };

/// The picture that the game draws, in pixels from the bottom-left corner. It has the window's
/// size unless the game has asked for fewer pixels, and is 1280×720 until told otherwise.
class Screen {
 public:
  static int Width();
  static int Height();
  static Vector2 Size();
  static ScreenOrientation Orientation();

  /// Pixels of the picture to an inch.
  static float Dpi();

  /// The part that no notch or rounded corner hides.
  static Rect SafeArea();

  /// The size of the surface that shows the picture: the window's own pixels.
  static int DisplayWidth();
  static int DisplayHeight();
  static bool IsFullScreen();

  /// Draws the picture at this size and stretches it over the display. When the display changes
  /// size the picture keeps its share of it.
  static void SetResolution(int width, int height);

  /// The screen position of a point as window events report it (from the top-left corner).
  static Vector2 FromWindow(float x, float y);

  /// What is known of the surface that shows the picture.
  struct Display {
    int width = 1280;
    int height = 720;
    float pixelsPerPoint = 1;  // display pixels to one unit of window events
    float dpi = 96;
    bool fullScreen = false;
    std::optional<Rect> safeArea;  // in display pixels; all of it when absent
  };

  /// Called by the window, and by tests that stand in for one. While the screen keeps to
  /// landscape, a display taller than wide is taken on its side, as a device turns a game that
  /// plays only in landscape.
  static void SetDisplay(const Display& display);

  /// For a game made for landscape alone (EngineOptions::landscape): the picture is never taller
  /// than wide, and the window turns back to landscape when it is made taller.
  static void SetKeepsLandscape(bool keeps);
  static bool KeepsLandscape();
};

}  // namespace Tarnix

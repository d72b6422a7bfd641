#pragma once

#include <cstdint>
#include <memory>
#include <span>

union SDL_Event;

namespace Tarnix {

class GlDevice;
struct EngineOptions;

/// The game's window, shown or off screen, and the graphics device that comes with it. The engine
/// opens one when it starts, unless it runs without drawing. Closing it asks the engine to quit,
/// and minimising it pauses the engine.
class Window {
 public:
  /// Throws with a one-line reason when there is no display or no OpenGL ES 3.
  explicit Window(const EngineOptions& options);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  /// The events that this frame's events phase took from the system, oldest first; none without a
  /// window. Their positions go through `Screen::FromWindow`.
  static std::span<const SDL_Event> FrameEvents();

  void PollEvents();

  /// Shows the frame that was drawn last. When the screen got no new picture the window keeps the
  /// one that it shows, unless it has been uncovered, resized or restored since. When the new
  /// picture differs from the one the window shows only in a few places, and the window system
  /// can copy parts of a buffer, only those places are handed over.
  void Present();

  /// How many presents have handed the window only the places that changed; 0 without a window.
  static int64_t PresentsInParts();

 private:
  struct Platform;

  void HandleWindowEvent(const SDL_Event& event);
  void PublishDisplay();

  std::unique_ptr<Platform> _platform;
  std::unique_ptr<GlDevice> _device;
  bool _visible;
  int64_t _presentedFrame = -1;  // the renderer's count of shown frames at the last present
  // Presents left to go whole: a window system may show the first swap after a change of size
  // at the old size, so a few go whole before the parts are trusted to land on a full picture.
  int _wholePresentsLeft = kWholePresentsAfterAChange;
  static constexpr int kWholePresentsAfterAChange = 3;
  int64_t _presentsInParts = 0;
};

}  // namespace Tarnix

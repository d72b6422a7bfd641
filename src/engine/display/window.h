#pragma once

#include <memory>
#include <span>
#include <string>

union SDL_Event;

namespace Tarnix {

class GlDevice;

enum class WindowMode {
  Visible,
  Offscreen,  // really draws, but needs no display
};

struct WindowOptions {
  std::string title;
  int width = 1280;
  int height = 720;
  WindowMode mode = WindowMode::Visible;
};

/// The game's window and the graphics device that comes with it. Make it after the engine and
/// let it go before; a run without one does everything but draw.
class Window {
 public:
  /// Throws with a one-line reason when there is no display or no OpenGL ES 3.
  explicit Window(const WindowOptions& options);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  /// Null in a run without drawing.
  static Window* Current();

  /// The events that the last `PollEvents` took from the system, oldest first; none without a
  /// window. Their positions go through `Screen::FromWindow`.
  static std::span<const SDL_Event> FrameEvents();

  /// Takes the system's events and follows the window's size. Call it before each frame.
  void PollEvents();

  bool CloseRequested() const { return _closeRequested; }
  bool IsMinimized() const { return _minimized; }
  bool HasFocus() const { return _focused; }

  /// Shows the frame that was drawn last.
  void Present();

 private:
  struct Platform;

  void PublishDisplay();

  std::unique_ptr<Platform> _platform;
  std::unique_ptr<GlDevice> _device;
  WindowMode _mode;
  bool _closeRequested = false;
  bool _minimized = false;
  bool _focused = true;
};

}  // namespace Tarnix

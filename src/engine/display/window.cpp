#include "engine/display/window.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/static.h"
#include "engine/display/driver_leaks.h"
#include "engine/display/quality.h"
#include "engine/display/sub_buffer.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/gl_device.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/engine.h"

namespace Tarnix {
namespace {

constexpr int kSmallestWidth = 480;
constexpr int kSmallestHeight = 320;
constexpr float kPointsPerInch = 96;

Static<std::optional<Window>> window;

void Open() {
  const EngineOptions& options = Engine::Current().Options();
  Screen::SetKeepsLandscape(options.landscape);
  Screen::SetDisplay({.width = options.size.x, .height = options.size.y});
  if (options.display != DisplayMode::None) window->emplace(options);
}

void Poll() {
  if (*window) (*window)->PollEvents();
}

void Present() {
  if (*window) (*window)->Present();
}

void Close() {
  window->reset();
}

// The window is there before any other system needs it, and until the last has done.
constexpr int kFirst = -1000;
constexpr int kLast = 1000;
const FrameStep kOpenStep{FramePhase::Startup, &Open, kFirst};
const FrameStep kPollStep{FramePhase::Events, &Poll, kFirst};
const FrameStep kPresentStep{FramePhase::Draw, &Present, kLast};
const FrameStep kCloseStep{FramePhase::Shutdown, &Close, kLast};

[[noreturn]] void Fail(const std::string& what) {
  throw Error(what + " (" + SDL_GetError() + ").");
}

/// Asked before SDL is, whose search for a display would print complaints of its own.
bool EnvironmentNamesDisplay() {
  return SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("SDL_VIDEODRIVER");
}

/// With no display SDL falls back on a driver that shows nothing, and calls that success.
bool FellBackToInvisibleDriver() {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return (driver == "offscreen" || driver == "dummy") && (!asked || driver != asked);
}

/// The parts of `boxes` that lie in a window of `width` by `height` pixels; boxes wholly outside
/// are left out.
std::vector<DrawList::PixelBox> ClipToWindow(std::span<const DrawList::PixelBox> boxes, int width,
                                             int height) {
  const DrawList::PixelBox window{.right = width, .top = height};
  std::vector<DrawList::PixelBox> inside;
  inside.reserve(boxes.size());
  for (const DrawList::PixelBox& box : boxes) {
    const DrawList::PixelBox part = box.Intersection(window);
    if (!part.Empty()) inside.push_back(part);
  }
  return inside;
}

}  // namespace

/// SDL's side of the window, given back in the right order even if opening it fails half-way.
struct Window::Platform {
  ~Platform() {
    if (context) SDL_GL_DeleteContext(context);
    if (handle) SDL_DestroyWindow(handle);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }

  bool videoStarted = false;
  SDL_Window* handle = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<SubBufferCopy> subBuffer;  // null where the window system has no such copy
  std::vector<SDL_Event> events;
};

Window::Window(const EngineOptions& options)
    : _platform(std::make_unique<Platform>()), _visible(options.display == DisplayMode::Window) {
  if (!_visible) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

  _platform->videoStarted =
      (!_visible || EnvironmentNamesDisplay()) && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!_visible && !_platform->videoStarted) Fail("Cannot start drawing off screen");
  if (_visible && (!_platform->videoStarted || FellBackToInvisibleDriver())) {
    throw Error("There is no display to open a window on; try --headless.");
  }

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE}) {
    SDL_GL_SetAttribute(channel, 8);
  }
  // A game that keeps to landscape opens a window of its picture's shape, which is never taller.
  const Vector2Int size{Screen::DisplayWidth(), Screen::DisplayHeight()};
  _platform->handle = SDL_CreateWindow(
      options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!_platform->handle) Fail("Cannot open a window");
  SDL_SetWindowMinimumSize(_platform->handle, std::min(kSmallestWidth, options.size.x),
                           std::min(kSmallestHeight, options.size.y));

  _platform->context = SDL_GL_CreateContext(_platform->handle);
  if (!_platform->context) Fail("OpenGL ES 3 is not available");

  ExcuseDriverLeaks();
  if (_visible) _platform->subBuffer = SubBufferCopy::Find(_platform->context);
  _device = std::make_unique<GlDevice>();
  PublishDisplay();
}

Window::~Window() = default;

std::span<const SDL_Event> Window::FrameEvents() {
  if (!*window) return {};
  return (*window)->_platform->events;
}

void Window::PollEvents() {
  _platform->events.clear();
  for (SDL_Event event; SDL_PollEvent(&event);) {
    _platform->events.push_back(event);
    if (event.type == SDL_QUIT) Engine::Current().RequestQuit();
    if (event.type == SDL_APP_LOWMEMORY) Engine::Current().NotifyMemoryWarning();
    if (event.type == SDL_WINDOWEVENT && _visible) HandleWindowEvent(event);
  }
}

int64_t Window::PresentsInParts() {
  return *window ? (*window)->_presentsInParts : 0;
}

void Window::Present() {
  if (!_visible) {
    _device->Finish();
    return;
  }
  // Copying and swapping an unchanged picture costs a software driver as much as a small frame.
  const FrameRenderer& renderer = FrameRenderer::Instance();
  const int64_t shown = renderer.ShownFrames();
  if (shown == _presentedFrame && _wholePresentsLeft == 0) return;

  // A swap hands the window system the whole picture, which a software driver copies in full
  // however little changed. While the window still shows the picture just before this one, and
  // nothing has disturbed it, the places that changed are enough.
  const std::span<const DrawList::PixelBox> changes = renderer.ShownChanges();
  const bool inParts = _platform->subBuffer && _wholePresentsLeft == 0 &&
                       shown == _presentedFrame + 1 && !changes.empty() &&
                       Screen::DisplayWidth() == Screen::Width() &&
                       Screen::DisplayHeight() == Screen::Height();
  _presentedFrame = shown;
  if (_wholePresentsLeft > 0) --_wholePresentsLeft;

  GlTarget& screen = _device->ScreenTarget();
  if (inParts) {
    // The picture can be larger than the window, as when a test or the monkey sets a display
    // size without resizing the window. The whole present then shows the part that fits, from
    // the bottom-left corner; the places that changed are cut to that same part, since the
    // window system rejects a copy that reaches past its window.
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(_platform->handle, &width, &height);
    const std::vector<DrawList::PixelBox> inWindow = ClipToWindow(changes, width, height);
    screen.CopyToWindow(inWindow);
    if (_platform->subBuffer->Show(inWindow)) {
      ++_presentsInParts;
      return;
    }
    // The window system lost the window under the context: from now on swap as usual.
    _platform->subBuffer.reset();
  }
  screen.CopyToWindow(Screen::DisplayWidth(), Screen::DisplayHeight());
  if (SDL_GL_GetSwapInterval() != Quality::VSyncCount())
    SDL_GL_SetSwapInterval(Quality::VSyncCount());
  SDL_GL_SwapWindow(_platform->handle);
}

void Window::HandleWindowEvent(const SDL_Event& event) {
  Engine& engine = Engine::Current();
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      _wholePresentsLeft = kWholePresentsAfterAChange;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      _wholePresentsLeft = kWholePresentsAfterAChange;
      // Made taller than wide, the window of a game made for landscape turns back on its side.
      if (Screen::KeepsLandscape() && event.window.data2 > event.window.data1) {
        SDL_SetWindowSize(_platform->handle, event.window.data2, event.window.data1);
        break;
      }
      const ScreenOrientation before = Screen::Orientation();
      PublishDisplay();
      if (Screen::Orientation() != before) engine.NotifyOrientationChanged();
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      engine.SetPaused(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      _wholePresentsLeft = kWholePresentsAfterAChange;
      engine.SetPaused(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      engine.SetFocus(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
      break;
    default:
      break;
  }
}

void Window::PublishDisplay() {
  Screen::Display display;
  int widthInPoints = 0;
  SDL_GetWindowSize(_platform->handle, &widthInPoints, nullptr);
  SDL_GL_GetDrawableSize(_platform->handle, &display.width, &display.height);
  display.pixelsPerPoint = static_cast<float>(display.width) / std::max(widthInPoints, 1);
  display.dpi = kPointsPerInch * display.pixelsPerPoint;
  display.fullScreen = (SDL_GetWindowFlags(_platform->handle) & SDL_WINDOW_FULLSCREEN) != 0;
  Screen::SetDisplay(display);
}

}  // namespace Tarnix

#include "engine/display/window.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/texture.h"
#include "tests/support/engine/engine_test.h"

// Last: the window system's headers define macros that clash with names of ours.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace Tarnix {
namespace {

using namespace Testing;

/// An X server of the test's own, so that the window is a real one whatever the machine shows.
class XServer {
 public:
  XServer() {
    int pipe[2];
    if (::pipe(pipe) != 0) return;
    const std::string fd = std::to_string(pipe[1]);
    std::vector<std::string> words = {"Xvfb", "-displayfd",   fd,          "-screen",
                                      "0",    "1700x1000x24", "-nolisten", "tcp"};
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    if (posix_spawnp(&_pid, "Xvfb", nullptr, nullptr, arguments.data(), environ) != 0) _pid = 0;
    ::close(pipe[1]);
    std::string number;
    char c;
    while (_pid && ::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipe[0]);
    if (!number.empty()) _display = ":" + number;
  }
  ~XServer() {
    if (_pid == 0) return;
    ::kill(_pid, SIGTERM);
    ::waitpid(_pid, nullptr, 0);
  }

  /// Empty when there is no X server to start.
  const std::string& Display() const { return _display; }

 private:
  pid_t _pid = 0;
  std::string _display;
};

XServer& Server() {
  static XServer server;
  return server;
}

/// What the window system shows of the game's window, top row first, as 0xRRGGBB.
std::vector<uint32_t> ReadWindow() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info)) return {};
  ::Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, info.info.x11.window, &attributes);
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, attributes.width,
                            attributes.height, AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<uint32_t> pixels;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return pixels;
}

bool WindowIsUp() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info)) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) &&
         attributes.map_state == IsViewable;
}

class WindowTest : public testing::TestWithParam<Vector2Int> {
 protected:
  void SetUp() override {
    if (Server().Display().empty()) GTEST_SKIP() << "there is no Xvfb to show a window on";
    setenv("DISPLAY", Server().Display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EngineOptions options = TestEngineOptions();
    options.display = DisplayMode::Window;
    options.size = GetParam();
    engine.emplace(options);
  }
  void TearDown() override { engine.reset(); }

  std::optional<Engine> engine;
};

Ref<SpriteRenderer> SpawnBox(Color color, const Rect& area) {
  const Ref<SpriteRenderer> box = Spawn<SpriteRenderer>();
  box->SetSprite(New<Sprite>(New<Texture>(Bitmap(1, 1, Color32::From(kWhite)))));
  box->SetColor(color);
  box->SetSize(area.Size());
  box->Owner().SetPosition({area.Center(), 0});
  return box;
}

TEST_P(WindowTest, PresentingOnlyTheChangesLeavesTheWindowAsPresentingWholeWould) {
  ASSERT_TRUE(RunUntil([] { return WindowIsUp(); })) << "the window never came up";
  const Vector2 size = Screen::Size();
  const Ref<Camera> camera = Spawn<Camera>();
  camera->SetOrthographicSize(size.y / 2);
  camera->Owner().SetPosition({size / 2.0f, -100});
  camera->SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
  SpawnBox({0.9f, 0.6f, 0.1f, 1}, {100, 100, 400, 300});
  const Ref<SpriteRenderer> floating = SpawnBox({1, 1, 1, 0.6f}, {200, 150, 120, 160});
  const Ref<SpriteRenderer> blinking = SpawnBox({0.1f, 0.8f, 0.3f, 1}, {size.x - 150, 50, 60, 60});

  FrameRenderer& renderer = FrameRenderer::Instance();
  renderer.DrawChanges();
  RunFrames(2);
  const int64_t before = Window::PresentsInParts();
  for (int frame = 1; frame <= 40; ++frame) {
    // A drift of a fraction of a pixel, a box that comes and goes, and now and then a jump.
    floating->Owner().SetPosition({260 + frame * 0.37f, 230 + (frame % 7) * 3.0f, 0});
    blinking->SetEnabled(frame % 5 != 0);
    renderer.DrawChanges();
    ASSERT_LT(renderer.DamagedShare(), 1) << "frame " << frame;
    RunFrames();
  }
  EXPECT_GE(Window::PresentsInParts() - before, 35) << "most frames go in parts";
  const std::vector<uint32_t> inParts = ReadWindow();
  ASSERT_EQ(inParts.size(), size_t(size.x * size.y));

  renderer.DrawFrame();
  const int64_t partsSoFar = Window::PresentsInParts();
  RunFrames();
  EXPECT_EQ(Window::PresentsInParts(), partsSoFar) << "a whole frame goes whole";
  const std::vector<uint32_t> whole = ReadWindow();
  ASSERT_EQ(whole.size(), inParts.size());
  size_t differing = 0;
  for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != inParts[i];
  EXPECT_EQ(differing, 0u) << "pixels that presenting in parts left stale";
  // Top-down rows: the floating box ends over the orange one, left of the middle.
  const int x = 260 + 40 * 0.37f, y = size.y - (230 + 40 % 7 * 3);
  EXPECT_NE(whole[y * size.x + x], whole[(size.y - 60) * size.x + 60]) << "the box is shown";
}

int xErrors = 0;

int CountXError(::Display*, XErrorEvent*) {
  ++xErrors;
  return 0;
}

TEST_P(WindowTest, APictureLargerThanTheWindowIsPresentedInPartsWithinTheWindow) {
  ASSERT_TRUE(RunUntil([] { return WindowIsUp(); })) << "the window never came up";
  const Vector2Int window = GetParam();
  // A display size set without resizing the window, as the monkey does.
  Screen::SetDisplay({.width = 2960, .height = 1440});
  const Vector2 size = Screen::Size();
  const Ref<Camera> camera = Spawn<Camera>();
  camera->SetOrthographicSize(size.y / 2);
  camera->Owner().SetPosition({size / 2.0f, -100});
  camera->SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
  // One box wholly past the window's top-right corner, one across its right edge, one inside.
  const Ref<SpriteRenderer> beyond = SpawnBox({0.9f, 0.6f, 0.1f, 1}, {2000, 1000, 300, 200});
  const Ref<SpriteRenderer> across =
      SpawnBox({0.1f, 0.8f, 0.3f, 1}, {window.x - 50.0f, 100, 200, 150});
  const Ref<SpriteRenderer> inside = SpawnBox({1, 1, 1, 1}, {100, 100, 80, 80});

  FrameRenderer& renderer = FrameRenderer::Instance();
  renderer.DrawChanges();
  RunFrames(2);
  const auto handler = XSetErrorHandler(&CountXError);
  xErrors = 0;
  const int64_t before = Window::PresentsInParts();
  for (int frame = 1; frame <= 12; ++frame) {
    beyond->SetEnabled(frame % 2 == 0);
    across->SetEnabled(frame % 3 != 0);
    inside->Owner().SetPosition({140 + frame * 2.0f, 140, 0});
    renderer.DrawChanges();
    RunFrames();
  }
  const std::vector<uint32_t> inParts = ReadWindow();
  XSetErrorHandler(handler);
  EXPECT_EQ(xErrors, 0) << "the window system refused a copy";
  EXPECT_GE(Window::PresentsInParts() - before, 8) << "most frames go in parts";
  ASSERT_EQ(inParts.size(), size_t(window.x * window.y));

  renderer.DrawFrame();
  RunFrames();
  const std::vector<uint32_t> whole = ReadWindow();
  ASSERT_EQ(whole.size(), inParts.size());
  size_t differing = 0;
  for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != inParts[i];
  EXPECT_EQ(differing, 0u) << "the parts show other than the whole present does";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowTest,
                         testing::Values(Vector2Int{1280, 720}, Vector2Int{1024, 768}),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

// A game made for landscape alone opens landscape whatever size it is asked for, and a window made
// taller than wide, as a player may drag it or a monkey set it, turns back on its side; a picture
// set taller than wide is taken on its side too, as a device turns such a game.
TEST(LandscapeWindowTest, AWindowMadeTallerTurnsBackToLandscape) {
  if (Server().Display().empty()) GTEST_SKIP() << "there is no Xvfb to show a window on";
  setenv("DISPLAY", Server().Display().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EngineOptions options = TestEngineOptions();
  options.display = DisplayMode::Window;
  options.size = {720, 1280};
  options.landscape = true;
  std::optional<Engine> engine(std::in_place, options);
  ASSERT_TRUE(RunUntil([] { return WindowIsUp(); })) << "the window never came up";
  const auto windowSize = [] {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &width, &height);
    return Vector2Int{width, height};
  };
  EXPECT_EQ(windowSize(), (Vector2Int{1280, 720}));
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Landscape);

  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 600, 900);
  EXPECT_TRUE(RunUntil([&] { return windowSize() == Vector2Int{900, 600}; }, 5))
      << "the window stayed " << windowSize().x << "x" << windowSize().y;
  RunFrames(2);
  EXPECT_EQ(Screen::Width(), 900);
  EXPECT_EQ(Screen::Height(), 600);

  Screen::SetDisplay({.width = 720, .height = 1280});
  EXPECT_EQ(Screen::Width(), 1280);
  EXPECT_EQ(Screen::Height(), 720);
  engine.reset();
}

}  // namespace
}  // namespace Tarnix

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>

#include "app/launch_options.h"
#include "base/errors.h"
#include "base/file_lock.h"
#include "base/format.h"
#include "base/log.h"
#include "client/config/app_config.h"
#include "debug/monkey/monkey.h"
#include "engine/display/frame_pacer.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"

namespace Tarnix {
namespace {

/// A minimised game only watches for its window to come back.
constexpr int kPausedFrameRate = 10;

EngineOptions EngineOptionsFor(const LaunchOptions& launch) {
  return {.title = "Glimmerhall",
          .display = launch.headless ? DisplayMode::Offscreen : DisplayMode::Window,
          .size = launch.size,
          .landscape = true,  // the game is laid out for landscape alone (docs/look.md)
          .dataDirectory = launch.dataDirectory.empty() ? DataDirectory::ForUser("glimmerhall")
                                                        : launch.dataDirectory};
}

/// A second game on the same folder would number its change events as this one does, and the
/// server would take one game's and pass over the other's as sent already: only one game plays on
/// a folder at a time, for as long as the hold lasts.
FileLock ClaimTheDataFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::optional<FileLock> hold = FileLock::TryTake((folder / "glimmerhall.lock").string());
  if (!hold) {
    throw Error(
        Format("Glimmerhall is already running on {0}; play on there, or give this one "
               "a --data-dir of its own.",
               folder.string()));
  }
  return std::move(*hold);
}

void Play(const LaunchOptions& launch) {
  const EngineOptions options = EngineOptionsFor(launch);
  const FileLock folderHeld = ClaimTheDataFolder(options.dataDirectory);
  Engine engine(options);
  LaunchOptions::Current() = launch;
  if (!launch.serverUrl.empty()) {
    Core::Initialization::AppConfig::Instance()->UseServer(launch.serverUrl);
  }
  if (launch.speed != 1) Time::SetScale(launch.speed);
  const Ref<AsyncOperation> firstScene = Scenes::Load(launch.scene);

  std::optional<Debug::Monkey> monkey;
  if (launch.monkey) monkey.emplace(*launch.monkey, launch.monkeyPurpose, launch.monkeyHurry);

  FramePacer pacer;
  int64_t frame = 0;
  for (; !engine.IsQuitRequested() && frame != launch.frames; ++frame) {
    if (monkey) monkey->Act();
    const int frameRate = engine.IsPaused() ? kPausedFrameRate : engine.TargetFrameRate();
    engine.RunFrame(pacer.WaitForFrame(frameRate));
    if (firstScene->Failed()) throw Error("The scene \"" + launch.scene + "\" did not load.");
  }

  if (monkey) {
    monkey->Stop();
    Log::Info("Monkey: played {0} frames: {1}. {2}.", frame, monkey->Describe(),
              monkey->DescribePlaces());
  }
  if (!launch.screenshot.empty()) {
    FrameRenderer::Instance().CaptureScreen().SavePng(launch.screenshot);
  }
}

}  // namespace
}  // namespace Tarnix

int main(int argc, char** argv) {
  using namespace Tarnix;
  try {
    const std::optional<LaunchOptions> launch = LaunchOptions::Parse(argc, argv);
    if (!launch) return EXIT_SUCCESS;

    Play(*launch);
    if (launch->frames && Log::ErrorCount() > 0) {
      throw Error(Format("Errors were logged: {0}.", Log::ErrorCount()));
    }
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::cerr << "glimmerhall: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
}

/*
 * Drives the engine's life and its frames through functions registered from elsewhere: frame steps
 * in a sorted table, and the scenes' part as a struct of function pointers. The constructor runs
 * the startup steps, `RunFrame` interleaves later phases with the scene calls, and the destructor
 * broadcasts the quit notice before teardown. One file-level pointer marks the running engine; the
 * constructor sets it and `Shutdown` clears it.
 */
#include "engine/runtime/engine.h"

#include <algorithm>

#include "base/log.h"
#include "base/static.h"
#include "engine/runtime/random.h"
#include "engine/runtime/time.h"
#include "engine/runtime/workers.h"

namespace Tarnix {
namespace {

Engine* current = nullptr;

/// By phase and order. Filled before `main`.
auto& Steps() {
  // Built on first use, so a `FrameStep` at namespace scope in another source file can register
  // whatever the initialisation order. Steps with equal keys are all kept, in insertion order.
  static std::multimap<std::pair<FramePhase, int>, void (*)()> steps;
  return steps;
}

void RunPhase(FramePhase phase) {
  for (const auto& [key, run] : Steps()) {
    if (key.first == phase) Log::Guard("the engine's frame", [&] { run(); });
  }
}

SceneLoop& ServedLoop() {
  static SceneLoop loop;
  return loop;
}

void Run(void (*step)()) {
  if (step) step();
}

void Broadcast(EngineNotice notice, bool value = false) {
  if (const auto broadcast = ServedLoop().broadcast) broadcast(notice, value);
}

}  // namespace

SceneLoop::Served::Served(SceneLoop loop) {
  ServedLoop() = loop;
}

FrameStep::FrameStep(FramePhase phase, void (*run)(), int order) {
  Steps().emplace(std::pair(phase, order), run);
}

Engine::Engine(EngineOptions options) : _options(std::move(options)) {
  // Thrown before `current` is set and outside the `try`, so a refused second engine leaves the
  // running one untouched.
  if (current) throw InvalidOperationError("An engine is running already.");
  current = this;
  try {
    if (_options.contentDirectory.empty()) {
      const auto program = std::filesystem::read_symlink("/proc/self/exe");
      _options.contentDirectory = program.parent_path().parent_path() / "content";
    }
    if (_options.steppedClock) Time::UseSteppedClock(*_options.steppedClock);
    if (_options.seed) Random::Seed(*_options.seed);
    for (const auto& [key, run] : Steps()) {
      // Called without `Log::Guard`, unlike in `RunPhase`, so an exception reaches the `catch`
      // below.
      if (key.first == FramePhase::Startup) run();
    }
  } catch (...) {
    // The destructor does not run when a constructor throws, so teardown happens here; clearing
    // `current` lets another engine be built.
    Shutdown();
    throw;
  }
}

Engine::~Engine() {
  Broadcast(EngineNotice::Quit);
  Shutdown();
}

void Engine::Shutdown() {
  Run(ServedLoop().destroyAll);
  Workers::Shutdown();
  RunPhase(FramePhase::Shutdown);
  DestroyStatics();
  current = nullptr;
}

Engine& Engine::Current() {
  if (!current) throw InvalidOperationError("No engine is running.");
  return *current;
}

bool Engine::Exists() {
  return current != nullptr;
}

void Engine::RunFrame(double seconds) {
  // Taken before the pause check, so `SpareSeconds` measures from this frame even while paused.
  _frameBegan = Time::Real();
  RunPhase(FramePhase::Events);
  if (_paused) return Time::Skip(seconds);

  Time::BeginFrame(seconds);
  if (_options.steppedClock) Workers::WaitUntilIdle();
  const SceneLoop& scenes = ServedLoop();
  // What came back before the frame began is heard before the scenes asked for last frame wake:
  // an answer that left first, such as a background login's, reaches the start that sent it, not
  // whatever those scenes set up to hear later ones.
  Workers::RunContinuations();
  Run(scenes.runPendingLoads);
  RunPhase(FramePhase::Network);

  Run(scenes.runStarts);
  while (Time::BeginFixedStep()) Run(scenes.runFixedStep);
  RunPhase(FramePhase::Input);
  Run(scenes.runFrame);
  RunPhase(FramePhase::Animate);
  Run(scenes.runLateFrame);

  RunPhase(FramePhase::Effects);
  RunPhase(FramePhase::Layout);
  RunPhase(FramePhase::Draw);

  Run(scenes.endFrame);
}

double Engine::SpareSeconds() const {
  if (_options.steppedClock) return 0;
  constexpr int kUsualFrameRate = 60;
  const int rate = _targetFrameRate < 1 ? kUsualFrameRate : _targetFrameRate;
  // At a rate of 60, a frame that began at 10.000 has about 0.0067 seconds left at 10.010; an
  // overdue frame gives 0.
  return std::max(0.0, _frameBegan + 1.0 / rate - Time::Real());
}

void Engine::SetPaused(bool paused) {
  // `exchange` stores the new value and returns the old one, so repeating the same state
  // broadcasts nothing.
  if (std::exchange(_paused, paused) == paused) return;
  Broadcast(EngineNotice::Pause, paused);
}

void Engine::SetFocus(bool focused) {
  if (std::exchange(_focused, focused) == focused) return;
  Broadcast(EngineNotice::Focus, focused);
}

void Engine::NotifyMemoryWarning() {
  Broadcast(EngineNotice::MemoryWarning);
}

void Engine::NotifyOrientationChanged() {
  Broadcast(EngineNotice::OrientationChanged);
}

}  // namespace Tarnix

#include "engine/runtime/engine.h"

#include "base/log.h"
#include "base/static.h"
#include "engine/runtime/random.h"
#include "engine/runtime/routine_scheduler.h"
#include "engine/runtime/time.h"
#include "engine/runtime/workers.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"

namespace Tarnix {
namespace {

using RoutineScheduler::Moment;

Engine* current = nullptr;

/// By phase and order. Filled before `main`.
auto& Steps() {
  static std::multimap<std::pair<FramePhase, int>, void (*)()> steps;
  return steps;
}

void RunPhase(FramePhase phase) {
  for (const auto& [key, run] : Steps()) {
    if (key.first == phase) Log::Guard("the engine's frame", [&] { run(); });
  }
}

}  // namespace

FrameStep::FrameStep(FramePhase phase, void (*run)(), int order) {
  Steps().emplace(std::pair(phase, order), run);
}

Engine::Engine(EngineOptions options) : _options(std::move(options)) {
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
      if (key.first == FramePhase::Startup) run();
    }
  } catch (...) {
    Shutdown();
    throw;
  }
}

Engine::~Engine() {
  Lifecycle::Broadcast([](Behaviour& behaviour) { behaviour.OnQuit(); });
  Shutdown();
}

void Engine::Shutdown() {
  Log::Guard("shutdown", [] { Scenes::DestroyAll(); });
  Lifecycle::DestroyTemplates();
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
  RunPhase(FramePhase::Events);
  if (_paused) return Time::Skip(seconds);

  Time::BeginFrame(seconds);
  if (_options.steppedClock) Workers::WaitUntilIdle();
  Scenes::RunPendingLoads();
  Workers::RunContinuations();
  RunPhase(FramePhase::Network);

  Lifecycle::RunStarts();
  while (Time::BeginFixedStep()) {
    Lifecycle::RunFrameCallback(FrameCallback::FixedStep);
    RoutineScheduler::Resume(Moment::FixedStep);
  }
  RunPhase(FramePhase::Input);
  Lifecycle::RunFrameCallback(FrameCallback::Frame);
  RoutineScheduler::Resume(Moment::Frame);
  RunPhase(FramePhase::Animate);
  Lifecycle::RunFrameCallback(FrameCallback::AfterAnimator);
  Lifecycle::RunFrameCallback(FrameCallback::LateFrame);

  RunPhase(FramePhase::Effects);
  RunPhase(FramePhase::Layout);
  RunPhase(FramePhase::Draw);

  RoutineScheduler::Resume(Moment::EndOfFrame);
  Log::Guard("unloading a scene", [] { Scenes::ForgetUnloaded(); });
  Lifecycle::DestroyDoomed();
}

void Engine::SetPaused(bool paused) {
  if (std::exchange(_paused, paused) == paused) return;
  Lifecycle::Broadcast([paused](Behaviour& behaviour) { behaviour.OnPause(paused); });
}

void Engine::SetFocus(bool focused) {
  if (std::exchange(_focused, focused) == focused) return;
  Lifecycle::Broadcast([focused](Behaviour& behaviour) { behaviour.OnFocus(focused); });
}

void Engine::NotifyMemoryWarning() {
  Lifecycle::Broadcast([](Behaviour& behaviour) { behaviour.OnMemoryWarning(); });
}

void Engine::NotifyOrientationChanged() {
  Lifecycle::Broadcast([](Behaviour& behaviour) { behaviour.OnOrientationChanged(); });
}

}  // namespace Tarnix

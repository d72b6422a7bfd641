// The scenes' part in the engine's frame: loads, starts, the per-frame calls and routines,
// destruction, and what behaviours hear of the engine.

#include "base/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene.h"

namespace Tarnix {
namespace {

using RoutineScheduler::Moment;

// Only pause and focus carry a state, so `value` reaches just those two hooks and the other
// notices drop it.
void Broadcast(EngineNotice notice, bool value) {
  switch (notice) {
    case EngineNotice::Quit:
      return Lifecycle::Broadcast([](Behaviour& behaviour) { behaviour.OnQuit(); });
    case EngineNotice::Pause:
      return Lifecycle::Broadcast([value](Behaviour& behaviour) { behaviour.OnPause(value); });
    case EngineNotice::Focus:
      return Lifecycle::Broadcast([value](Behaviour& behaviour) { behaviour.OnFocus(value); });
    case EngineNotice::MemoryWarning:
      return Lifecycle::Broadcast([](Behaviour& behaviour) { behaviour.OnMemoryWarning(); });
    case EngineNotice::OrientationChanged:
      return Lifecycle::Broadcast([](Behaviour& behaviour) { behaviour.OnOrientationChanged(); });
  }
}

const SceneLoop::Served kRunsTheScenes{{
    .runPendingLoads = &Scenes::RunPendingLoads,
    .runStarts = &Lifecycle::RunStarts,
    .runFixedStep =
        [] {
          // The hooks run before the routines waiting for the same moment, so a routine resumed
          // here finds what this step's hooks have done.
          Lifecycle::RunFrameCallback(FrameCallback::FixedStep);
          RoutineScheduler::Resume(Moment::FixedStep);
        },
    .runFrame =
        [] {
          Lifecycle::RunFrameCallback(FrameCallback::Frame);
          RoutineScheduler::Resume(Moment::Frame);
        },
    .runLateFrame =
        [] {
          // The `AfterAnimator` pass comes first, so a `LateFrame` hook can build on its results.
          Lifecycle::RunFrameCallback(FrameCallback::AfterAnimator);
          Lifecycle::RunFrameCallback(FrameCallback::LateFrame);
        },
    .endFrame =
        [] {
          // Routines get their turn before the doomed are destroyed, so an object given to
          // `Destroy` earlier in the frame is still there for them. Anything they doom goes in
          // this same step.
          RoutineScheduler::Resume(Moment::EndOfFrame);
          Log::Guard("unloading a scene", [] { Scenes::ForgetUnloaded(); });
          Lifecycle::DestroyDoomed();
        },
    .broadcast = &Broadcast,
    .destroyAll =
        [] {
          // Scenes go before templates, so a hook that runs while the scenes are destroyed can
          // still refer to a template.
          Log::Guard("shutdown", [] { Scenes::DestroyAll(); });
          Lifecycle::DestroyTemplates();
        },
}};

}  // namespace
}  // namespace Tarnix

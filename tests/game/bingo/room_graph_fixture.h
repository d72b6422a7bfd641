#pragma once

#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/scene/animator_extensions.h"
#include "engine/animation/animator.h"
#include "engine/runtime/time.h"
#include "game/bingo/clock/simulated_time.h"
#include "tests/engine/animation/animation_fixture.h"

namespace Tarnix::Game::Bingo {

/// A small graph of the room's over the real state behaviours, on the round clock.
class RoomGraphTest : public ::Tarnix::Testing::AnimationTest {
 protected:
  /// The graph `yaml`, as the room's own, settled at its first state.
  Ref<Animator> RoomGraph(const char* yaml) {
    const auto subject =
        Instantiate(*Load("Animator: {graph: bingo_room}", {{"test/bingo_room.graph.yaml", yaml}}));
    Core::ApplicationLifecycleUtils::Initialize();
    ScaledRealtimeManager::Initialize();
    SimulatedTime::Initialize();
    const auto animator = subject->GetComponent<Animator>();
    Core::AnimatorExtensions::LateInitialize(*animator);
    ::Tarnix::Testing::RunFrames(2);
    return animator;
  }
};

}  // namespace Tarnix::Game::Bingo

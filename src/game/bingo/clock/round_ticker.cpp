#include "game/bingo/clock/round_ticker.h"

#include "core/routines/coroutine_helper.h"
#include "game/bingo/clock/simulated_time.h"

namespace Tarnix::Game::Bingo {
namespace {

// It ends with its owner too: one let go without its stop, a round dropped after a throw say, would
// otherwise tick a callback to no one every frame for the rest of the session.
Routine Tick(Delegate<void(float)> onTick) {
  while (onTick.IsCallable()) {
    onTick(ScaledRealtimeManager::Time());
    co_await NextFrame();
  }
}

}  // namespace

Ref<Core::ICoroutineHelper> StartRoundTicks(Delegate<void(float)> onTick) {
  return Core::CoroutineHelper::StartCoroutine(Tick(std::move(onTick)));
}

void RoundTicker::Start(Delegate<void(float)> onTick) {
  Stop();
  _routine = StartRoundTicks(std::move(onTick));
}

void RoundTicker::Stop() {
  if (!_routine) return;
  const Ref<Core::ICoroutineHelper> routine = std::move(_routine);
  _routine = nullptr;
  routine->Stop();
}

}  // namespace Tarnix::Game::Bingo

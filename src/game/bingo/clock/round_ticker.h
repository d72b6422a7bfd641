#pragma once

#include "base/delegate.h"
#include "core/forward.h"

namespace Tarnix::Game::Bingo {

/// Tells `onTick` the round clock's time, at once and then every frame, until it is stopped or
/// `onTick`'s owner goes.
Ref<Core::ICoroutineHelper> StartRoundTicks(Delegate<void(float)> onTick);

/// Tells its owner the round clock's time, at once and then every frame, until its owner goes. Give
/// it a weak callback.
class RoundTicker {
 public:
  RoundTicker() = default;
  RoundTicker(const RoundTicker&) = delete;
  RoundTicker& operator=(const RoundTicker&) = delete;

  /// Replaces a running one.
  void Start(Delegate<void(float)> onTick);
  void Stop();

 private:
  Ref<Core::ICoroutineHelper> _routine;
};

}  // namespace Tarnix::Game::Bingo

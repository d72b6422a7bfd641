#pragma once

#include "base/object.h"

namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::PowerUps {

/// What the power-ups read of the round that they charge in: its room, and whether it runs. The
/// round implements it and hands itself over when it starts.
class IPowerUpRound : public virtual Object {
 public:
  virtual Ref<IRoom> Room() const = 0;
  virtual bool IsActive() const = 0;
  virtual bool GameStopped() const = 0;
};

/// Stands in between rounds: the null room, and never running.
class NullPowerUpRound final : public IPowerUpRound {
 public:
  static Ref<IPowerUpRound> Instance();

  Ref<IRoom> Room() const override;
  bool IsActive() const override { return false; }
  bool GameStopped() const override { return false; }
};

}  // namespace Tarnix::Game::PowerUps

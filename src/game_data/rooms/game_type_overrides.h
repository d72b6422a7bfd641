#pragma once

#include "game_data/game_types/game_option_cost.h"
#include "protocol/messages/bingo/setup/game_type_overrides.gen.h"

namespace Tarnix::Game::Bingo {

/// A room's changes to its game type, which each reader applies. The counts, ids and levels of
/// the options override from 0 up, and 0 switches the option off; other numbers override from 1 up.
/// A flag counts when either side sets it.
class GameTypeOverrides final : public GameOptionSettings<GameTypeOverridesMessage> {
 public:
  /// Without a message nothing is overridden.
  explicit GameTypeOverrides(Ref<GameTypeOverridesMessage> message = nullptr)
      : _message(message ? std::move(message) : New<GameTypeOverridesMessage>()) {
    ReadOptionCosts(*_message);
  }

  int EnergyBetStepValue() const { return _message->energyBetStepValue; }

 private:
  const GameTypeOverridesMessage& Settings() const override { return *_message; }

  Ref<GameTypeOverridesMessage> _message;
};

}  // namespace Tarnix::Game::Bingo

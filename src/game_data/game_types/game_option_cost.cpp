/*
 * Wraps the price record of a pre-game option and builds its fixed cost once, at construction.
 */
#include "game_data/game_types/game_option_cost.h"

#include "game_data/currency/currency_cost.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"

namespace Tarnix::Game::Bingo {

// An empty record replaces a missing one, so the getters read `_message` unchecked. `_cost` is
// made from `_message`, which must therefore stay declared before it.
GameOptionCost::GameOptionCost(const Ref<GameOptionCostMessage>& message)
    : _message(message ? message : New<GameOptionCostMessage>()),
      _cost(Currency::GameCurrencyCost::CreateGameCurrencyCost(_message->currencyAmountGroup)) {}

int GameOptionCost::MultiplierCurrencyId() const {
  return _message->multiplierCurrencyId;
}

int GameOptionCost::Multiplier() const {
  return _message->multiplier;
}

}  // namespace Tarnix::Game::Bingo

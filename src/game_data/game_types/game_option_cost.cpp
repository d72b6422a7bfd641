#include "game_data/game_types/game_option_cost.h"

#include "game_data/currency/currency_cost.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"

namespace Tarnix::Game::Bingo {

GameOptionCost::GameOptionCost(const Ref<GameOptionCostMessage>& message)
    : _cost(Currency::NullCurrencyCost::Instance()) {
  if (!message) return;
  _multiplierCurrencyId = message->multiplierCurrencyId;
  _multiplier = message->multiplier;
  _cost = Currency::GameCurrencyCost::CreateGameCurrencyCost(message->currencyAmountGroup);
}

}  // namespace Tarnix::Game::Bingo

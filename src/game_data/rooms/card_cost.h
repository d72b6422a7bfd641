#pragma once

#include "game_data/currency/currency_cost.h"
#include "protocol/messages/bingo/lobby/room.gen.h"

namespace Tarnix::Game::Bingo {

/// One row of a room's price table. It can be charged and shown like any other cost.
class CardCost final : public Currency::ICurrencyCost {
 public:
  explicit CardCost(Ref<CardCostMessage> message)
      : _message(std::move(message)),
        _currencyCost(New<Currency::GameCurrencyCost>(_message->currencyCostGroup)) {}

  int CardCount() const { return _message->cardCount; }
  const Ref<Currency::GameCurrencyCost>& Cost() const { return _currencyCost; }

  bool RequiresAll() const override { return _currencyCost->RequiresAll(); }
  Currency::AmountList CurrencyAmounts() const override { return _currencyCost->CurrencyAmounts(); }
  Ref<ICurrencyCost> AddCost(const ICurrencyCost& cost) const override {
    return _currencyCost->AddCost(cost);
  }
  Ref<ICurrencyCost> MultiplyCost(int64_t multiplyAmount) const override {
    return _currencyCost->MultiplyCost(multiplyAmount);
  }

 private:
  /// The row as the server sent it.
  Ref<CardCostMessage> _message;
  Ref<Currency::GameCurrencyCost> _currencyCost;
};

}  // namespace Tarnix::Game::Bingo

#pragma once

#include "game_data/currency/currency_cost.h"
#include "protocol/messages/bingo/lobby/room.gen.h"

namespace Tarnix::Game::Bingo {

/// One row of a room's price table. It can be charged and shown like any other cost.
class CardCost final : public Currency::ICurrencyCost {
 public:
  explicit CardCost(const CardCostMessage& message)
      : _cardCount(message.cardCount),
        _currencyCost(New<Currency::GameCurrencyCost>(message.currencyCostGroup)) {}

  int CardCount() const { return _cardCount; }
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
  int _cardCount;
  Ref<Currency::GameCurrencyCost> _currencyCost;
};

}  // namespace Tarnix::Game::Bingo

#pragma once

#include "game_data/currency/currency_amount.h"

// What makes a purchase dearer each time in one round, by the increment of the round's room.
namespace Tarnix::Game::Bingo {

/// Counts the offers before the one that is showing.
class ExtraBallsCurrencyAmountHook final : public Currency::AmountHook {
 public:
  int64_t GetValue(const Currency::ICurrencyAmount& target, int64_t baseValue) override;
};

/// Counts the power-ups bought so far.
class InstantPowerUpCurrencyAmountHook final : public Currency::AmountHook {
 public:
  int64_t GetValue(const Currency::ICurrencyAmount& target, int64_t baseValue) override;
};

}  // namespace Tarnix::Game::Bingo

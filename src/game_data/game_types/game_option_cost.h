#pragma once

#include "base/object.h"

namespace Tarnix {
class GameOptionCostMessage;
namespace Currency {
class ICurrencyCost;
}
}  // namespace Tarnix

namespace Tarnix::Game::Bingo {

/// The price setting of a pre-game option: a multiple of some base in one currency, or a fixed
/// cost. An id or multiplier below 1 is not set.
class GameOptionCost {
 public:
  /// Without a message the setting is an empty one.
  explicit GameOptionCost(const Ref<GameOptionCostMessage>& message = nullptr);

  int MultiplierCurrencyId() const;
  int Multiplier() const;
  /// The null cost when there is no fixed one.
  const Ref<Currency::ICurrencyCost>& Cost() const { return _cost; }

 private:
  Ref<GameOptionCostMessage> _message;  // never empty
  Ref<Currency::ICurrencyCost> _cost;
};

}  // namespace Tarnix::Game::Bingo

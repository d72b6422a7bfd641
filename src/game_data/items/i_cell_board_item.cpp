/*
 * Holds the interface's default costs and reward, which return null objects, outside the header
 * because that only forward-declares the currency interfaces and includes none of their headers.
 */
#include "game_data/items/i_cell_board_item.h"

#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_reward.h"

namespace Tarnix::Items {

Ref<Currency::ICurrencyCost> ICellBoardItem::CurrencyCost() const {
  return Currency::NullCurrencyCost::Instance();
}

Ref<Currency::ICurrencyCost> ICellBoardItem::FertilizeCurrencyCost() const {
  return Currency::NullCurrencyCost::Instance();
}

Ref<Currency::ICurrencyReward> ICellBoardItem::CurrencyReward() const {
  return Currency::NullCurrencyReward::Instance();
}

}  // namespace Tarnix::Items

#include "game_data/rooms/repeat_price_hooks.h"

#include "base/numbers.h"
#include "game_data/items/app_items.h"
#include "game_data/rooms/room_list.h"
#include "game_data/round/bingo_game_stats.h"

namespace Tarnix::Game::Bingo {
namespace {

Ref<IRoom> CurrentRoom() {
  return RoomList::Instance()->LoadById(BingoGameStats::CurrentInstance().RoomId);
}

const Items::ExtraBallsUpsellPrice::Registration kUpsellPrice{
    []() -> Ref<Currency::AmountHook> { return New<ExtraBallsCurrencyAmountHook>(); }};

}  // namespace

int64_t ExtraBallsCurrencyAmountHook::GetValue(const Currency::ICurrencyAmount&,
                                               int64_t baseValue) {
  const int repeats = std::max(BingoGameStats::CurrentInstance().ExtraBallsUpsellShowCount - 1, 0);
  // In 64 bits: a repeat count times a step can outgrow an int, and a price near the top of the
  // range plus a step stays at the top rather than turning negative.
  return SaturatingAdd(baseValue,
                       int64_t{repeats} * CurrentRoom()->BuyMoreBallsFavorCostIncrement());
}

int64_t InstantPowerUpCurrencyAmountHook::GetValue(const Currency::ICurrencyAmount&,
                                                   int64_t baseValue) {
  const int repeats = std::max(BingoGameStats::CurrentInstance().InstantBoostPurchaseCount, 0);
  return SaturatingAdd(baseValue, int64_t{repeats} * CurrentRoom()->BuyInstantBoostCostIncrement());
}

}  // namespace Tarnix::Game::Bingo

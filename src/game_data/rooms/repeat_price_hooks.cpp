#include "game_data/rooms/repeat_price_hooks.h"

#include <algorithm>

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

/// The price after `repeats` steps. In 64 bits: a repeat count times a step can outgrow an int, and
/// a price near the top of the range plus a step stays at the top rather than turning negative. A
/// step below nothing makes each repeat cheaper, down to nothing and no further: a price below
/// nothing would pay the player to buy, and the server charges no such amount.
int64_t Repeated(int64_t baseValue, int repeats, int step) {
  const int64_t price = SaturatingAdd(baseValue, int64_t{repeats} * step);
  return step < 0 ? std::max(price, std::min<int64_t>(baseValue, 0)) : price;
}

}  // namespace

int64_t ExtraBallsCurrencyAmountHook::GetValue(const Currency::ICurrencyAmount&,
                                               int64_t baseValue) {
  const int repeats = std::max(BingoGameStats::CurrentInstance().ExtraBallsUpsellShowCount - 1, 0);
  return Repeated(baseValue, repeats, CurrentRoom()->BuyMoreBallsFavorCostIncrement());
}

int64_t InstantPowerUpCurrencyAmountHook::GetValue(const Currency::ICurrencyAmount&,
                                                   int64_t baseValue) {
  const int repeats = std::max(BingoGameStats::CurrentInstance().InstantBoostPurchaseCount, 0);
  return Repeated(baseValue, repeats, CurrentRoom()->BuyInstantBoostCostIncrement());
}

}  // namespace Tarnix::Game::Bingo

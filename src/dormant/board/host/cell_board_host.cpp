/*
 * Supplies the fallback item lookup and empty currency group that hosts inherit, and holds the one
 * host that the board shares. Get fills an empty slot with a null host, so callers that come
 * before Set still receive an object.
 */
#include "dormant/board/host/cell_board_host.h"

#include "base/static.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/core/item.gen.h"

namespace Tarnix::CellBoard {

Ref<Items::IItem> ICellBoardHost::LoadGeneralItem(int itemId) const {
  std::string name = ItemName(itemId);
  if (name.empty()) return Items::NullItem::Instance();
  const auto message = New<ItemMessage>();
  message->itemId = itemId;
  message->name = std::move(name);
  return New<Items::Item>(message);
}

Ref<GameCurrencyAmountGroupMessage> ICellBoardHost::CurrencyGroupOf(
    const Currency::ICurrencyCost*) const {
  return New<GameCurrencyAmountGroupMessage>();
}

}  // namespace Tarnix::CellBoard

namespace Tarnix::CellBoard::CellBoardHostLocator {
namespace {

Static<Ref<ICellBoardHost>> host;

}  // namespace

Ref<ICellBoardHost> Get() {
  // Passing a null reference to Set empties the slot, so the next Get installs a null host again.
  if (!*host) *host = New<NullCellBoardHost>();
  return *host;
}

void Set(Ref<ICellBoardHost> newHost) {
  *host = std::move(newHost);
}

}  // namespace Tarnix::CellBoard::CellBoardHostLocator

/*
 * Keeps the replaceable factory that turns messages into orders, and wraps the slot and ticket
 * records so that callers need not check whether a record exists. Without one, the const readers
 * answer empty, null or zero, while AddSlot and GetTickets create it first.
 */
#include "dormant/board/orders/order_records.h"

namespace Tarnix::OrderBoard {
bool OrderFactory::SetOrderFactory(Ref<IOrderFactory> factory) {
  *_instance = std::move(factory);
  return static_cast<bool>(*_instance);
}

// With no factory set, the first call installs a NullOrderFactory, which stays until
// SetOrderFactory replaces it.
Ref<IOrder> OrderFactory::MakeOrder(const Ref<ProtobufMessage>& orderMessage) {
  if (!*_instance) *_instance = New<NullOrderFactory>();
  // A factory set to nothing makes nothing.
  return *_instance ? (*_instance)->MakeOrder(orderMessage) : nullptr;
}

std::vector<Ref<SingleOrderSlotMessage>> OrderSlotList::Slots() const {
  return Data() ? Data()->slots : std::vector<Ref<SingleOrderSlotMessage>>();
}

void OrderSlotList::AddSlot(Ref<SingleOrderSlotMessage> slot) {
  if (!Data()) SetData(New<OrderSlotListMessage>());
  Data()->slots.push_back(std::move(slot));
}

Ref<SingleOrderTicketMessage> OrderTicketList::LoadById(const std::string& id) const {
  if (!Data()) return nullptr;
  for (const auto& ticket : Data()->tickets)
    if (ticket && ticket->id == id) return ticket;
  return nullptr;
}

std::vector<Ref<SingleOrderTicketMessage>>& OrderTicketList::GetTickets() {
  if (!Data()) SetData(New<OrderTicketListMessage>());
  return Data()->tickets;
}

bool OrderTicketList::HasTickets() const {
  return Data() && !Data()->tickets.empty();
}

std::optional<std::string> OrderTicketList::PeekTopTicket() const {
  // A null front ticket gives no id even though HasTickets is true.
  if (!HasTickets() || !Data()->tickets.front()) return std::nullopt;
  return Data()->tickets.front()->id;
}

Ref<SingleOrderTicketMessage> OrderTicketList::PopTopTicket() {
  if (!HasTickets()) return nullptr;
  auto& tickets = Data()->tickets;
  // Copied before the erase, which would invalidate a reference. From a list of null and A, this
  // returns null and leaves A, so a null result does not prove the list empty.
  const auto top = tickets.front();
  tickets.erase(tickets.begin());
  return top;
}

int OrderTicketList::MinTickets() const {
  return Data() ? Data()->minTickets : 0;
}

}  // namespace Tarnix::OrderBoard

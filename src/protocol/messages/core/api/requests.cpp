#include "protocol/messages/core/api/requests.gen.h"

namespace Tarnix {

OrderBoardUpdateTicketsMessage::OrderBoardUpdateTicketsMessage(bool blocking)
    : OrderBoardUpdateTicketsMessage() {
  requestMessage = New<RequestMessage>("getOrderBoardTicketList");
  requestMessage->vsdrf = "patch2";
  if (blocking) requestMessage->ct = RequestMessage::kBlockingCall;
}

}  // namespace Tarnix

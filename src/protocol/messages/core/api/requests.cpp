/*
 * Builds three core requests. The two that carry an access token always block, while the ticket
 * update blocks only when asked.
 */
#include "protocol/messages/core/api/requests.gen.h"

namespace Tarnix {

GetGroupDataMessage::GetGroupDataMessage(std::string accessToken) : GetGroupDataMessage() {
  requestMessage = New<RequestMessage>(kMethod);
  requestMessage->ct = RequestMessage::kBlockingCall;
  facebookAccessToken = std::move(accessToken);
}

GetLeaderboardMessage::GetLeaderboardMessage(std::string accessToken) : GetLeaderboardMessage() {
  requestMessage = New<RequestMessage>(kMethod);
  requestMessage->ct = RequestMessage::kBlockingCall;
  facebookAccessToken = std::move(accessToken);
}

OrderBoardUpdateTicketsMessage::OrderBoardUpdateTicketsMessage(bool blocking)
    : OrderBoardUpdateTicketsMessage() {
  // The method name is written out here, where the other two requests use kMethod.
  requestMessage = New<RequestMessage>("getOrderBoardTicketList");
  requestMessage->vsdrf = "patch2";
  // Without blocking, ct keeps the value it had after RequestMessage's constructor.
  if (blocking) requestMessage->ct = RequestMessage::kBlockingCall;
}

}  // namespace Tarnix

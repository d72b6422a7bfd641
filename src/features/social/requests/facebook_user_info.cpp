/*
 * Keeps four request tallies up to date, one for each pairing of gifts or help requests with
 * sending or accepting. A FacebookUserInfoMessage sets all four again from its own parts, and
 * between messages the On methods add the given count to the one matching tally.
 */
#include "features/social/requests/facebook_user_info.h"

namespace Tarnix::Social {

void FacebookUserInfo::HandleDataUpdated(const Ref<FacebookUserInfoMessage>& message) {
  if (!message) return;
  _giftSendLimitAndHistory.InitWithMessage(message->giftSendInfo.Get());
  _giftAcceptLimitAndHistory.InitWithMessage(message->giftAcceptInfo.Get());
  _askforHelpAcceptLimitAndHistory.InitWithMessage(message->askForHelpAcceptInfo.Get());
  _askforHelpSendLimitAndHistory.InitWithMessage(message->askForHelpSendInfo.Get());
}

void FacebookUserInfo::OnGiftsSent(int numRequests) {
  _giftSendLimitAndHistory.AddToCurrentAmount(numRequests);
}
void FacebookUserInfo::OnGiftsAccepted(int numRequests) {
  _giftAcceptLimitAndHistory.AddToCurrentAmount(numRequests);
}
void FacebookUserInfo::OnAskForHelpSent(int numRequests) {
  _askforHelpSendLimitAndHistory.AddToCurrentAmount(numRequests);
}
void FacebookUserInfo::OnAskForHelpAccepted(int numRequests) {
  _askforHelpAcceptLimitAndHistory.AddToCurrentAmount(numRequests);
}

}  // namespace Tarnix::Social

#include "features/social/requests/facebook_user_info.h"

namespace Tarnix::Social {
namespace {

void Add(AppRequestLimitAndHistory& record, int numRequests) {
  const int64_t sum = int64_t{record.CurrentAmount()} + numRequests;
  record.SetCurrentAmount(static_cast<int>(std::min<int64_t>(sum, record.MaxLimit())));
}

}  // namespace

void FacebookUserInfo::HandleDataUpdated(const Ref<FacebookUserInfoMessage>& message) {
  if (!message) return;
  _giftSendLimitAndHistory.InitWithMessage(message->giftSendInfo.Get());
  _giftAcceptLimitAndHistory.InitWithMessage(message->giftAcceptInfo.Get());
  _askforHelpAcceptLimitAndHistory.InitWithMessage(message->askForHelpAcceptInfo.Get());
  _askforHelpSendLimitAndHistory.InitWithMessage(message->askForHelpSendInfo.Get());
}

void FacebookUserInfo::OnGiftsSent(int numRequests) {
  Add(_giftSendLimitAndHistory, numRequests);
}
void FacebookUserInfo::OnGiftsAccepted(int numRequests) {
  Add(_giftAcceptLimitAndHistory, numRequests);
}
void FacebookUserInfo::OnAskForHelpSent(int numRequests) {
  Add(_askforHelpSendLimitAndHistory, numRequests);
}
void FacebookUserInfo::OnAskForHelpAccepted(int numRequests) {
  Add(_askforHelpAcceptLimitAndHistory, numRequests);
}

}  // namespace Tarnix::Social

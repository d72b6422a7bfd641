/*
 * Answers how many gifts and help requests have been sent or accepted, and how many more are
 * allowed. Each of these questions goes to one of four tallies, which HandleDataUpdated fills from
 * a message and the On methods raise. The message itself is read here only for the HUD dismiss
 * time.
 */
#pragma once

#include <cstdint>

#include "client/context/game_context_model.h"
#include "features/social/requests/app_request_limits.h"

namespace Tarnix::Social {

/// The older store of the four account-wide request limits. No game-context key feeds it in this
/// game, so it stays unlimited unless data is handed to it.
class FacebookUserInfo final : public Core::SharedModel<FacebookUserInfoMessage, FacebookUserInfo,
                                                        Core::AfterDispose::Keep> {
 public:
  // The limit, amount and allowance getters don't ask HasData: until a message arrives they answer
  // from the tally's starting state.
  int GiftSendLimit() const { return _giftSendLimitAndHistory.MaxLimit(); }
  int NumGiftsSent() const { return _giftSendLimitAndHistory.CurrentAmount(); }
  int NumGiftSendRequestsAllowed() const { return _giftSendLimitAndHistory.Allowance(); }
  int GiftAcceptLimit() const { return _giftAcceptLimitAndHistory.MaxLimit(); }
  int NumGiftsAccepted() const { return _giftAcceptLimitAndHistory.CurrentAmount(); }
  int NumGiftAcceptRequestsAllowed() const { return _giftAcceptLimitAndHistory.Allowance(); }
  int AskForHelpSendLimit() const { return _askforHelpSendLimitAndHistory.MaxLimit(); }
  int AskForHelpSendAmount() const { return _askforHelpSendLimitAndHistory.CurrentAmount(); }
  int NumAskForHelpSendRequestsAllowed() const {
    return _askforHelpSendLimitAndHistory.Allowance();
  }
  int AskForHelpAcceptLimit() const { return _askforHelpAcceptLimitAndHistory.MaxLimit(); }
  int AskForHelpAcceptAmount() const { return _askforHelpAcceptLimitAndHistory.CurrentAmount(); }
  int NumAskForHelpAcceptRequestsAllowed() const {
    return _askforHelpAcceptLimitAndHistory.Allowance();
  }
  // Read from the message and not from a tally, so 0 can mean either no data or a stored time of
  // 0.
  int64_t FBHUDDismissTime() const { return HasData() ? Data()->hudButtonDismissTime : 0; }

  void OnGiftsSent(int numRequests);
  void OnGiftsAccepted(int numRequests);
  void OnAskForHelpSent(int numRequests);
  void OnAskForHelpAccepted(int numRequests);

  void DebugCurrentState() const {}

  /// Each update of the game context; an absent message changes nothing.
  void HandleDataUpdated(const Ref<FacebookUserInfoMessage>& message) override;

 private:
  // The four are counted apart: accepting a gift, for example, uses up nothing of the allowance
  // for sending one.
  AppRequestLimitAndHistory _giftSendLimitAndHistory;
  AppRequestLimitAndHistory _giftAcceptLimitAndHistory;
  AppRequestLimitAndHistory _askforHelpAcceptLimitAndHistory;
  AppRequestLimitAndHistory _askforHelpSendLimitAndHistory;
};

}  // namespace Tarnix::Social

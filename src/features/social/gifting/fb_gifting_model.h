#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "client/api/request_observer.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/singleton.h"
#include "features/social/gifting/gifting_change_events.h"
#include "protocol/messages/core/user/i_fb_user_profile.h"

namespace Tarnix::Social {

/// The one way to send and accept gifts and item requests between friends who play. Every action
/// is reported as one change event; here it only takes effect at once on this device (counted
/// against the server's limits, removed from the news, friends marked as served, game events
/// told, gifts paid) and opens Facebook's request dialog so that friends hear of it there too.
/// Callbacks are optional. Recipients are named by their Facebook ids, gifts and requests by the
/// server's ids from the news.
class FBGiftingModel final : public Core::Singleton<FBGiftingModel>,
                             public Core::IAPIRequestObserver {
 public:
  /// The text of every item request on Facebook, when the server has one.
  static constexpr char kSendRequestStringKey[] = "FB:GIFTING:SEND_QS_REQUEST";

  // The wire's profile, whichever profile of this namespace is in sight where this is read.
  using Profiles = std::vector<Ref<::Tarnix::IFBUserProfile>>;
  using FetchInvitableFriendsCallbackSuccess = std::function<void(const Profiles& contactsData)>;
  using FetchInvitableFriendsCallbackFailed = std::function<void(const std::string& message)>;
  using CountAction = std::function<void(int count)>;
  using LimitReachedAction = std::function<void()>;
  using ReceivedGiftAction = std::function<void(int itemId, int quantity)>;

  FBGiftingModel();

  // The three start with no handler: raising an event that has none does nothing, so none is
  // added to make raising them safe.
  /// After every local change of what was sent or received.
  static Core::QzEvent<>& SocialChanged();
  static Core::QzEvent<>& PollNewsSucceeded();
  static Core::QzEvent<>& PollNewsFailed();

  /// Until when no further item request is offered to each friend; memory only.
  OrderedMap<std::string, int64_t>& FbuidToCooldown() { return _fbuidToCooldown; }
  void SetFbuidToCooldown(OrderedMap<std::string, int64_t> cooldowns) {
    _fbuidToCooldown = std::move(cooldowns);
  }

  const Ref<IFBGiftingModelChangeEventFactory>& changeEventFactory() const {
    return _changeEventFactory;
  }
  void SetChangeEventFactory(Ref<IFBGiftingModelChangeEventFactory> factory) {
    _changeEventFactory = std::move(factory);
  }

  /// Asks the server for the news when it is stale.
  void PollNewsMessage();

  // In news order; empty without the friends permission.
  std::vector<Ref<GiftMessage>> AcceptGiftEntries() const;
  std::vector<Ref<GiftMessage>> AcceptAndResendGiftEntries() const { return AcceptGiftEntries(); }
  std::vector<Ref<ReceivedRequestMessage>> RequestEntries() const;

  /// Friends who play and may still be asked for an item.
  Profiles AvailableFriendsPlayingGame() const;
  bool IsFacebookFriendGiftable(const std::string& fbuid) const;
  /// Friends to invite who aren't waiting out a request's cooldown.
  void RequestSendableInvitableFriends(FetchInvitableFriendsCallbackSuccess success,
                                       FetchInvitableFriendsCallbackFailed failed);
  /// The friends who play, then the sendable ones to invite.
  void RequestAllSendableFriends(FetchInvitableFriendsCallbackSuccess success,
                                 FetchInvitableFriendsCallbackFailed failed);

  void SendGift(const std::vector<std::string>& fbuidsEnumerable, int sendGiftItemId,
                const std::string& message, const std::string& dialogTitle,
                const std::string& extraData, CountAction successfulSendAction,
                LimitReachedAction sendLimitReachedAction);
  void SendRequests(const std::vector<std::string>& fbuidsEnumerable, int timeLimitPerRequest,
                    int sendRequestItemId, const std::string& message,
                    const std::string& dialogTitle, const std::string& extraData,
                    CountAction successfulSendAction,
                    LimitReachedAction sendAskForHelpLimitReachedAction);
  void AcceptRequests(const std::vector<std::string>& requestIds, const std::string& message,
                      const std::string& dialogTitle, const std::string& extraData,
                      CountAction successfulSendAction,
                      LimitReachedAction acceptAskForHelpOrSendGiftLimitReachedAction);
  /// Reports the number of ids given, not of those found.
  void IgnoreRequests(const std::vector<std::string>& requestIds,
                      CountAction successfulIgnoreAction);
  void AcceptGifts(const std::vector<std::string>& giftIds, ReceivedGiftAction receivedGiftAction,
                   const std::string& message, const std::string& dialogTitle,
                   const std::string& extraData, CountAction successfulSendAction,
                   LimitReachedAction acceptGiftlimitReachedAction);
  void AcceptAndResendGifts(const std::vector<std::string>& giftIds,
                            ReceivedGiftAction receivedGiftAction, const std::string& message,
                            const std::string& dialogTitle, const std::string& extraData,
                            CountAction successfulSendAction,
                            LimitReachedAction acceptGiftlimitReachedAction);

  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;

 private:
  /// Accepts the gifts and, with `resend`, sends each sender one back in the same change event.
  void Accept(const std::vector<std::string>& giftIds, ReceivedGiftAction receivedGiftAction,
              const std::string& message, const std::string& dialogTitle,
              const std::string& extraData, CountAction successfulSendAction,
              LimitReachedAction limitReachedAction, bool resend);
  std::vector<Ref<GiftMessage>> ChooseGiftsToAccept(const std::vector<std::string>& giftIds,
                                                    const std::string& text,
                                                    const std::string& dialogTitle,
                                                    const std::string& extraData,
                                                    LimitReachedAction& limitReachedAction,
                                                    bool willResendGifts);
  void OpenRequestDialog(const std::string& text, const std::vector<std::string>& recipients,
                         const std::string& dialogTitle, const std::string& extraData);

  OrderedMap<std::string, int64_t> _fbuidToCooldown;
  Ref<IFBGiftingModelChangeEventFactory> _changeEventFactory;
};

}  // namespace Tarnix::Social

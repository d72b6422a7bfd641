/*
 * Carries out gifting and item requests between Facebook friends from the news and friend records
 * kept on the device. Sending and accepting first ask the app request manager for an allowance,
 * then cut the chosen ids to fit it. Friend records are marked or news entries removed before a
 * change event is queued and `SocialChanged` is raised, so handlers of that event read the updated
 * state. The optional count callback follows, and after it the manager is told what was used.
 * Ignoring requests takes no allowance. Cooldowns written when requests are sent later filter the
 * friends offered for invitation.
 */
#include "features/social/gifting/fb_gifting_model.h"

#include <algorithm>
#include <unordered_map>

#include "base/lists.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/api/request_builder.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "client/models/facebook_friends.h"
#include "client/models/news.h"
#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/requests/app_request_manager.h"
#include "game_data/events/game_events.h"
#include "protocol/messages/core/api/requests.gen.h"

namespace Tarnix::Social {
namespace {

using Core::FacebookFriendsPlayingGame;
using Core::News;

// Change events built by the factory are handed over here, so this is the one place in the file
// that touches the controller.
void QueueChangeEvent(const Ref<IChangeEvent>& event) {
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(event);
}

// Gates only the lists of gifts and requests to show; the send, accept and ignore actions do not
// consult it.
bool HasFriendPermission() {
  return FacebookHelper::Instance()->HasFriendPermission();
}

// The result is null for an id with no record, so callers check it before use. The record is
// shared: a flag set on it here is seen by later reads, as when `SendGift` sets `cantSendGift` and
// `IsFacebookFriendGiftable` then answers false.
Ref<FacebookFriendPlayingGameMessage> FriendRecord(const std::string& fbuid) {
  return FacebookFriendsPlayingGame::Instance()->FriendForFbuid(fbuid);
}

// Keeps the given order and cuts the tail: five ids with an allowance of 3 give the first three,
// and two ids with an allowance of 3 give both.
std::vector<std::string> FirstOf(const std::vector<std::string>& ids, int allowance) {
  // A negative allowance is raised to 0 before it becomes a `size_t`; converted as it stood, it
  // would turn into a huge count and let the whole list through.
  const auto count = std::min<size_t>(std::max(allowance, 0), ids.size());
  return {ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Works for gifts and requests alike. Item ids are repeated when entries share an item, so the
// list has one id per entry accepted.
template <class Entry>
std::vector<int> ItemIds(const std::vector<Ref<Entry>>& entries) {
  std::vector<int> ids;
  for (const auto& each : entries) ids.push_back(each->itemId);
  return ids;
}

std::vector<std::string> RequestIds(const std::vector<Ref<ReceivedRequestMessage>>& entries) {
  std::vector<std::string> ids;
  for (const auto& each : entries) ids.push_back(each->requestId);
  return ids;
}

/// Removes a sender's Facebook requests once per sender; the senders in order of first meeting.
void RemoveSenderRequests(const std::string& sender, std::vector<std::string>& senders) {
  // `senders` serves as both the memory of whom has been handled and the recipient list of the
  // dialog. Entries from A, B and A leave A, B, so each friend is addressed once.
  if (std::ranges::find(senders, sender) != senders.end()) return;
  FacebookHelper::Instance()->RemoveAppRequestFromFbuid(sender, nullptr, nullptr, nullptr);
  senders.push_back(sender);
}

}  // namespace

// A default factory is in place from the start. One set later through `SetChangeEventFactory` must
// not be null, because the actions call it without a check.
FBGiftingModel::FBGiftingModel() : _changeEventFactory(New<FBGiftingModelChangeEventFactory>()) {}

// The event is created at the first call and the same one is returned afterwards. Being static, it
// can take handlers without an instance of the model.
Core::QzEvent<>& FBGiftingModel::SocialChanged() {
  static Static<Core::QzEvent<>> event;
  return *event;
}

Core::QzEvent<>& FBGiftingModel::PollNewsSucceeded() {
  static Static<Core::QzEvent<>> event;
  return *event;
}

Core::QzEvent<>& FBGiftingModel::PollNewsFailed() {
  static Static<Core::QzEvent<>> event;
  return *event;
}

void FBGiftingModel::PollNewsMessage() {
  if (!News::Instance()->ShouldRefreshNews()) {
    // News that is still fresh counts as a successful poll, and `PollNewsSucceeded` is raised
    // before this call returns. Handlers must therefore be added before polling. The null
    // arguments are fine because the handler reads neither.
    OnAPIRequestSuccess(nullptr, nullptr);
    return;
  }
  Core::RequestBuilder::WithMessage<GetNewsMessage>().WithObserver(this).Perform();
}

void FBGiftingModel::OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  PollNewsSucceeded().Invoke();
}

void FBGiftingModel::OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  PollNewsFailed().Invoke();
}

// Builds a new list from the news at each call, leaving out null entries and gifts already
// accepted.
std::vector<Ref<GiftMessage>> FBGiftingModel::AcceptGiftEntries() const {
  if (!HasFriendPermission()) return {};
  std::vector<Ref<GiftMessage>> gifts;
  for (const auto& each : News::Instance()->ReceivedGifts()) {
    if (each && !each->hasAcceptedGift) gifts.push_back(each);
  }
  return gifts;
}

std::vector<Ref<ReceivedRequestMessage>> FBGiftingModel::RequestEntries() const {
  if (!HasFriendPermission()) return {};
  std::vector<Ref<ReceivedRequestMessage>> requests;
  for (const auto& each : News::Instance()->ReceivedRequests()) {
    if (each && !each->hasAcceptedRequest) requests.push_back(each);
  }
  return requests;
}

FBGiftingModel::Profiles FBGiftingModel::AvailableFriendsPlayingGame() const {
  return FacebookFriendsPlayingGame::Instance()->RequestableFriends(0);
}

// An id with no friend record is not giftable.
bool FBGiftingModel::IsFacebookFriendGiftable(const std::string& fbuid) const {
  const auto record = FriendRecord(fbuid);
  return record && !record->cantSendGift;
}

void FBGiftingModel::RequestSendableInvitableFriends(FetchInvitableFriendsCallbackSuccess success,
                                                     FetchInvitableFriendsCallbackFailed failed) {
  // Facebook may answer after this model has gone with a restart of the game: its cooldowns went
  // with it, as they go at every start, and the friends are all sendable again.
  const Weak<FBGiftingModel> model(this);
  FacebookHelper::Instance()->GetInvitableFriends(
      [model, success](const std::vector<Ref<FBUserProfile>>& contacts) {
        const int64_t now = Core::TimeUtils::Now();
        const FBGiftingModel* const living = model.Get();
        Profiles sendable;
        for (const auto& each : contacts) {
          // `Find` gives null for a friend with no entry, which means no cooldown. An end equal to
          // the present time has passed: with an end of 1060, the friend is left out at 1059 and
          // offered at 1060. Entries that have run out stay in the map and simply stop matching.
          const auto* cooldownEnd = living ? living->_fbuidToCooldown.Find(each->Fbuid()) : nullptr;
          if (!cooldownEnd || *cooldownEnd <= now) sendable.push_back(each);
        }
        if (success) success(sendable);
      },
      [failed](const std::string& message) {
        // Both ways of failing end in the same callback; the second one's first string is dropped
        // and only the message is passed on.
        if (failed) failed(message);
      },
      [failed](const std::string&, const std::string& message) {
        if (failed) failed(message);
      },
      false);
}

// The result arrives only once the invitable friends have been fetched. If that fails, `failed` is
// called and the friends who play are not delivered either.
void FBGiftingModel::RequestAllSendableFriends(FetchInvitableFriendsCallbackSuccess success,
                                               FetchInvitableFriendsCallbackFailed failed) {
  RequestSendableInvitableFriends(
      [success](const Profiles& invitable) {
        // Read when the answer comes, not when the question was asked, so friends asked for an
        // item in the meantime are judged by their present records. The model is looked up again
        // instead of capturing `this`, which may be gone by then.
        auto all = Instance()->AvailableFriendsPlayingGame();
        all.insert(all.end(), invitable.begin(), invitable.end());
        if (success) success(all);
      },
      std::move(failed));
}

void FBGiftingModel::SendRequests(const std::vector<std::string>& fbuidsEnumerable,
                                  int timeLimitPerRequest, int sendRequestItemId,
                                  const std::string& message, const std::string& dialogTitle,
                                  const std::string& extraData, CountAction successfulSendAction,
                                  LimitReachedAction sendAskForHelpLimitReachedAction) {
  const auto manager = AppRequestManagerFactory::GetManager();
  // The allowance belongs to this item, and `OnAskForHelpSent` later charges the same item.
  const int allowance = manager->GetNumAskForHelpSendRequestsAllowed(sendRequestItemId);
  if (allowance < 1) {
    if (sendAskForHelpLimitReachedAction) sendAskForHelpLimitReachedAction();
    return;
  }
  // The server's text comes first, then the caller's message, then the fixed English words.
  std::string text = Core::AppStrings::Instance()->StringForKey(kSendRequestStringKey);
  if (text.empty()) text = message.empty() ? "Send request" : message;

  const auto recipients = FirstOf(fbuidsEnumerable, allowance);
  // With nobody to ask, the action ends without calling either callback.
  if (recipients.empty()) return;

  IFBGiftingModelChangeEventFactory::Friends friends;
  // The end saturates, so a very long time limit stays at the largest value and does not wrap into
  // the past, which would end the cooldown at once.
  const int64_t cooldownEnd = SaturatingAdd(Core::TimeUtils::Now(), timeLimitPerRequest);
  for (const auto& fbuid : recipients) {
    if (const auto record = FriendRecord(fbuid)) {
      record->cantSendRequest = true;
      friends.push_back(record);
    }
    // Written even for friends without a record, since `RequestSendableInvitableFriends` filters
    // by this map and not by the record's flag.
    _fbuidToCooldown[fbuid] = cooldownEnd;
  }
  // The change event names only friends with a record, while the count below covers every
  // recipient. Three recipients of whom two have records give an event for two and a count of 3.
  if (!friends.empty()) {
    QueueChangeEvent(
        _changeEventFactory->MakeSendRequestChangeEventMessage(friends, sendRequestItemId));
  }
  SocialChanged().Invoke();

  const int sent = Count(recipients);
  // The callback runs before the manager counts the send, as do the handlers of `SocialChanged`,
  // so an allowance read inside them does not yet include it.
  if (successfulSendAction) successfulSendAction(sent);
  manager->OnAskForHelpSent(sendRequestItemId, sent);
  OpenRequestDialog(text, recipients, dialogTitle, extraData);
}

// Follows the same course as `SendRequests`, but sets no cooldown and takes its text from the
// caller alone. The mark on the friend's record is what holds back a second gift.
void FBGiftingModel::SendGift(const std::vector<std::string>& fbuidsEnumerable, int sendGiftItemId,
                              const std::string& message, const std::string& dialogTitle,
                              const std::string& extraData, CountAction successfulSendAction,
                              LimitReachedAction sendLimitReachedAction) {
  const auto manager = AppRequestManagerFactory::GetManager();
  const int allowance = manager->GetNumGiftSendRequestsAllowed(sendGiftItemId);
  if (allowance < 1) {
    if (sendLimitReachedAction) sendLimitReachedAction();
    return;
  }
  const auto recipients = FirstOf(fbuidsEnumerable, allowance);
  if (recipients.empty()) return;

  IFBGiftingModelChangeEventFactory::Friends friends;
  for (const auto& fbuid : recipients) {
    if (const auto record = FriendRecord(fbuid)) {
      record->cantSendGift = true;
      friends.push_back(record);
    }
  }
  if (!friends.empty()) {
    QueueChangeEvent(_changeEventFactory->MakeSendGiftChangeEventMessage(friends, sendGiftItemId));
    // Counts friends with a record, whereas the callback and the manager receive the number of
    // recipients.
    Events::EventManager::Broadcast(Events::GiftSendEvent{sendGiftItemId, Count(friends)});
  }
  SocialChanged().Invoke();

  const int sent = Count(recipients);
  if (successfulSendAction) successfulSendAction(sent);
  manager->OnGiftsSent(sendGiftItemId, sent);
  OpenRequestDialog(message.empty() ? "Send gift" : message, recipients, dialogTitle, extraData);
}

void FBGiftingModel::AcceptRequests(
    const std::vector<std::string>& requestIds, const std::string& message,
    const std::string& dialogTitle, const std::string& extraData, CountAction successfulSendAction,
    LimitReachedAction acceptAskForHelpOrSendGiftLimitReachedAction) {
  const auto manager = AppRequestManagerFactory::GetManager();
  // Accepting a request also sends the item as a gift, so it draws on two limits and the smaller
  // one rules: 5 gifts left to send and 3 requests left to accept allow 3.
  const int allowance = std::min(manager->GetNumGiftSendRequestsAllowed(),
                                 manager->GetNumAskForHelpAcceptRequestsAllowed());
  if (allowance < 1) {
    if (acceptAskForHelpOrSendGiftLimitReachedAction) {
      acceptAskForHelpOrSendGiftLimitReachedAction();
    }
    return;
  }
  auto entries = AppRequestLimitHelper::GetReceivedRequestMessagesAfterLimits(
      requestIds, News::Instance()->ReceivedRequests());
  // The helper is not given the allowance, so the cut is made here. The size check matters because
  // `resize` on a shorter list would append null entries, which the loop below would dereference.
  if (Count(entries) > allowance) entries.resize(allowance);

  std::vector<std::string> senders;
  for (const auto& each : entries) {
    // A request without a sender is still accepted and counted; it only adds nobody to the dialog.
    if (each->senderFbuid) RemoveSenderRequests(*each->senderFbuid, senders);
  }
  if (!entries.empty()) {
    News::Instance()->RemoveRequestsById(RequestIds(entries));
    for (const auto& each : entries) {
      Events::EventManager::Broadcast(Events::GiftSendEvent{each->itemId, 1});
    }
    QueueChangeEvent(_changeEventFactory->MakeAcceptRequestChangeEventMessage(entries));
    SocialChanged().Invoke();
    if (successfulSendAction) successfulSendAction(Count(entries));
    // Each accepted request is charged to both limits, matching the minimum taken at the top.
    IAppRequestManagerExtensions::OnAskForHelpAccepted(*manager, ItemIds(entries));
    IAppRequestManagerExtensions::OnGiftsSent(*manager, ItemIds(entries));
  }
  if (!senders.empty()) {
    OpenRequestDialog(message.empty() ? "Accept request" : message, senders, dialogTitle,
                      extraData);
  }
}

void FBGiftingModel::IgnoreRequests(const std::vector<std::string>& requestIds,
                                    CountAction successfulIgnoreAction) {
  // The first news request of each id, found by a map rather than a search of the news per id.
  std::unordered_map<std::string, Ref<ReceivedRequestMessage>> firstOfId;
  for (const auto& each : News::Instance()->ReceivedRequests()) {
    // `try_emplace` leaves an existing entry alone, which is what makes the first request of an id
    // win over later ones.
    if (each) firstOfId.try_emplace(each->requestId, each);
  }
  std::vector<Ref<ReceivedRequestMessage>> ignored;
  for (const auto& id : requestIds) {
    const auto found = firstOfId.find(id);
    // Ids missing from the news and requests without a sender are passed over. The latter stay in
    // the news, because only the ignored ones are removed.
    if (found != firstOfId.end() && found->second->senderFbuid) ignored.push_back(found->second);
  }
  // When nothing matched, no event is raised and the callback is not called.
  if (ignored.empty()) return;

  News::Instance()->RemoveRequestsById(RequestIds(ignored));
  QueueChangeEvent(_changeEventFactory->MakeIgnoreRequestChangeEventMessage(ignored));
  SocialChanged().Invoke();
  if (successfulIgnoreAction) successfulIgnoreAction(Count(requestIds));
}

// Selects the gifts and opens the dialog, but leaves the news to `Accept`. An empty result means
// either that the limit was reached, which calls `limitReachedAction`, or that no gift was left
// after the helper's selection, which does not.
std::vector<Ref<GiftMessage>> FBGiftingModel::ChooseGiftsToAccept(
    const std::vector<std::string>& giftIds, const std::string& text,
    const std::string& dialogTitle, const std::string& extraData,
    LimitReachedAction& limitReachedAction, bool willResendGifts) {
  const auto manager = AppRequestManagerFactory::GetManager();
  const int allowance = manager->GetNumGiftAcceptRequestsAllowed();
  if (allowance < 1) {
    if (limitReachedAction) limitReachedAction();
    return {};
  }
  auto gifts = AppRequestLimitHelper::GetReceivedGiftMessagesAfterLimits(
      giftIds, News::Instance()->ReceivedGifts(), willResendGifts);
  if (Count(gifts) > allowance) gifts.resize(allowance);

  std::vector<std::string> senders;
  for (const auto& each : gifts) {
    // Gifts with a missing or empty sender id are still returned for acceptance, but no Facebook
    // request is removed and nobody is addressed for them.
    if (each->senderFbuid && !each->senderFbuid->empty()) {
      RemoveSenderRequests(*each->senderFbuid, senders);
    }
  }
  if (!senders.empty()) OpenRequestDialog(text, senders, dialogTitle, extraData);
  return gifts;
}

void FBGiftingModel::AcceptGifts(const std::vector<std::string>& giftIds,
                                 ReceivedGiftAction receivedGiftAction, const std::string& message,
                                 const std::string& dialogTitle, const std::string& extraData,
                                 CountAction successfulSendAction,
                                 LimitReachedAction acceptGiftlimitReachedAction) {
  Accept(giftIds, std::move(receivedGiftAction), message, dialogTitle, extraData,
         std::move(successfulSendAction), std::move(acceptGiftlimitReachedAction), false);
}

void FBGiftingModel::AcceptAndResendGifts(
    const std::vector<std::string>& giftIds, ReceivedGiftAction receivedGiftAction,
    const std::string& message, const std::string& dialogTitle, const std::string& extraData,
    CountAction successfulSendAction, LimitReachedAction acceptGiftlimitReachedAction) {
  Accept(giftIds, std::move(receivedGiftAction), message, dialogTitle, extraData,
         std::move(successfulSendAction), std::move(acceptGiftlimitReachedAction), true);
}

// `AcceptGifts` and `AcceptAndResendGifts` differ only in `resend`, which picks the change event,
// adds a send event per gift and charges the sending limit as well.
void FBGiftingModel::Accept(const std::vector<std::string>& giftIds,
                            ReceivedGiftAction receivedGiftAction, const std::string& message,
                            const std::string& dialogTitle, const std::string& extraData,
                            CountAction successfulSendAction, LimitReachedAction limitReachedAction,
                            bool resend) {
  const auto gifts = ChooseGiftsToAccept(giftIds, message.empty() ? "Accept gift" : message,
                                         dialogTitle, extraData, limitReachedAction, resend);
  if (gifts.empty()) return;

  const auto event = resend ? _changeEventFactory->MakeCollectAndResendGiftChangeEventMessage(gifts)
                            : _changeEventFactory->MakeCollectGiftChangeEventMessage(gifts);
  std::vector<std::string> taken;
  for (const auto& gift : gifts) taken.push_back(gift->giftId);
  // The gifts leave the news before any handler or callback runs, so code called from the loop
  // below does not find them there and cannot take them a second time. The loop reads from
  // `gifts`, which is a separate list.
  News::Instance()->RemoveGiftsById(taken);
  for (const auto& gift : gifts) {
    Events::EventManager::Broadcast(Events::GiftReceiveEvent{gift->itemId, gift->itemQuantity});
    // One item goes back per gift, whatever quantity came: a gift of 3 is received as 3 and
    // returned as 1.
    if (resend) Events::EventManager::Broadcast(Events::GiftSendEvent{gift->itemId, 1});
    if (receivedGiftAction) receivedGiftAction(gift->itemId, gift->itemQuantity);
    if (gift->senderFbuid && !gift->senderFbuid->empty()) {
      if (const auto record = FriendRecord(*gift->senderFbuid)) record->cantSendGift = true;
    }
  }
  QueueChangeEvent(event);
  SocialChanged().Invoke();
  if (successfulSendAction) successfulSendAction(Count(gifts));
  const auto manager = AppRequestManagerFactory::GetManager();
  IAppRequestManagerExtensions::OnGiftsAccepted(*manager, ItemIds(gifts));
  if (resend) IAppRequestManagerExtensions::OnGiftsSent(*manager, ItemIds(gifts));
}

void FBGiftingModel::OpenRequestDialog(const std::string& text,
                                       const std::vector<std::string>& recipients,
                                       const std::string& dialogTitle,
                                       const std::string& extraData) {
  // The handler for success does nothing and the last two arguments are null, so the local changes
  // and the change event do not wait on what the player does with the dialog.
  FacebookHelper::Instance()->AddAppRequest(
      text, recipients, dialogTitle, extraData,
      [](const std::string&, const std::vector<std::string>&) {}, nullptr, nullptr);
}

}  // namespace Tarnix::Social

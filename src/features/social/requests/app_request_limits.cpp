/*
 * Tracks how much of each server limit has been used and picks the received gifts and requests
 * that still fit. Counts arrive through `InitWithMessage`, grow on this side through
 * `AddCurrentAmount`, and are overwritten by the next message. The helper functions at the end
 * read allowances from the current manager but record nothing, so whoever accepts the chosen
 * messages must report that to the manager.
 */
#include "features/social/requests/app_request_limits.h"

#include <algorithm>
#include <unordered_set>

#include "base/format.h"
#include "base/numbers.h"
#include "core/collections/count_map.h"
#include "features/social/requests/app_request_manager.h"

namespace Tarnix::Social {

AppRequestLimit::AppRequestLimit(const AppRequestLimitMessage* message) {
  if (!message) return;
  // Storing "no limit" as the largest int lets the comparisons and subtractions below work without
  // a special case.
  MaxLimit = message->maxLimit == 0 ? kUnlimited : message->maxLimit;
  TimeFrame = message->timeFrame;
  Cooldown = message->cooldown;
}

AppRequestHistory::AppRequestHistory(const AppRequestHistoryMessage* message) {
  if (!message) return;
  LatestTimestamp = message->latestTimestamp;
  NumOfRequests = message->numOfRequests;
}

// Both parts are built anew, so a missing message or part falls back to the defaults, unlimited
// and 0 used, and nothing of the earlier state remains.
void AppRequestLimitAndHistory::InitWithMessage(const AppRequestInfoMessage* message) {
  _limits = AppRequestLimit(message ? message->limits.Get() : nullptr);
  _history = AppRequestHistory(message ? message->history.Get() : nullptr);
}

void AppRequestLimitAndHistory::SetCurrentAmount(int value) {
  // Caps only from above: with a maximum of 5, a value of 7 is stored as 5.
  _history.NumOfRequests = std::min(_limits.MaxLimit, value);
}

void AppRequestLimitAndHistory::AddToCurrentAmount(int amount) {
  SetCurrentAmount(SaturateToInt(int64_t{_history.NumOfRequests} + amount));
}

int AppRequestLimitAndHistory::Allowance() const {
  // Both figures come from the server as they stand: a negative count against an unlimited
  // maximum, or a negative maximum, must not wrap. Never more than unlimited, never below none.
  const int64_t left = int64_t{_limits.MaxLimit} - _history.NumOfRequests;
  // With a maximum of 10 and 12 used, the difference of -2 becomes 0. With an unlimited maximum
  // and a count of -3, the sum exceeds an int and is cut back to `kUnlimited`.
  return static_cast<int>(std::clamp<int64_t>(left, 0, AppRequestLimit::kUnlimited));
}

std::string AppRequestLimitAndHistory::ToString() const {
  return Format(
      "[AppRequestLimitAndHistory: CurrentAmount={0}, MaxLimit={1}, HasReachedLimit={2}, "
      "Cooldown={3}]",
      CurrentAmount(), MaxLimit(), HasReachedLimit() ? "True" : "False", Cooldown());
}

void AppRequestModel::InitWithMessage(const AppRequestInfoGroupMessage* message) {
  _accountLimitAndHistory =
      AppRequestLimitAndHistory(message ? message->accountInfo.Get() : nullptr);
  // Emptied before the early return, so a message without items leaves no item limits from the
  // previous one.
  _itemLimitAndHistory = {};
  if (!message || !message->itemInfoMap) return;
  for (const auto& [itemId, info] : message->itemInfoMap->data) {
    _itemLimitAndHistory[itemId] = AppRequestLimitAndHistory(info.Get());
  }
}

int AppRequestModel::GetMaxLimit(int itemId) const {
  const auto* item = _itemLimitAndHistory.Find(itemId);
  return item ? item->MaxLimit() : AppRequestLimit::kUnlimited;
}

int AppRequestModel::GetCurrentAmount(int itemId) const {
  const auto* item = _itemLimitAndHistory.Find(itemId);
  return item ? item->CurrentAmount() : 0;
}

int AppRequestModel::Allowance(int itemId) const {
  const auto* item = _itemLimitAndHistory.Find(itemId);
  return item ? item->Allowance() : AppRequestLimit::kUnlimited;
}

// Account and item are capped separately. Adding 3 to an account at 9 of 10 and an item at 2 of 5
// leaves them at 10 and 5.
void AppRequestModel::AddCurrentAmount(int amount, int itemId) {
  _accountLimitAndHistory.AddToCurrentAmount(amount);
  if (auto* item = _itemLimitAndHistory.Find(itemId)) item->AddToCurrentAmount(amount);
}

// The account is checked first and blocks every item. With the account at 10 of 10 and the item at
// 1 of 5 this is true, while `Allowance(itemId)` still gives 4, since it reads only the item's own
// limit.
bool AppRequestModel::HasReachedLimit(int itemId) const {
  if (_accountLimitAndHistory.HasReachedLimit()) return true;
  const auto* item = _itemLimitAndHistory.Find(itemId);
  return item && item->HasReachedLimit();
}

std::string AppRequestModel::ToString() const {
  std::string text = Format("Account: {0}", LimitAndHistoryToString(_accountLimitAndHistory));
  for (const auto& [itemId, record] : _itemLimitAndHistory) {
    text += Format("Item {0}: {1}", itemId, LimitAndHistoryToString(record));
    text += "\n";
  }
  return text;
}

namespace AppRequestLimitHelper {
namespace {

// Keeps the wanted messages in their given order until each item's allowance is used up. If item 7
// has an allowance of 2 and three wanted messages, the first two are kept. `idField` selects the
// member that holds the id, so gifts and requests share this code.
template <class Message>
std::vector<Ref<Message>> AfterLimits(const std::vector<std::string>& ids,
                                      const std::vector<Ref<Message>>& messages,
                                      std::string Message::* idField, auto allowedForItem) {
  // A set, not a search of the list for each message: many ids against many messages would cost
  // the product of their numbers.
  const std::unordered_set<std::string> wanted(ids.begin(), ids.end());
  // Counts what this pass has chosen per item. The manager's allowance doesn't fall during the
  // pass, because nothing is recorded with it here.
  Core::CountMap<int> taken;
  std::vector<Ref<Message>> result;
  for (const auto& message : messages) {
    // Unwanted messages are skipped before counting, so they use up none of the allowance.
    if (!message || !wanted.contains((*message).*idField)) continue;
    const int allowed = allowedForItem(message->itemId);
    if (allowed <= 0 || taken.GetCount(message->itemId) >= allowed) continue;
    taken.Increment(message->itemId);
    result.push_back(message);
  }
  return result;
}

}  // namespace

bool EnumerableContainsString(const std::vector<std::string>& enumerable,
                              const std::string& target) {
  return std::ranges::find(enumerable, target) != enumerable.end();
}

std::vector<Ref<ReceivedRequestMessage>> GetReceivedRequestMessagesAfterLimits(
    const std::vector<std::string>& requestIds,
    const std::vector<Ref<ReceivedRequestMessage>>& receivedRequestMessages) {
  const auto manager = AppRequestManagerFactory::GetManager();
  return AfterLimits(requestIds, receivedRequestMessages, &ReceivedRequestMessage::requestId,
                     [&](int itemId) {
                       // Both allowances bind: with 3 gift sends and 1 accepted request left for
                       // an item, one message passes.
                       return std::min(manager->GetNumGiftSendRequestsAllowed(itemId),
                                       manager->GetNumAskForHelpAcceptRequestsAllowed(itemId));
                     });
}

std::vector<Ref<GiftMessage>> GetReceivedGiftMessagesAfterLimits(
    const std::vector<std::string>& giftIds, const std::vector<Ref<GiftMessage>>& giftMessages,
    bool willResendGifts) {
  const auto manager = AppRequestManagerFactory::GetManager();
  return AfterLimits(giftIds, giftMessages, &GiftMessage::giftId, [&](int itemId) {
    const int accept = manager->GetNumGiftAcceptRequestsAllowed(itemId);
    // Sending a gift back uses the send allowance too. With 4 accepts and 1 send left, one gift
    // passes when resending and four otherwise.
    return willResendGifts ? std::min(accept, manager->GetNumGiftSendRequestsAllowed(itemId))
                           : accept;
  });
}

}  // namespace AppRequestLimitHelper
}  // namespace Tarnix::Social

#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/object.h"
#include "base/ordered_map.h"
#include "protocol/messages/core/user/news.gen.h"
#include "protocol/messages/live_ops/app_request.gen.h"

namespace Tarnix::Social {

/// The server's limit on one kind of request. A maximum of 0 from the server means no limit.
struct AppRequestLimit {
  static constexpr int kUnlimited = INT_MAX;

  AppRequestLimit() = default;
  explicit AppRequestLimit(const AppRequestLimitMessage* message);

  int MaxLimit = kUnlimited;
  int TimeFrame = 0;
  int Cooldown = 0;
};

/// What has been used of a limit. The times are kept but nothing ages a count on this side.
struct AppRequestHistory {
  AppRequestHistory() = default;
  explicit AppRequestHistory(const AppRequestHistoryMessage* message);

  int64_t LatestTimestamp = 0;
  int NumOfRequests = 0;
};

class AppRequestLimitAndHistory final {
 public:
  AppRequestLimitAndHistory() = default;
  explicit AppRequestLimitAndHistory(const AppRequestInfoMessage* message) {
    InitWithMessage(message);
  }

  /// Replaces both the limit and the count with the server's.
  void InitWithMessage(const AppRequestInfoMessage* message);

  int CurrentAmount() const { return _history.NumOfRequests; }
  /// Never above the maximum.
  void SetCurrentAmount(int value);
  /// Counts `amount` more, up to the maximum; summed wide, so that a count near an unlimited
  /// maximum can't wrap.
  void AddToCurrentAmount(int amount);
  int MaxLimit() const { return _limits.MaxLimit; }
  int Cooldown() const { return _limits.Cooldown; }
  bool HasReachedLimit() const { return _history.NumOfRequests >= _limits.MaxLimit; }
  /// How many more are allowed; never negative.
  int Allowance() const;

  std::string ToString() const;

 private:
  AppRequestLimit _limits;
  AppRequestHistory _history;
};

/// One kind of request: limited over the account and, for some items, per item. An item without
/// an entry of its own is limited only by the account.
class AppRequestModel final {
 public:
  void InitWithMessage(const AppRequestInfoGroupMessage* message);

  int GetMaxLimit() const { return _accountLimitAndHistory.MaxLimit(); }
  int GetCurrentAmount() const { return _accountLimitAndHistory.CurrentAmount(); }
  int GetMaxLimit(int itemId) const;
  int GetCurrentAmount(int itemId) const;
  /// How many more the account allows; never negative, never more than unlimited.
  int Allowance() const { return _accountLimitAndHistory.Allowance(); }
  /// How many more the item's own limit allows; an item without one is unlimited.
  int Allowance(int itemId) const;

  /// Counts on the account and, when the item has a limit of its own, on the item.
  void AddCurrentAmount(int amount, int itemId);
  bool HasReachedLimit(int itemId) const;

  std::string ToString() const;
  static std::string LimitAndHistoryToString(const AppRequestLimitAndHistory& limitAndHistory) {
    return limitAndHistory.ToString();
  }

 private:
  AppRequestLimitAndHistory _accountLimitAndHistory;
  OrderedMap<int, AppRequestLimitAndHistory> _itemLimitAndHistory;
};

/// Which of the received gifts and requests may be taken, item by item, within the allowances.
namespace AppRequestLimitHelper {

bool EnumerableContainsString(const std::vector<std::string>& enumerable,
                              const std::string& target);

/// Keeps the news order, not the order of the ids.
std::vector<Ref<ReceivedRequestMessage>> GetReceivedRequestMessagesAfterLimits(
    const std::vector<std::string>& requestIds,
    const std::vector<Ref<ReceivedRequestMessage>>& receivedRequestMessages);
std::vector<Ref<GiftMessage>> GetReceivedGiftMessagesAfterLimits(
    const std::vector<std::string>& giftIds, const std::vector<Ref<GiftMessage>>& giftMessages,
    bool willResendGifts);

}  // namespace AppRequestLimitHelper
}  // namespace Tarnix::Social

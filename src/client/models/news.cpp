/*
 * Hands out copies of the gifts and requests, and removes entries by id from the model's own
 * record. Single and bulk removals share one pass over the list, and each data update restamps the
 * time that the polling test measures from. Without data the lists are empty and nothing is
 * removed.
 */
#include "client/models/news.h"

#include <algorithm>
#include <unordered_map>

#include "client/context/shared_constants.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {
namespace {

/// As many removals by id, one after another, would leave it, in one pass: each id given takes the
/// first entry with that id that is left.
template <class Item>
int RemoveEachById(std::vector<Ref<Item>>& items, std::string Item::* idField,
                   const std::vector<std::string>& ids) {
  // How many entries each id may still take. For the ids a, a, b over the items a, b, a, a, the
  // counts start at 2 and 1, so two of the a's and the b go and one a stays.
  std::unordered_map<std::string, int> left;
  for (const auto& id : ids) ++left[id];
  const auto removed = std::erase_if(items, [&](const Ref<Item>& item) {
    if (!item) return false;
    const auto found = left.find((*item).*idField);
    if (found == left.end() || found->second == 0) return false;
    --found->second;
    return true;
  });
  return static_cast<int>(removed);
}

template <class Item>
bool RemoveById(std::vector<Ref<Item>>& items, std::string Item::* idField, const std::string& id) {
  return RemoveEachById(items, idField, {id}) == 1;
}

}  // namespace

std::vector<Ref<ReceivedRequestMessage>> News::ReceivedRequests() const {
  if (!HasData()) return {};
  return Data()->receivedRequests;
}

std::vector<Ref<GiftMessage>> News::ReceivedGifts() const {
  if (!HasData()) return {};
  return Data()->receivedGifts;
}

bool News::RemoveGiftById(const std::string& giftId) {
  return HasData() && RemoveById(Data()->receivedGifts, &GiftMessage::giftId, giftId);
}

bool News::RemoveRequestById(const std::string& requestId) {
  return HasData() &&
         RemoveById(Data()->receivedRequests, &ReceivedRequestMessage::requestId, requestId);
}

int News::RemoveGiftsById(const std::vector<std::string>& giftIds) {
  return HasData() ? RemoveEachById(Data()->receivedGifts, &GiftMessage::giftId, giftIds) : 0;
}

int News::RemoveRequestsById(const std::vector<std::string>& requestIds) {
  return HasData() ? RemoveEachById(Data()->receivedRequests, &ReceivedRequestMessage::requestId,
                                    requestIds)
                   : 0;
}

bool News::ShouldRefreshNews() const {
  // Strictly more: with an interval of 60, exactly 60 seconds after an update is not yet due.
  // Before the first update the interval runs from the engine's start, as the stamp is still 0.
  return Time::Now() - lastUpdatedTime > SharedConstants::Instance()->NewsPollingInterval();
}

void News::HandleDataUpdated(const Ref<NewsMessage>&) {
  lastUpdatedTime = Time::Now();
}

}  // namespace Tarnix::Core

#include "client/models/news.h"

#include <algorithm>

#include "client/context/shared_constants.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {
namespace {

template <class Item>
bool RemoveById(std::vector<Ref<Item>>& items, std::string Item::* idField, const std::string& id) {
  const auto found =
      std::ranges::find_if(items, [&](const Ref<Item>& item) { return (*item).*idField == id; });
  if (found == items.end()) return false;
  items.erase(found);
  return true;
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

bool News::ShouldRefreshNews() const {
  return Time::Now() - _lastUpdatedTime > SharedConstants::Instance()->NewsPollingInterval();
}

void News::HandleDataUpdated(const Ref<NewsMessage>&) {
  _lastUpdatedTime = Time::Now();
}

}  // namespace Tarnix::Core

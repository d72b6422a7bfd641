#pragma once

#include "client/context/game_context_model.h"
#include "protocol/messages/core/user/news.gen.h"

namespace Tarnix::Core {

/// The gifts and requests that friends have sent. Removing one tells the server nothing.
class News final : public SharedModel<NewsMessage, News> {
 public:
  // The data's lists as they stand, by value: every update replaces the record, so a reference
  // into it could outlive it, and a reader that walks one while it accepts a gift removes from
  // the record, not from what it walks.
  std::vector<Ref<ReceivedRequestMessage>> ReceivedRequests() const;
  std::vector<Ref<GiftMessage>> ReceivedGifts() const;

  /// These return whether there was one.
  bool RemoveGiftById(const std::string& giftId);
  bool RemoveRequestById(const std::string& requestId);
  /// Each id given removes the first entry left with that id, as the removals one by one would;
  /// these return how many went.
  int RemoveGiftsById(const std::vector<std::string>& giftIds);
  int RemoveRequestsById(const std::vector<std::string>& requestIds);

  /// Whether the server's polling interval has passed since the last update.
  bool ShouldRefreshNews() const;
  /// The engine's time of the last update, in seconds since start; 0 before the first.
  float LastUpdatedTime() const { return lastUpdatedTime; }

 private:
  void HandleDataUpdated(const Ref<NewsMessage>& data) override;

  float lastUpdatedTime = 0;
};

}  // namespace Tarnix::Core

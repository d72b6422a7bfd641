#pragma once

#include <string>
#include <vector>

namespace Tarnix::Game::BingoEvents {

/// Letters or puzzle pieces for one task of a limited-time event, as a reward descriptor and a
/// chest carry them; the events turn it into their own reward.
struct BingoEventPayout {
  BingoEventPayout() = default;
  BingoEventPayout(int eventId, int taskId, std::vector<std::string> payoutRewards)
      : eventId(eventId), taskId(taskId), payoutRewards(std::move(payoutRewards)) {}
  BingoEventPayout(int eventId, int taskId, std::string payout)
      : eventId(eventId), taskId(taskId), payoutRewards{std::move(payout)} {}

  int eventId = 0;
  /// The task's index.
  int taskId = 0;
  std::vector<std::string> payoutRewards;
};

}  // namespace Tarnix::Game::BingoEvents

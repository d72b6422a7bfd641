#pragma once

#include <vector>

#include "features/events/limited_time_event_manager.h"

// TODO(events): the game's event manager and the payouts that its tasks record. Until then no
// event pays, and no dialog is presented.
namespace Tarnix::Game::BingoEvents {

enum class EventNoticeType : int { EventNoticeTypeMainDialog = 1, EventNoticeTypeCompleted = 2 };

/// The payouts of bingo-event tasks since it was last cleared.
class BingoEventRecentRewardsRegistry final {
 public:
  struct Payout {
    int eventId = 0;
  };

  /// Event id 0 means every event.
  static std::vector<Payout> GetRecentlyRewardedPayouts(int eventId) { return {}; }
  static void ClearRecentPayouts() {}
};

class BingoLimitedTimeEventManager final {
 public:
  static bool CanCompleteEvent(const LimitedTimeEvents::ILimitedTimeEvent& event) { return false; }
  /// Raises `AppLimitedTimeDialogClosedEvent` when the dialog has gone.
  static void PresentDialogForEvent(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event,
                                    EventNoticeType noticeType, bool immediate);
};

}  // namespace Tarnix::Game::BingoEvents

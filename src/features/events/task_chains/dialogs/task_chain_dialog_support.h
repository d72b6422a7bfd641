#pragma once

#include <cstdint>

#include "features/events/presentation/limited_time_events_present_complete_view_action.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Rewards {
class RewardItemViewList;
}

// What the chain's dialogs share: the grand prize, the time left, how they queue, and what they
// tell the event manager.
namespace Tarnix::Game::TaskChain::DialogSupport {

/// 0 for no event.
int EventIdOf(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event);
/// Seconds, never negative; 0 for no event.
int64_t RemainingSeconds(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event);
/// The rewards of the chain's last entry; none for a chain without tasks.
void ShowGrandPrize(Rewards::RewardItemViewList& list);
/// At most one of the controller's kind waits in the queue. A waiting one is dropped when a round
/// begins, and with `removeOnEventEnd` when the event ends too.
template <class T>
void PresentForEvent(const Ref<T>& controller, int eventId, bool removeOnEventEnd,
                     UI::ViewPresentation presentation) {
  UI::ViewPresenter::PresentAs<BingoEvents::LimitedTimeEventsPresentCompleteViewAction<T>>(
      controller, presentation, eventId, removeOnEventEnd);
}

void ReportIntroSeen(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event);
void ReportAlmostExpiredSeen(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event);
void ReportExpiredSeen(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event);
void ReportMainDialogSeen(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event);

}  // namespace Tarnix::Game::TaskChain::DialogSupport

#pragma once

#include <cstdint>
#include <utility>

#include "features/events/presentation/limited_time_events_present_complete_view_action.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

// What the chain's dialogs share: the grand prize, the time left, how they queue, and what they
// tell the event manager.
namespace Tarnix::Game::TaskChain::DialogSupport {

/// 0 for no event.
int EventIdOf(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event);
/// Seconds, never negative; 0 for no event.
int64_t RemainingSeconds(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event);
/// The rewards of the chain's last entry; none for a chain without tasks.
void ShowGrandPrize(Game::RewardItemViewList& list);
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

namespace Tarnix::Game::TaskChain {

/// What the chain's intro and almost-expired notices do alike, behind the data source and the
/// delegate of each: the time left, the grand prize, and closing on Close or when the countdown
/// runs out. Closing keeps the notice's place in the queue until it has gone and its seen mark is
/// set, so that it is not offered again meanwhile.
template <class DataSource, class Delegate>
class TaskChainNoticeController : public UI::DialogController, public DataSource, public Delegate {
 public:
  int64_t EventTimeRemaining() const override { return DialogSupport::RemainingSeconds(_event); }
  void HandleCloseButtonPressed() override { Close(); }
  void HandleCountdownComplete() override { Close(); }
  void PresentGrandPrizeRewardItemViewList(Game::RewardItemViewList& list) override {
    DialogSupport::ShowGrandPrize(list);
  }

 protected:
  TaskChainNoticeController(const char* prefabName, Ref<LimitedTimeEvents::ILimitedTimeEvent> event)
      : DialogController(prefabName), _event(std::move(event)) {}

  Ref<LimitedTimeEvents::ILimitedTimeEvent> _event;
};

}  // namespace Tarnix::Game::TaskChain

#pragma once

#include <utility>

#include "base/subscription.h"
#include "features/events/limited_time_event_signals.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/round_events.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::BingoEvents {

/// The presentation of every event dialog, for one event and one controller class `T`. One of a
/// `T` waits or shows at a time: a second is refused when pushed, whatever its event. While it
/// waits it drops itself when a round begins, and, if asked, when its event ends. Once shown,
/// only its controller removes it.
///
///     ViewPresenter::PresentAs<LimitedTimeEventsPresentCompleteViewAction<T>>(
///         controller, presentation, event->EventId(), removeOnEventExpire);
///
/// It is a plain present-view action with those three decisions more: the callback, its delay of
/// 0 and its single run are that action's, and kept there. It stands in the events' namespace, not
/// in a `Game::UI` of its own, since such a namespace would hide the view framework's `UI` from all
/// the game's code that names it.
template <class T>
class LimitedTimeEventsPresentCompleteViewAction final
    : public UI::PresentViewAction,
      public UI::IPresentationEventSubscriber,
      public Events::IEventListener<Events::BingoGameBeginEvent> {
 public:
  LimitedTimeEventsPresentCompleteViewAction(Delegate<void()> action, int eventId,
                                             bool removeOnEventExpire)
      : PresentViewAction(std::move(action)),
        _eventId(eventId),
        _removeOnEventExpire(removeOnEventExpire) {}

  int EventId() const { return _eventId; }

  bool ShouldPushAction(UI::IViewPresentationManager& manager) override {
    return !HasTwinIn(manager);
  }
  bool Equals(const Ref<UI::IPresentationAction>& other) const override {
    if (!other) return false;
    return Is<LimitedTimeEventsPresentCompleteViewAction>(other) ||
           PresentViewAction::Equals(other);
  }

  void OnWillPushAction(UI::IViewPresentationManager& manager) override {
    _viewPresentationManager = &manager;
    _listening = ListenWhileHeld();
  }
  void OnDidRemoveAction(UI::IViewPresentationManager&) override {
    _viewPresentationManager = nullptr;
    _listening.Reset();
  }

  void OnEventReceived(const Events::BingoGameBeginEvent&) override { HandleRemovingAction(); }

  void AttachToEvents() override {
    _attachedEvents += LimitedTimeEventSignals::OnLimitedTimeEventEnded().Subscribe(
        BindWeak(this, &LimitedTimeEventsPresentCompleteViewAction::HandleLimitedTimeEventEnded));
    Listen<Events::BingoGameBeginEvent>(this);
  }

 private:
  void HandleLimitedTimeEventEnded(int eventId) {
    if (_removeOnEventExpire && eventId == _eventId) HandleRemovingAction();
  }
  void HandleRemovingAction() {
    if (!_viewPresentationManager) return;
    // Keep this alive through its own removal.
    const Ref<UI::IPresentationAction> self(this);
    if (!IsHeldBy(*_viewPresentationManager, self)) {
      // A queue that is reset forgets what it holds without telling it. Removing by kind would
      // then take the one of this kind that the queue holds now, perhaps on screen.
      _viewPresentationManager = nullptr;
      _listening.Reset();
      return;
    }
    if (!WasStarted()) _viewPresentationManager->Remove(self);
  }
  static bool IsHeldBy(UI::IViewPresentationManager& manager,
                       const Ref<UI::IPresentationAction>& self) {
    return manager.Find(self, UI::ViewPresentation::Immediate) == self ||
           manager.Find(self, UI::ViewPresentation::Background) == self;
  }

  int _eventId;
  bool _removeOnEventExpire;
  // The queue that holds it, while it does; the queue outlives what it holds, but may forget it.
  UI::IViewPresentationManager* _viewPresentationManager = nullptr;
  Subscription _listening;  // while the queue holds it
};

/// For the controller of an event dialog that the end of a round presents at once and waits for.
/// The periodic notices may have queued one of its kind in the background already, which would
/// refuse it its place: that one gives its turn up, and ends unheard, since the one presented at
/// once is heard in its stead.
///
///     if (presentation == UI::ViewPresentation::Immediate) TakeTheTurnOfAWaitingTwin(controller);
///     // and, in `OnDismissed`, hear nothing of one that `GaveUpItsTurn()`
class LimitedTimeEventDialogTurn {
 public:
  /// Whether it gave its turn up since this was last asked.
  bool GaveUpItsTurn() { return std::exchange(_gaveUpItsTurn, false); }

 protected:
  template <class T>
  static void TakeTheTurnOfAWaitingTwin(const Ref<T>& controller) {
    if (!UI::ViewPresentationManager::IsInstantiated()) return;
    const auto probe = New<LimitedTimeEventsPresentCompleteViewAction<T>>(
        Bind(controller, &UI::ViewPresenter::ShowView), 0, false);
    const auto waiting =
        UI::ViewPresentationManager::Instance()->Find(probe, UI::ViewPresentation::Background);
    const auto twin = waiting ? As<T>(waiting->PresentationAction().Target()) : nullptr;
    if (!twin || twin == controller || twin->Loading() || twin->Showing()) return;
    static_cast<LimitedTimeEventDialogTurn&>(*twin)._gaveUpItsTurn = true;
    twin->Dismiss();
  }

 private:
  bool _gaveUpItsTurn = false;
};

}  // namespace Tarnix::Game::BingoEvents

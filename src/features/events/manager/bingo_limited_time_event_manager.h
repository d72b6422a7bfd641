#pragma once

#include <unordered_set>

#include "base/ordered_map.h"
#include "base/subscription.h"
#include "client/forward.h"
#include "core/events/qz_event.h"
#include "core/forward.h"
#include "features/events/bingo_event.h"
#include "features/events/limited_time_event_signals.h"
#include "game_data/events/event_bus.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "ui/presentation/presentation_action.h"

namespace Tarnix::Game::Events {

/// While the round holds the screen, event notices wait. Every start is followed by an end.
struct LimitedTimeEventsSuppressStartEvent {};
struct LimitedTimeEventsSuppressEndEvent {};

}  // namespace Tarnix::Game::Events

namespace Tarnix::Game::BingoEvents {

using LimitedTimeEvents::ILimitedTimeEvent;
using LimitedTimeEvents::LimitedTimeEventNoticeType;
using EventNoticeType = LimitedTimeEventNoticeType;

/// The game's event manager: who may see and play an event, which notice is due (a step every
/// 0.8 s), which dialog an event's kind opens, taps on an event's icon, a finished task's reward,
/// and the seen marks and finished tasks that the server hears of. It raises the signals that the
/// events' screens hear (limited_time_event_signals.h).
class BingoLimitedTimeEventManager final
    : public LimitedTimeEvents::DefaultLimitedTimeEventManager,
      public LimitedTimeEventSignals,
      public Events::IEventListener<Events::LimitedTimeEventsSuppressStartEvent>,
      public Events::IEventListener<Events::LimitedTimeEventsSuppressEndEvent> {
 public:
  static constexpr float kRefreshInterval = 0.8f;  // seconds

  /// Starts its loop; the first step, 0.8 s on, is a forced one.
  static Ref<BingoLimitedTimeEventManager> Create(Ref<Core::IChangeEventController> controller);
  explicit BingoLimitedTimeEventManager(Ref<Core::IChangeEventController> controller);

  /// Opens a tournament event's notice, and says whether it had a dialog for it. The tournaments'
  /// dialogs live with the tournaments, so the game registers them for the flash (3) and super (5)
  /// kinds.
  using TournamentNoticePresenter = Delegate<bool(
      const Ref<ILimitedTimeEvent>&, LimitedTimeEventNoticeType, UI::ViewPresentation)>;
  static void SetTournamentNoticePresenter(EventTaskType kind, TournamentNoticePresenter presenter);
  /// What a tap on a super tournament's icon opens: its hub, which the game registers.
  static void SetSuperTournamentHubOpener(Delegate<void()> opener);

  /// Opens the event's dialog for a notice, by the type of its first task, and says whether the
  /// kind has one for it. Asked for at once, raises `AppLimitedTimeDialogClosedEvent` at once when
  /// it has none.
  static bool PresentDialogForEvent(const Ref<ILimitedTimeEvent>& limitedTimeEvent,
                                    LimitedTimeEventNoticeType noticeType,
                                    UI::ViewPresentation presentation);

  bool EventEnabledForCurrentUserLevel(const Ref<ILimitedTimeEvent>& e) override;
  bool IsEligibleForEvent(const Ref<ILimitedTimeEvent>& e) override;
  bool CanShowEventIcon(const Ref<ILimitedTimeEvent>& e) override { return IsEligibleForEvent(e); }
  bool CanParticipateInEvent(const Ref<ILimitedTimeEvent>& e) override;
  bool CanCompleteEvent(const Ref<ILimitedTimeEvent>& e) override;
  void AddNoticeDialogForEvent(const Ref<ILimitedTimeEvent>& e,
                               LimitedTimeEventNoticeType noticeType) override;
  void AddEventCompleteDialogForEvent(const Ref<ILimitedTimeEvent>& e) override;
  void HandleEventCompleted(const Ref<ILimitedTimeEvent>& e) override;
  void HandleTaskCompletedInEvent(const Ref<ILimitedTimeEvent>& e) override;
  void SendSeenStateChangeEventMessage(int eventId, int state) override;
  void RefreshEventsAndNoticeOnGameContextUpdate() override {
    RefreshEventsAndNoticePeriodically(true);
  }
  void OnEventIntroDialogSeen(const Ref<ILimitedTimeEvent>& e) override;
  void OnEventExpiredDialogSeen(const Ref<ILimitedTimeEvent>& e) override;
  void OnEventCompleteDialogSeen(const Ref<ILimitedTimeEvent>& e) override;
  void HandleTimerIconViewHudIconTapped(int eventId) override;
  void AddConnectionDialogForEvent(const Ref<ILimitedTimeEvent>& e) override;
  void AddLockedDialogForEvent(const Ref<ILimitedTimeEvent>&) override {}
  void HandleTimerIconViewEndTimeReached(int) override {}
  void CollectEventCompletedRewards(int) override {}
  void UpdateEventHUD(bool) override {}
  void OnEventNoticeOKButtonPressed(const Ref<ILimitedTimeEvent>&) override {}

  /// One step of the loop.
  void RefreshEventsAndNoticePeriodically(bool forceUpdate);
  /// The expired events that still owe a notice, then the active ones not completed.
  std::vector<Ref<ILimitedTimeEvent>> GetActiveEvents();
  /// The null event when none is due.
  Ref<ILimitedTimeEvent> EventToShowExpiredDialogFor();
  bool ShouldShowIntroDialog(const Ref<ILimitedTimeEvent>& e);
  bool ShouldShowEventMainDialog(const Ref<ILimitedTimeEvent>& e);
  bool ShouldShowEventAlmostExpiredDialog(const Ref<ILimitedTimeEvent>& e);
  void AddEventIntroDialogIfNecessary(const Ref<ILimitedTimeEvent>& e);
  void AddEventMainDialogIfNecessary(const Ref<ILimitedTimeEvent>& e);
  void AddEventAlmostExpiredDialogIfNecessary(const Ref<ILimitedTimeEvent>& e);
  void AddEventExpiredDialogIfNecessary();
  void HandleCompleteEventsIfNecessary();
  void NotifyEventExpiredIfNecessary(int eventId);

  void OnEventReceived(const Events::LimitedTimeEventsSuppressStartEvent&) override;
  void OnEventReceived(const Events::LimitedTimeEventsSuppressEndEvent&) override;
  void AttachToEvents() override;

  void Cleanup();
  void Dispose() override;

  bool IsSuppressingRefresh() const { return _shouldSuppressRefresh; }

 private:
  void StartUpdateLoop();
  void HandleUserChanged();
  static OrderedMap<int, TournamentNoticePresenter>& TournamentNoticePresenters();
  static Delegate<void()>& SuperTournamentHubOpener();
  /// A task chain whose every task is done.
  static bool IsCompleteTaskChain(const ILimitedTimeEvent& e);

  Ref<Core::ICoroutineHelper> _updateCoroutine;
  Ref<Core::IChangeEventController> _changeEventController;
  bool _shouldSuppressRefresh = false;
  bool _didGetForceUpdateWhileSuppressingRefresh = false;
  std::unordered_set<int> _expiredEvents;
  bool _hasDoneInitialRefresh = false;
  Subscription _userChanged;
  Subscription _listening;  // from its making until it is cleaned up
};

/// On a state that takes the screen for a round: notices wait from its entry.
class LimitedTimeEventsSuppressStartStateMachineBehaviour final : public AppStateMachineBehaviour {
 protected:
  void HandleStateEntered() override;
};

/// On the state that gives the screen back: notices resume when it is left.
class LimitedTimeEventsSuppressEndStateMachineBehaviour final : public AppStateMachineBehaviour {
 protected:
  void HandleStateExitedOrDestroyed() override;
};

}  // namespace Tarnix::Game::BingoEvents

/*
 * Runs the limited-time events on the client: a coroutine steps every 0.8 s, brings the event
 * lists up to date and offers whichever notices have fallen due. The notices pass through a chain
 * of small tests (valid, level reached, marks seen, expiry) into one presenter that picks a dialog
 * by the type of the event's first task. Closing a dialog sets a seen mark, and that mark is what
 * stops the notice from falling due again at the next step. Suppress events from the room's state
 * machine pause the steps during a round, and a forced refresh asked for meanwhile is made up at
 * the end. A change of user stops this manager and puts a fresh one in the locator.
 */
#include "features/events/manager/bingo_limited_time_event_manager.h"

#include <cstdlib>

#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "core/time/time_utils.h"
#include "engine/animation/graph_placement.h"
#include "engine/scene/routine.h"
#include "features/economy/rewards/reward_manager.h"
#include "features/events/bingo_event.h"
#include "features/events/global/global_event_manager.h"
#include "features/events/global/global_event_tracker.h"
#include "features/events/puzzle/mystery_puzzle_dialogs.h"
#include "features/events/task_chains/dialogs/task_chain_almost_expired_dialog.h"
#include "features/events/task_chains/dialogs/task_chain_expired_dialog.h"
#include "features/events/task_chains/dialogs/task_chain_intro_dialog.h"
#include "features/events/task_chains/screen/task_chain_dialog.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/words/words_of_the_week_dialog.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "game_data/app_constants.h"
#include "game_data/connection/connection_error_handler.h"
#include "game_data/events/schedule_events.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "platform/tracking/diagnostic_rows.h"
#include "protocol/messages/core/response.gen.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::BingoEvents {

using LimitedTimeEvents::DialogSeenState;
using LimitedTimeEvents::GetCurrentTask;
using LimitedTimeEvents::HasSeen;
using LimitedTimeEvents::IsValid;
using LimitedTimeEventListFactory = LimitedTimeEvents::LimitedTimeEventListFactory;
using LimitedTimeEventManagerLocator = LimitedTimeEvents::LimitedTimeEventManagerLocator;
using LimitedTimeEvents::NullLimitedTimeEvent;
using enum LimitedTimeEventNoticeType;

namespace {

// Marks kept per event. The main, almost expired and expired notices are offered only once kIntro
// is set.
constexpr auto kIntro = DialogSeenState::DialogSeenStateIntro;
constexpr auto kComplete = DialogSeenState::DialogSeenStateComplete;
constexpr auto kAlmostExpired = DialogSeenState::DialogSeenStateAlmostExpired;
constexpr auto kExpired = DialogSeenState::DialogSeenStateExpired;

bool IsTaskChainEvent(const ILimitedTimeEvent& e) {
  return e.EventType() == static_cast<int>(LimitedTimeEventType::TaskChain);
}

// Reads task 0 without a test, so the event must be valid and have at least one task.
int FirstTaskType(const ILimitedTimeEvent& e) {
  return e.GetTaskAtIndex(0)->TaskType();
}

// May be null, so callers test the result before they ask the chain anything.
Ref<TaskChain::ITaskChainManager> TaskChains() {
  return TaskChain::TaskChainManagerLocator::GetManager();
}

// The signals are raised to every listener whatever one throws, which is logged: the dialog whose
// seen mark raises one goes on, rather than stay up with its button throwing, and every dialog that
// waits for an event's end hears of it, which is announced once.
void RaiseEventsChanged() {
  LimitedTimeEventSignals::OnLimitedTimeEventsChanged().InvokeEach([](const std::exception& error) {
    Log::Exception(error, "a listener of the limited-time events' change");
  });
}

void RaiseEventEnded(int eventId) {
  LimitedTimeEventSignals::OnLimitedTimeEventEnded().InvokeEach(
      [](const std::exception& error) {
        Log::Exception(error, "a listener of a limited-time event's end");
      },
      eventId);
}

Routine UpdateLoop(Ref<BingoLimitedTimeEventManager> manager) {
  // Hold the manager only weakly: its disposal stops this routine.
  Weak<BingoLimitedTimeEventManager> weak(manager);
  // A coroutine's parameters live in its frame until it ends, so this one has to be emptied by
  // hand or the loop would own the manager it serves.
  manager = nullptr;
  // Waiting before the first step lets Create finish its subscriptions, and its caller store the
  // manager, before any notice is offered.
  co_await WaitSeconds(BingoLimitedTimeEventManager::kRefreshInterval);
  while (true) {
    {
      // Held for the step only: held through the wait as well, it would keep itself alive, and
      // stepping, once every other holder had let go.
      const Ref<BingoLimitedTimeEventManager> alive = weak.Lock();
      if (!alive) co_return;
      // One step that fails, in a listener or a notice, is logged: thrown out of the routine, it
      // would end every later step, and no event would end or begin until the next start.
      try {
        // False asks for an ordinary step; the manager turns its own first one into a forced one.
        alive->RefreshEventsAndNoticePeriodically(false);
      } catch (const std::exception& error) {
        Log::Exception(error, "a step of the limited-time events");
      }
    }
    co_await WaitSeconds(BingoLimitedTimeEventManager::kRefreshInterval);
  }
}

}  // namespace

// Keyed by the task type as an int. Being a local static, the map is built at first use, so a
// registration may come before anything else here has run.
OrderedMap<int, BingoLimitedTimeEventManager::TournamentNoticePresenter>&
BingoLimitedTimeEventManager::TournamentNoticePresenters() {
  static Static<OrderedMap<int, TournamentNoticePresenter>> presenters;
  return *presenters;
}

// Empty until the game registers a hub, so the tap handler tests it before the call.
Delegate<void()>& BingoLimitedTimeEventManager::SuperTournamentHubOpener() {
  static Static<Delegate<void()>> opener;
  return *opener;
}

void BingoLimitedTimeEventManager::SetSuperTournamentHubOpener(Delegate<void()> opener) {
  SuperTournamentHubOpener() = std::move(opener);
}

void BingoLimitedTimeEventManager::SetTournamentNoticePresenter(
    EventTaskType kind, TournamentNoticePresenter presenter) {
  // Registering a kind again replaces its earlier presenter.
  TournamentNoticePresenters()[static_cast<int>(kind)] = std::move(presenter);
}

// The loop and the subscriptions need a manager that a Ref already holds, so they are started here
// and not in the constructor.
Ref<BingoLimitedTimeEventManager> BingoLimitedTimeEventManager::Create(
    Ref<Core::IChangeEventController> controller) {
  auto manager = New<BingoLimitedTimeEventManager>(std::move(controller));
  manager->StartUpdateLoop();
  // Bound weakly because the manager stores this subscription itself: a strong binding would be a
  // cycle that keeps it alive.
  manager->_userChanged =
      Core::SocialSignOn::SocialSignOnManager::OnDidChangeUserFromSocialSignIn().Subscribe(
          BindWeak(manager, &BingoLimitedTimeEventManager::HandleUserChanged));
  manager->_listening = manager->ListenWhileHeld();
  return manager;
}

BingoLimitedTimeEventManager::BingoLimitedTimeEventManager(
    Ref<Core::IChangeEventController> controller)
    : _changeEventController(std::move(controller)) {}

void BingoLimitedTimeEventManager::StartUpdateLoop() {
  _updateCoroutine = Core::CoroutineHelper::StartCoroutine(UpdateLoop(this));
}

// A user whose data has not arrived counts as level 0, so an event with a minimum of 5 stays
// closed (0 >= 5 fails) until the data is there. A null event is closed to everyone.
bool BingoLimitedTimeEventManager::EventEnabledForCurrentUserLevel(
    const Ref<ILimitedTimeEvent>& e) {
  if (!e) return false;
  const auto user = Core::UserInfo::Instance();
  const int level = user->HasData() ? user->Level() : 0;
  return level >= e->MinLevel();
}

// Also the answer of CanShowEventIcon, and so the gate for every notice. The complete mark is not
// tested: a completed event stays eligible until its expired mark is set.
bool BingoLimitedTimeEventManager::IsEligibleForEvent(const Ref<ILimitedTimeEvent>& e) {
  return IsValid(e) && EventEnabledForCurrentUserLevel(e) && !HasSeen(*e, kExpired);
}

// Stricter than eligibility: the user must have started the event, and either closing mark ends
// participation.
bool BingoLimitedTimeEventManager::CanParticipateInEvent(const Ref<ILimitedTimeEvent>& e) {
  return IsValid(e) && EventEnabledForCurrentUserLevel(e) && e->HasUserStarted() &&
         !HasSeen(*e, kComplete) && !HasSeen(*e, kExpired);
}

bool BingoLimitedTimeEventManager::CanCompleteEvent(const Ref<ILimitedTimeEvent>& e) {
  if (!CanParticipateInEvent(e) || HasSeen(*e, kComplete)) return false;
  const auto task = GetCurrentTask(*e);
  // An event of one task counts as complete while that task is still current but ready to finish.
  // With more tasks, it takes until no valid current task is left: with the third of three still
  // current the answer is false, even if that task is ready.
  if (e->GetTaskCount() == 1 && task && task->CanCompleteTask()) return true;
  return !LimitedTimeEvents::IsValid(task);
}

void BingoLimitedTimeEventManager::AddNoticeDialogForEvent(const Ref<ILimitedTimeEvent>& e,
                                                           LimitedTimeEventNoticeType noticeType) {
  // Tested again here, whatever the caller checked, since this is the common way in for all queued
  // notices.
  if (!CanShowEventIcon(e)) return;
  // Read before the end is announced below, because listeners run inside that call.
  const bool trackView = e->IsGlobalEvent() && e->IsActiveEvent();
  // Announced before the new dialog is pushed: a waiting dialog that asked to go with its event
  // drops out first, and so cannot refuse a notice of its own class its place.
  NotifyEventExpiredIfNecessary(e->EventId());
  // The row is the view of the event's notice: a kind without a dialog for it, as the global
  // event's own is, shows none, though the notice falls due again at every step.
  if (!PresentDialogForEvent(e, noticeType, UI::ViewPresentation::Background) || !trackView) return;
  using LimitedTimeEvents::GlobalEvents::GlobalEventTracker;
  GlobalEventTracker::LogGlobalEvent(
      GlobalEventTracker::CHANNEL_NAME_MOTD, "GEMOTDPromoDialog", "View",
      LimitedTimeEvents::GlobalEvents::GlobalEventManager::Instance()
          ->GetCurrentGlobalEventBracketId(),
      0, 0, noticeType == LimitedTimeEventNoticeType::EventNoticeTypeIntro ? 1 : 0, "");
}

void BingoLimitedTimeEventManager::AddEventCompleteDialogForEvent(const Ref<ILimitedTimeEvent>& e) {
  AddNoticeDialogForEvent(e, EventNoticeTypeCompleted);
}

// Sets no mark, so the notice is offered again at each step until OnEventCompleteDialogSeen
// records it.
void BingoLimitedTimeEventManager::HandleEventCompleted(const Ref<ILimitedTimeEvent>& e) {
  if (CanCompleteEvent(e)) AddEventCompleteDialogForEvent(e);
}

void BingoLimitedTimeEventManager::HandleTaskCompletedInEvent(const Ref<ILimitedTimeEvent>& e) {
  if (!CanCompleteCurrentTaskOfEvent(e)) return;
  // Picked once, so that the reward and the message speak of the same task whatever
  // FinishCurrentTask does to the current one. A task of another class ends the call with no
  // reward, progress or message.
  const auto task = As<BingoEventTask>(GetCurrentTask(*e));
  if (!task) return;

  // Granted before the progress moves: if this throws, the task stays unfinished and no message is
  // queued.
  if (const auto& reward = task->RewardGroup()) Rewards::RewardManager::GrantReward(*reward);
  auto message = New<EventTaskFinishedChangeEventMessage>();
  message->eventId = e->EventId();
  message->taskIndex = task->TaskIndex();
  e->GetEventProgress()->FinishCurrentTask();
  // Queued last, once the local progress has been advanced.
  _changeEventController->AddChangeEvent(message);
}

void BingoLimitedTimeEventManager::SendSeenStateChangeEventMessage(int eventId, int state) {
  _changeEventController->AddChangeEvent(New<EventStateFinishedChangeEventMessage>(eventId, state));
}

void BingoLimitedTimeEventManager::OnEventIntroDialogSeen(const Ref<ILimitedTimeEvent>& e) {
  DefaultLimitedTimeEventManager::OnEventIntroDialogSeen(e);
  // Raised after the base class has done its part, so that listeners who read the event find the
  // new state.
  RaiseEventsChanged();
}

void BingoLimitedTimeEventManager::OnEventExpiredDialogSeen(const Ref<ILimitedTimeEvent>& e) {
  DefaultLimitedTimeEventManager::OnEventExpiredDialogSeen(e);
  RaiseEventsChanged();
}

// Unlike the two above, this writes the mark itself. With kComplete set, the event leaves the
// active list, can no longer be played and is not offered as completed again.
void BingoLimitedTimeEventManager::OnEventCompleteDialogSeen(const Ref<ILimitedTimeEvent>& e) {
  if (!IsValid(e)) return;
  UpdateEventProgress(e, kComplete);
  RaiseEventsChanged();
}

void BingoLimitedTimeEventManager::AddConnectionDialogForEvent(const Ref<ILimitedTimeEvent>&) {
  // Makes up a failed response, with HTTP error 500, so that the ordinary connection error dialog
  // can be shown without a request. The event itself plays no part.
  auto error = New<ErrorMessage>(
      Core::AppStrings::Instance()->StringForKey("CONNECTION_ERROR:BODY_TEXT"), 500);
  error->errorType = ErrorMessage::ErrorType::HTTPError;
  auto response = New<ResponseMessage>();
  response->callResult = New<CallResultMessage>();
  response->callResult->error = error;
  Core::ConnectionErrorHandler::ShowConnectionError(response, false);
}

void BingoLimitedTimeEventManager::HandleTimerIconViewHudIconTapped(int eventId) {
  const auto e = EventWithId(eventId);
  // Checked at the tap, as the event may have ended since its icon was drawn.
  if (!IsValid(e) || !EventEnabledForCurrentUserLevel(e)) return;

  if (e->IsGlobalEvent()) {
    using LimitedTimeEvents::GlobalEvents::GlobalEventManager;
    using LimitedTimeEvents::GlobalEvents::GlobalEventTracker;
    const auto globalEvents = GlobalEventManager::Instance();
    if (globalEvents->IsGlobalEventActive()) {
      // The time left is computed in 64 bits and held at 0: with an end of 1000 and a clock at
      // 1010 the row says 0, not -10.
      GlobalEventTracker::LogGlobalEvent(
          GlobalEventTracker::CHANNEL_NAME_MAIN_MAP_HUD, "GEHUDIcon", "Click",
          globalEvents->GetCurrentGlobalEventBracketId(), 0, 0,
          std::max<int64_t>(0, int64_t{e->EndTime()} - Core::TimeUtils::Now32()), "");
      globalEvents->ShowGlobalEventDialog();
      return;
    }
    // The event is listed as global but the global manager has none active, so nothing opens and
    // the tap is only recorded.
    QzLog::QzLogDiagnosticTracker::SendDiagnosticQzLogTrackData(
        "FailedHUDAction", "", "GlobalEventNotActive", Format("{0}", eventId), "", "");
    return;
  }

  const auto task = GetCurrentTask(*e);
  // With no current task, -1 matches neither tournament kind and the tap goes on to the event's
  // own dialogs.
  const int taskType = task ? task->TaskType() : -1;
  if (taskType == static_cast<int>(EventTaskType::FlashTournament)) {
    const int groupId = AppConstants::Instance()->FlashTournamentGroupId();
    const auto roomData =
        Tournament::TournamentManagerFactory::GetManager()->LoadTournamentRoomByGroupId(groupId);
    // Without a room for the group there is nowhere to go, and the tap does nothing.
    if (!Tournament::IsValid(roomData)) return;
    const auto room = RoomList::Instance()->LoadById(roomData->RoomId());
    // Tested before navigating, so that a closed room explains itself here instead of being
    // entered.
    if (!IRoomExtensions::CanEnterRoom(room)) {
      IRoomExtensions::ShowEnterRoomErrorMessage(room);
      return;
    }
    ApplicationControllerLocator::Get()->GoToBingoRoom(roomData->RoomId());
    return;
  }
  if (taskType == static_cast<int>(EventTaskType::SuperTournament)) {
    if (const auto& open = SuperTournamentHubOpener()) open();
    return;
  }
  if (CanCompleteEvent(e)) return;  // the loop queues the Completed notice
  // Someone already playing gets the main dialog, anyone else the introduction. Immediate, because
  // the user asked for it.
  PresentDialogForEvent(e,
                        CanParticipateInEvent(e) ? EventNoticeTypeMainDialog : EventNoticeTypeIntro,
                        UI::ViewPresentation::Immediate);
}

bool BingoLimitedTimeEventManager::PresentDialogForEvent(const Ref<ILimitedTimeEvent>& e,
                                                         LimitedTimeEventNoticeType noticeType,
                                                         UI::ViewPresentation presentation) {
  bool presented = false;
  if (IsValid(e)) {
    // Goes by the first task, not the current one, so an event keeps the same family of dialogs
    // from start to end.
    switch (static_cast<EventTaskType>(FirstTaskType(*e))) {
      case EventTaskType::WordsOfTheWeek:
        WordsOfTheWeekViewController::Present(New<WordsOfTheWeekViewController>(e, noticeType),
                                              presentation);
        presented = true;
        break;
      case EventTaskType::MysteryPuzzle:
        // Completed and main have dialogs of their own; the remaining types share one controller,
        // which is told which notice it stands for.
        if (noticeType == EventNoticeTypeCompleted) {
          MysteryPuzzleCompleteViewController::Present(New<MysteryPuzzleCompleteViewController>(e),
                                                       presentation);
        } else if (noticeType == EventNoticeTypeMainDialog) {
          MysteryPuzzleTaskViewController::Present(New<MysteryPuzzleTaskViewController>(e),
                                                   presentation);
        } else {
          MysteryPuzzleEventViewController::Present(
              New<MysteryPuzzleEventViewController>(e, noticeType), presentation);
        }
        presented = true;
        break;
      case EventTaskType::FlashTournament:
      case EventTaskType::SuperTournament:
        // The presenter itself says whether it opened something. With none registered for the
        // kind, the answer stays false.
        if (const auto* presenter = TournamentNoticePresenters().Find(FirstTaskType(*e)))
          presented = (*presenter)(e, noticeType, presentation);
        break;
      case EventTaskType::TaskChain:
        // Set ahead of the branches because each of them opens a dialog: any type without one of
        // its own, completed included, falls to the chain's screen.
        presented = true;
        if (noticeType == EventNoticeTypeIntro) {
          TaskChain::TaskChainIntroViewController::Present(
              New<TaskChain::TaskChainIntroViewController>(e), presentation);
        } else if (noticeType == EventNoticeTypeExpired) {
          TaskChain::TaskChainExpiredViewController::Present(
              New<TaskChain::TaskChainExpiredViewController>(e), presentation);
        } else if (noticeType == EventNoticeTypeAlmostExpired) {
          TaskChain::TaskChainAlmostExpiredViewController::Present(
              New<TaskChain::TaskChainAlmostExpiredViewController>(e), presentation);
        } else {
          // It finds its own event.
          TaskChain::TaskChainViewController::Present(New<TaskChain::TaskChainViewController>(),
                                                      presentation);
        }
        break;
      default:
        break;
    }
  }
  // Whoever waits for the dialog to close must not wait for one that never opens. Only a dialog
  // asked for at once is waited for (the round's end does so): a notice that the loop queues, and
  // offers again at every step, told of a close each time, and the round's end, hearing one while
  // its own dialog was still up, went on under it.
  if (!presented && presentation == UI::ViewPresentation::Immediate)
    Tarnix::Events::EventManager::Broadcast(Events::AppLimitedTimeDialogClosedEvent{});
  return presented;
}

void BingoLimitedTimeEventManager::RefreshEventsAndNoticePeriodically(bool forceUpdate) {
  // Only a forced request is remembered. An ordinary one can be dropped, since the loop asks again
  // 0.8 s later.
  if (_shouldSuppressRefresh) {
    if (forceUpdate) _didGetForceUpdateWhileSuppressingRefresh = true;
    return;
  }
  // Comes after the suppression test, so a first step that falls in a round is not used up but
  // stays forced for later. The flag is set before the work, so a first step that throws is not
  // forced a second time.
  if (!_hasDoneInitialRefresh) {
    _hasDoneInitialRefresh = true;
    forceUpdate = true;
  }

  // Must come first: the tests below read the lists and states that this brings up to date.
  const bool changed = RefreshEvents(forceUpdate);
  HandleCompleteEventsIfNecessary();
  // The notices are the lobby's: those that fall due in a room, such as the introduction of an
  // event that the round's level opened, wait for the lobby rather than come over the room's
  // picker and take the taps meant for it.
  const Ref<UI::ViewPresentationManager> queue =
      ApplicationControllerLocator::Get()->IsInRoom() &&
              UI::ViewPresentationManager::IsInstantiated()
          ? UI::ViewPresentationManager::Instance()
          : nullptr;
  {
    // Let go however the pushes end: a failed one would otherwise hold every later dialog.
    const Subscription holding = queue ? queue->HoldPushes() : Subscription();
    // Offers one expired event per step; another gets its turn once this one's mark is set.
    AddNoticeDialogForEvent(EventToShowExpiredDialogFor(), EventNoticeTypeExpired);
    // Walks a copy, so a listener or dialog that changes the event maps meanwhile cannot upset the
    // loop. The three tests exclude one another: the introduction needs kIntro unset, the others
    // need it set, and the main dialog is refused to an event that has almost expired.
    for (const auto& e : GetActiveEvents()) {
      if (ShouldShowEventAlmostExpiredDialog(e))
        AddNoticeDialogForEvent(e, EventNoticeTypeAlmostExpired);
      if (ShouldShowIntroDialog(e)) AddNoticeDialogForEvent(e, EventNoticeTypeIntro);
      if (ShouldShowEventMainDialog(e)) AddNoticeDialogForEvent(e, EventNoticeTypeMainDialog);
    }
  }
  // Raised after the hold on pushes is released, so that a listener's own dialog is not caught in
  // it.
  if (changed) RaiseEventsChanged();
}

std::vector<Ref<ILimitedTimeEvent>> BingoLimitedTimeEventManager::GetActiveEvents() {
  std::vector<Ref<ILimitedTimeEvent>> events;
  for (const auto& [id, e] : expiredWithDialogToShowEvents) {
    if (!HasSeen(*e, kIntro)) continue;
    // A finished event that ran out owes the completed notice, an unfinished one the expired
    // notice. One whose introduction was not seen owes nothing.
    const bool owesNotice = CanCompleteEvent(e) ? !HasSeen(*e, kComplete) : !HasSeen(*e, kExpired);
    if (owesNotice) events.push_back(e);
  }
  // The introduction is not required here, since it may be the very notice that is due.
  for (const auto& [id, e] : activeEvents) {
    if (!HasSeen(*e, kComplete)) events.push_back(e);
  }
  return events;
}

Ref<ILimitedTimeEvent> BingoLimitedTimeEventManager::EventToShowExpiredDialogFor() {
  for (const auto& e : LimitedTimeEventListFactory::GetEventsList()->Events()) {
    // An event that can still be completed is passed over, as it gets the completed notice instead
    // of being told it has expired.
    if (!e || !e->IsExpiredEvent() || HasSeen(*e, kComplete) || CanCompleteEvent(e)) continue;
    if (!HasSeen(*e, kIntro) || HasSeen(*e, kExpired)) continue;
    if (IsCompleteTaskChain(*e)) continue;
    return e;
  }
  // A null object, not a null pointer; AddNoticeDialogForEvent tests it like any other event.
  return NullLimitedTimeEvent::Instance();
}

// The event only tells the kind: whether the chain is done is asked of the one chain manager.
// Without a manager the answer is false.
bool BingoLimitedTimeEventManager::IsCompleteTaskChain(const ILimitedTimeEvent& e) {
  if (!IsTaskChainEvent(e)) return false;
  const auto chains = TaskChains();
  return chains && chains->IsComplete();
}

bool BingoLimitedTimeEventManager::ShouldShowIntroDialog(const Ref<ILimitedTimeEvent>& e) {
  if (!IsValid(e) || HasSeen(*e, kIntro) || !EventEnabledForCurrentUserLevel(e)) return false;
  if (!IsTaskChainEvent(*e)) return true;
  const auto chains = TaskChains();
  // The tasks come from the chain's own manager, so the introduction waits for them and is tried
  // again at later steps.
  return chains && chains->NumberOfTasks() > 0;
}

bool BingoLimitedTimeEventManager::ShouldShowEventMainDialog(const Ref<ILimitedTimeEvent>& e) {
  if (!IsValid(e) || !HasSeen(*e, kIntro) || HasSeen(*e, kComplete)) return false;
  // These two states have notices of their own.
  if (e->IsExpiredEvent() || e->IsAlmostExpiredEvent()) return false;
  if (CanCompleteEvent(e)) return false;
  // A finished task in a longer event brings the dialog up at once, cooldown or not: with 3 tasks
  // and the first ready, it shows even if the dialog was seen a moment ago.
  if (CanCompleteCurrentTaskOfEvent(e) && e->GetTaskCount() > 1) return true;
  if (IsCompleteTaskChain(*e)) return false;

  const int lastSeen = e->GetEventProgress()->LastEventDialogSeenTime();
  // Zero means not seen yet, so no cooldown applies.
  if (lastSeen == 0) return true;
  // The distance is absolute, in 64 bits, to cope with a clock set back: last seen at 5000 and now
  // 2000 gives 3000, where a plain -3000 would hold the dialog until the clock caught up.
  const int64_t since = std::llabs(int64_t{Core::TimeUtils::Now32()} - int64_t{lastSeen});
  return since >= AppConstants::Instance()->LTEDialogPopupCooldown();
}

bool BingoLimitedTimeEventManager::ShouldShowEventAlmostExpiredDialog(
    const Ref<ILimitedTimeEvent>& e) {
  if (!IsValid(e) || !HasSeen(*e, kIntro)) return false;
  // The kAlmostExpired mark makes this warning a single one per event.
  if (HasSeen(*e, kExpired) || HasSeen(*e, kComplete) || HasSeen(*e, kAlmostExpired)) return false;
  return e->IsAlmostExpiredEvent() && !IsCompleteTaskChain(*e);
}

// This and its siblings below make the same test and push as the periodic step, but without its
// hold on pushes while in a room.
void BingoLimitedTimeEventManager::AddEventIntroDialogIfNecessary(const Ref<ILimitedTimeEvent>& e) {
  if (ShouldShowIntroDialog(e)) AddNoticeDialogForEvent(e, EventNoticeTypeIntro);
}

void BingoLimitedTimeEventManager::AddEventMainDialogIfNecessary(const Ref<ILimitedTimeEvent>& e) {
  if (ShouldShowEventMainDialog(e)) AddNoticeDialogForEvent(e, EventNoticeTypeMainDialog);
}

void BingoLimitedTimeEventManager::AddEventAlmostExpiredDialogIfNecessary(
    const Ref<ILimitedTimeEvent>& e) {
  if (ShouldShowEventAlmostExpiredDialog(e))
    AddNoticeDialogForEvent(e, EventNoticeTypeAlmostExpired);
}

void BingoLimitedTimeEventManager::AddEventExpiredDialogIfNecessary() {
  AddNoticeDialogForEvent(EventToShowExpiredDialogFor(), EventNoticeTypeExpired);
}

void BingoLimitedTimeEventManager::HandleCompleteEventsIfNecessary() {
  for (const auto& e : LimitedTimeEventListFactory::GetEventsList()->Events()) {
    // Expired events are looked at too, so one finished just before its end still gets its
    // completed notice. Events that have not begun are skipped.
    if (!e || !(e->IsExpiredEvent() || e->IsActiveEvent()) || HasSeen(*e, kComplete)) continue;
    HandleEventCompleted(e);
  }
}

void BingoLimitedTimeEventManager::NotifyEventExpiredIfNecessary(int eventId) {
  // One announcement per event for the life of this manager; the one made after a change of user
  // starts with an empty set.
  if (_expiredEvents.contains(eventId)) return;
  const auto e = LimitedTimeEventListFactory::GetEventById(eventId);
  // Leaves without remembering the id, so that a later call can still announce the end.
  if (!IsValid(e) || !e->IsExpiredEvent()) return;
  // Remembered before the signal, so a listener that leads back here for the same event finds it
  // done.
  _expiredEvents.insert(eventId);
  RaiseEventEnded(eventId);
}

void BingoLimitedTimeEventManager::OnEventReceived(
    const Events::LimitedTimeEventsSuppressStartEvent&) {
  _shouldSuppressRefresh = true;
  // Whatever was forced before the round has already run, so nothing is owed yet.
  _didGetForceUpdateWhileSuppressingRefresh = false;
}

void BingoLimitedTimeEventManager::OnEventReceived(
    const Events::LimitedTimeEventsSuppressEndEvent&) {
  _shouldSuppressRefresh = false;
  // Without a forced request the loop's next step is soon enough. An end that arrives twice, or
  // with no start before it, also leaves here.
  if (!_didGetForceUpdateWhileSuppressingRefresh) return;
  _didGetForceUpdateWhileSuppressingRefresh = false;
  RefreshEventsAndNoticePeriodically(true);
}

void BingoLimitedTimeEventManager::AttachToEvents() {
  Listen<Events::LimitedTimeEventsSuppressStartEvent, Events::LimitedTimeEventsSuppressEndEvent>(
      this);
}

void BingoLimitedTimeEventManager::HandleUserChanged() {
  // Stops the old loop first; otherwise two managers would step and offer the same notices.
  Cleanup();
  // The new manager is built before the locator lets go of this one, and shares its change-event
  // controller. The suppression flag and the pending refresh are not carried over.
  LimitedTimeEventManagerLocator::SetManager(Create(_changeEventController));
}

// May run twice on one manager, when it is replaced and then disposed, so each part tolerates
// being stopped already.
void BingoLimitedTimeEventManager::Cleanup() {
  if (_updateCoroutine) _updateCoroutine->Stop();
  _updateCoroutine = nullptr;
  _userChanged.Reset();
  _listening.Reset();
}

void BingoLimitedTimeEventManager::Dispose() {
  // The loop and the subscriptions go before the base class is taken down, so that neither calls
  // into a disposed manager.
  Cleanup();
  DefaultLimitedTimeEventManager::Dispose();
}

// Reaches the manager by broadcast, so the state need not know which manager is current.
void LimitedTimeEventsSuppressStartStateMachineBehaviour::HandleStateEntered() {
  Tarnix::Events::EventManager::Broadcast(Events::LimitedTimeEventsSuppressStartEvent{});
}
REGISTER_STATE_BEHAVIOUR(LimitedTimeEventsSuppressStartStateMachineBehaviour, "bingo_room");

// Covers a state that is destroyed without a regular exit as well; otherwise the notices would
// stay suppressed.
void LimitedTimeEventsSuppressEndStateMachineBehaviour::HandleStateExitedOrDestroyed() {
  Tarnix::Events::EventManager::Broadcast(Events::LimitedTimeEventsSuppressEndEvent{});
}
REGISTER_STATE_BEHAVIOUR(LimitedTimeEventsSuppressEndStateMachineBehaviour, "bingo_room");
// The application's room state carries it as well: a room left in the middle of a round goes back
// to its rest without passing the round's end, and the notices would wait in the lobby for the
// end of a round that the player plays there next.
[[maybe_unused]] static const bool kSuppressEndPlacedOnTheApplication =
    GraphPlacement::Add({.type = &typeid(LimitedTimeEventsSuppressEndStateMachineBehaviour),
                         .behaviour = "LimitedTimeEventsSuppressEndStateMachineBehaviour",
                         .graph = "application",
                         .file = __FILE__,
                         .line = __LINE__});

}  // namespace Tarnix::Game::BingoEvents

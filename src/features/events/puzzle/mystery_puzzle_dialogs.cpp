#include "features/events/puzzle/mystery_puzzle_dialogs.h"

#include <algorithm>
#include <utility>

#include "assets/surfaces/texture_loader.h"
#include "base/format.h"
#include "base/numbers.h"
#include "client/models/app_strings.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "features/economy/rewards/reward_factory.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/economy/rewards/reward_manager.h"
#include "features/economy/rewards/rewards_won_dialog.h"
#include "features/events/bingo_event_rewards.h"
#include "features/events/limited_time_event_signals.h"
#include "features/events/presentation/limited_time_events_present_complete_view_action.h"
#include "features/events/puzzle/mystery_puzzle_collection_controller.h"
#include "features/events/puzzle/mystery_puzzle_tab.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_list.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/presentation/view_type_priority.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::BingoEvents {
namespace {

using enum LimitedTimeEventNoticeType;
using Locator = LimitedTimeEvents::LimitedTimeEventManagerLocator;

const UI::ViewTypePriority::Entry<MysteryPuzzleTaskViewController> kTaskPriority{1};

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

constexpr const char* kNoticeTriggers[] = {"EventNoticeTypeIntro",
                                           "EventNoticeTypeMainDialog",
                                           "EventNoticeTypeCompleted",
                                           "EventNoticeTypeExpired",
                                           "EventNoticeTypeCurrentTaskCompleted",
                                           "EventNoticeTypeAlmostExpired",
                                           "EventNoticeTypeOfflineSuccess"};

Rewards::RewardList RewardsOf(const BingoEventTask* task) {
  if (!task || !task->RewardGroup()) return {};
  return Rewards::MakeRewardsWithDescriptorList(
      *Rewards::RewardFactoryManager::GetFactory(),
      Rewards::RewardManager::GetRewardDescriptors(*task->RewardGroup()));
}

void BroadcastDialogClosed() {
  Tarnix::Events::EventManager::Broadcast(Events::AppLimitedTimeDialogClosedEvent{});
}

/// From the world map, Play leads to the lobby of the furthest room the player has opened.
void GoToLobbyFromWorldMap() {
  const auto application = ApplicationControllerLocator::Get();
  if (!application->IsInWorldMap()) return;
  const int world = AppConstants::Instance()->DefaultWorldId();
  if (const auto room = RoomList::Instance()->GetFurthestUnlockedRoomInWorld(world)) {
    application->GoToLobby(world, room->RoomId());
  } else {
    application->GoToLobby(world);
  }
}

/// Loads the picture named into `image`, which shows nothing until it comes: not what it showed
/// before, another task's or event's picture, and nothing either when the picture can't be had.
Ref<Core::ICoroutineHelper> LoadPictureInto(const Ref<RawImage>& image, const std::string& name) {
  image->SetTexture(nullptr);
  image->SetEnabled(false);
  return Core::TextureLoader::LoadTextureOnObject(
      &image->Owner(), name, Bind(image.Get(), [image = image.Get()](const Ref<Texture>& texture) {
        image->SetTexture(texture);
        image->SetEnabled(static_cast<bool>(texture));
        image->SetVerticesDirty();
      }));
}

std::string FormatClock(int seconds) {
  return Core::TimeUtils::FormatDayOrHMSString(seconds);
}

}  // namespace

MysteryPuzzleEventHolder::MysteryPuzzleEventHolder(Ref<ILimitedTimeEvent> event)
    : _event(As<BingoEvent>(event)) {}

bool MysteryPuzzleEventHolder::IsValid(const ILimitedTimeEvent& limitedTimeEvent) const {
  const auto task = limitedTimeEvent.GetTaskAtIndex(0);
  return task && task->TaskType() == static_cast<int>(EventTaskType::MysteryPuzzle);
}

Ref<BingoEvent> MysteryPuzzleEventHolder::Event() const {
  if (!_event) {
    _event = As<BingoEvent>(Locator::GetManager()->ActiveEventUserCanParticipateInForFilter(
        const_cast<MysteryPuzzleEventHolder*>(this)));
  }
  return _event;
}

int MysteryPuzzleEventHolder::EventId() const {
  const auto event = Event();
  return event ? event->EventId() : 0;
}

int64_t MysteryPuzzleEventHolder::TimeLeft() const {
  const auto event = Event();
  if (!event) return 0;
  return std::max<int64_t>(0, SaturatingSubtract(event->EndTime(), Core::TimeUtils::Now()));
}

void BingoEventNoticeTypeViewObject::Describe(Fields<BingoEventNoticeTypeViewObject>& fields) {
  fields.Required("viewObject", &BingoEventNoticeTypeViewObject::gameObject);
  fields.Required("noticeType", &BingoEventNoticeTypeViewObject::noticeType);
}

// The notice dialog.

void MysteryPuzzleEventView::Describe(Fields<MysteryPuzzleEventView>& fields) {
  fields.Optional("countdownLabels", &MysteryPuzzleEventView::_countdownLabels);
  fields.Optional("noticeTypeViewMap", &MysteryPuzzleEventView::_noticeTypeViewMap);
  fields.Optional("incompleteBodyTexts", &MysteryPuzzleEventView::_incompleteBodyTexts);
  fields.Required("buttonText", &MysteryPuzzleEventView::_buttonText);
  fields.Optional("animator", &MysteryPuzzleEventView::_animtor);
  fields.Method("OnMainButtonPressed", &MysteryPuzzleEventView::OnMainButtonPressed);
}
REGISTER_TYPE(MysteryPuzzleEventView);

void MysteryPuzzleEventView::Configure(const MysteryPuzzleEventViewConfig& config) {
  _dataSource = config.viewDataSource;
  _delegate = config.viewDelegate;
  if (!_dataSource) return;
  _buttonText->SetText(_dataSource->ButtonText());
  for (const auto& text : _incompleteBodyTexts) text->SetText(_dataSource->BodyTextIncomplete());
  // Each in its own hours, minutes and seconds, where the main dialog counts in days.
  for (const auto& label : _countdownLabels) label->SetupCountdown(_dataSource->TimeLeft());
  for (const auto& entry : _noticeTypeViewMap) {
    entry.gameObject->SetActive(_dataSource->IsNoticeTypeActive(entry.noticeType));
  }
}

void MysteryPuzzleEventView::PlayNoticeAnimation() {
  if (!_animtor || !_dataSource) return;
  const int type = static_cast<int>(_dataSource->CurrentState());
  if (type >= 0 && type < static_cast<int>(std::size(kNoticeTriggers)))
    _animtor->SetTrigger(kNoticeTriggers[type]);
}

void MysteryPuzzleEventView::OnMainButtonPressed() {
  if (_delegate) _delegate->HandleMainButtonPressed();
}

MysteryPuzzleEventViewController::MysteryPuzzleEventViewController(
    Ref<ILimitedTimeEvent> event, LimitedTimeEventNoticeType noticeType)
    : DialogPresenter(kPrefabName),
      MysteryPuzzleEventHolder(std::move(event)),
      _noticeType(noticeType) {}

void MysteryPuzzleEventViewController::Present(
    const Ref<MysteryPuzzleEventViewController>& controller,
    UI::ViewPresentation viewPresentation) {
  const auto type = controller->_noticeType;
  PresentAs<LimitedTimeEventsPresentCompleteViewAction<MysteryPuzzleEventViewController>>(
      controller, viewPresentation, controller->EventId(),
      type == EventNoticeTypeIntro || type == EventNoticeTypeAlmostExpired);
}

std::string MysteryPuzzleEventViewController::BodyTextIncomplete() const {
  const auto event = Event();
  return event ? event->BodyTextIncomplete() : std::string();
}

std::string MysteryPuzzleEventViewController::ButtonText() const {
  return Text(_noticeType == EventNoticeTypeExpired ? "GENERAL_TEXT:CONTINUE"
                                                    : "GENERAL_WORD:PLAY_NOW");
}

void MysteryPuzzleEventViewController::HandleMainButtonPressed() {
  Locator::GetManager()->OnEventNoticeOKButtonPressed(Event());
  Hide();
  if (_noticeType != EventNoticeTypeExpired) GoToLobbyFromWorldMap();
}

void MysteryPuzzleEventViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<MysteryPuzzleEventView>();
  if (!CameWith(_view)) return;
  _view->Configure({this, this});
  _subscriptions += LimitedTimeEventSignals::OnLimitedTimeEventUpdated().Subscribe(
      Bind(this, &MysteryPuzzleEventViewController::HandleEventUpdated));
}

void MysteryPuzzleEventViewController::OnViewShowEnd(SceneObject&) {
  if (_view) _view->PlayNoticeAnimation();
}

void MysteryPuzzleEventViewController::HandleEventUpdated(
    bool, const Ref<LimitedTimeEvents::ILimitedTimeEventManager>&) {
  if (!_view) return;
  _view->Configure({this, this});
  UpdateDialogSeenState();
}

void MysteryPuzzleEventViewController::UpdateDialogSeenState() {
  const auto event = Event();
  if (!event) return;
  const auto manager = Locator::GetManager();
  if (_noticeType == EventNoticeTypeIntro) manager->OnEventIntroDialogSeen(event);
  if (_noticeType == EventNoticeTypeAlmostExpired) manager->OnEventAlmostExpiredDialogSeen(event);
  if (_noticeType == EventNoticeTypeExpired) manager->OnEventExpiredDialogSeen(event);
}

void MysteryPuzzleEventViewController::OnDismissed() {
  _subscriptions.Clear();
  // A notice taken off the queue before its dialog was made was seen by nobody.
  if (std::exchange(_view, nullptr)) UpdateDialogSeenState();
}

// The main dialog.

void MysteryPuzzleTaskView::Describe(Fields<MysteryPuzzleTaskView>& fields) {
  fields.Required("puzzleController", &MysteryPuzzleTaskView::_puzzleController);
  fields.Required("clueLabel", &MysteryPuzzleTaskView::_clueLabel);
  fields.Required("countdownLabel", &MysteryPuzzleTaskView::_countdownLabel);
  fields.Required("completePuzzleImage", &MysteryPuzzleTaskView::_completePuzzleImage);
  fields.Required("incompletePuzzleContainer", &MysteryPuzzleTaskView::_incompletePuzzleContainer);
  fields.Required("taskTabs", &MysteryPuzzleTaskView::_taskTabs);
  fields.Required("rewardItemViewLists", &MysteryPuzzleTaskView::_rewardItemViewLists);
  fields.Optional("interactableCanvas", &MysteryPuzzleTaskView::_interactableCanvas);
  fields.Method("OnMainButtonPressed", &MysteryPuzzleTaskView::OnMainButtonPressed);
}
REGISTER_TYPE(MysteryPuzzleTaskView);

void MysteryPuzzleTaskView::Forget() {
  if (const auto load = std::exchange(_pictureLoad, nullptr)) load->Stop();
  // Its load is stopped: the next user loads the picture afresh, even the same.
  _loadedPicture.reset();
  _dataSource = nullptr;
  _delegate = nullptr;
}

void MysteryPuzzleTaskView::Configure(const MysteryPuzzleTaskViewConfig& config) {
  _dataSource = config.viewDataSource;
  _delegate = config.viewDelegate;
  for (size_t i = 0; i < _taskTabs.size(); ++i) {
    _taskTabs[i]->SetOnTouched(Bind(this, [this, i] { HandleTabTouched(static_cast<int>(i)); }));
  }
  Refresh();
}

void MysteryPuzzleTaskView::OnDestroy() {
  if (const auto load = std::exchange(_pictureLoad, nullptr)) load->Stop();
}

void MysteryPuzzleTaskView::Refresh() {
  if (!_dataSource || !_delegate) return;
  _countdownLabel->SetupCountdown(_dataSource->TimeLeft(), Closure(&FormatClock), nullptr, nullptr);
  _clueLabel->SetText(_dataSource->ClueLabel());
  const bool showPuzzle = _dataSource->ShouldShowPuzzle();
  _incompletePuzzleContainer->SetActive(showPuzzle);
  _completePuzzleImage->Owner().SetActive(!showPuzzle);
  if (!showPuzzle) {
    const std::string picture = _dataSource->CompletePuzzleImage();
    if (picture != _loadedPicture) {
      // The view is kept for the next event: the picture of the one before may still be coming.
      if (const auto load = std::exchange(_pictureLoad, nullptr)) load->Stop();
      _loadedPicture = picture;
      _pictureLoad = LoadPictureInto(_completePuzzleImage, picture);
    }
  }
  _delegate->RefreshTabs(_taskTabs);
  _delegate->PresentRewardItemViewLists(_rewardItemViewLists);
  SetInteractable(true);
}

void MysteryPuzzleTaskView::ShowPuzzle() {
  if (!_dataSource || !_delegate) return;
  if (!_dataSource->ShouldShowPuzzle()) {
    _delegate->HandleTaskCompletedIfNecessary();
    return;
  }
  SetInteractable(false);
  _delegate->RefreshPuzzle(*_puzzleController, Bind(this, &MysteryPuzzleTaskView::Refresh));
}

void MysteryPuzzleTaskView::SetInteractable(bool interactable) {
  for (const auto& group : _interactableCanvas) group->SetInteractable(interactable);
}

void MysteryPuzzleTaskView::OnMainButtonPressed() {
  if (_delegate) _delegate->HandleMainButtonPressed();
}

void MysteryPuzzleTaskView::HandleTabTouched(int tabIndex) {
  if (_delegate) _delegate->HandleTabButtonPressed(tabIndex);
}

MysteryPuzzleTaskViewController::MysteryPuzzleTaskViewController(Ref<ILimitedTimeEvent> event)
    : DialogPresenter(kPrefabName), MysteryPuzzleEventHolder(std::move(event)) {}

void MysteryPuzzleTaskViewController::Present(
    const Ref<MysteryPuzzleTaskViewController>& controller, UI::ViewPresentation viewPresentation) {
  // The end of a round shows its puzzle at once and waits for it, also when the periodic notices
  // have queued one already.
  if (viewPresentation == UI::ViewPresentation::Immediate) TakeTheTurnOfAWaitingTwin(controller);
  PresentAs<LimitedTimeEventsPresentCompleteViewAction<MysteryPuzzleTaskViewController>>(
      controller, viewPresentation, controller->EventId(), false);
}

const BingoEventTask* MysteryPuzzleTaskViewController::TaskAt(int index) const {
  const auto event = Event();
  if (!event || index < 0 || index >= static_cast<int>(event->Tasks().size())) return nullptr;
  return event->Tasks()[static_cast<size_t>(index)].Get();
}

std::string MysteryPuzzleTaskViewController::ClueLabel() const {
  const auto* task = TaskAt(_currentTaskIndex);
  if (!task) return "";
  return task->CanCompleteTask() ? task->BodyTextComplete() : task->BodyTextIncomplete();
}

std::string MysteryPuzzleTaskViewController::CompletePuzzleImage() const {
  const auto* task = TaskAt(_currentTaskIndex);
  return task ? task->MysteryPuzzleImageName() : "";
}

bool MysteryPuzzleTaskViewController::ShouldShowPuzzle() const {
  const auto* task = TaskAt(_currentTaskIndex);
  if (task && task->CanCompleteTask()) return !_recentlyRewardedPayouts.empty();
  return true;
}

void MysteryPuzzleTaskViewController::RefreshTabs(const std::vector<Ref<MysteryPuzzleTab>>& tabs) {
  const auto event = Event();
  const auto progress = event ? event->GetEventProgress() : nullptr;
  const int current = progress ? progress->CurrentTaskIndex() : 0;
  for (size_t i = 0; i < tabs.size(); ++i) {
    const auto* task = TaskAt(static_cast<int>(i));
    // A template has as many tabs as the longest event: one past this event's tasks stands for
    // nothing, and shown as the template left it would offer a task there is not.
    if (!task) {
      tabs[i]->Owner().SetActive(false);
      continue;
    }
    tabs[i]->Owner().SetActive(true);
    tabs[i]->Configure({.IsSelected = static_cast<int>(i) == _currentTaskIndex,
                        .IsComplete = task->CanCompleteTask(),
                        .IsLocked = current < static_cast<int>(i),
                        .ShouldShowProgressText = false,
                        .ProgressText = Format("{0}/{1}", task->PayoutsOwned().size(),
                                               task->PayoutsNeeded().size())});
  }
}

void MysteryPuzzleTaskViewController::PresentRewardItemViewLists(
    const std::vector<Ref<Game::RewardItemViewList>>& rewardItemViewLists) {
  for (size_t i = 0; i < rewardItemViewLists.size(); ++i) {
    rewardItemViewLists[i]->Configure(Game::RewardItemViewDataSource::MakeListFromRewards(
        RewardsOf(TaskAt(static_cast<int>(i)))));
  }
}

void MysteryPuzzleTaskViewController::RefreshPuzzle(
    MysteryPuzzleCollectionController& puzzleController,
    Delegate<void()> handlePuzzleShowEndComplete) {
  const auto* task = TaskAt(_currentTaskIndex);
  if (!task) return;
  auto done = Bind(this, [this, callback = std::move(handlePuzzleShowEndComplete)] {
    if (callback) callback();
    HandleTaskCompletedIfNecessary();
  });
  puzzleController.Configure({.payoutsOwned = task->PayoutsOwned(),
                              .recentPayoutRewards = _recentlyRewardedPayouts,
                              .puzzleTextureName = task->MysteryPuzzleImageName(),
                              .showEndComplete = std::move(done)});
  // The puzzle has decided its materials and whether to pulse: what was new is new no more.
  _recentlyRewardedPayouts.clear();
}

void MysteryPuzzleTaskViewController::HandleTaskCompletedIfNecessary() {
  // A dialog closed as its pulse ends leaves the prize to its next opening: shown now, it would
  // come up over whatever follows, and its task would finish after the close was told.
  const auto& shown = GetView();
  if (!shown || shown->ShowHideHelper()->CurrentState() >= UI::ViewState::ViewStateHiding) return;
  const auto event = Event();
  if (!event) return;
  const auto task = LimitedTimeEvents::GetCurrentTask(*event);
  if (!task || !task->CanCompleteTask()) return;
  // Its tab pressed again while the prize comes up shows the same prize: it is given once.
  if (std::exchange(_prizePresented, true)) return;
  const auto prize = New<Rewards::RewardsWonViewController>(
      Game::AppSharedStrings::GeneralTextCongratulations(),
      RewardsOf(As<BingoEventTask>(task).Get()),
      Bind(this, &MysteryPuzzleTaskViewController::HandleRewardsDismissed));
  UI::ViewPresenter::Present(prize, UI::ViewPresentation::Immediate);
}

void MysteryPuzzleTaskViewController::HandleRewardsDismissed() {
  _prizePresented = false;
  const auto manager = Locator::GetManager();
  const auto event = Event();
  manager->HandleTaskCompletedInEvent(event);
  if (manager->CanCompleteEvent(event)) {
    Hide();
    return;
  }
  HandleTabButtonPressed(_currentTaskIndex + 1);
}

void MysteryPuzzleTaskViewController::HandleTabButtonPressed(int tabIndex) {
  const auto event = Event();
  const auto progress = event ? event->GetEventProgress() : nullptr;
  // Past the last picture there is none to choose: the one after the last prize, when the event
  // can't be completed now, has no puzzle that would play to its end and give input back.
  if (!progress || progress->CurrentTaskIndex() < tabIndex || !TaskAt(tabIndex)) {
    // A locked tab, or none: put the selection back where it was.
    if (_view) _view->Refresh();
    return;
  }
  _currentTaskIndex = tabIndex;
  if (!_view) return;
  _view->Refresh();
  _view->ShowPuzzle();
}

void MysteryPuzzleTaskViewController::HandleMainButtonPressed() {
  Hide();
  Locator::GetManager()->OnEventNoticeOKButtonPressed(Event());
  GoToLobbyFromWorldMap();
}

void MysteryPuzzleTaskViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<MysteryPuzzleTaskView>();
  if (!CameWith(_view)) return;
  const auto event = Event();
  const auto progress = event ? event->GetEventProgress() : nullptr;
  // Once every task is done the progress stands one past the last, on no task: the dialog opens
  // on the last one, whose finished picture it then shows.
  _currentTaskIndex =
      progress ? std::min(progress->CurrentTaskIndex(), std::max(0, event->GetTaskCount() - 1)) : 0;
  _recentlyRewardedPayouts = BingoEventRecentRewardsRegistry::GetRecentlyRewardedPayouts(EventId());
  _shownOnce = false;
  _prizePresented = false;
  _view->Configure({this, this});
}

void MysteryPuzzleTaskViewController::OnViewShowEnd(SceneObject&) {
  // A dialog over this one ends in a show of this one again: the puzzle plays only the first.
  if (_view && !std::exchange(_shownOnce, true)) _view->ShowPuzzle();
}

void MysteryPuzzleTaskViewController::OnDismissed() {
  _recentlyRewardedPayouts.clear();
  _subscriptions.Clear();
  const bool shown = std::exchange(_view, nullptr) != nullptr;
  // One that never showed (not loaded or abandoned) was seen by nobody, but whoever waits for it,
  // as the rounds' end does, must still hear that it is over. One refused while its twin is held
  // leaves that to the twin, which is heard when it ends: else the round's end would go on at once
  // and the twin come up over whatever follows.
  const bool gaveUpItsTurn = GaveUpItsTurn();
  if (!shown) {
    if (HowItEnded() != Ending::Refused && !gaveUpItsTurn) BroadcastDialogClosed();
    return;
  }
  const auto manager = Locator::GetManager();
  const auto event = Event();
  manager->OnEventMainDialogSeen(event);
  // An event that can now be completed shows its end at once, with the checks and the dialog
  // that the game's manager uses for an event's Completed notice. It is opened here rather than
  // through the manager's PresentDialogForEvent: the manager includes these dialogs, and they
  // must not include it back.
  if (manager->CanCompleteEvent(event) && LimitedTimeEvents::IsValid(event) && IsValid(*event)) {
    MysteryPuzzleCompleteViewController::Present(New<MysteryPuzzleCompleteViewController>(event),
                                                 UI::ViewPresentation::Immediate);
  } else {
    BroadcastDialogClosed();
  }
}

// The end.

void MysteryPuzzleCompleteView::Describe(Fields<MysteryPuzzleCompleteView>& fields) {
  fields.Required("solvedPuzzleText", &MysteryPuzzleCompleteView::_solvedPuzzleText);
  fields.Required("tableauImage", &MysteryPuzzleCompleteView::_tableauImage);
  fields.Method("OnMainButtonPressed", &MysteryPuzzleCompleteView::OnMainButtonPressed);
}
REGISTER_TYPE(MysteryPuzzleCompleteView);

void MysteryPuzzleCompleteView::Forget() {
  if (const auto load = std::exchange(_tableauLoad, nullptr)) load->Stop();
  _delegate = nullptr;
  _dataSource = nullptr;
}

void MysteryPuzzleCompleteView::Configure(const MysteryPuzzleCompleteViewConfig& config) {
  // The view is kept for the next event: a tableau still on its way belongs to the one before,
  // and the one it shows too.
  if (const auto load = std::exchange(_tableauLoad, nullptr)) load->Stop();
  _tableauImage->SetTexture(nullptr);
  _tableauImage->SetEnabled(false);
  _dataSource = config.viewDataSource;
  _delegate = config.viewDelegate;
  if (_dataSource) _solvedPuzzleText->SetText(_dataSource->SolvedPuzzleText());
}

void MysteryPuzzleCompleteView::ShowTableau() {
  if (const auto load = std::exchange(_tableauLoad, nullptr)) load->Stop();
  if (!_dataSource) return;
  _tableauLoad = LoadPictureInto(_tableauImage, _dataSource->TableauImage());
}

void MysteryPuzzleCompleteView::OnDestroy() {
  if (const auto load = std::exchange(_tableauLoad, nullptr)) load->Stop();
}

void MysteryPuzzleCompleteView::OnMainButtonPressed() {
  if (_delegate) _delegate->HandleMainButtonPressed();
}

MysteryPuzzleCompleteViewController::MysteryPuzzleCompleteViewController(
    Ref<ILimitedTimeEvent> event)
    : DialogPresenter(kPrefabName), MysteryPuzzleEventHolder(std::move(event)) {}

void MysteryPuzzleCompleteViewController::Present(
    const Ref<MysteryPuzzleCompleteViewController>& controller,
    UI::ViewPresentation viewPresentation) {
  if (viewPresentation == UI::ViewPresentation::Immediate) TakeTheTurnOfAWaitingTwin(controller);
  PresentAs<LimitedTimeEventsPresentCompleteViewAction<MysteryPuzzleCompleteViewController>>(
      controller, viewPresentation, controller->EventId(), false);
}

std::string MysteryPuzzleCompleteViewController::SolvedPuzzleText() const {
  const auto event = Event();
  return event ? event->BodyTextComplete() : "";
}

std::string MysteryPuzzleCompleteViewController::TableauImage() const {
  const auto event = Event();
  return event ? event->MysteryPuzzleTableauImage() : "";
}

void MysteryPuzzleCompleteViewController::HandleMainButtonPressed() {
  const auto manager = Locator::GetManager();
  const auto event = Event();
  manager->OnEventNoticeOKButtonPressed(event);
  manager->OnEventCompleteDialogSeen(event);
  Hide();
}

void MysteryPuzzleCompleteViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<MysteryPuzzleCompleteView>();
  if (!CameWith(_view)) return;
  _view->Configure({this, this});
}

void MysteryPuzzleCompleteViewController::BindBackButton(UI::ViewOwner& view) {
  // For as long as it shows: the dialog waits in the pool afterwards.
  Core::ComponentExtensions::GetOrAddComponent<UI::AndroidBackButtonCallbackBehaviour>(view)
      ->SetCallback(New<UI::AndroidBackButtonCallbackNoOp>());
}

void MysteryPuzzleCompleteViewController::OnViewShowEnd(SceneObject&) {
  if (_view) _view->ShowTableau();
}

void MysteryPuzzleCompleteViewController::OnDismissed() {
  _subscriptions.Clear();
  _view = nullptr;
  // A twin held in its place, or given its place, says when it is closed.
  const bool gaveUpItsTurn = GaveUpItsTurn();
  if (HowItEnded() != Ending::Refused && !gaveUpItsTurn) BroadcastDialogClosed();
}

}  // namespace Tarnix::Game::BingoEvents

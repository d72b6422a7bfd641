/*
 * Carries a tournament event notice from its controller to its view and back. The controller hands
 * its data source to the view and names itself as the view's delegate, so a Play Now press runs
 * from the view to the controller, on to the delegate it was built with, and then hides the
 * dialog. Views are reused: the first Configure fills one in, and a second, empty one on dismissal
 * makes it let go of the notice. The intro and expired views read all their data while being
 * configured, but the almost-expired view keeps its source, because it picks its animation only
 * when the dialog begins to show.
 */
#include "features/tournaments/flash/flash_tournament_event_dialogs.h"

#include "core/scene/animator_extensions.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "features/events/presentation/limited_time_events_present_complete_view_action.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Tournament {

using Events::EventManager;

namespace {

constexpr char kIntroPrefabName[] = "flash_tournament_event_intro_dialog";
constexpr char kAlmostExpiredPrefabName[] = "flash_tournament_almost_over_dialog";
constexpr char kExpiredPrefabName[] = "flash_tournament_event_over_dialog";

// Tolerates a null label, for fields described as Optional. Required fields are dereferenced
// directly instead.
void SetText(const Ref<UI::FontController>& label, const std::string& text) {
  if (label) label->SetText(text);
}

void SetShown(const Ref<SceneObject>& container, bool shown) {
  if (container) container->SetActive(shown);
}

// Takes the concrete controller type, which also selects the complete-view action. The
// controller's event id goes along with it, so that the queued notice is tied to its event.
template <class T>
void PresentForEvent(const Ref<T>& controller, UI::ViewPresentation presentation,
                     bool removeOnEventExpire) {
  UI::ViewPresenter::PresentAs<BingoEvents::LimitedTimeEventsPresentCompleteViewAction<T>>(
      controller, presentation, controller->EventId(), removeOnEventExpire);
}

}  // namespace

template <class TDataSource, class TDelegate, class TView>
void FlashTournamentEventDialogController<TDataSource, TDelegate, TView>::HandlePlayNowPressed() {
  // The delegate acts first, while the notice has not yet been told to hide. It is called without
  // a check, so a controller must be built with a delegate.
  _delegate->HandlePlayNowPressed();
  Hide();
}

template <class TDataSource, class TDelegate, class TView>
void FlashTournamentEventDialogController<TDataSource, TDelegate, TView>::OnViewCreated(
    UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<TView>();
  if (!CameWith(_view)) return;
  // The view gets the controller, not _delegate: otherwise a press would reach the delegate
  // without hiding the dialog. View and controller now refer to each other until OnDismissed
  // clears both sides.
  _view->Configure({.dataSource = _dataSource, .viewDelegate = this});
}

template <class TDataSource, class TDelegate, class TView>
void FlashTournamentEventDialogController<TDataSource, TDelegate, TView>::OnDismissed() {
  // Three outcomes follow: Dismissed reports the notice as seen and broadcasts, Refused does
  // neither, and any other ending only broadcasts.
  const bool shown = HowItEnded() == Ending::Dismissed;
  // Its view waits in its pool for the next notice: configured with nothing, it keeps nothing of
  // this one, whose delegate holds the event that it spoke of.
  if (const auto view = std::exchange(_view, nullptr)) view->Configure({});
  // Comes before the broadcast, so listeners to the closed event run after the delegate has
  // recorded the notice. For the intro this is the empty base version, as it has already reported.
  if (shown) ReportSeenOnDismiss();
  // Also for one that never showed: whoever waits for it must hear that it is over. Only one
  // refused while its twin is held leaves that to the twin, or it would tell of a close that
  // hasn't happened.
  if (HowItEnded() != Ending::Refused)
    EventManager::Broadcast(Events::AppLimitedTimeDialogClosedEvent{});
}

// The template's members are defined in this source file, so other files can link only against the
// combinations instantiated here. A new kind of notice needs its own line.
template class FlashTournamentEventDialogController<IFlashTournamentIntroViewDataSource,
                                                    IFlashTournamentIntroViewDelegate,
                                                    FlashTournamentIntroView>;
template class FlashTournamentEventDialogController<IFlashTournamentAlmostExpiredViewDataSource,
                                                    IFlashTournamentAlmostExpiredViewDelegate,
                                                    FlashTournamentAlmostExpiredView>;
template class FlashTournamentEventDialogController<IFlashTournamentExpiredViewDataSource,
                                                    IFlashTournamentExpiredViewDelegate,
                                                    FlashTournamentExpiredView>;

FlashTournamentIntroViewController::FlashTournamentIntroViewController(
    Ref<IFlashTournamentIntroViewDataSource> dataSource,
    Ref<IFlashTournamentIntroViewDelegate> viewDelegate, int eventId)
    : FlashTournamentEventDialogController(kIntroPrefabName, std::move(dataSource),
                                           std::move(viewDelegate), eventId) {}

void FlashTournamentIntroViewController::Present(
    const Ref<FlashTournamentIntroViewController>& controller,
    UI::ViewPresentation viewPresentation) {
  PresentForEvent(controller, viewPresentation, true);
}

// Reached from OnViewShowBegin, not from dismissal, so an intro that leaves the queue without
// showing is never reported as seen.
void FlashTournamentIntroViewController::OnEventIntroDialogSeen() {
  _delegate->OnEventIntroDialogSeen();
}

// Seen as soon as it begins to show, even if the player backs out of it at once.
void FlashTournamentIntroViewController::OnViewShowBegin(SceneObject&) {
  OnEventIntroDialogSeen();
}

FlashTournamentAlmostExpiredViewController::FlashTournamentAlmostExpiredViewController(
    Ref<IFlashTournamentAlmostExpiredViewDataSource> dataSource,
    Ref<IFlashTournamentAlmostExpiredViewDelegate> viewDelegate, int eventId)
    : FlashTournamentEventDialogController(kAlmostExpiredPrefabName, std::move(dataSource),
                                           std::move(viewDelegate), eventId) {}

void FlashTournamentAlmostExpiredViewController::Present(
    const Ref<FlashTournamentAlmostExpiredViewController>& controller,
    UI::ViewPresentation viewPresentation) {
  PresentForEvent(controller, viewPresentation, true);
}

// Reached through ReportSeenOnDismiss, so a warning that was refused or removed before showing
// doesn't count as seen.
void FlashTournamentAlmostExpiredViewController::OnEventAlmostExpiredDialogSeen() {
  _delegate->OnEventAlmostExpiredDialogSeen();
}

FlashTournamentExpiredViewController::FlashTournamentExpiredViewController(
    Ref<IFlashTournamentExpiredViewDataSource> dataSource,
    Ref<IFlashTournamentExpiredViewDelegate> viewDelegate, int eventId)
    : FlashTournamentEventDialogController(kExpiredPrefabName, std::move(dataSource),
                                           std::move(viewDelegate), eventId) {}

void FlashTournamentExpiredViewController::Present(
    const Ref<FlashTournamentExpiredViewController>& controller,
    UI::ViewPresentation viewPresentation) {
  // False, unlike the other two: this notice tells of the event's end, so that end must not take
  // it out of the queue.
  PresentForEvent(controller, viewPresentation, false);
}

void FlashTournamentExpiredViewController::OnEventExpiredDialogSeen() {
  _delegate->OnEventExpiredDialogSeen();
}

// _viewDelegate is left out on purpose, since it comes from Configure and not from the authored
// fields.
void FlashTournamentEventParts::Describe(Fields<FlashTournamentEventParts>& fields) {
  fields.Required("body", &FlashTournamentEventParts::_body);
  fields.Required("rewardItemList", &FlashTournamentEventParts::_rewardItemList);
  fields.Method("OnPlayNowPressed", &FlashTournamentEventParts::OnPlayNowPressed);
}

void FlashTournamentEventParts::ShowBodyAndRewards(
    const std::string& body, const std::vector<Game::RewardItemViewDataSource>& rewards) const {
  _body->SetText(body);
  _rewardItemList->Configure(rewards);
}

void FlashTournamentEventParts::OnPlayNowPressed() {
  // Null before the first Configure and again after the empty one on dismissal; a press then does
  // nothing.
  if (_viewDelegate) _viewDelegate->HandlePlayNowPressed();
}

void FlashTournamentIntroView::Describe(Fields<FlashTournamentIntroView>& fields) {
  using V = FlashTournamentIntroView;
  // Brings in the body, the reward list and the Play Now method, which ShowBodyAndRewards relies
  // on.
  fields.Inherit<FlashTournamentEventParts>();
  fields.Required("timer", &V::_timer);
  fields.Optional("titlePrefixLabel", &V::_titlePrefixLabel);
  fields.Optional("titleLabel", &V::_titleLabel);
  fields.Optional("teamLeftLabel", &V::_teamLeftLabel);
  fields.Optional("teamRightLabel", &V::_teamRightLabel);
  fields.Optional("flashTimeContainer", &V::_flashTimeContainer);
  fields.Optional("superTimeContainer", &V::_superTimeContainer);
}
REGISTER_TYPE(FlashTournamentIntroView);

void FlashTournamentIntroView::Configure(const FlashTournamentIntroViewConfig& config) {
  // Set before the data check, so that an empty config still drops the old delegate. The early
  // return then leaves the old texts in place until the next notice overwrites them.
  _viewDelegate = config.viewDelegate;
  const auto& data = config.dataSource;
  if (!data) return;
  SetText(_titlePrefixLabel, data->BracketName());
  SetText(_titleLabel, data->Title());
  SetText(_teamLeftLabel, data->TeamLeftName());
  SetText(_teamRightLabel, data->TeamRightName());
  // Exactly one of the two containers is shown; both must be set each time, as the reused view may
  // last have served the other kind.
  SetShown(_flashTimeContainer, data->IsFlashTournament());
  SetShown(_superTimeContainer, !data->IsFlashTournament());
  ShowBodyAndRewards(data->Body(), data->RewardItemDataSourceList());
  // The time left is read once, here, and the label counts down from it. This view supplies its
  // own formatter, while the almost-expired view leaves that to the label.
  _timer->SetupCountdown(data->TimeLeft(), Closure([](int seconds) {
                           return Core::TimeUtils::FormatDayOrHMSString(seconds);
                         }),
                         nullptr, nullptr);
}

void FlashTournamentAlmostExpiredView::Describe(Fields<FlashTournamentAlmostExpiredView>& fields) {
  using V = FlashTournamentAlmostExpiredView;
  fields.Inherit<FlashTournamentEventParts>();
  fields.Inherit<BracketLookParts>();
  fields.Required("header", &V::_header);
  fields.Required("timer", &V::_timer);
  fields.Required("teamOneScoreLabel", &V::_teamOneScoreLabel);
  fields.Required("teamTwoScoreLabel", &V::_teamTwoScoreLabel);
  fields.Required("animator", &V::_animator);
  fields.Optional("showHideHelper", &V::_showHideHelper);
}
REGISTER_TYPE(FlashTournamentAlmostExpiredView);

void FlashTournamentAlmostExpiredView::OnWake() {
  // Routes the dialog's show to OnViewShowBegin; the subscription is kept in a field so that it
  // outlasts this call.
  _viewEvents = UI::HearShowHideHelper(*this, _showHideHelper, this);
}

void FlashTournamentAlmostExpiredView::Configure(
    const FlashTournamentAlmostExpiredViewConfig& config) {
  // Stored before the check, so an empty config clears it and a later show begin finds nothing to
  // animate.
  _dataSource = config.dataSource;
  _viewDelegate = config.viewDelegate;
  if (!_dataSource) return;
  _header->SetText(_dataSource->Header());
  ShowBodyAndRewards(_dataSource->Body(), _dataSource->RewardItemDataSourceList());
  _timer->SetupCountdown(_dataSource->TimeLeft());
  _teamOneScoreLabel->SetText(_dataSource->TeamOneScore());
  _teamTwoScoreLabel->SetText(_dataSource->TeamTwoScore());
  ShowBracketLook(_dataSource->IsFlashTournament());
}

void FlashTournamentAlmostExpiredView::OnViewShowBegin(SceneObject&) {
  if (!_dataSource) return;
  // The order matters: a player who hasn't played gets the no-score state whatever the standing.
  // If they have played and the source says neither team is winning, as it might at 50 to 50, no
  // trigger is set, though the animator is still initialized below.
  if (!_dataSource->HasPlayed()) {
    _animator->SetTrigger(kAnimationStateNoScore);
  } else if (_dataSource->IsTeamOneWinning()) {
    _animator->SetTrigger(kAnimationStateTeamOneWin);
  } else if (_dataSource->IsTeamTwoWinning()) {
    _animator->SetTrigger(kAnimationStateTeamTwoWin);
  }
  // The dialog's object has only now been switched on: take the trigger in this frame.
  Core::AnimatorExtensions::LateInitialize(*_animator);
}

void FlashTournamentExpiredView::Describe(Fields<FlashTournamentExpiredView>& fields) {
  using V = FlashTournamentExpiredView;
  fields.Inherit<FlashTournamentEventParts>();
  fields.Required("header", &V::_header);
  fields.Required("userPlayedContainer", &V::_userPlayedContainer);
  fields.Required("userNeverPlayedContainer", &V::_userNeverPlayedContainer);
}
REGISTER_TYPE(FlashTournamentExpiredView);

void FlashTournamentExpiredView::Configure(const FlashTournamentExpiredViewConfig& config) {
  // Assigned ahead of the data check for the same reason as in the intro: the empty config must
  // release the delegate.
  _viewDelegate = config.viewDelegate;
  const auto& data = config.dataSource;
  if (!data) return;
  _header->SetText(data->Header());
  ShowBodyAndRewards(data->Body(), data->RewardItemDataSourceList());
  // The two containers are exact opposites, so one is always shown. The rewards above are filled
  // in either way.
  _userPlayedContainer->SetActive(data->HasUserPlayedInEvent());
  _userNeverPlayedContainer->SetActive(!data->HasUserPlayedInEvent());
}

}  // namespace Tarnix::Game::Tournament

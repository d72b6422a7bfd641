/*
 * Turns the news of a changed bracket into a dialog, shown at once or held until the player leaves
 * the room. The controller that listens for events picks the super or flash kind and pairs a data
 * source for the text with a delegate for the buttons. The dialog controller puts itself between
 * the view and that delegate, so a press travels from view to dialog controller, which dismisses,
 * and then to the delegate. The playing flag, the held dialog and the account it is meant for are
 * the state that links the event handlers.
 */
#include "features/tournaments/notices/flash_tournament_bracket_expired.h"

#include <utility>

#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "features/tournaments/notices/flash_tournament_event_dialog_data.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "game_data/events/bingo_room_events.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_actions.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Tournament {

namespace {

constexpr char kPrefabName[] = "flash_tournament_bracket_over_dialog";

// Both texts receive the same four arguments in this order: the ended bracket's colour and name,
// then the current one's. A translation under either key has to expect that order.
std::string BracketOverBody(const char* playedKey, const char* neverPlayedKey, bool played,
                            const std::string& endedColor, const std::string& endedName,
                            const std::string& currentColor, const std::string& currentName) {
  return Core::AppStrings::Instance()->StringForKey(played ? playedKey : neverPlayedKey, endedColor,
                                                    endedName, currentColor, currentName);
}

/// The super room that holds the bracket, or an empty one when no super bracket has that id.
Ref<ITournamentRoomData> SuperRoomOf(int bracketId) {
  const auto room = SuperTournamentManager::Instance()->LoadTournamentRoomData(bracketId);
  // An invalid room becomes null here, so the caller can choose between super and flash with a
  // plain truth test.
  return IsValid(room) ? room : nullptr;
}

}  // namespace

// The managers are asked when the view is configured, not when the dialog is made. A dialog held
// back during a round therefore shows the names as they stand when it opens.
std::string FlashTournamentBracketExpiredViewDataSource::Body() const {
  const auto flash = FlashTournamentManagerFactory::GetManager();
  return BracketOverBody(
      "FLASH_TOURNAMENT:EXPIRED_BRACKET:BODY:PLAYED_ANY",
      "FLASH_TOURNAMENT:EXPIRED_BRACKET:BODY:NEVER_PLAYED",
      flash->HasPlayedInMostRecentTournament(), flash->MostRecentBracketNameInnerShadowColor(),
      flash->MostRecentBracketName(), flash->BracketNameInnerShadowColor(), flash->BracketName());
}

// The ended bracket comes from the manager's most recent one, while the current one is looked up
// by the id given at construction.
std::string SuperTournamentBracketExpiredViewDataSource::Body() const {
  const auto super = SuperTournamentManager::Instance();
  return BracketOverBody(
      "SUPER_TOURNAMENT:EXPIRED_BRACKET:BODY:PLAYED_ANY",
      "SUPER_TOURNAMENT:EXPIRED_BRACKET:BODY:NEVER_PLAYED",
      super->HasPlayedInMostRecentTournament(), super->MostRecentBracketNameInnerShadowColor(),
      super->MostRecentBracketName(), super->BracketNameInnerShadowColor(_bracketId),
      super->BracketName(_bracketId));
}

Ref<ITournamentRoomData> FlashTournamentBracketExpiredViewDelegate::TournamentData() const {
  return FlashTournamentRoom();
}

void FlashTournamentBracketExpiredViewDelegate::HandlePlayNowPressed() {
  // The room is looked up at the press, so it isn't tied to the tournament that was found when the
  // dialog was made.
  ApplicationControllerLocator::Get()->GoToBingoRoom(TournamentData()->RoomId());
}

void SuperTournamentBracketExpiredViewDelegate::HandlePlayNowPressed() {
  // Anywhere but on the world map the button does no more than close the dialog, which the dialog
  // controller has done before this call.
  if (ApplicationControllerLocator::Get()->IsInWorldMap())
    GameActionGoToHighestRoomLobbyInWorld().Execute();
}

FlashTournamentBracketExpiredViewController::FlashTournamentBracketExpiredViewController(
    Ref<IFlashTournamentBracketExpiredViewDataSource> dataSource,
    Ref<IFlashTournamentBracketExpiredViewDelegate> viewDelegate)
    : DialogController(kPrefabName),
      _viewDataSource(std::move(dataSource)),
      _viewDelegate(std::move(viewDelegate)) {}

void FlashTournamentBracketExpiredViewController::Present(
    const Ref<FlashTournamentBracketExpiredViewController>& controller, UI::ViewPresentation mode) {
  PresentUnique<FlashTournamentBracketExpiredViewController>(controller, mode);
}

void FlashTournamentBracketExpiredViewController::HandlePlayNowPressed() {
  Dismiss();
  _viewDelegate->HandlePlayNowPressed();
}

void FlashTournamentBracketExpiredViewController::HandleCloseButtonPressed() {
  Dismiss();
  _viewDelegate->HandleCloseButtonPressed();
}

void FlashTournamentBracketExpiredViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto shown = dialog.GetComponent<FlashTournamentBracketExpiredView>();
  if (!CameWith(shown)) return;
  // The view gets this controller as its delegate, not the one passed to the constructor. Handing
  // over the inner delegate would run its action without dismissing the dialog.
  shown->Configure({.dataSource = _viewDataSource, .viewDelegate = this});
}

void FlashTournamentBracketExpiredView::Describe(
    Fields<FlashTournamentBracketExpiredView>& fields) {
  using V = FlashTournamentBracketExpiredView;
  // The text field and the two private press handlers are registered under these strings. Renaming
  // a C++ member doesn't change them, so whatever binds by name depends on the strings staying the
  // same.
  fields.Required("bodyText", &V::_bodyText);
  fields.Method("OnPlayNowPressed", &V::OnPlayNowPressed);
  fields.Method("OnClosePressed", &V::OnClosePressed);
}
REGISTER_TYPE(FlashTournamentBracketExpiredView);

void FlashTournamentBracketExpiredView::Configure(
    const FlashTournamentBracketExpiredViewConfig& config) {
  // The delegate is replaced even by an empty one, after which both press handlers do nothing. A
  // missing data source leaves the body text untouched.
  _viewDelegate = config.viewDelegate;
  if (config.dataSource) _bodyText->SetText(config.dataSource->Body());
}

void FlashTournamentBracketExpiredView::OnPlayNowPressed() {
  if (_viewDelegate) _viewDelegate->HandlePlayNowPressed();
}

void FlashTournamentBracketExpiredView::OnClosePressed() {
  if (_viewDelegate) _viewDelegate->HandleCloseButtonPressed();
}

Ref<FlashTournamentBracketExpiredController> FlashTournamentBracketExpiredController::Create() {
  auto controller = New<FlashTournamentBracketExpiredController>();
  // The controller holds its own listening subscription, so it hears events until Dispose resets
  // it.
  controller->_listening = controller->ListenWhileHeld();
  return controller;
}

void FlashTournamentBracketExpiredController::AttachToEvents() {
  Listen<Events::TournamentChangedEvent, Events::BingoGameBeginEvent>(this);
  _attachedEvents += Bingo::BingoRoomEvents::RoomExit().Subscribe(
      BindWeak(this, &FlashTournamentBracketExpiredController::HandleRoomExit));
  // A switch of account leaves the room only once it has begun, while the old account's record
  // still stands: the news held for that account goes as the switch begins.
  _attachedEvents += Core::SocialSignOn::SocialSignOnManager::OnWillSwitchUser().Subscribe(
      BindWeak(this, &FlashTournamentBracketExpiredController::ForgetHeld));
}

void FlashTournamentBracketExpiredController::OnEventReceived(const Events::BingoGameBeginEvent&) {
  // The end of a round doesn't clear this; leaving the room does, in PresentHeld. Between two
  // rounds in the same room the player still counts as playing.
  _playing = true;
}

void FlashTournamentBracketExpiredController::HandleRoomExit(const Ref<IRoom>&) {
  PresentHeld();
}

void FlashTournamentBracketExpiredController::ForgetHeld() {
  // The playing flag is left alone, because the room exit that follows the switch clears it
  // through PresentHeld, which then finds nothing to show.
  _held = nullptr;
}

void FlashTournamentBracketExpiredController::PresentHeld() {
  // Cleared even when nothing is held, so that the next bracket change is presented straight away.
  _playing = false;
  // The slot is emptied before the account is checked, so the news is used up either way. Held for
  // account 12 and reached under account 15, it is dropped and won't turn up if 12 signs in again.
  const auto held = std::exchange(_held, nullptr);
  if (held && _heldFor == Core::UserInfo::Instance()->Id())
    FlashTournamentBracketExpiredViewController::Present(held, UI::ViewPresentation::Background);
}

// The kind of dialog follows the model that holds the new bracket: a flash bracket while a super
// tournament runs would otherwise find no super room and show nothing.
void FlashTournamentBracketExpiredController::OnEventReceived(
    const Events::TournamentChangedEvent& event) {
  const auto& ids = event.NewTournamentIds();
  // Only the first new id counts. The empty case gets a default id because front() must not be
  // called on an empty vector.
  const TournamentId id = ids.empty() ? TournamentId() : ids.front();
  if (!id.IsFlashTournament()) return;

  const int bracketId = id.FlashBracketId();
  const auto superRoom = SuperRoomOf(bracketId);
  const auto room = superRoom ? superRoom : FlashTournamentRoom();
  // The minimum level itself is enough: with a minimum of 20, a player at level 19 isn't told and
  // one at level 20 is.
  if (Core::UserInfo::Instance()->Level() < room->MinLevel()) return;
  // Without the name of the bracket that ended, the player knew of none: the first bracket of a
  // run, or the one that replaces the built-in data's at a first login.
  const std::string ended =
      superRoom ? SuperTournamentManager::Instance()->MostRecentBracketName()
                : FlashTournamentManagerFactory::GetManager()->MostRecentBracketName();
  if (ended.empty()) return;

  Ref<IFlashTournamentBracketExpiredViewDataSource> dataSource;
  Ref<IFlashTournamentBracketExpiredViewDelegate> viewDelegate;
  // The data source and delegate must be of the same kind, or the text would speak of one
  // tournament while Play Now led to the other. The super source is given the bracket id because
  // its manager looks names up by id.
  if (superRoom) {
    dataSource = New<SuperTournamentBracketExpiredViewDataSource>(bracketId);
    viewDelegate = New<SuperTournamentBracketExpiredViewDelegate>();
  } else {
    dataSource = New<FlashTournamentBracketExpiredViewDataSource>();
    viewDelegate = New<FlashTournamentBracketExpiredViewDelegate>();
  }
  auto dialog = New<FlashTournamentBracketExpiredViewController>(dataSource, viewDelegate);
  // Only the latest news is kept: its text names the bracket that runs now.
  if (_playing) {
    // Replaces any dialog already held and presents nothing yet; the next room exit does that
    // through PresentHeld. The account is noted beside it for the check made there.
    _held = std::move(dialog);
    _heldFor = Core::UserInfo::Instance()->Id();
    return;
  }
  FlashTournamentBracketExpiredViewController::Present(dialog, UI::ViewPresentation::Background);
}

}  // namespace Tarnix::Game::Tournament

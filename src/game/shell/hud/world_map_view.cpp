/*
 * Draws the world map from answers it asks for, and sends presses back the same way. The view
 * keeps no copy of what it is told: a refresh asks anew about its world buttons and the featured
 * room, and sets containers, labels and pictures to match. The controller is both data source and
 * delegate, and reads worlds, rooms, tournaments and the user's level at each question. `Present`
 * joins the two and draws at once, tournament events redraw while it lasts, and `Dismiss` parts
 * them and disposes the timers.
 */
#include "game/shell/hud/world_map_view.h"

#include <algorithm>
#include <utility>

#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "core/lifecycle/disposable.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "game_data/app_shared_strings.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/featured_room.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/visits.h"
#include "game_data/rooms/world.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Game::WorldMap {

using Core::AppStrings;
using Events::EventManager;
using Tournament::TournamentManagerFactory;

// `RefreshWorldButton` tests the three optional fields for null before it uses them. The required
// ones it uses untested, so a field made optional needs a test there.
void WorldButton::Describe(Fields<WorldButton>& fields) {
  fields.Required("activeButtonContainer", &WorldButton::activeButtonContainer);
  fields.Required("inactiveButtonContainer", &WorldButton::inactiveButtonContainer);
  fields.Required("newBadgeContainer", &WorldButton::newBadgeContainer);
  fields.Required("worldType", &WorldButton::worldType);
  fields.Required("unlockMessageLabel", &WorldButton::unlockMessageLabel);
  fields.Optional("badgeContainer", &WorldButton::badgeContainer);
  fields.Optional("badgeCountLabel", &WorldButton::badgeCountLabel);
  fields.Optional("timerViewManager", &WorldButton::timerViewManager);
}

void FeaturedRoomButton::Describe(Fields<FeaturedRoomButton>& fields) {
  fields.Required("activeButtonContainer", &FeaturedRoomButton::activeButtonContainer);
  fields.Required("inactiveButtonContainer", &FeaturedRoomButton::inactiveButtonContainer);
  fields.Required("unlockMessageLabel", &FeaturedRoomButton::unlockMessageLabel);
  fields.Required("gameTypeBadgeContainer", &FeaturedRoomButton::gameTypeBadgeContainer);
  fields.Required("gameTypeBadgeImage", &FeaturedRoomButton::gameTypeBadgeImage);
  fields.Required("newBadgeContainer", &FeaturedRoomButton::newBadgeContainer);
  fields.Required("featuredRoomTitleLabel", &FeaturedRoomButton::featuredRoomTitleLabel);
  fields.Optional("featuredTextDefaultContainers",
                  &FeaturedRoomButton::featuredTextDefaultContainers);
  fields.Optional("featuredTextOverrideContainers",
                  &FeaturedRoomButton::featuredTextOverrideContainers);
  fields.Optional("buttonImages", &FeaturedRoomButton::buttonImages);
  fields.Required("countdownContainer", &FeaturedRoomButton::countdownContainer);
  fields.Required("countdownLabel", &FeaturedRoomButton::countdownLabel);
}

void WorldMapView::Describe(Fields<WorldMapView>& fields) {
  fields.Required("classicButton", &WorldMapView::_classicButton);
  fields.Required("specialButton", &WorldMapView::_specialButton);
  fields.Required("tournamentButton", &WorldMapView::_tournamentButton);
  fields.Required("featuredRoomButton", &WorldMapView::_featuredRoomButton);
  fields.Method("OnClassicWorldButtonPressed", &WorldMapView::OnClassicWorldButtonPressed);
  fields.Method("OnSpecialWorldButtonPressed", &WorldMapView::OnSpecialWorldButtonPressed);
  fields.Method("OnTournamentWorldButtonPressed", &WorldMapView::OnTournamentWorldButtonPressed);
  fields.Method("OnFeaturedRoomButtonPressed", &WorldMapView::OnFeaturedRoomButtonPressed);
}
REGISTER_TYPE(WorldMapView);

// Both references are set before the refresh, which needs the delegate as well as the data: the
// tournament timer is presented through it.
void WorldMapView::Configure(const WorldMapViewConfig& config) {
  _worldMapViewDelegate = config.worldMapViewDelegate;
  _worldMapViewDatasource = config.worldMapViewDatasource;
  Refresh();
}

void WorldMapView::Refresh() {
  // Before `Configure` and after `Release` there is no data source, and a refresh does nothing.
  // The two methods below dereference it untested and lean on this check.
  if (!_worldMapViewDatasource) return;
  RefreshWorldButton(_classicButton);
  RefreshWorldButton(_specialButton);
  RefreshWorldButton(_tournamentButton);
  RefreshFeaturedRoomButton();
}

void WorldMapView::RefreshWorldButton(const WorldButton& button) {
  const IWorldMapViewDatasource& data = *_worldMapViewDatasource;
  const int worldId = GetWorldId(button.worldType);
  const bool unlocked = data.IsUnLocked(worldId);
  button.activeButtonContainer->SetActive(unlocked);
  button.inactiveButtonContainer->SetActive(!unlocked);
  button.newBadgeContainer->SetActive(data.HasNewRoom(worldId));
  button.unlockMessageLabel->SetText(data.GetUnlockMessageLabel(worldId));
  if (button.badgeContainer) button.badgeContainer->SetActive(data.ShouldShowBadge(worldId));
  if (button.badgeCountLabel) button.badgeCountLabel->SetText(data.GetBadgeCount(worldId));
  // Runs at each refresh, not just the first. The controller keeps the timer under the name of the
  // object that holds the view manager, so a refresh replaces it, and a second button with a timer
  // would need another name.
  if (button.timerViewManager && _worldMapViewDelegate)
    _worldMapViewDelegate->PresentTournamentTimer(button.timerViewManager->Owner().Name());
}

void WorldMapView::RefreshFeaturedRoomButton() {
  // Loads still pending from the last refresh end first, or an old picture could arrive late and
  // cover the new one.
  ClearImageHelpers();
  const IWorldMapViewDatasource& data = *_worldMapViewDatasource;
  const FeaturedRoomButton& button = _featuredRoomButton;
  const bool unlocked = data.FeaturedRoomButtonUnlocked();
  button.activeButtonContainer->SetActive(unlocked);
  button.inactiveButtonContainer->SetActive(!unlocked);
  button.unlockMessageLabel->SetText(data.GetFeaturedRoomUnlockMessageLabel());

  button.gameTypeBadgeContainer->SetActive(data.ShouldShowFeaturedRoomGameTypeBadge());
  const std::string badge = data.GetFeaturedRoomGameTypeBadgeImage();
  // A featured room without a badge of its own shows the template's, not the last room's.
  _imageHelpers.Load(button.gameTypeBadgeImage, badge);

  // Zero or less means nothing to count down: the container is hidden and the label stopped, so
  // that a countdown begun by an earlier refresh doesn't run on.
  const int64_t remaining = data.GetTimeRemaining();
  button.countdownContainer->SetActive(remaining > 0);
  if (remaining > 0) {
    button.countdownLabel->SetupCountdown(remaining, Closure([](int seconds) {
                                            return Core::TimeUtils::FormatDayOrHMSString(seconds);
                                          }),
                                          nullptr, nullptr);
  } else {
    button.countdownLabel->StopCountdown();
  }

  button.newBadgeContainer->SetActive(data.FeaturedRoomIsNew());
  button.featuredRoomTitleLabel->SetText(data.GetFeaturedRoomTitleLabel());

  // A locked button hides both sets of texts. Unlocked, one set shows: a room with a display image
  // of its own turns the override set on and the default set off.
  const bool override = data.ShouldShowOverrideFeaturedText();
  for (const auto& container : button.featuredTextDefaultContainers)
    if (container) container->SetActive(unlocked && !override);
  for (const auto& container : button.featuredTextOverrideContainers)
    if (container) container->SetActive(unlocked && override);

  const std::string image = data.GetFeaturedRoomButtonImage();
  for (const auto& buttonImage : button.buttonImages) {
    if (!buttonImage) continue;
    _imageHelpers.Load(buttonImage, image);
  }
}

// Does nothing when another delegate has been configured since, so a controller dismissed late
// can't cut off its successor. Otherwise later refreshes and presses find null and do nothing
// until the next `Configure`.
void WorldMapView::Release(const IWorldMapViewDelegate* owner) {
  if (_worldMapViewDelegate.Get() != owner) return;
  ClearImageHelpers();
  _worldMapViewDelegate = nullptr;
  _worldMapViewDatasource = nullptr;
}

// The id is fixed here and not read from `_classicButton`, so the scene must give that button the
// type `Classic`, or it would show one world and open another.
void WorldMapView::OnClassicWorldButtonPressed() {
  if (_worldMapViewDelegate) _worldMapViewDelegate->OnWorldButtonPressed(1);
}

void WorldMapView::OnSpecialWorldButtonPressed() {
  if (_worldMapViewDelegate) _worldMapViewDelegate->OnWorldButtonPressed(3);
}

void WorldMapView::OnTournamentWorldButtonPressed() {
  if (_worldMapViewDelegate) _worldMapViewDelegate->OnWorldButtonPressed(2);
}

void WorldMapView::OnFeaturedRoomButtonPressed() {
  if (_worldMapViewDelegate) _worldMapViewDelegate->OnFeaturedRoomButtonPressed();
}

void WorldMapViewController::Present(const Ref<WorldMapView>& view) {
  _listening = ListenWhileHeld();
  _view = view;
  // `Configure` refreshes at once, and so calls back into this object before `Present` returns.
  // View and controller then refer to each other until `Dismiss`.
  _view->Configure({.worldMapViewDelegate = this, .worldMapViewDatasource = this});
}

// Listening ends first, so no event redraws a map being let go. View and timers are moved out of
// the members before they are worked on, so a second `Dismiss` finds neither.
void WorldMapViewController::Dismiss() {
  _listening.Reset();
  if (const auto view = std::exchange(_view, nullptr)) view->Release(this);
  // One timer that fails as it goes keeps none of the others up, nor any of them kept.
  const auto timers = std::exchange(_worldMapTimerDisposables, {}).Values();
  Core::DisposeEach(timers, "a tournament timer");
}

void WorldMapViewController::Refresh() {
  if (_view) _view->Refresh();
}

void WorldMapViewController::AttachToEvents() {
  Listen<Events::TournamentExpiredEvent, Events::TournamentChangedEvent>(this);
}

// Read at each call and not kept. This class listens for no change of level, so a new level shows
// at the next refresh, while a press already goes by it.
int WorldMapViewController::UserLevel() {
  return Core::UserInfo::Instance()->Level();
}

void WorldMapViewController::OnWorldButtonPressed(int worldId) {
  const Ref<IWorld> world = WorldManager::Instance()->LoadById(worldId);
  const int level = UserLevel();
  if (world->IsUnlockedAtLevel(level)) {
    ApplicationControllerLocator::Get()->GoToLobby(worldId);
    return;
  }
  // Once, however many fingers press a locked world in a frame.
  if (_lockedMessage && _lockedMessage->UnderWay()) return;
  // The member keeps the message after it has closed, so `UnderWay`, not the reference alone,
  // tells whether one is up. It isn't kept per world: meanwhile a press on another locked world
  // shows nothing either.
  _lockedMessage = UI::MessageViewController::Present({
      .header = AppSharedStrings::GeneralErrorMessageHeader(),
      .message = AppStrings::Instance()->StringForKey("GENERAL_TEXT:LEVEL_INSUFFICIENT_MESSAGE",
                                                      world->MinLevel()),
      .positiveButtonText = AppSharedStrings::GeneralTextContinue(),
      .showCloseButton = false,
      .autoAssignAndroidBackButton = true,
      .shouldSnapshot = true,
  });
}

void WorldMapViewController::PresentTournamentTimer(const std::string& viewManagerName) {
  // The last timer leaves the map before it goes: one that fails as it goes is not kept, to fail
  // again at every refresh, nor does it keep its button from the new one.
  if (const auto old = _worldMapTimerDisposables.Find(viewManagerName)) {
    // This reference keeps the timer alive once the map has dropped its own, so that it can still
    // be disposed.
    const Ref<Core::IDisposable> last = *old;
    _worldMapTimerDisposables.Remove(viewManagerName);
    Core::DisposeEach({&last, 1}, "a tournament timer");
  }
  // The right side is evaluated before the map makes the entry, so if the manager throws, no empty
  // entry stays under the name.
  _worldMapTimerDisposables[viewManagerName] =
      TournamentManagerFactory::GetManager()->PresentTournamentWorldMapTimerView(viewManagerName);
}

void WorldMapViewController::OnFeaturedRoomButtonPressed() {
  RoomList::Instance()->GetFeaturedRoomInfoForUser()->HandleRoomSelected();
}

bool WorldMapViewController::IsUnLocked(int worldId) const {
  return WorldManager::Instance()->IsUnlocked(worldId, UserLevel());
}

bool WorldMapViewController::HasNewRoom(int worldId) const {
  return IsTournament(worldId) ? HasNewTournaments() : HasNewRoomsInWorld(worldId);
}

bool WorldMapViewController::HasNewTournaments() {
  // Some running tournament that the player may enter and whose group they haven't opened.
  for (const auto& tournament : TournamentManagerFactory::GetManager()->GetActiveTournaments()) {
    // Visits are kept by group, so running tournaments of one group stop counting as new together.
    if (tournament->IsUnlocked() &&
        !Bingo::VisitedTournamentGroups::Instance()->HasTournamentGroupBeenVisited(
            tournament->TournamentGroupId()))
      return true;
  }
  return false;
}

// Rooms still locked don't count: with one locked room unvisited and one unlocked room visited the
// answer is false, as it is for a world without rooms.
bool WorldMapViewController::HasNewRoomsInWorld(int worldId) {
  for (const auto& room : RoomList::Instance()->GetRoomsInWorld(worldId)) {
    if (room->IsUnlocked() && !Bingo::VisitedRooms::Instance()->HasRoomBeenVisited(room->RoomId()))
      return true;
  }
  return false;
}

// The level is named whether or not the world is unlocked. The id must be one that `LoadById`
// knows, as its result is used untested.
std::string WorldMapViewController::GetUnlockMessageLabel(int worldId) const {
  return AppStrings::Instance()->StringForKey(
      "WORLD_MAP:WORLD_UNLOCK_MESSAGE:LABEL",
      WorldManager::Instance()->LoadById(worldId)->MinLevel());
}

bool WorldMapViewController::ShouldShowBadge(int worldId) const {
  return IsTournament(worldId) && TournamentManagerFactory::GetManager()->HasTournamentRewards();
}

// Three rewards waiting give "3"; where no badge shows, the text is empty and wipes an older
// number from the label.
std::string WorldMapViewController::GetBadgeCount(int worldId) const {
  if (!ShouldShowBadge(worldId)) return {};
  return std::to_string(TournamentManagerFactory::GetManager()->GetNumberOfTournamentRewards());
}

bool WorldMapViewController::IsTournament(int worldId) const {
  return WorldManager::Instance()->LoadById(worldId)->IsTournament();
}

bool WorldMapViewController::FeaturedRoomButtonUnlocked() const {
  return RoomList::Instance()->GetFeaturedRoomInfoForUser()->IsUnlocked();
}

std::string WorldMapViewController::GetFeaturedRoomUnlockMessageLabel() const {
  return RoomList::Instance()->GetFeaturedRoomInfoForUser()->RoomUnlockMessageText();
}

// A locked room never shows the badge, even when its info asks for one.
bool WorldMapViewController::ShouldShowFeaturedRoomGameTypeBadge() const {
  const auto info = RoomList::Instance()->GetFeaturedRoomInfoForUser();
  return info->IsUnlocked() && info->ShouldShowGameTypeBadge();
}

std::string WorldMapViewController::GetFeaturedRoomGameTypeBadgeImage() const {
  return RoomList::Instance()->GetFeaturedRoomInfoForUser()->GameTypeBadgeImage();
}

bool WorldMapViewController::FeaturedRoomIsNew() const {
  return RoomList::Instance()->GetFeaturedRoomInfoForUser()->IsNew();
}

std::string WorldMapViewController::GetFeaturedRoomTitleLabel() const {
  return RoomList::Instance()->GetFeaturedRoomInfoForUser()->TitleText();
}

// Makes the same test as `GetFeaturedRoomButtonImage`, so the override texts are chosen just when
// the room brings its own picture. The two have to change together.
bool WorldMapViewController::ShouldShowOverrideFeaturedText() const {
  return !RoomList::Instance()->GetFeaturedRoomInfoForUser()->DisplayImage().empty();
}

// Never empty: a room without a display image gets the default name, so the picture of an earlier
// room is replaced.
std::string WorldMapViewController::GetFeaturedRoomButtonImage() const {
  const std::string image = RoomList::Instance()->GetFeaturedRoomInfoForUser()->DisplayImage();
  return image.empty() ? kDefaultFeaturedRoomButtonImageName : image;
}

int64_t WorldMapViewController::GetTimeRemaining() const {
  return RoomList::Instance()->GetFeaturedRoomInfoForUser()->TimeRemaining();
}

}  // namespace Tarnix::Game::WorldMap

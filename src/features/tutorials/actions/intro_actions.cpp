/*
 * Builds an introduction dialog from the player's current room and ties its lifetime to a tutorial
 * action. A start asks the subclass's MakeController for a controller, keeps it in
 * `_viewController` and presents it. The end and both view queries then work on that kept
 * controller. The two subclasses differ only in where the display info comes from, and the
 * registrations at the bottom bind each to its action name.
 */
#include "features/tutorials/actions/intro_actions.h"

#include "game_data/game_types/game_type.h"
#include "game_data/game_types/intro/game_type_intro_dialog.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Tutorials::Actions {

using namespace Game;
using namespace Game::Bingo;

void IntroDialogAction::LoadFromMessage(const TutorialActionMessage& message) {
  _dialogInfo.LoadFromMessage(message);
  TutorialAction::LoadFromMessage(message);
}

void IntroDialogAction::OnActionStarted() {
  // Started again before its end: the earlier dialog goes, as its end would take it. Without a
  // revert (the room's info button) each start is a dialog of its own that the player closes.
  if (_viewController && RevertsOnEnded()) _viewController->DismissView();
  // The room id is read at each start, not when the message loads, so a repeated start introduces
  // the room current by then.
  _viewController = MakeController(ApplicationControllerLocator::Get()->GetCurrentRoomId());
  GameTypeIntroViewController::Present(_viewController);
}

void IntroDialogAction::OnActionEnded() {
  // The controller is kept after the dismissal, so IsViewDismissed can still ask it.
  if (_viewController) _viewController->DismissView();
}

bool IntroDialogAction::IsViewShown() const {
  return _viewController && _viewController->IsViewShown();
}

// False before the first start too, so "not shown" doesn't imply "dismissed".
bool IntroDialogAction::IsViewDismissed() const {
  return _viewController && _viewController->IsViewDismissed();
}

Ref<GameTypeIntroViewController> TutorialActionShowGameTypeIntroDialog::MakeController(
    int roomId) const {
  // Without a room the controller is still made, with null display info and an empty image name.
  const Ref<IRoom> room = RoomList::Instance()->LoadById(roomId);
  const Ref<GameType> gameType = room ? IRoomExtensions::GetGameType(room) : nullptr;
  return New<GameTypeIntroViewController>(GameTypeIntroViewControllerConfig{
      .displayInfo = gameType ? gameType->DisplayInfo() : nullptr,
      .characterImageName = room ? room->CharacterImageName() : std::string(),
  });
}

Ref<GameTypeIntroViewController> TutorialActionShowTournamentIntroDialog::MakeController(
    int roomId) const {
  const auto data =
      Tournament::TournamentManagerFactory::GetManager()->LoadTournamentDataByRoomId(roomId);
  return New<GameTypeIntroViewController>(
      GameTypeIntroViewControllerConfig{.displayInfo = data ? data->DisplayInfo() : nullptr});
}

REGISTER_TUTORIAL_ACTION(Shared, TutorialActionShowGameTypeIntroDialog, "ShowGameTypeIntroDialog");
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionShowTournamentIntroDialog,
                         "ShowTournamentIntroDialog");

}  // namespace Tarnix::Tutorials::Actions

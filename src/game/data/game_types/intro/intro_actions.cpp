/*
 * Shows an intro dialog for the player's current room while a tutorial action runs: starting the
 * action builds and presents the dialog's controller, ending it dismisses the view, and the state
 * queries are passed on to that controller.
 */
#include "game/data/game_types/intro/intro_actions.h"

#include "game/data/game_types/game_type.h"
#include "game/data/game_types/intro/game_type_intro_dialog.h"
#include "game/data/navigation/application_controller_locator.h"
#include "game/data/rooms/room.h"
#include "game/data/rooms/room_list.h"

namespace Tarnix::Tutorials::Actions {

using namespace Game;
using namespace Game::Bingo;

void TutorialActionShowGameTypeIntroDialog::LoadFromMessage(const TutorialActionMessage& message) {
  _dialogInfo.LoadFromMessage(message);
  TutorialAction::LoadFromMessage(message);
}

void TutorialActionShowGameTypeIntroDialog::OnActionStarted() {
  const int roomId = ApplicationControllerLocator::Get()->GetCurrentRoomId();
  const Ref<IRoom> room = RoomList::Instance()->LoadById(roomId);
  // A room that can't be loaded still gets a dialog: its display info is then null and its
  // character image name empty.
  const Ref<GameType> gameType = room ? IRoomExtensions::GetGameType(room) : nullptr;
  _viewController = New<GameTypeIntroViewController>(GameTypeIntroViewControllerConfig{
      .displayInfo = gameType ? gameType->DisplayInfo() : nullptr,
      .characterImageName = room ? room->CharacterImageName() : std::string(),
  });
  GameTypeIntroViewController::Present(_viewController);
}

void TutorialActionShowGameTypeIntroDialog::OnActionEnded() {
  if (_viewController) _viewController->DismissView();
}

bool TutorialActionShowGameTypeIntroDialog::IsViewShown() const {
  return _viewController && _viewController->IsViewShown();
}

// Before the action has started there is no controller, so this and `IsViewShown` are both false:
// "not shown" doesn't mean "dismissed".
bool TutorialActionShowGameTypeIntroDialog::IsViewDismissed() const {
  return _viewController && _viewController->IsViewDismissed();
}

REGISTER_TUTORIAL_ACTION(Shared, TutorialActionShowGameTypeIntroDialog, "ShowGameTypeIntroDialog");

}  // namespace Tarnix::Tutorials::Actions

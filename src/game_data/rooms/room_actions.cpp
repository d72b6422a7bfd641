/*
 * Turns a room id or a world id into a move to a bingo room or to the lobby. The room is looked up
 * when an action is executed, so the choice follows the room list at that moment, while the world
 * is fixed when the action is made. One dialog, remembered at file level, reports that no room was
 * found.
 */
#include "game_data/rooms/room_actions.h"

#include "base/static.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_list.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game {
namespace {

// Weak, so that remembering the dialog doesn't keep it alive; once it is gone, the next call
// presents a new one.
Static<Weak<UI::MessageViewController>> couldNotFindRoomMessage;

}  // namespace

void GameActionGoToRoom::Execute() {
  const Ref<IRoom> room = RoomList::Instance()->LoadById(_roomId);
  // `LoadById` answers an unknown id with the null room, not a null pointer, so the id is what
  // gets tested.
  if (room->RoomId() <= 0) return;

  if (IRoomExtensions::CanEnterRoom(room)) {
    ApplicationControllerLocator::Get()->GoToBingoRoom(_roomId);
    return;
  }
  ApplicationControllerLocator::Get()->GoToLobby(room->WorldId(), room->RoomId());
  IRoomExtensions::ShowEnterRoomErrorMessage(room);
}

GameActionGoToHighestRoomInWorld::GameActionGoToHighestRoomInWorld()
    : _worldId(AppConstants::Instance()->DefaultWorldId()) {}

void GameActionGoToHighestRoomInWorld::Execute() {
  const Ref<IRoom> room = RoomList::Instance()->GetFurthestUnlockedRoomInWorld(_worldId);
  // This lookup can give a null pointer, tested before the id; without a room nothing happens, not
  // even a message.
  if (room && room->RoomId() > 0)
    ApplicationControllerLocator::Get()->GoToBingoRoom(room->RoomId());
}

GameActionGoToHighestRoomLobbyInWorld::GameActionGoToHighestRoomLobbyInWorld()
    : _worldId(AppConstants::Instance()->DefaultWorldId()) {}

void GameActionGoToHighestRoomLobbyInWorld::Execute() {
  const Ref<IRoom> room = RoomList::Instance()->GetFurthestUnlockedRoomInWorld(_worldId);
  if (IRoomExtensions::IsValid(room)) {
    ApplicationControllerLocator::Get()->GoToLobby(room->WorldId(), room->RoomId());
  } else {
    ShowCouldNotFindRoomMessage();
  }
}

void ShowCouldNotFindRoomMessage() {
  // Once, however many fingers pressed for it in one frame: a second came up as the first was
  // closed.
  if (const auto shown = couldNotFindRoomMessage->Lock(); shown && shown->UnderWay()) return;
  *couldNotFindRoomMessage = UI::MessageViewController::Present({
      .header = AppSharedStrings::GeneralErrorMessageHeader(),
      .message = AppSharedStrings::GeneralCouldNotFindRoomError(),
      .positiveButtonText = AppSharedStrings::GeneralTextOk(),
  });
}

}  // namespace Tarnix::Game

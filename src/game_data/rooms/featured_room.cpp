#include "game_data/rooms/featured_room.h"

#include "base/format.h"
#include "base/static.h"
#include "game_data/app_shared_strings.h"
#include "game_data/game_types/game_type.h"
#include "game_data/null_instance.h"
#include "game_data/rooms/room_actions.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/visits.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game {
namespace {

/// What the last ask for a featured room said when none was featured, while it is queued or up.
Static<Weak<UI::MessageViewController>> noFeaturedRoomMessage;

}  // namespace

Ref<IRoom> FeaturedRoomInfo::GetRoom() const {
  return RoomList::Instance()->LoadById(_roomId);
}

std::string FeaturedRoomInfo::RoomUnlockMessageText() const {
  return FormatRuntime(AppSharedStrings::FeaturedRoomUnlockMessageLabel(), RoomUnlockLevel());
}

std::string FeaturedRoomInfo::GameTypeBadgeImage() const {
  const auto gameType = IRoomExtensions::GetGameType(GetRoom());
  return gameType ? gameType->BadgeImage() : "";
}

bool FeaturedRoomInfo::IsNew() const {
  return IsUnlocked() && !Bingo::VisitedRooms::Instance()->HasRoomBeenVisited(_roomId);
}

void FeaturedRoomInfo::HandleRoomSelected() {
  GameActionGoToRoom(_roomId).Execute();
}

Ref<NullFeaturedRoomInfo> NullFeaturedRoomInfo::Instance() {
  return Bingo::BingoNullInstanceHelper<NullFeaturedRoomInfo>::Instance();
}

std::string NullFeaturedRoomInfo::TitleText() const {
  return AppSharedStrings::NoFeaturedRoomUnlockMessageLabel();
}

void NullFeaturedRoomInfo::HandleRoomSelected() {
  // Once, however many fingers pressed for it in one frame.
  if (const auto shown = noFeaturedRoomMessage->Lock(); shown && shown->UnderWay()) return;
  *noFeaturedRoomMessage = UI::MessageViewController::Present({
      .header = AppSharedStrings::GeneralErrorMessageHeader(),
      .message = AppSharedStrings::NoFeaturedRoomDialogText(),
      .positiveButtonText = AppSharedStrings::GeneralTextContinue(),
  });
}

void FeaturedRoomInfoMap::HandleDataUpdated(const Ref<FeaturedRoomInfoMapMessage>& data) {
  _schedule = {};
  if (!data) return;
  for (const auto& [level, message] : data->data) {
    // A level named without its room is no choice of the server's.
    if (message) _schedule.UpdateStepValue(level, New<FeaturedRoomInfo>(*message));
  }
}

}  // namespace Tarnix::Game

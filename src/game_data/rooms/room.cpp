/*
 * Answers questions about a room that need other managers: whether its content is downloaded,
 * whether its tournament is inactive, and which world and game type it belongs to. Entry requires
 * three checks to pass, and the error dialog repeats them one by one to find the reason to show.
 * Apart from the validity check, these functions dereference the room, so callers must pass one.
 */
#include "game_data/rooms/room.h"

#include "assets/packages/package_manager.h"
#include "base/format.h"
#include "base/static.h"
#include "game_data/app_shared_strings.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/world.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game::IRoomExtensions {
namespace {

/// The last answer to a room that couldn't be entered, while it is queued or up.
Static<Weak<UI::MessageViewController>> lastRefusal;

}  // namespace

// The time is compared with 0 and not tested as positive, because -1 means a room without an end.
// The null room also answers -1, and is rejected by its ids.
bool IsValid(const Ref<IRoom>& room) {
  return room && room->RoomId() > 0 && room->WorldId() > 0 && room->TimeRemaining() != 0;
}

// A room that names no package has nothing to wait for and counts as downloaded.
bool IsContentDownloaded(const Ref<IRoom>& room) {
  const std::string package = room->PackageName();
  return package.empty() || Core::PackageManager::Instance()->IsDownloaded(package);
}

bool IsInactiveTournament(const Ref<IRoom>& room) {
  return Tournament::TournamentManagerFactory::GetManager()->IsRoomIdAnInactiveTournament(
      room->RoomId());
}

bool CanEnterRoom(const Ref<IRoom>& room) {
  return IsContentDownloaded(room) && room->IsUnlocked() && !IsInactiveTournament(room);
}

void ShowEnterRoomErrorMessage(const Ref<IRoom>& room) {
  // Once, however many fingers pressed Play or a room in one frame: a second came up as the first
  // was closed.
  if (const auto shown = lastRefusal->Lock(); shown && shown->UnderWay()) return;
  UI::MessageOptions options{
      .header = AppSharedStrings::GeneralErrorMessageHeader(),
      .positiveButtonText = AppSharedStrings::GeneralTextContinue(),
  };
  // The first failing check decides the text, so a room that is both locked and not downloaded is
  // reported as locked.
  if (!room->IsUnlocked()) {
    options.message = FormatRuntime(AppSharedStrings::GeneralLevelInsufficient(), room->MinLevel());
    options.shouldSnapshot = false;
  } else if (!IsContentDownloaded(room)) {
    options.message = AppSharedStrings::RoomDownloadingMessage();
  } else if (IsInactiveTournament(room)) {
    options.header = AppSharedStrings::TournamentInactiveDialogHeaderText();
    options.message = AppSharedStrings::TournamentInactiveDialogBodyText();
    options.positiveButtonText = AppSharedStrings::TournamentInactiveDialogButtonText();
  } else {
    // Nothing blocks entry, so no dialog appears and the remembered one stays as it was.
    return;
  }
  *lastRefusal = UI::MessageViewController::Present(std::move(options));
}

Ref<IWorld> GetWorld(const Ref<IRoom>& room) {
  return WorldManager::Instance()->LoadById(room->WorldId());
}

Ref<Bingo::GameType> GetGameType(const Ref<IRoom>& room) {
  return Bingo::GameTypeList::Instance()->LoadById(room->GameTypeId());
}

}  // namespace Tarnix::Game::IRoomExtensions

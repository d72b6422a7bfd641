/*
 * Checks, before a round, the cosmetic selected for the room in each category. When all are
 * downloaded the completion trigger is set on entry; otherwise a warning goes up and its callbacks
 * set the trigger. The entry counter, advanced on leaving, ties those callbacks to the visit that
 * raised the warning.
 */
#include "game/bingo/room/game_customization_download_check.h"

#include "client/models/app_strings.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "features/cosmetics/game_customization_manager.h"
#include "game_data/app_shared_strings.h"
#include "game_data/rooms/room.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game::GameCustomization {

REGISTER_STATE_BEHAVIOUR(GameCustomizationDownloadCheckBehaviour, "bingo_room");

bool GameCustomizationDownloadCheckBehaviour::AreSelectedItemsDownloaded(const Ref<IRoom>& room) {
  const auto manager = GameCustomizationManagerLocator::GetManager();
  for (const auto& category : manager->GetSortedGameCustomizationCategories()) {
    // The first item not downloaded settles the answer; with no categories at all the result is
    // true.
    if (!IsDownloaded(SelectedGameCustomizationForRoom(*manager, category->Type(), room)))
      return false;
  }
  return true;
}

void GameCustomizationDownloadCheckBehaviour::HandleStateEntered() {
  AppStateMachineBehaviour::HandleStateEntered();
  // The data source is empty until the room is first entered, so the check can run with a null
  // room.
  const Ref<IRoom> room = DataSource() ? DataSource()->Room() : nullptr;
  if (AreSelectedItemsDownloaded(room)) {
    Continue();
  } else {
    ShowErrorDialog();
  }
}

void GameCustomizationDownloadCheckBehaviour::ShowErrorDialog() {
  // Answered after its room was left, the warning lets no later visit's round on.
  const auto thisEntry = [this, entry = _entry] {
    // A warning raised at `_entry` 4 captured 4; leaving the state makes it 5, so a late OK
    // compares 4 with 5 and sets no trigger.
    if (entry == _entry) Continue();
  };
  UI::MessageViewController::Present({
      .header = AppSharedStrings::GeneralErrorMessageHeader(),
      .message = Core::AppStrings::Instance()->StringForKey(
          "GAME_CUSTOMIZATION:GAME_START:DOWNLOAD_ERROR_MESSAGE_TEXT"),
      .positiveButtonText = AppSharedStrings::GeneralTextOk(),
      .confirmPositiveCallback = Bind(this, thisEntry),
      // A warning that can't be shown holds the round back no longer than its OK would.
      .unaskedCallback = Bind(this, thisEntry),
  });
}

void GameCustomizationDownloadCheckBehaviour::Continue() {
  GetAnimatorWrapper().SetTrigger(kGameCustomizationDownloadCheckComplete);
}

}  // namespace Tarnix::Game::GameCustomization

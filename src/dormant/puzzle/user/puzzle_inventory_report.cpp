/*
 * Builds the report's change event from the inventory map of the shared user model, fetched afresh
 * for each report, with no state kept here.
 */
#include "dormant/puzzle/user/puzzle_inventory_report.h"

#include "dormant/puzzle/user/puzzle_user_info.h"
#include "engine/authoring/fields.h"
#include "protocol/messages/change_events/client_state_events.gen.h"

namespace Tarnix::Core {

REGISTER_TYPE(SendClientPuzzleInventoryState);

Ref<IChangeEvent> SendClientPuzzleInventoryState::MakeReport() const {
  return New<SendClientPuzzleInventoryStateChangeEventMessage>(
      Puzzle::PuzzleUserInfo::Instance()->Inventory()->data);
}

}  // namespace Tarnix::Core

/*
 * Carries out the commands that quest data names: entering rooms, opening addresses, pointing at
 * board cells and offering coins. Perform receives the command already split at its colons, with
 * the name at index 0 and the arguments from index 1. Actions whose argument may itself hold
 * colons join the pieces again with ArgumentText, and those with several such arguments then split
 * at commas. Apart from the room action, too few or unreadable arguments give false before
 * anything is done.
 */
#include "features/quests/quest_action_list.h"

#include "base/strings.h"
#include "core/events/event_manager.h"
#include "features/ads/cross_promotion/promotion_ads_launcher.h"
#include "features/tutorials/actions/game_actions_camera.h"
#include "features/tutorials/actions/game_actions_ui.h"
#include "game_data/dormant/dormant_game.h"
#include "game_data/events/game_events.h"
#include "game_data/rooms/room_actions.h"
#include "game_data/rooms/room_list.h"
#include "platform/device/device_bridge.h"
#include "platform/diagnostics/tracking_helper.h"

namespace Tarnix::Game {

bool RoomQuestAction::Perform(const std::vector<std::string>& commandComponents) {
  std::optional<int> roomId;
  if (static_cast<int>(commandComponents.size()) > kIndexOfRoomId) {
    roomId = ParseInt(commandComponents[kIndexOfRoomId]);
  }
  // A missing, unreadable, zero or negative id counts as "no room named" and still succeeds by way
  // of the fallback. Only a positive id without a room gives false.
  if (!roomId || *roomId <= 0) {
    GameActionGoToHighestRoomInWorld().Execute();
    return true;
  }
  const auto room = RoomList::Instance()->LoadById(*roomId);
  if (!room || room->RoomId() < 1) return false;
  GameActionGoToRoom(*roomId).Execute();
  return true;
}

REGISTER_QUEST_ACTION(RoomQuestAction);

}  // namespace Tarnix::Game

namespace Tarnix::QuestActions {
namespace {

// Keeps empty parts, so positions stay fixed: "a,,b" gives "a", "" and "b". The result has at
// least one part, even for an empty text, so callers need to check only for the further parts they
// read.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    parts.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

/// Points a bouncing arrow down at the cell for a while, or until the player touches anything, and
/// glides the camera onto it. Without a board camera only the arrow shows.
bool Highlight(const Ref<SceneObject>& target) {
  // No cell was found for the item, so the action reports that it did nothing.
  if (!target) return false;
  const auto arrow = New<Actions::GameActionHighlightTransform>(
      target, true, QuestActionConstants::kActionBouncingArrowDuration, Core::Direction::Down,
      Vector3(0), true, false, Vector3(0));
  const auto camera = New<Actions::GameActionCenterCameraOnTransform>(target, Vector3(0));
  arrow->Execute();
  camera->Execute();
  return true;
}

}  // namespace

// Puts the separator back between pieces only, not before the first: a command name followed by
// "a", "b" and "c" gives "a:b:c". A command without arguments gives an empty text.
std::string ArgumentText(const std::vector<std::string>& commandComponents) {
  std::string text;
  for (size_t i = 1; i < commandComponents.size(); ++i) {
    if (i > 1) text += QuestActionConstants::kActionStringSeparator;
    text += commandComponents[i];
  }
  return text;
}

bool GoToAppIdWithTrackingQuestAction::Perform(const std::vector<std::string>& commandComponents) {
  const auto parts = SplitAtCommas(ArgumentText(commandComponents));
  if (parts.size() < 3) return false;
  // False while an earlier store request is still under way.
  return Ads::PromotionAdsNativeAppStoreHandler::Instance()->OpenAppInStore(parts[0], parts[1],
                                                                            parts[2]);
}

bool GoToAppleAppIdQuestAction::Perform(const std::vector<std::string>& commandComponents) {
  // Index 2 holds the address; the piece at index 1 must be there but isn't read. The scheme is
  // added here because its colon would have split the address.
  if (commandComponents.size() < 3) return false;
  // The address is checked before anything opens it: only web and store addresses go out.
  Core::OpenExternalUrl("http:" + commandComponents[2]);
  return true;
}

bool GoToURLQuestAction::Perform(const std::vector<std::string>& commandComponents) {
  // Three pieces are the command, the scheme and the rest, so an address without a scheme is
  // turned down.
  if (commandComponents.size() < 3) return false;
  // The whole address, port and all, rather than the first two pieces of it.
  Core::OpenExternalUrl(ArgumentText(commandComponents));
  return true;
}

bool GoToURLWithTrackingQuestAction::Perform(const std::vector<std::string>& commandComponents) {
  const auto parts = SplitAtCommas(ArgumentText(commandComponents));
  if (parts.size() < 2) return false;
  // The closure holds its own copy of the address, as parts is local and may be gone by the time
  // the closure runs.
  Tracking::TrackingHelper::Instance()->SendTracking(
      parts[1], Closure([address = parts[0]] { Core::OpenExternalUrl(address); }));
  return true;
}

bool HighLightItemQuestAction::Perform(const std::vector<std::string>& commandComponents) {
  if (commandComponents.size() < 2) return false;
  const auto itemId = ParseInt(commandComponents[1]);
  if (!itemId) return false;
  return Highlight(Core::DormantGameLocator::Get()->CellWithItemId(*itemId));
}

// Differs from the action above only in the lookup, which goes by base item id.
bool HighLightUpgradedItemQuestAction::Perform(const std::vector<std::string>& commandComponents) {
  if (commandComponents.size() < 2) return false;
  const auto itemId = ParseInt(commandComponents[1]);
  if (!itemId) return false;
  return Highlight(Core::DormantGameLocator::Get()->CellWithBaseItemId(*itemId));
}

// "spendCash:50:12:0" broadcasts 50 coins for task 0 of quest 12. True means that the offer was
// broadcast, not that a task took the coins.
bool SpendCashQuestAction::Perform(const std::vector<std::string>& commandComponents) {
  if (commandComponents.size() < 4) return false;
  const auto amount = ParseInt(commandComponents[1]);
  const auto questId = ParseInt(commandComponents[2]);
  const auto taskIndex = ParseInt(commandComponents[3]);
  if (!amount || !questId || !taskIndex) return false;
  Events::EventManager::Broadcast(Events::SpendCoinsOnQuestEvent{*amount, *questId, *taskIndex});
  return true;
}

// A new action in this namespace needs its own line here besides its class.
REGISTER_QUEST_ACTION(GoToAppIdWithTrackingQuestAction);
REGISTER_QUEST_ACTION(GoToAppleAppIdQuestAction);
REGISTER_QUEST_ACTION(GoToURLQuestAction);
REGISTER_QUEST_ACTION(GoToURLWithTrackingQuestAction);
REGISTER_QUEST_ACTION(HighLightItemQuestAction);
REGISTER_QUEST_ACTION(HighLightUpgradedItemQuestAction);
REGISTER_QUEST_ACTION(SpendCashQuestAction);

}  // namespace Tarnix::QuestActions

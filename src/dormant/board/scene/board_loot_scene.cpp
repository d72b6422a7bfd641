/*
 * Runs a board whose loot tables come from the scene's own data instead of a server. Waking puts a
 * private change event queue in place; starting attaches the loot and limited-time models to a
 * game context and then fills them all with one made-up server response. From then on each frame
 * watches the queue for new loot events and the fair for its time left, and writes both to labels.
 * Closing the scene removes the managers and puts back the queue and the pickup finder that were
 * there before.
 */
#include "dormant/board/scene/board_loot_scene.h"

#include <algorithm>

#include "base/errors.h"
#include "base/format.h"
#include "client/change_events/change_event_controller.h"
#include "client/change_events/change_event_settings.h"
#include "client/context/game_context_controller.h"
#include "core/collections/registry.h"
#include "core/time/time_utils.h"
#include "dormant/board/limited_time/limited_time_space_manager.h"
#include "dormant/board/loot/item_loot.h"
#include "dormant/board/loot/loot_drop.h"
#include "dormant/board/loot/loot_drop_rewards.h"
#include "dormant/board/loot/loot_manager.h"
#include "dormant/board/loot/loot_pool.h"
#include "engine/authoring/fields.h"
#include "features/economy/rewards/interactive_reward.h"
#include "protocol/messages/change_events/items/item_events.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/limited_time_space.gen.h"
#include "protocol/messages/dormant/board/loot.gen.h"
#include "ui/text/font_controller.h"

namespace Tarnix::CellBoard {
namespace {

/// Puts a pickup over the ground point of its place, where the board's houses stand; the
/// manager's own placement is for places on a screen.
class BoardPickupPositionFinder final : public Rewards::IInteractiveRewardPositionFinder {
 public:
  explicit BoardPickupPositionFinder(float height) : _height(height) {}
  Vector3 PositionForReward(const Rewards::IReward&, const Rect& rect) override {
    // The rect's y becomes depth, not height: a place at (3, 5) with a height of 2 gives the point
    // (3, 2, 5).
    return {rect.x, _height, rect.y};
  }

 private:
  float _height;
};

}  // namespace

REGISTER_TYPE(BoardLootScene);

void BoardLootScene::DropData::Describe(Fields<DropData>& fields) {
  fields.Required("id", &DropData::id);
  fields.Optional("weight", &DropData::weight);
  fields.Optional("maxRolls", &DropData::maxRolls);
  fields.Required("item", &DropData::item);
  fields.Optional("quantity", &DropData::quantity);
  // Serves DropName for the status text; DeliverTables puts no name into the drop's message.
  fields.Required("name", &DropData::name);
}

void BoardLootScene::PoolData::Describe(Fields<PoolData>& fields) {
  fields.Required("key", &PoolData::key);
  fields.Required("drops", &PoolData::drops);
}

void BoardLootScene::EntryData::Describe(Fields<EntryData>& fields) {
  fields.Required("key", &EntryData::key);
  fields.Required("pools", &EntryData::pools);
}

void BoardLootScene::RuleData::Describe(Fields<RuleData>& fields) {
  fields.Required("id", &RuleData::id);
  fields.Required("item", &RuleData::item);
  fields.Required("entries", &RuleData::entries);
}

void BoardLootScene::Describe(Fields<BoardLootScene>& fields) {
  fields.Optional("statusLabel", &BoardLootScene::_statusLabel);
  fields.Required("drops", &BoardLootScene::_drops);
  fields.Required("pools", &BoardLootScene::_pools);
  fields.Required("entries", &BoardLootScene::_entries);
  fields.Required("rules", &BoardLootScene::_rules);
  fields.Optional("pickupHeight", &BoardLootScene::_pickupHeight);
  fields.Optional("spaceLabel", &BoardLootScene::_spaceLabel);
  fields.Optional("spaceBackground", &BoardLootScene::_spaceBackground);
  fields.Optional("spaceServerPosition", &BoardLootScene::_spaceServerPosition);
  fields.Optional("spaceSeconds", &BoardLootScene::_spaceSeconds);
}

void BoardLootScene::OnWake() {
  // The moves queue here, before the loot hook joins the queue on its first frame. The board is
  // fixture data that no server dealt, so the queue is never started: it neither sends nor keeps
  // a file.
  try {
    // Kept so that OnDestroy can put it back. The locator throws when no queue is set, which is no
    // error here.
    _previousChangeEvents = Core::ChangeEventControllerLocator::Get();
  } catch (const InvalidOperationError&) {
    // Opened on its own: nothing to give back when the scene closes.
  }
  _changeEvents = New<Core::ChangeEventController>();
  _changeEvents->SetCantSendOnTimer(true);
  Core::ChangeEventControllerLocator::Set(_changeEvents);
}

// The models must be attached to the context before DeliverTables runs at the end, since its one
// update is what fills them. The expiry handler is subscribed before the fair is delivered, too.
void BoardLootScene::OnStart() {
  _context = Owner().AddComponent<Core::GameContextController>();
  _manager = Loot::LootManager::Instance();
  _manager->InitGameContextModel(*_context);
  _manager->lootDropHandlerFactory = New<Loot::LootDropHandlerFactory>();
  Core::Registry<Loot::ILootManager>::Instance()->Register(
      Loot::LootManager::kLootManagerRegistryKey, _manager);
  Loot::ItemLootList::Instance()->InitGameContextModel(*_context, "ItemLoot",
                                                       Core::CacheDataType::System, true);
  _dropList = New<Loot::LootDropList>();
  _dropList->InitGameContextModel(*_context, "LootDrop", Core::CacheDataType::System, true);
  Loot::InstallLootDropRewards();
  _spaces = LimitedTimeSpaces::LimitedTimeSpaceManager::Instance();
  _spaces->InitGameContextModel(*_context);
  _spaceExpired =
      LimitedTimeSpaces::LimitedTimeSpaceManager::OnCurrentLimitedTimeSpaceExpired().Subscribe(
          Bind(this, &BoardLootScene::HandleSpaceExpired));

  const Ref<Rewards::InteractiveRewardManager> pickups =
      Rewards::InteractiveRewardManager::Instance();
  // The reward manager is shared beyond this scene, so its finder is remembered here and restored
  // in OnDestroy.
  _previousFinder = pickups->positionFinder;
  pickups->positionFinder = New<BoardPickupPositionFinder>(_pickupHeight);
  DeliverTables();
  if (_statusLabel) _statusLabel->SetText("Move a house to see what it turns up");
}

// Turns the scene's data into four linked tables: a rule names entry keys, an entry names pool
// keys, a pool names drop ids, and a drop names the item and quantity. The links are plain keys
// and ids, so renaming one means changing it in the table that refers to it as well. The
// limited-time fair goes along in the same response.
void BoardLootScene::DeliverTables() {
  const auto drops = New<LootDropListMessage>();
  for (const DropData& data : _drops) {
    const auto drop = New<BaseLootDropMessage>();
    drop->id = data.id;
    drop->weight = data.weight;
    drop->maxRolls = data.maxRolls;
    drop->itemRewardMessage = New<LootDropItemRewardMessage>();
    drop->itemRewardMessage->itemId = data.item;
    drop->itemRewardMessage->itemQuantity = data.quantity;
    drops->values.push_back(drop);
  }
  const auto pools = New<LootPoolListMessage>();
  for (const PoolData& data : _pools) {
    const auto pool = New<LootPoolMessage>();
    pool->dropKey = data.key;
    pool->lootDropIds = data.drops;
    pools->values.push_back(pool);
  }
  const auto entries = New<LootEntryListMessage>();
  for (const EntryData& data : _entries) {
    const auto entry = New<LootEntryMessage>();
    entry->entryKey = data.key;
    entry->lootPoolKeys = data.pools;
    entries->values.push_back(entry);
  }
  const auto rules = New<ItemLootDictionaryMessage>();
  for (const RuleData& data : _rules) {
    const auto rule = New<ItemLootMessage>();
    rule->id = data.id;
    rule->itemId = data.item;
    // Every rule is tied to the same event, the moving of a cell; the scene's data has no say in
    // it.
    rule->changeEvent = "MoveCellChangeEventMessage";
    rule->lootEntryKeys = data.entries;
    rules->data[data.id] = rule;
  }
  // The tables reach the models as the server would send them, through the game context.
  const auto answer = New<ResponseMessage>();
  answer->callResult = New<CallResultMessage>();
  // The raw context stays empty because the messages are handed over already deserialized, under
  // the keys their models were attached with.
  answer->gameContext = Bytes();
  answer->deserializedModelMessages["LootDrop"] = drops;
  answer->deserializedModelMessages[Loot::LootManager::kLootPoolGCModelKey] = pools;
  answer->deserializedModelMessages[Loot::LootManager::kLootEntryGCModelKey] = entries;
  // An empty list: the scene starts with no loot tracked for the user.
  answer->deserializedModelMessages[Loot::LootManager::kUserLootTrackingGCModelKey] =
      New<UserLootTrackingListMessage>();
  answer->deserializedModelMessages["ItemLoot"] = rules;
  const auto spaces = New<LimitedTimeSpaceListMessage>();
  const auto fair = New<LimitedTimeSpaceMessage>();
  fair->id = 1;
  fair->startTime = Core::TimeUtils::Now();
  // The fair opens at once: delivered at time 1000 with 60 seconds to run, it ends at 1060.
  fair->endTime = fair->startTime + _spaceSeconds;
  fair->backgroundPrefabName = _spaceBackground;
  fair->backgroundServerPosition = New<Vector3Message>();
  fair->backgroundServerPosition->x = _spaceServerPosition.x;
  fair->backgroundServerPosition->y = _spaceServerPosition.y;
  fair->backgroundServerPosition->z = _spaceServerPosition.z;
  spaces->values.push_back(fair);
  answer->deserializedModelMessages
      [LimitedTimeSpaces::LimitedTimeSpaceManager::kLimitedTimeSpaceGCModelKey] = spaces;
  // Taken as data that came with the game rather than from a login, which has no user here.
  _context->UpdateGameContext(*answer, true);
}

void BoardLootScene::OnFrame() {
  ReportQueuedLoot();
  ReportSpace();
}

void BoardLootScene::ReportSpace() {
  if (!_spaceLabel) return;
  std::string text = "No fair on the garden";
  // Checked first because HandleSpaceExpired also clears the manager; otherwise the text would
  // fall back to there being no fair.
  if (_endedSpace >= 0) {
    text = "The fair has ended";
  } else if (_spaces) {
    if (const auto fair = _spaces->GetCurrentLimitedTimeSpace()) {
      // The clock may pass the end before the expiry is heard: an end of 1060 read at 1062 shows 0
      // s, not -2.
      const int64_t left = std::max<int64_t>(fair->EndTime() - Core::TimeUtils::Now(), 0);
      text = Format("A fair on the garden, {0} s left", left);
    }
  }
  // The text is built every frame but set only when it differs, which for the countdown is about
  // once a second.
  if (_spaceLabel->Text() != text) _spaceLabel->SetText(text);
}

void BoardLootScene::HandleSpaceExpired(int spaceId) {
  _endedSpace = spaceId;
  // Nothing else hears the end: the host lets the manager go, which takes the background along.
  if (_spaces) Destroy(_spaces->Owner());
  // Cleared so that ReportSpace and OnDestroy don't reach for the destroyed manager.
  _spaces = nullptr;
}

// Notices new events by the queue's length alone and reads just the last one: if it grew from 5 to
// 7 since the previous frame, only the seventh is reported.
void BoardLootScene::ReportQueuedLoot() {
  const std::vector<Ref<IChangeEvent>>& queued = _changeEvents->ChangeEvents().ToArray();
  if (queued.size() <= _reported) return;
  // Counted before its type is checked, so an event that isn't loot is passed over once and not
  // looked at again each frame.
  _reported = queued.size();
  const auto loot = As<LootChangeEventMessage>(queued.back());
  if (!loot || !_statusLabel) return;
  std::string text;
  // A loot event without drops leaves the text empty, which is shown below as a move that turned
  // up nothing.
  if (loot->lootDropIds) {
    for (const auto& [dropId, count] : loot->lootDropIds->data) {
      text += (text.empty() ? "" : ", ") + DropName(dropId, count);
    }
  }
  _statusLabel->SetText(text.empty() ? "The move turned up nothing this time"
                                     : Format("The move turned up {0}", text));
}

// Multiplies the quantity of one drop by how often it fell: a drop of 2 that came 3 times reads as
// 6. An id absent from the scene's drops is shown by its number.
std::string BoardLootScene::DropName(int dropId, int count) const {
  for (const DropData& data : _drops) {
    if (data.id != dropId) continue;
    const int quantity = data.quantity * count;
    return Format("{0} {1}", quantity, data.name);
  }
  return Format("drop {0}", dropId);
}

void BoardLootScene::OnDestroy() {
  // The scene gives back what it borrowed only from managers still there: in a tear-down of the
  // game they may have gone first, and asking for one would make another.
  if (Rewards::InteractiveRewardManager::IsInstantiated()) {
    Rewards::InteractiveRewardManager::Instance()->positionFinder = _previousFinder;
  }
  if (_manager) Destroy(_manager->Owner());
  // Already null if the fair ended while the scene was open.
  if (_spaces) Destroy(_spaces->Owner());
  Loot::LootDropListFactory::SetLootDropList(nullptr);
  if (Loot::ItemLootList::IsInstantiated()) {
    // The list itself outlives the scene, so it is given an empty dictionary to drop this scene's
    // rules.
    Loot::ItemLootList::Instance()->SetData(New<ItemLootDictionaryMessage>());
  }
  // Puts back what OnWake found, so that later events no longer go to this scene's queue.
  Core::ChangeEventControllerLocator::Set(_previousChangeEvents);
}

}  // namespace Tarnix::CellBoard

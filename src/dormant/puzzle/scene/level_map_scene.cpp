/*
 * Runs a level path with three chests on made-up event data, and draws the path, the friends'
 * markers and the purse. OnEnable feeds the event models, puts the map's event beside the game's
 * own and configures the event manager with a MapHost; OnDisable takes the list and the host back.
 * BeatLevel asks the manager to collect a level's chest, and the host's answers come back to the
 * map through Pay, KeepStep and ShowReward. Refresh then redraws everything from the models and
 * the map's own counters. The event id ties the event, its definition and its progress together,
 * so it must be the same in all of them.
 */
#include "dormant/puzzle/scene/level_map_scene.h"

#include <algorithm>
#include <climits>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "core/time/time_utils.h"
#include "dormant/puzzle/events/level_progression/level_progression_event.h"
#include "dormant/puzzle/scene/purse_reward.h"
#include "dormant/puzzle/scene/scene_event_list.h"
#include "dormant/puzzle/social/levels_leaderboard.h"
#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "protocol/messages/core/item.gen.h"

namespace Tarnix::Puzzle {

using namespace LimitedTimeEvents;
using namespace LimitedTimeEvents::LevelProgressionEvent;

namespace {

// Item ids, as the reward messages carry them.
constexpr int kCoins = 1;
constexpr int kLives = 3;
// The distance between neighbouring nodes, from which PlaceFriends works out a marker's x. It has
// to agree with how the nodes are laid out in the scene.
constexpr float kNodeSpacing = 110;
constexpr float kMarkerY = -96;
constexpr char kStandIn[] = "profile_avatar_default";

// Puts a tier into words: 120 coins and one life give "120 coins and 1 life". Other items and
// quantities of zero or less are left out; a null list, or one with nothing left, gives "nothing".
std::string Contents(const ItemQuantityListMessage* items) {
  std::vector<std::string> parts;
  if (items) {
    for (const auto& item : items->values) {
      if (!item || item->quantity <= 0) continue;
      if (item->itemId == kCoins) parts.push_back(Format("{0} coins", item->quantity));
      if (item->itemId == kLives) {
        parts.push_back(item->quantity == 1 ? "1 life" : Format("{0} lives", item->quantity));
      }
    }
  }
  if (parts.empty()) return "nothing";
  std::string text = parts.front();
  for (size_t index = 1; index < parts.size(); ++index) {
    // Only the last part is joined with "and"; earlier ones get a comma, so three parts read "a, b
    // and c".
    text += index + 1 == parts.size() ? " and " : ", ";
    text += parts[index];
  }
  return text;
}

/// What the host game supplies, for the map: a chest pays the tier of its number into the map's
/// purse, the step is kept by the map, and the reward is shown in a message dialog.
class MapHost final : public ILevelProgressionEventDelegate {
 public:
  // The map owns its host, so the host points back weakly; otherwise the two would keep each other
  // alive.
  explicit MapHost(Weak<LevelMapScene> map) : _map(std::move(map)) {}

  bool IsLevelProgressionEvent(const ILimitedTimeEvent& limitedTimeEvent) override {
    return limitedTimeEvent.EventId() == LevelMapScene::kEventId;
  }
  // With applyItemRewards set, each reward is paid as it is made, and the list returned holds
  // rewards already applied. A caller that applies them itself must pass false.
  Rewards::RewardList CreateItemRewardList(const Ref<ItemQuantityListMessage>& rewardMessage,
                                           bool applyItemRewards) override {
    Rewards::RewardList list;
    if (!rewardMessage) return list;
    for (const auto& item : rewardMessage->values) {
      if (!item) continue;
      const auto reward = New<PurseReward<LevelMapScene>>(_map, item->itemId, item->quantity);
      if (applyItemRewards) reward->Apply();
      list.push_back(reward);
    }
    return list;
  }
  void ApplyRewards(const Ref<ILimitedTimeEvent>& currentEvent,
                    const Ref<LevelProgressionEventProgress>& progress) override {
    // The rewards are asked for unapplied because the loop applies each one; applied on creation
    // as well, a chest of 50 coins would pay 100.
    for (const auto& reward : LevelProgressionEventManager::Instance()->CreateItemRewardList(
             Tier(currentEvent, progress->RewardPointReached()), false)) {
      reward->Apply();
    }
  }
  // No request goes out from here: the level reached is only added to the map's list of steps,
  // whose count the purse line shows.
  void SendChangeEvent(const Ref<ILimitedTimeEvent>&, const Ref<LevelProgressionEventProgress>&,
                       int levelReached) override {
    if (const auto map = _map.Lock()) map->KeepStep(levelReached);
  }
  void ShowRewardDialog(const Ref<ILimitedTimeEvent>& limitedTimeEvent,
                        int rewardPointReached) override {
    // Looked up again for its words only; nothing is paid here. A chest with no tier reads "You
    // found nothing."
    const auto tier = Tier(limitedTimeEvent, rewardPointReached);
    if (const auto map = _map.Lock()) {
      map->ShowReward(Format("Chest {0} is open!", rewardPointReached),
                      Format("You found {0}.", Contents(tier.Get())));
    }
  }
  void Dispose() override {}

 private:
  /// The chest's tier: tiers are numbered as the chests are, from 1.
  static Ref<ItemQuantityListMessage> Tier(const Ref<ILimitedTimeEvent>& currentEvent, int point) {
    // Each missing link, be it event, definition, rewards or tier, ends in null, which callers
    // take as an empty chest. Chest 0, meaning none reached, has no tier either, as the keys start
    // at 1.
    if (!currentEvent) return nullptr;
    const auto definition =
        LevelProgressionEventDictionary::Instance()->GetEventByEventId(currentEvent->EventId());
    const auto rewards = definition ? definition->Rewards() : nullptr;
    const auto* tier = rewards ? rewards->data.Find(point) : nullptr;
    return tier ? *tier : nullptr;
  }

  Weak<LevelMapScene> _map;
};

/// The map's event: the core event over its record, with the player's progress in it kept by the
/// map, as a puzzle game keeps its own. The player has met it: its introduction counts as seen, for
/// one takes part in an event only after that. The server knows nothing of it, so no update of the
/// game's events' progress touches it.
class MapChestEvent final : public ILimitedTimeEvent {
 public:
  // The event runs from an hour before this object is made to a day after, so each OnEnable opens
  // a new span. The times are clamped because the message holds 32-bit seconds.
  MapChestEvent() {
    const auto message = New<LimitedTimeEventMessage>();
    message->eventId = LevelMapScene::kEventId;
    const int64_t now = Core::TimeUtils::Now();
    message->startTime = static_cast<int32_t>(std::clamp<int64_t>(now - 3600, 0, INT32_MAX));
    message->endTime = static_cast<int32_t>(std::clamp<int64_t>(now + 86400, 0, INT32_MAX));
    _event = New<LimitedTimeEvent>(message);
    const auto progress = New<LimitedTimeEventProgressMessage>();
    progress->eventId = LevelMapScene::kEventId;
    _progress = New<LimitedTimeEventProgress>(progress);
    // HasUserStarted reads this very mark, so without it the event would count as not begun.
    _progress->UpdateDialogSeenState(DialogSeenState::DialogSeenStateIntro);
  }

  int EventId() const override { return _event->EventId(); }
  int32_t StartTime() const override { return _event->StartTime(); }
  int32_t EndTime() const override { return _event->EndTime(); }
  int EventType() const override { return _event->EventType(); }
  int MinLevel() const override { return _event->MinLevel(); }
  bool IsGlobalEvent() const override { return _event->IsGlobalEvent(); }
  GlobalEvents::GlobalEventType GlobalEventType() const override {
    return _event->GlobalEventType();
  }
  Ref<GlobalEvents::IGlobalEvent> GlobalEventData() const override {
    return _event->GlobalEventData();
  }
  bool IsUpcomingEvent() const override { return _event->IsUpcomingEvent(); }
  bool IsActiveEvent() const override { return _event->IsActiveEvent(); }
  bool IsExpiredEvent() const override { return _event->IsExpiredEvent(); }
  bool IsAlmostExpiredEvent() const override { return _event->IsAlmostExpiredEvent(); }
  bool HasUserStarted() const override { return _progress->HasSeenIntroDialog(); }
  // Reports no tasks, whatever the wrapped event holds: the chests are the whole of this event.
  int GetTaskCount() const override { return 0; }
  Ref<ILimitedTimeEventTask> GetTaskAtIndex(int taskIndex) const override {
    return _event->GetTaskAtIndex(taskIndex);
  }
  // Hands out the same progress object on each call and ignores whose data is asked for, so a
  // change made through it also shows in HasUserStarted.
  Ref<LimitedTimeEventProgress> GetEventProgress(
      const Ref<Core::IUserInfoDataSource>& = nullptr) const override {
    return _progress;
  }

 private:
  Ref<LimitedTimeEvent> _event;
  Ref<LimitedTimeEventProgress> _progress;
};

// Lives of zero are left out and add no empty entry, so the first chest, Items(50, 0), holds coins
// alone.
Ref<ItemQuantityListMessage> Items(int coins, int lives) {
  const auto items = New<ItemQuantityListMessage>();
  items->values.push_back(New<ItemQuantityMessage>(kCoins, coins));
  if (lives > 0) items->values.push_back(New<ItemQuantityMessage>(kLives, lives));
  return items;
}

/// The event as the server would define it: chests 2, 5 and 9 levels on, each richer.
Ref<LevelProgressionEventListMessage> MapEvent() {
  const auto definition = New<LevelProgressionEventMessage>();
  definition->eventId = LevelMapScene::kEventId;
  // The position at index 0 belongs to tier 1, index 1 to tier 2 and so on, so both lists must
  // grow together. Refresh spells out these distances and the count of three in its text, which
  // has to follow a change here.
  definition->rewardPositions = {2, 5, 9};
  definition->rewards = New<RewardTierDictionaryMessage>();
  // Opened once each, the three tiers pay 50 + 120 + 300 = 470 coins and 0 + 1 + 3 = 4 lives.
  definition->rewards->data.Add(1, Items(50, 0));
  definition->rewards->data.Add(2, Items(120, 1));
  definition->rewards->data.Add(3, Items(300, 3));
  definition->rewardInfoDialogHeaders = {"Chests ahead!"};
  definition->rewardInfoDialogDescriptions = {"Beat the levels with chests to open them."};
  const auto list = New<LevelProgressionEventListMessage>();
  list->values = {definition};
  return list;
}

/// The player's progress: the event found them at the first level of the path.
Ref<LevelProgressionEventProgressListMessage> MapProgress() {
  // A new message on each call, so StartOver gets a progress with no chest opened, untouched by
  // what was done to the one before.
  const auto progress = New<LevelProgressionEventProgressMessage>();
  progress->promotionEventId = LevelMapScene::kEventId;
  progress->bucketId = 1;
  progress->initialLevel = LevelMapScene::kFirstLevel;
  const auto list = New<LevelProgressionEventProgressListMessage>();
  list->values = {progress};
  return list;
}

/// The friends' leaderboard as the server sends it: Rosalind and Tobias have got to level 13,
/// Marguerite to level 16.
Ref<LevelsLeaderboardMessage> FriendsLeaderboard() {
  const auto board = New<LevelsLeaderboardMessage>();
  board->friends = New<LevelsLeaderboardFriendMapMessage>();
  for (const auto& [fbuid, level] :
       {std::pair{"fb_rosalind", 13}, {"fb_tobias", 13}, {"fb_marguerite", 16}}) {
    const auto friendRecord = New<LevelsLeaderboardFriendMessage>();
    friendRecord->furthestLevel = level;
    board->friends->data.Add(fbuid, friendRecord);
  }
  return board;
}

template <class Model, class Message>
void Feed(const Ref<Model>& model, const Ref<Message>& data) {
  // The data is set before the model is told of the update, so that its handler finds the new data
  // in place.
  model->SetData(data);
  model->HandleDataUpdated(data);
}

// A null object, or one with no text on it, is passed over, so callers can hand in the result of
// FindChild unchecked.
void SetText(const Ref<SceneObject>& object, const std::string& text) {
  if (const auto graphic = object ? object->GetComponent<TextGraphic>() : nullptr) {
    graphic->SetText(text);
  }
}

}  // namespace

REGISTER_TYPE(LevelMapScene);

// The text lines and the reward card are used without a null check, so they must be set before
// OnEnable runs.
void LevelMapScene::Describe(Fields<LevelMapScene>& fields) {
  fields.Required("nodes", &LevelMapScene::_nodes);
  fields.Required("markers", &LevelMapScene::_markers);
  fields.Required("eventLine", &LevelMapScene::_eventLine);
  fields.Required("purseLine", &LevelMapScene::_purseLine);
  fields.Required("answerLine", &LevelMapScene::_answerLine);
  fields.Required("nextLabel", &LevelMapScene::_nextLabel);
  fields.Required("reward", &LevelMapScene::_reward);
  fields.Method("BeatLevel", &LevelMapScene::BeatLevel);
  fields.Method("BeatTheNextLevel", &LevelMapScene::BeatTheNextLevel);
  fields.Method("StartOver", &LevelMapScene::StartOver);
  fields.Method("CloseReward", &LevelMapScene::CloseReward);
}

// The order matters: StartOver ends in Refresh, which reads the models, the event list and the
// manager, so all of them must be ready by then.
void LevelMapScene::OnEnable() {
  // No loader binds the event's models: the map feeds them, as a puzzle game's would be fed.
  Feed(LevelProgressionEventDictionary::Instance(), MapEvent());
  Feed(LevelProgressionEventProgressDictionary::Instance(), MapProgress());
  // Kept before the list is wrapped, so that OnDisable can put back the game's own list and not
  // the wrapper.
  _gamesEvents = LimitedTimeEventListFactory::GetEventsList();
  LimitedTimeEventListFactory::SetEventsList(
      New<SceneEventList>(_gamesEvents, New<MapChestEvent>()));
  // The manager sorts the listed events into those on now and those to come as it refreshes.
  LimitedTimeEventManagerLocator::GetManager()->RefreshEvents(true);
  _host = New<MapHost>(Weak<LevelMapScene>(this));
  LevelProgressionEventManager::Instance()->Configure(_host);
  PlaceFriends();
  StartOver();
}

void LevelMapScene::OnDisable() {
  LevelProgressionEventManager::Instance()->Configure(nullptr);
  LimitedTimeEventListFactory::SetEventsList(_gamesEvents);
  // Sorts the events again from the restored list, so that the manager doesn't go on holding the
  // map's event.
  LimitedTimeEventManagerLocator::GetManager()->RefreshEvents(true);
  _gamesEvents = nullptr;
  _host = nullptr;
}

void LevelMapScene::PlaceFriends() {
  // The leaderboard's grouping, friend by furthest level, in the leaderboard's order; the
  // markers of one level stand side by side under it.
  const auto grouping = Levels::LevelsLeaderboard::GroupByFurthestLevel(*FriendsLeaderboard());
  // Runs on across the levels, so each friend takes the next free marker. When the markers run
  // out, the remaining friends get none.
  size_t marker = 0;
  for (const auto& [level, friends] : grouping) {
    const int node = level - kFirstLevel;
    // Friends whose level lies off the path are skipped and use up no marker.
    if (node < 0 || node >= kLevels) continue;
    // Centres the path on x = 0: the middle of the row gets 0, and each node lies 110 further
    // right than the one before.
    const float x = (node - (kLevels - 1) / 2.0f) * kNodeSpacing;
    for (size_t index = 0; index < friends.size() && marker < _markers.size(); ++index) {
      const Ref<SceneObject>& object = _markers[marker++];
      // Spreads the friends evenly about the node, 92 apart: two stand at -46 and +46, three at
      // -92, 0 and +92. The loop body runs only with at least one friend, so size() - 1 can't
      // wrap.
      const float offset = (static_cast<float>(index) - (friends.size() - 1) / 2.0f) * 92;
      if (RectTransform* rect = object->GetRectTransform()) {
        rect->SetAnchoredPosition({x + offset, kMarkerY});
      }
      const std::string& fbuid = friends[index];
      // Cuts off the prefix up to the first underscore. With no underscore, find gives npos, npos
      // + 1 wraps to 0 and the whole id is shown.
      SetText(object->FindChild("Name"), fbuid.substr(fbuid.find('_') + 1));
      object->SetActive(true);
      object->GetComponent<Levels::LevelsLeaderboardMapItemView>()->Configure(
          {.fbuid = fbuid, .defaultImage = kStandIn});
    }
  }
  // Goes on from where the placing stopped, so markers that got no friend are hidden.
  for (; marker < _markers.size(); ++marker) _markers[marker]->SetActive(false);
}

// Levels off the path are ignored. A tap may jump ahead: the nodes in between then look beaten
// too, since Refresh compares each level only with the furthest one beaten.
void LevelMapScene::BeatLevel(int level) {
  if (level < kFirstLevel || level >= kFirstLevel + kLevels) return;
  const auto manager = LevelProgressionEventManager::Instance();
  // Asked before CollectChest, which may open the chest; asked afterwards, a chest just opened
  // would pass for one opened earlier.
  const bool chest = manager->IsLockedChestLevel(level, 0);
  const auto picture = LevelProgressionEventManager::GetChestImageName(
      LimitedTimeEventListFactory::GetEventById(kEventId), level);
  // Beating an earlier level again doesn't move the player back.
  _levelBeaten = std::max(_levelBeaten, level);
  // The card shows the chest that this level holds.
  _chestPicture = picture.value_or("");
  // The picture has to be stored before this call, because ShowReward reads it when the host shows
  // the reward; set later, the card could show the chest of the level beaten before.
  manager->CollectChest(level, 0);
  // A locked chest opens now. A level that has a chest picture but no lock had its chest opened
  // before, and one without a picture holds no chest.
  if (chest) {
    Say(Format("Level {0} beaten: its chest opens", level));
  } else if (picture) {
    Say(Format("Level {0} beaten again: its chest is open already", level));
  } else {
    Say(Format("Level {0} beaten: no chest on it", level));
  }
  Refresh();
}

void LevelMapScene::BeatTheNextLevel() {
  // At the end of the path the button keeps beating the last level, as there is none after it.
  BeatLevel(std::min(_levelBeaten + 1, kFirstLevel + kLevels - 1));
}

// Puts progress, purse, steps and card back before Refresh draws them. The event list and the host
// stay as OnEnable set them.
void LevelMapScene::StartOver() {
  Feed(LevelProgressionEventProgressDictionary::Instance(), MapProgress());
  // One below the first level, so the first node is the one marked as next.
  _levelBeaten = kFirstLevel - 1;
  _coins = _lives = 0;
  _steps.clear();
  CloseReward();
  Say("Tap a level, or the button, to beat it");
  Refresh();
}

void LevelMapScene::Pay(int itemId, int64_t quantity) {
  // Lives have their own counter; any other item id is counted as coins.
  int64_t& purse = itemId == kLives ? _lives : _coins;
  // A negative quantity adds 0, so the purse never shrinks, and a sum that would pass INT64_MAX
  // stops there.
  purse = quantity > INT64_MAX - purse ? INT64_MAX : purse + std::max<int64_t>(quantity, 0);
}

void LevelMapScene::KeepStep(int levelReached) {
  _steps.push_back(levelReached);
}

void LevelMapScene::Refresh() {
  const auto manager = LevelProgressionEventManager::Instance();
  const auto currentEvent = LimitedTimeEventListFactory::GetEventById(kEventId);
  const auto progress =
      LevelProgressionEventProgressDictionary::Instance()->GetProgressByEventId(kEventId);
  // With no progress record, the line reads 0 of 3 chests opened.
  const int opened = progress ? progress->RewardPointReached() : 0;
  for (int node = 0; node < static_cast<int>(_nodes.size()) && node < kLevels; ++node) {
    const Ref<SceneObject>& object = _nodes[node];
    const int level = kFirstLevel + node;
    // With the furthest level beaten at L, levels up to L look beaten, L + 1 is next and the rest
    // lie ahead. The word completes the sprite's name below, so each needs its sprite.
    const std::string look = level <= _levelBeaten       ? "beaten"
                             : level == _levelBeaten + 1 ? "next"
                                                         : "ahead";
    if (const auto disc = object->GetComponent<Image>()) {
      Core::SpriteBehaviourExtensions::AsyncLoadSprite(disc, "puzzle_level_node_" + look);
    }
    const auto chestObject = object->FindChild("Chest");
    const auto picture = LevelProgressionEventManager::GetChestImageName(currentEvent, level);
    // A node without a chest object still gets its disc, which is why this check comes after it.
    if (!chestObject) continue;
    chestObject->SetActive(picture.has_value());
    if (!picture) continue;
    const bool locked = manager->IsLockedChestLevel(level, 0);
    if (const auto image = chestObject->GetComponent<Image>()) {
      Core::SpriteBehaviourExtensions::AsyncLoadSprite(image, *picture);
      // A locked chest keeps its full colours; an opened one is dimmed and slightly see-through.
      image->SetColor(locked ? kWhite : Color{0.55f, 0.5f, 0.65f, 0.8f});
    }
    SetText(chestObject->FindChild("State"), locked ? "Locked" : "Opened");
  }
  std::string line = Format(
      "The event found you at level {0} and hides chests 2, 5 and 9 levels on. {1} of 3 "
      "chests opened.",
      kFirstLevel, opened);
  // Once the last chest is open, this line replaces the count.
  if (LevelProgressionEventManager::OpenedFinalChest(kEventId)) {
    line = Format("The event found you at level {0}. The final chest is open: all 3 are yours!",
                  kFirstLevel);
  }
  _eventLine->SetText(LevelProgressionEventManager::IsLevelProgressionEventActive()
                          ? line
                          : "No level-progression event is on");
  _purseLine->SetText(Format("Coins {0}   Lives {1}   Steps kept for the server: {2}", _coins,
                             _lives, _steps.size()));
  // The same sum as in BeatTheNextLevel, so that the label names the level the button will beat.
  const int next = std::min(_levelBeaten + 1, kFirstLevel + kLevels - 1);
  _nextLabel->SetText(Format("Beat level {0}", next));
}

void LevelMapScene::ShowReward(const std::string& header, const std::string& words) {
  SetText(_reward->FindChild("Header"), header);
  SetText(_reward->FindChild("Text"), words);
  const auto picture = _reward->FindChild("Picture");
  // With no chest picture stored, the card keeps the sprite it had.
  if (const auto image = picture ? picture->GetComponent<Image>() : nullptr;
      image && !_chestPicture.empty()) {
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(image, _chestPicture);
  }
  // Shown last, so the card never appears with the words of the chest before.
  _reward->SetActive(true);
}

void LevelMapScene::CloseReward() {
  _reward->SetActive(false);
}

void LevelMapScene::Say(const std::string& words) {
  _answerLine->SetText(words);
}

}  // namespace Tarnix::Puzzle

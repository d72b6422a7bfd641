/*
 * Works out how far each room's collection has come and pays out as it advances. A level below the
 * room's stored level counts as full, a level above it as empty, and the stored level itself is
 * counted from the user's copies. CopiesAt, OwnedAt and PossibleAt hold these rules, and the
 * public counts, completeness checks and masks are built on them. Adding a copy starts with a
 * possible move to the next level, then stores the copy, then looks for completed win patterns,
 * grants their rewards and raises the events.
 */
#include "features/collections/collectible_manager.h"

#include <algorithm>

#include "base/errors.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/context/user_info.h"
#include "features/collections/collection_levels_intro_dialog.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/economy/rewards/reward_factory.h"
#include "features/economy/rewards/reward_manager.h"
#include "game_data/app_constants.h"
#include "game_data/events/round_events.h"
#include "game_data/game_types/win_pattern_model.h"
#include "game_data/rooms/room.h"
#include "game_data/user/app_user_stats.h"

namespace Tarnix::Game::Collectibles {
namespace {

using Tarnix::Events::EventManager;

}  // namespace

// The name is formatted at the first call and kept, so a later change of the format doesn't reach
// an object that has already been asked. The format receives the collectible's id first and the
// room's id second.
std::string CollectibleInferredIcon::Icon() const {
  if (!_icon)
    _icon =
        FormatRuntime(AppConstants::Instance()->CollectionIconFormat(), _collectibleId, _roomId);
  return *_icon;
}

std::string CollectibleInferredIcon::SilhouetteIcon() const {
  if (!_silhouetteIcon) {
    _silhouetteIcon = FormatRuntime(AppConstants::Instance()->CollectionSilhouetteIconFormat(),
                                    _collectibleId, _roomId);
  }
  return *_silhouetteIcon;
}

// The win pattern model is built through the _winPatternDataProvider member, because the parameter
// of nearly the same name has already been moved from at that point.
CollectibleManager::CollectibleManager(
    Ref<ICollectionLevelMap> collectionLevelMap,
    Ref<ICollectionLevelRewardMap> collectionLevelRewardMap,
    Ref<ICollectionLevelRewardMap> completionCollectionLevelRewardMap,
    Ref<IUserCollectionDataProvider> userCollectionDataProvider,
    Ref<Bingo::ICollectionWinPatternDataProvider> winPatternDataProvider)
    : _collectionLevelMap(std::move(collectionLevelMap)),
      _collectionLevelRewardMap(std::move(collectionLevelRewardMap)),
      _completionCollectionLevelRewardMap(std::move(completionCollectionLevelRewardMap)),
      _userCollectionDataProvider(std::move(userCollectionDataProvider)),
      _winPatternDataProvider(std::move(winPatternDataProvider)),
      _winPatternModel(
          New<Bingo::WinPatternModel>(_winPatternDataProvider->CollectionWinPatterns())) {}

Ref<CollectibleManager> CollectibleManager::Create(
    Ref<ICollectionLevelMap> collectionLevelMap,
    Ref<ICollectionLevelRewardMap> collectionLevelRewardMap,
    Ref<ICollectionLevelRewardMap> completionCollectionLevelRewardMap,
    Ref<IUserCollectionDataProvider> userCollectionDataProvider,
    Ref<Bingo::ICollectionWinPatternDataProvider> winPatternDataProvider) {
  const auto manager = New<CollectibleManager>(
      std::move(collectionLevelMap), std::move(collectionLevelRewardMap),
      std::move(completionCollectionLevelRewardMap), std::move(userCollectionDataProvider),
      std::move(winPatternDataProvider));
  // The handle is kept in the manager itself, and Dispose resets it. An instance made with the
  // constructor alone holds no such handle.
  manager->_listening = manager->ListenWhileHeld();
  return manager;
}

void CollectibleManager::AttachToEvents() {
  // A second call while subscriptions are held does nothing, so no handler is registered twice.
  if (!_attachedEvents.Empty()) return;
  _attachedEvents += _winPatternDataProvider->CollectionWinPatternsUpdated.Subscribe(
      BindWeak(this, &CollectibleManager::HandleCollectionWinPatternsUpdated));
  Listen<Events::BingoGameBeginEvent>(this);
}

void CollectibleManager::HandleCollectionWinPatternsUpdated(const Bingo::WinPatternMap& patterns) {
  // The model is replaced as a whole, not changed, so code that still holds the old one can finish
  // with it.
  _winPatternModel = New<Bingo::WinPatternModel>(patterns);
}

// Notes the room's level as the round starts, so that copies collected during the round don't
// alter what GetLevelAtLastGameBegin returns for it. Just one room is remembered; the next round
// start overwrites it.
void CollectibleManager::OnEventReceived(const Events::BingoGameBeginEvent& gameBegin) {
  _lastGameBeginRoomId = gameBegin.RoomId();
  _lastGameBeginLevel = GetCurrentCollectionLevel(gameBegin.RoomId())->Level();
}

// All three conditions must hold, the seen intro among them. While this is false,
// GetCurrentCollectionLevel answers with the lowest level for every room, whatever level is
// stored.
bool CollectibleManager::MultipleCollectionLevelsEnabled() const {
  return _collectionLevelMap->CollectionLevelCount() >= 2 &&
         Core::UserInfo::Instance()->Level() >=
             AppConstants::Instance()->MultipleCollectionLevelsMinLevel() &&
         AppUserStats::Instance()->MultipleCollectionLevelsIntroViewSeen();
}

CollectionLevels CollectibleManager::GetSortedCollectionLevels() const {
  return _collectionLevelMap->GetSortedCollectionLevels();
}

Ref<ICollectionLevel> CollectibleManager::GetLowestCollectionLevel() const {
  return _collectionLevelMap->GetLowestCollectionLevel();
}

Ref<ICollectionLevel> CollectibleManager::GetCollectionLevel(int level) const {
  return _collectionLevelMap->GetCollectionLevel(level);
}

Ref<ICollectionLevel> CollectibleManager::GetNextLevel(int level) const {
  return GetCollectionLevel(_collectionLevelMap->GetNextLevel(level));
}

// Tests the same level count and user level as MultipleCollectionLevelsEnabled but wants the seen
// flag unset, so the intro is never due while multiple levels are already enabled.
void CollectibleManager::ShowMultipleCollectionLevelsIntroIfNecessary() {
  if (AppUserStats::Instance()->MultipleCollectionLevelsIntroViewSeen()) return;
  if (_collectionLevelMap->CollectionLevelCount() < 2) return;
  if (Core::UserInfo::Instance()->Level() <
      AppConstants::Instance()->MultipleCollectionLevelsMinLevel())
    return;
  // Its dismissal calls HandleMultipleCollectionLevelsIntroShown.
  CollectionLevelsIntroViewController::Present(New<CollectionLevelsIntroViewController>(),
                                               UI::ViewPresentation::Background);
}

void CollectibleManager::HandleMultipleCollectionLevelsIntroShown() {
  const auto stats = AppUserStats::Instance();
  // Setting this flag is what enables multiple levels for a user who meets the other two
  // conditions. The check avoids writing it again when it is already set.
  if (!stats->MultipleCollectionLevelsIntroViewSeen())
    stats->SetMultipleCollectionLevelsIntroViewSeen(true);
}

// A level below 1 stands for the room's current level, so a caller can pass 0 without looking the
// level up first.
Ref<ICollectionLevel> CollectibleManager::ResolveLevel(int roomId, int level) const {
  return level < 1 ? GetCurrentCollectionLevel(roomId) : GetCollectionLevel(level);
}

bool CollectibleManager::IsInitialId(int collectibleId) const {
  const auto& ids = _userCollectionDataProvider->InitialCollectibleIds();
  return std::ranges::find(ids, collectibleId) != ids.end();
}

// Gives the copies of one collectible that count towards a level. Say the stored level is 2 and
// level 1 requires 5 copies: for a collectible that isn't initial, level 1 gives 5, level 2 gives
// the stored count and level 3 gives 0.
int CollectibleManager::CopiesAt(int roomId, const ICollectionLevel& level,
                                 int collectibleId) const {
  const int stored = _userCollectionDataProvider->GetCurrentLevel(roomId);
  // The initial collectibles are full at every level: a room without a record reads only one
  // copy of them, and counting that would let chests pay the centre.
  if (level.Level() < stored || IsInitialId(collectibleId)) return level.CollectiblesRequired();
  // The initial collectibles have returned above, so they read as full even at a level the room
  // hasn't reached. This test must stay after that one.
  if (level.Level() > stored) return 0;
  return _userCollectionDataProvider->GetCollectibleIdOwnedCount(roomId, collectibleId);
}

int64_t CollectibleManager::OwnedAt(int roomId, const ICollectionLevel& level) const {
  const int stored = _userCollectionDataProvider->GetCurrentLevel(roomId);
  if (level.Level() < stored) return PossibleAt(level);
  if (level.Level() > stored) return 0;
  // The copies of the card's own collectibles, the ones it starts with left out. They are the
  // server's counts, added up wide, so that no sum of them passes for a full card.
  int64_t owned = 0;
  for (int id = 1; id <= _userCollectionDataProvider->MaxCollectibleId(); ++id) {
    if (!IsInitialId(id))
      owned += _userCollectionDataProvider->GetCollectibleIdOwnedCount(roomId, id);
  }
  // Keeps the total from going below zero if the stored counts are negative.
  return std::max<int64_t>(0, owned);
}

// The most copies a level can take, with the initial collectibles left out just as in OwnedAt; the
// two must agree on this or completeness would be wrong. With 25 ids, 1 of them initial, and 3
// copies required, the result is (25 - 1) * 3 = 72. The product is made in 64 bits so that large
// values don't overflow an int.
int64_t CollectibleManager::PossibleAt(const ICollectionLevel& level) const {
  const int initialCount =
      static_cast<int>(_userCollectionDataProvider->InitialCollectibleIds().size());
  return (int64_t{_userCollectionDataProvider->MaxCollectibleId()} - initialCount) *
         level.CollectiblesRequired();
}

// Compares totals. A level below the stored one passes because OwnedAt returns PossibleAt for it,
// while a level above it owns 0 and passes only if nothing is required.
bool CollectibleManager::IsCompleteAt(int roomId, const ICollectionLevel& level) const {
  return OwnedAt(roomId, level) >= PossibleAt(level);
}

Ref<ICollectionLevel> CollectibleManager::GetCurrentCollectionLevel(int roomId) const {
  if (!MultipleCollectionLevelsEnabled()) return GetLowestCollectionLevel();
  int level = _userCollectionDataProvider->GetCurrentLevel(roomId);
  // A full stored level already counts as the one after it, although the stored record moves only
  // when IncrementCollectibleIdOwnedCount takes the first copy for that next level. Until then the
  // current level and the stored level differ.
  if (IsCompleteAt(roomId, *GetCollectionLevel(level)))
    level = _collectionLevelMap->GetNextLevel(level);
  return GetCollectionLevel(level);
}

int CollectibleManager::GetLevelAtLastGameBegin(int roomId) const {
  // Other rooms have no remembered level, so they get their current one.
  if (roomId == _lastGameBeginRoomId) return _lastGameBeginLevel;
  return GetCurrentCollectionLevel(roomId)->Level();
}

int CollectibleManager::GetCompletedCollectionLevelsCount(
    const std::vector<Ref<IRoom>>& rooms) const {
  int completed = 0;
  for (const auto& room : rooms) {
    const int roomId = room->RoomId();
    if (!MultipleCollectionLevelsEnabled()) {
      if (IsCollectionComplete(roomId, GetLowestCollectionLevel()->Level())) ++completed;
      continue;
    }
    const int current = GetCurrentCollectionLevel(roomId)->Level();
    for (const auto& level : GetSortedCollectionLevels()) {
      // Levels below the current one count as complete without a further check. With levels 1, 2
      // and 3 and a current level of 3, this adds 2, and the check after the loop adds a third if
      // level 3 is full as well.
      if (level->Level() < current) ++completed;
    }
    if (IsCollectionComplete(roomId, current)) ++completed;
  }
  return completed;
}

// Uses the same switch as GetCompletedCollectionLevelsCount, so the two can be set against each
// other: 3 levels over 10 rooms give 30, or 10 while multiple levels are disabled.
int CollectibleManager::GetCompletableCollectionLevelsCount(
    const std::vector<Ref<IRoom>>& rooms) const {
  const int levels =
      MultipleCollectionLevelsEnabled() ? _collectionLevelMap->CollectionLevelCount() : 1;
  // The levels are the server's: with enough of them over enough rooms the count is the most an
  // int holds, not a wrap to below none.
  return SaturateToInt(SaturatingMultiply(levels, static_cast<int64_t>(rooms.size())));
}

int CollectibleManager::GetOwnedCollectiblesCount(int roomId, int level) const {
  return SaturateToInt(OwnedAt(roomId, *ResolveLevel(roomId, level)));
}

int CollectibleManager::GetPossibleCollectiblesCount(int roomId, int level) const {
  return SaturateToInt(PossibleAt(*ResolveLevel(roomId, level)));
}

OrderedMap<int, int> CollectibleManager::GetCollectibleIdsNotOwnedCounts(int roomId,
                                                                         int level) const {
  const auto resolved = ResolveLevel(roomId, level);
  OrderedMap<int, int> missing;
  for (int id = 1; id <= _userCollectionDataProvider->MaxCollectibleId(); ++id) {
    // With 5 copies required and 2 owned, 3 are missing. An initial collectible reads as full, so
    // its difference is 0 and it gets no entry; a surplus gives a negative difference and is left
    // out too.
    const int64_t count =
        int64_t{resolved->CollectiblesRequired()} - CopiesAt(roomId, *resolved, id);
    if (count > 0) missing[id] = SaturateToInt(count);
  }
  return missing;
}

// Adds up the shortfall of each collectible, so a surplus of one doesn't make up for another: with
// 3 required, counts of 5 and 1 give 2.
int CollectibleManager::GetCollectiblesNotOwnedCount(int roomId, int level) const {
  int64_t total = 0;
  const int resolved = ResolveLevel(roomId, level)->Level();
  for (const auto& [id, count] : GetCollectibleIdsNotOwnedCounts(roomId, resolved)) total += count;
  return SaturateToInt(total);
}

bool CollectibleManager::IsCollectionComplete(int roomId, int level) const {
  return IsCompleteAt(roomId, *ResolveLevel(roomId, level));
}

// The level is looked up as given. Unlike in the counts above, a value below 1 doesn't stand for
// the current level here.
int CollectibleManager::GetCollectibleIdOwnedCount(int roomId, int level, int collectibleId) const {
  return CopiesAt(roomId, *GetCollectionLevel(level), collectibleId);
}

uint32_t CollectibleManager::FullyOwnedMask(int roomId, const ICollectionLevel& level) const {
  uint32_t mask = 0;
  for (int id = 1; id <= _userCollectionDataProvider->MaxCollectibleId(); ++id) {
    // Collectible id uses bit id - 1, in line with the tile index that callers pass to the pattern
    // model: id 1 sets bit 0 and id 25 sets bit 24. The & 31 keeps the shift below the width of
    // the mask, since a wider shift is undefined.
    if (CopiesAt(roomId, level, id) >= level.CollectiblesRequired()) mask |= 1u << ((id - 1) & 31);
  }
  return mask;
}

bool CollectibleManager::IncrementCollectibleIdOwnedCount(int roomId, int level,
                                                          int collectibleId) {
  // Ids start at 1. Refusing others first means that a bad id can't move the room to a new level.
  if (collectibleId < 1 || collectibleId > _userCollectionDataProvider->MaxCollectibleId())
    return false;

  const int stored = _userCollectionDataProvider->GetCurrentLevel(roomId);
  const auto target = GetCollectionLevel(level);
  if (level != stored) {
    // The only move accepted is from a full stored level to the one that follows it. Going back,
    // skipping a level or leaving an unfinished one is refused before anything is changed.
    if (!IsCollectionComplete(roomId, stored) || level != _collectionLevelMap->GetNextLevel(stored))
      return false;
    // The move stays even when the copy below is refused.
    _userCollectionDataProvider->UpdateToNewLevel(roomId, target->Level(),
                                                  target->CollectiblesRequired());
  }

  // This has to come after the move: before it, the target lies above the stored level and its
  // copies would read as 0. Initial collectibles read as full, so they are refused here.
  if (CopiesAt(roomId, *target, collectibleId) >= target->CollectiblesRequired()) return false;
  if (!_userCollectionDataProvider->IncrementCollectibleIdOwnedCount(roomId, level, collectibleId,
                                                                     *GetLowestCollectionLevel()))
    return false;

  // The copy must be stored by now, because the mask built for the patterns reads the counts back
  // from the provider.
  PayCompletedWinPatterns(roomId, level, collectibleId);
  return true;
}

void CollectibleManager::PayCompletedWinPatterns(int roomId, int level, int collectibleId) {
  const auto target = GetCollectionLevel(level);
  // Holding a reference here keeps the model alive even if a pattern update replaces the member.
  const auto model = _winPatternModel;
  const Bingo::SetTileIndexWinPatternResult result = model->GetWinningPatternsCompletedByTileIndex(
      FullyOwnedMask(roomId, *target), collectibleId - 1);

  std::vector<std::pair<int, CollectionLevelRewards>> tables;
  // The tables are gathered once for all patterns, in level order and without the empty ones. The
  // lookup below needs that order, both to stop early and to let a later match replace an earlier
  // one.
  for (const auto& each : GetSortedCollectionLevels()) {
    auto rewards = _collectionLevelRewardMap->GetCollectionLevelRewards(roomId, each->Level());
    if (!rewards.empty()) tables.emplace_back(each->Level(), std::move(rewards));
  }

  const auto completedByTile = result.WinPatternsCompletedByTile.WinPatterns();
  const int patternCount = _winPatternDataProvider->CollectionWinPatterns().Count();
  // Numbering continues after the patterns that were complete before this tile. With 5 complete in
  // total, 2 of them by this tile, it starts at 3 and the two patterns take numbers 4 and 5.
  int sequence = result.TotalCompletedWinPatterns - static_cast<int>(completedByTile.size());
  for (const Bingo::WinPattern& pattern : completedByTile) {
    ++sequence;
    // The entry of the highest level not above this one wins.
    Ref<ICollectionLevelReward> reward;
    for (const auto& [tableLevel, rewards] : tables) {
      if (tableLevel > level) break;
      // The fallback works per number, not per table: if level 2 has a table without number 4, the
      // entry for 4 from level 1 stays.
      if (const auto* entry = rewards.Find(sequence)) reward = *entry;
    }

    // Stays empty when no table has an entry for this number. The event is raised all the same,
    // with a null reward.
    Rewards::RewardList rewards;
    if (reward) {
      const auto granted = Rewards::RewardManager::GrantReward(reward->GetRewardGroup());
      rewards = Rewards::MakeRewardsWithDescriptorList(*Rewards::RewardFactoryManager::GetFactory(),
                                                       granted);
    }
    // True just for the last pattern of a finished card: with 12 patterns, number 12 and no other.
    const bool isCompletionReward = result.IsCollectionComplete && sequence == patternCount;
    _winPatternCompleted(roomId, level, pattern, reward, rewards, isCompletionReward);
  }

  // Raised after the loop, so the events for the single patterns come first.
  if (result.IsCollectionComplete) _collectionCompleted(roomId, level);
}

bool CollectibleManager::IsCollectibleIdPartOfCompletedWinPattern(int roomId, int level,
                                                                  int collectibleId) const {
  const auto target = GetCollectionLevel(level);
  // Without a copy there is nothing to look up, so the mask isn't built.
  if (CopiesAt(roomId, *target, collectibleId) < 1) return false;
  const auto result = _winPatternModel->GetWinningPatternsCompletedByTileIndex(
      FullyOwnedMask(roomId, *target), collectibleId - 1);
  return result.WinPatternsCompletedByTile.Count() > 0;
}

std::vector<Ref<ICollectible>> CollectibleManager::GetCollectibles(int roomId) const {
  std::vector<Ref<ICollectible>> collectibles;
  // Ids are added in order from 1, so the entry at index 0 is collectible 1, the same mapping as
  // in GetCollectibleAtIndex.
  for (int id = 1; id <= _userCollectionDataProvider->MaxCollectibleId(); ++id)
    collectibles.push_back(GetCollectible(roomId, id));
  return collectibles;
}

// Makes a new object at each call and doesn't check the id. The names it caches last only as long
// as that object.
Ref<ICollectible> CollectibleManager::GetCollectible(int roomId, int collectibleId) const {
  return New<CollectibleInferredIcon>(roomId, collectibleId);
}

// The override applies to the initial collectibles alone; the others get an empty string.
std::string CollectibleManager::GetCollectibleOverrideImageName(int level,
                                                                int collectibleId) const {
  if (!IsInitialId(collectibleId)) return {};
  return GetCollectionLevel(level)->InitialCollectibleOverrideImageName();
}

std::vector<Ref<ICollectionLevelReward>> CollectibleManager::GetEarnedCompletionRewards() const {
  std::vector<Ref<ICollectionLevelReward>> earned;
  const bool multiple = MultipleCollectionLevelsEnabled();
  // The walk goes over the user's records, so a room without one earns nothing here.
  for (const auto& collection : _userCollectionDataProvider->UserRoomCollections()) {
    const int roomId = collection->RoomId();
    const auto upTo =
        multiple ? GetCollectionLevel(collection->CurrentLevel()) : GetLowestCollectionLevel();
    CollectionLevelRewards carried;
    for (const auto& level : GetSortedCollectionLevels()) {
      if (level->Level() > upTo->Level()) break;
      // Levels below the stored one count as earned, but the stored level itself must be full.
      // While multiple levels are disabled the limit is the lowest level, so a room can earn for
      // that one at most.
      if (level->Level() == upTo->Level() && !IsCompleteAt(roomId, *level)) break;
      auto table =
          _completionCollectionLevelRewardMap->GetCollectionLevelRewards(roomId, level->Level());
      // A level without a table earns the last table found below it once more. With tables at
      // levels 1 and 3 and all three levels complete, the result holds table 1 twice and then
      // table 3. A table that is found replaces the carried one whole, without merging.
      if (!table.empty()) carried = std::move(table);
      for (const auto& [sequence, reward] : carried) earned.push_back(reward);
    }
  }
  return earned;
}

bool CollectibleManager::HasDailyBonusCompletionReward(int roomId, int level) const {
  CollectionLevelRewards carried;
  for (const auto& each : GetSortedCollectionLevels()) {
    if (each->Level() > level) break;
    auto table =
        _completionCollectionLevelRewardMap->GetCollectionLevelRewards(roomId, each->Level());
    // Carries tables upwards as GetEarnedCompletionRewards does, but takes the level as given:
    // whether the room has reached or completed it isn't checked.
    if (!table.empty()) carried = std::move(table);
  }
  for (const auto& [sequence, reward] : carried) {
    for (const auto& quantity : reward->GetRewardGroup().RewardQuantities()) {
      if (quantity.GetReward().GetRewardType() == Rewards::AppRewardType::DailyBonus) return true;
    }
  }
  return false;
}

}  // namespace Tarnix::Game::Collectibles

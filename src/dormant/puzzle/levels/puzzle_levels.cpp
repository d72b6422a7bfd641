/*
 * Answers which puzzle levels are open, how far the player has come and what was scored, from two
 * models: the level graph and the player's results. A level counts as having progress as soon as a
 * result record exists for it, even one with zero stars; it counts as beaten from one star up.
 * Changes to a result raise OnLevelProgressUpdated, and the level graph listens to it to drop its
 * lists of furthest levels, which are worked out again on the next request. The page and region
 * lists are cached separately, since they depend on the level data alone. UnlockLevels joins the
 * two models by creating records for levels whose parents and gates allow it.
 */
#include "dormant/puzzle/levels/puzzle_levels.h"

#include <algorithm>

#include "base/numbers.h"
#include "client/context/game_context_controller.h"
#include "dormant/puzzle/gates/gates.h"

namespace Tarnix::Puzzle {
namespace {

/// The level behind a map value, or null when it is no level.
LevelDataMessage* LevelOf(const Ref<ProtobufMessage>& value) {
  // The pointer leads into the message that the map value owns, so it is good only while that
  // value stays alive.
  const auto level = As<ILevelDataMessage>(value);
  return level ? &level->LevelData() : nullptr;
}

}  // namespace

// The level graph.

void PuzzleLevelDataDictionary::OnWake() {
  // The level id is ignored: progress on one level can also take its parent off the furthest list,
  // so the lists are dropped whole.
  _subscriptions += PuzzleLevelProgressDictionary::OnLevelProgressUpdated().Subscribe(
      Closure([this](int) { ResetFurthestLevels(); }));
  _subscriptions += Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &PuzzleLevelDataDictionary::HandleOnGameContextUpdated));
}

void PuzzleLevelDataDictionary::OnDestroy() {
  _subscriptions.Clear();
  // The base's end runs too: left out, the model's binding would go on observing the game context
  // after its object is gone.
  GameContextModel::OnDestroy();
}

void PuzzleLevelDataDictionary::HandleDataUpdated(const Ref<ILevelDataDictionaryMessage>&) {
  ResetFurthestLevels();
}

void PuzzleLevelDataDictionary::HandleOnGameContextUpdated(
    const Core::GameContextData& updatedKeys) {
  // A new user record can change progress without OnLevelProgressUpdated being raised, so the
  // furthest levels go here too.
  if (updatedKeys.Contains("UserInfo")) ResetFurthestLevels();
  if (updatedKeys.Contains(kGameContextKey)) ResetPageRegionLevelIds();
}

LevelMap* PuzzleLevelDataDictionary::Levels() const {
  const auto& data = Data();
  return data ? &data->LevelDataDictionary().data : nullptr;
}

bool PuzzleLevelDataDictionary::HasLevels() const {
  return Levels() != nullptr;
}

std::vector<int> PuzzleLevelDataDictionary::AllLevelIds() const {
  std::vector<int> ids;
  if (const auto* levels = Levels()) {
    for (const auto& [id, value] : *levels) ids.push_back(id);
  }
  // The map keeps arrival order; HighestLevelId and HighestRegularLevelId rely on the ids being
  // sorted.
  std::ranges::sort(ids);
  return ids;
}

Ref<ILevelDataMessage> PuzzleLevelDataDictionary::operator[](int levelId) const {
  const auto* levels = Levels();
  if (!levels) return nullptr;
  const auto* value = levels->Find(levelId);
  return value ? As<ILevelDataMessage>(*value) : nullptr;
}

void PuzzleLevelDataDictionary::Set(int levelId, Ref<ProtobufMessage> record) {
  // Without a level map the record is dropped silently.
  if (auto* levels = Levels()) (*levels)[levelId] = std::move(record);
}

bool PuzzleLevelDataDictionary::ContainsKey(int levelId) const {
  const auto* levels = Levels();
  return levels && levels->Contains(levelId);
}

bool PuzzleLevelDataDictionary::LevelDataExists(int levelId) const {
  // Stricter than ContainsKey, which also accepts an id whose value is no level.
  return (*this)[levelId] != nullptr;
}

bool PuzzleLevelDataDictionary::LevelHasChild(int levelId) const {
  const auto level = (*this)[levelId];
  if (!level || level->LevelData().childIds.empty()) return false;
  // The first child id decides, and it has to lead to a level that is really in the map.
  return LevelDataExists(level->LevelData().childIds.front());
}

int PuzzleLevelDataDictionary::HighestLevelId() const {
  const auto ids = AllLevelIds();
  return ids.empty() ? 0 : ids.back();
}

int PuzzleLevelDataDictionary::HighestRegularLevelId() const {
  const auto ids = AllLevelIds();
  // Ids 1, 2, 3, 101 give 3, because 101 isn't 3 + 1. The first id needn't be 1.
  for (size_t i = 1; i < ids.size(); ++i) {
    if (static_cast<int64_t>(ids[i]) != static_cast<int64_t>(ids[i - 1]) + 1) return ids[i - 1];
  }
  return ids.empty() ? 0 : ids.back();
}

void PuzzleLevelDataDictionary::LevelHierarchy(
    OrderedMap<int, std::vector<int>>& pageRegionIds,
    OrderedMap<int, std::vector<int>>& regionLevelIds) const {
  pageRegionIds = {};
  regionLevelIds = {};
  OrderedSet<int> placedRegions;
  const auto* levels = Levels();
  if (!levels) return;
  for (const auto& [id, value] : *levels) {
    const auto* level = LevelOf(value);
    if (!level) continue;
    // This creates the page's entry even if no region gets listed under it. A region is listed
    // once, under the page of its first level: if level 1 has page 1 and region 4, and level 2 has
    // page 2 and region 4, page 1 lists region 4 and page 2 stays empty, while region 4 holds both
    // levels.
    auto& regions = pageRegionIds[level->pageId];
    if (!placedRegions.Contains(level->regionId)) {
      placedRegions.Add(level->regionId);
      regions.push_back(level->regionId);
    }
    regionLevelIds[level->regionId].push_back(id);
  }
}

void PuzzleLevelDataDictionary::BuildHierarchyIfNeeded() {
  // An unset optional means not built yet, so a hierarchy that was built and came out empty isn't
  // built again.
  if (_pageRegionIds && _regionLevelIds) return;
  _pageRegionIds.emplace();
  _regionLevelIds.emplace();
  LevelHierarchy(*_pageRegionIds, *_regionLevelIds);
}

int PuzzleLevelDataDictionary::GetFirstLevelIdOfPage(int pageId) {
  BuildHierarchyIfNeeded();
  const auto* regions = _pageRegionIds->Find(pageId);
  if (!regions || regions->empty()) return 0;
  const auto* levels = _regionLevelIds->Find(regions->front());
  // First by arrival, which needn't be the lowest id; 0 stands for no level.
  return levels && !levels->empty() ? levels->front() : 0;
}

std::optional<std::vector<int>> PuzzleLevelDataDictionary::GetLevelIdsInRegion(int regionId) {
  BuildHierarchyIfNeeded();
  const auto* levels = _regionLevelIds->Find(regionId);
  if (!levels) return std::nullopt;
  return *levels;
}

const std::vector<int>* PuzzleLevelDataDictionary::FurthestLevels(
    IPuzzleLevelProgressDictionary& levelProgress) {
  // An empty list means not worked out yet. A filled one is returned whatever levelProgress is
  // passed, and the pointer leads to the member itself, so a reset empties the list under a caller
  // who kept it.
  if (!_furthestLevels.empty()) return &_furthestLevels;
  const auto* levels = Levels();
  if (!levels) return nullptr;
  int fallback = 1;
  for (const auto& [id, value] : *levels) {
    const auto* level = LevelOf(value);
    if (!level || !levelProgress.LevelProgressForLevel(id)) continue;
    fallback = std::max(fallback, id);
    const bool childReached = std::ranges::any_of(level->childIds, [&](int child) {
      return ContainsKey(child) && levelProgress.HasProgress(child);
    });
    // Keeps reached levels with no reached child. On a path 1, 2, 3 with progress on 1 and 2,
    // level 1 drops out because of 2, and the result is {2}.
    if (!childReached) _furthestLevels.push_back(id);
  }
  // Without any progress this gives level 1. If each reached level has a reached child, as in a
  // loop, it gives the highest reached id.
  if (_furthestLevels.empty()) _furthestLevels.push_back(fallback);
  return &_furthestLevels;
}

const OrderedMap<int, int>& PuzzleLevelDataDictionary::SidePathIdToFurthestLevelDictionary(
    IPuzzleLevelProgressDictionary& levelProgress) {
  if (!_sidePathToFurthestLevelIdDictionary.empty()) return _sidePathToFurthestLevelIdDictionary;
  OrderedMap<int, int> furthest;
  if (const auto* levels = Levels()) {
    for (const auto& [id, value] : *levels) {
      const auto* level = LevelOf(value);
      if (!level || !levelProgress.LevelProgressForLevel(id)) continue;
      // Regular levels share key 0, the one FurthestLevelInNormalWorld asks for; side-path levels
      // go by their page id.
      const int path = level->sidePathLevel ? level->pageId : 0;
      const auto* stored = furthest.Find(path);
      // Levels arrive in any order, so the larger id wins: 12 followed by 9 stays 12.
      furthest[path] = stored ? std::max(*stored, id) : id;
    }
  }
  _sidePathToFurthestLevelIdDictionary = std::move(furthest);
  return _sidePathToFurthestLevelIdDictionary;
}

int PuzzleLevelDataDictionary::FurthestLevelInSidePath(
    IPuzzleLevelProgressDictionary& levelProgress, int worldId) {
  const auto* level = SidePathIdToFurthestLevelDictionary(levelProgress).Find(worldId);
  return level ? *level : 0;
}

bool PuzzleLevelDataDictionary::IsUnlocked(int levelId,
                                           IPuzzleLevelProgressDictionary& levelProgress) {
  // A level with a record stays open, whatever its parents or gates say now.
  if (levelProgress.HasProgress(levelId)) return true;
  const auto level = (*this)[levelId];
  if (!level) return false;
  // The wire can't tell a missing parent list from an empty one: a level without parents is a
  // starting level, open unless a gate holds it.
  for (const int parent : level->LevelData().parentIds) {
    // A level that lists itself as a parent opens here, before the gate check; parents listed
    // ahead of it must still be beaten.
    if (parent == levelId) return true;
    if (!levelProgress.HasBeatenLevel(parent)) return false;
  }
  return !Gate::GateManager::Instance()->IsLockedByGate(levelId);
}

void PuzzleLevelDataDictionary::ResetFurthestLevels() {
  // Both collections derive from progress and use empty as the sign to recompute, so they are
  // cleared together.
  _furthestLevels.clear();
  _sidePathToFurthestLevelIdDictionary.Clear();
}

void PuzzleLevelDataDictionary::ResetPageRegionLevelIds() {
  _regionLevelIds.reset();
  _pageRegionIds.reset();
}

// The player's results.

Multicast<void(int)>& PuzzleLevelProgressDictionary::OnLevelProgressUpdated() {
  return *_onLevelProgressUpdated;
}

Ref<LevelProgressDictionaryMessage> PuzzleLevelProgressDictionary::LevelProgressDictionary() const {
  if (const auto& data = Data()) {
    if (const auto record = data->PuzzleUserInfo(); record && record->levelProgress) {
      return record->levelProgress;
    }
  }
  // The result is never null, which is why callers reach into its data without a check.
  return New<LevelProgressDictionaryMessage>();
}

Ref<ILevelProgressMessage> PuzzleLevelProgressDictionary::LevelProgressForLevel(int levelId) {
  const auto progress = LevelProgressDictionary();
  const auto* value = progress->data.Find(levelId);
  return value ? As<ILevelProgressMessage>(*value) : nullptr;
}

bool PuzzleLevelProgressDictionary::HasLevelProgressForLevel(int levelId) const {
  // Looks for the key alone, so it also finds an entry whose value is no progress message, where
  // HasProgress answers false.
  return LevelProgressDictionary()->data.Contains(levelId);
}

bool PuzzleLevelProgressDictionary::HasBeatenLevel(int levelId) {
  const auto progress = LevelProgressForLevel(levelId);
  return progress && progress->LevelProgress().stars > 0;
}

int PuzzleLevelProgressDictionary::StarsForLevel(int levelId) {
  const auto progress = LevelProgressForLevel(levelId);
  return progress ? progress->LevelProgress().stars : 0;
}

int PuzzleLevelProgressDictionary::HighScoreForLevel(int levelId) {
  const auto progress = LevelProgressForLevel(levelId);
  return progress ? progress->LevelProgress().highScore : 0;
}

int PuzzleLevelProgressDictionary::MaxHighScore() const {
  int best = 0;
  // Held in a local because the map may be a fresh one that nothing else owns, and it has to
  // outlive the loop.
  const auto map = LevelProgressDictionary();
  for (const auto& [id, value] : map->data) {
    if (const auto progress = As<ILevelProgressMessage>(value)) {
      best = std::max(best, progress->LevelProgress().highScore);
    }
  }
  return best;
}

int PuzzleLevelProgressDictionary::TotalStars() const {
  // Summed in 64 bits and brought into int range at the end, so a large total can't overflow on
  // the way.
  int64_t total = 0;
  const auto map = LevelProgressDictionary();
  for (const auto& [id, value] : map->data) {
    if (const auto progress = As<ILevelProgressMessage>(value)) {
      total += progress->LevelProgress().stars;
    }
  }
  return SaturateToInt(total);
}

void PuzzleLevelProgressDictionary::UpdateLevelProgressForLevel(int levelId, int score, int stars) {
  const auto map = LevelProgressDictionary();
  auto entry = LevelProgressForLevel(levelId);
  if (!entry) {
    // With no record and no factory to make one, nothing is stored and no event is raised.
    if (!_factory) return;
    entry = _factory->MakeLevelProgress();
    if (!entry) return;
  }
  auto& progress = entry->LevelProgress();
  if (stars > 0) {
    // Score and stars are kept separately, so they may come from different wins: 900 points with 1
    // star, then 700 with 3, leaves 900 and 3. The score of a loss is not stored.
    progress.highScore = std::max(progress.highScore, score);
    progress.stars = std::max(progress.stars, stars);
  } else if (progress.stars < 1) {
    // The count is the stored record's: one that is already at the top stays there.
    progress.attemptsToWin = SaturateToInt(int64_t{progress.attemptsToWin} + 1);
  }
  map->data[levelId] = As<ProtobufMessage>(entry);
  // Raised after the write, so that handlers reading the map see the new result.
  OnLevelProgressUpdated()(levelId);
}

// The emptied record stays in the map, so the level remains open though no longer beaten. Without
// a record nothing happens and no event is raised.
void PuzzleLevelProgressDictionary::ResetLevelProgressForLevel(int levelId) {
  const auto entry = LevelProgressForLevel(levelId);
  if (!entry) return;
  auto& progress = entry->LevelProgress();
  progress.highScore = 0;
  progress.stars = 0;
  progress.attemptsToWin = 0;
  LevelProgressDictionary()->data[levelId] = As<ProtobufMessage>(entry);
  OnLevelProgressUpdated()(levelId);
}

void PuzzleLevelProgressDictionary::DeleteLevelProgressForLevel(int levelId) {
  // Unlike a reset, this takes the record away, so the level has to qualify through its parents
  // and gate again. The event is raised even if there was nothing to remove.
  LevelProgressDictionary()->data.Remove(levelId);
  OnLevelProgressUpdated()(levelId);
}

void PuzzleLevelProgressDictionary::UnlockLevels(IPuzzleLevelDataDictionary& levelDatas) {
  for (const int id : levelDatas.AllLevelIds()) {
    // Levels with a record must be skipped: a zero result would count as another attempt on one
    // not yet won.
    if (HasLevelProgressForLevel(id)) continue;
    if (!levelDatas.IsUnlocked(id, *this)) continue;
    // Asked again because IsUnlocked can answer true ahead of its own gate check, for a level that
    // is its own parent.
    if (Gate::GateManager::Instance()->IsLockedByGate(id)) continue;
    // The new record has no stars, so it doesn't count as beaten and can't open the level's
    // children in the same pass.
    UpdateLevelProgressForLevel(id, 0, 0);
  }
}

}  // namespace Tarnix::Puzzle

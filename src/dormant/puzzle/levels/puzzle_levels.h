#pragma once

#include <optional>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/dormant/puzzle/level.gen.h"
#include "protocol/messages/dormant/puzzle/puzzle_user_info.gen.h"

// The puzzle game's level graph and the player's result on each level. Every walk over the levels
// follows the order in which they arrived, and takes in every level, also the last of a path, which
// has no children.
namespace Tarnix::Puzzle {

class IPuzzleLevelDataDictionary;

/// Makes a fresh result record.
class ILevelProgressFactory : public virtual Object {
 public:
  virtual Ref<ILevelProgressMessage> MakeLevelProgress() = 0;
};

class IPuzzleLevelProgressDictionary : public virtual Object {
 public:
  virtual Ref<ILevelProgressFactory> LevelProgressFactory() const = 0;
  virtual void SetLevelProgressFactory(Ref<ILevelProgressFactory> factory) = 0;
  virtual Ref<ILevelProgressMessage> LevelProgressForLevel(int levelId) = 0;
  virtual bool HasProgress(int levelId) = 0;
  virtual bool HasBeatenLevel(int levelId) = 0;
  virtual void UpdateLevelProgressForLevel(int levelId, int score, int stars) = 0;
  virtual void UnlockLevels(IPuzzleLevelDataDictionary& levelDatas) = 0;
};

class IPuzzleLevelDataDictionary : public virtual Object {
 public:
  /// Ascending.
  virtual std::vector<int> AllLevelIds() const = 0;
  /// Null while there are no levels.
  virtual const std::vector<int>* FurthestLevels(IPuzzleLevelProgressDictionary& levelProgress) = 0;
  virtual bool IsUnlocked(int levelId, IPuzzleLevelProgressDictionary& levelProgress) = 0;
};

using LevelProgressUpdatedCallback = void(int levelId);

using LevelMap = OrderedMap<int32_t, Ref<ProtobufMessage>>;

/// The server's level graph, under the game-context key "LevelDatas".
class PuzzleLevelDataDictionary final
    : public Core::GameContextModel<ILevelDataDictionaryMessage, PuzzleLevelDataDictionary>,
      public IPuzzleLevelDataDictionary {
 public:
  static constexpr const char* kGameContextKey = "LevelDatas";

  void OnWake() override;
  void OnDestroy() override;
  /// Clears the furthest levels; the page hierarchy stays until "LevelDatas" is updated.
  void HandleDataUpdated(const Ref<ILevelDataDictionaryMessage>& data) override;

  bool HasLevels() const;
  std::vector<int> AllLevelIds() const override;
  /// None when the id is absent or its value is no level.
  Ref<ILevelDataMessage> operator[](int levelId) const;
  void Set(int levelId, Ref<ProtobufMessage> record);
  bool ContainsKey(int levelId) const;
  bool LevelDataExists(int levelId) const;
  bool LevelHasChild(int levelId) const;
  /// 0 without levels.
  int HighestLevelId() const;
  /// The last id before the first gap in the ascending ids; the highest id without a gap.
  int HighestRegularLevelId() const;

  void LevelHierarchy(OrderedMap<int, std::vector<int>>& pageRegionIds,
                      OrderedMap<int, std::vector<int>>& regionLevelIds) const;
  int GetFirstLevelIdOfPage(int pageId);
  /// None for a region without levels. A copy: the lists go when "LevelDatas" is updated.
  std::optional<std::vector<int>> GetLevelIdsInRegion(int regionId);

  const std::vector<int>* FurthestLevels(IPuzzleLevelProgressDictionary& levelProgress) override;
  const OrderedMap<int, int>& SidePathIdToFurthestLevelDictionary(
      IPuzzleLevelProgressDictionary& levelProgress);
  int FurthestLevelInSidePath(IPuzzleLevelProgressDictionary& levelProgress, int worldId);
  int FurthestLevelInNormalWorld(IPuzzleLevelProgressDictionary& levelProgress) {
    return FurthestLevelInSidePath(levelProgress, 0);
  }
  bool IsUnlocked(int levelId, IPuzzleLevelProgressDictionary& levelProgress) override;

  void ResetFurthestLevels();
  void ResetPageRegionLevelIds();

 private:
  /// The level map, or null while there is none. (A name of an underscore and a capital, as
  /// `_LevelDataDictionary`, is the compiler's own in C++.)
  LevelMap* Levels() const;
  void BuildHierarchyIfNeeded();
  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys);

  std::vector<int> _furthestLevels;
  OrderedMap<int, int> _sidePathToFurthestLevelIdDictionary;
  std::optional<OrderedMap<int, std::vector<int>>> _regionLevelIds;
  std::optional<OrderedMap<int, std::vector<int>>> _pageRegionIds;
  Subscriptions _subscriptions;
};

/// The player's result on each level, kept in the puzzle user record. Without the record reads
/// see no progress and writes go to a throw-away map.
class PuzzleLevelProgressDictionary final
    : public Core::SharedModel<IPuzzleUserInfoMessage, PuzzleLevelProgressDictionary>,
      public IPuzzleLevelProgressDictionary {
 public:
  /// Raised with the level id after every change of one level. It starts with no handler: raised
  /// to nobody, an event does nothing.
  static Multicast<LevelProgressUpdatedCallback>& OnLevelProgressUpdated();

  Ref<ILevelProgressFactory> LevelProgressFactory() const override { return _factory; }
  void SetLevelProgressFactory(Ref<ILevelProgressFactory> factory) override {
    _factory = std::move(factory);
  }

  /// The record's own map, or a new empty one each time while there is none.
  Ref<LevelProgressDictionaryMessage> LevelProgressDictionary() const;
  Ref<ILevelProgressMessage> LevelProgressForLevel(int levelId) override;
  bool HasProgress(int levelId) override { return LevelProgressForLevel(levelId) != nullptr; }
  bool HasLevelProgressForLevel(int levelId) const;
  bool HasBeatenLevel(int levelId) override;
  int StarsForLevel(int levelId);
  int HighScoreForLevel(int levelId);
  int MaxHighScore() const;
  int TotalStars() const;

  /// One finished attempt: a win keeps the best score and stars, a loss before the first win
  /// counts an attempt.
  void UpdateLevelProgressForLevel(int levelId, int score, int stars) override;
  void ResetLevelProgressForLevel(int levelId);
  void DeleteLevelProgressForLevel(int levelId);
  /// Opens every level that has become playable.
  void UnlockLevels(IPuzzleLevelDataDictionary& levelDatas) override;

 private:
  Ref<ILevelProgressFactory> _factory;
  static inline Static<Multicast<LevelProgressUpdatedCallback>> _onLevelProgressUpdated;
};

}  // namespace Tarnix::Puzzle

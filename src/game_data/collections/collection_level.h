/*
 * Gives access to levels through two interfaces, one for a single level and one for the map that
 * finds levels by number. The map is filled by HandleDataUpdated, which drops all former levels
 * and wraps each new server record in its own object. A lookup that finds no level returns the
 * null level, so its result can be used without a null check. Whoever needs to tell the two apart
 * can test for level number 0.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/color.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"

// The collection levels that every room's collection climbs through, with their texts and images.
namespace Tarnix::Game::Collectibles {

/// One level of every room's collection. Levels are numbered from 1 upward.
class ICollectionLevel : public virtual Object {
 public:
  virtual int Level() const = 0;
  /// Copies of each collectible needed before it counts as collected at this level.
  virtual int CollectiblesRequired() const = 0;
  // The names and the completion titles and descriptions are finished texts for the player,
  // already passed through the app strings.
  virtual std::string ShortName() const = 0;
  virtual std::string FullName() const = 0;
  virtual Color32 ProgressColor() const = 0;
  // The image names come straight from the record's display info and are empty when it has no such
  // entry.
  virtual std::string InitialCollectibleOverrideImageName() const = 0;
  virtual std::string WinPatternDaubImageName() const = 0;
  virtual std::string LobbyBannerImageName() const = 0;
  virtual std::string BannerImageName() const = 0;
  virtual std::string CompletionRewardCompleteTitle() const = 0;
  virtual std::string CompletionRewardIncompleteTitle() const = 0;
  // The four descriptions cover complete or incomplete, each with and without a daily bonus. A
  // level doesn't know the state of any room, so the caller has to pick the one that fits.
  virtual std::string CompletionRewardCompleteDescriptionDailyBonus() const = 0;
  virtual std::string CompletionRewardCompleteDescriptionNotDailyBonus() const = 0;
  virtual std::string CompletionRewardIncompleteDescriptionDailyBonus() const = 0;
  virtual std::string CompletionRewardIncompleteDescriptionNotDailyBonus() const = 0;
};

/// Reads a level from the server's record. Nothing is cached: texts follow the app strings.
class CollectionLevel final : public ICollectionLevel {
 public:
  // `message` must not be null, since the getters read it without a check; HandleDataUpdated skips
  // null records before it gets here.
  explicit CollectionLevel(Ref<CollectionLevelMessage> message) : _message(std::move(message)) {}

  int Level() const override;
  int CollectiblesRequired() const override;
  std::string ShortName() const override;
  std::string FullName() const override;
  Color32 ProgressColor() const override;
  std::string InitialCollectibleOverrideImageName() const override;
  std::string WinPatternDaubImageName() const override;
  std::string LobbyBannerImageName() const override;
  std::string BannerImageName() const override;
  std::string CompletionRewardCompleteTitle() const override;
  std::string CompletionRewardIncompleteTitle() const override;
  std::string CompletionRewardCompleteDescriptionDailyBonus() const override;
  std::string CompletionRewardCompleteDescriptionNotDailyBonus() const override;
  std::string CompletionRewardIncompleteDescriptionDailyBonus() const override;
  std::string CompletionRewardIncompleteDescriptionNotDailyBonus() const override;

 private:
  // Info returns the entry as it stands, for image names and colours. Text takes the entry as an
  // app string key and returns the text behind it.
  std::string Info(const char* key, std::string_view defaultValue = {}) const;
  std::string Text(const char* key) const;

  // The record from the server's list, held by reference: a change to it shows at the next call.
  Ref<CollectionLevelMessage> _message;
};

/// The answer for a level that doesn't exist: level 0, nothing required, and so always complete.
class NullCollectionLevel final : public ICollectionLevel {
 public:
  static Ref<ICollectionLevel> Instance();

  int Level() const override { return 0; }
  int CollectiblesRequired() const override { return 0; }
  std::string ShortName() const override { return {}; }
  std::string FullName() const override { return {}; }
  Color32 ProgressColor() const override { return {0, 0, 0, 255}; }
  std::string InitialCollectibleOverrideImageName() const override { return {}; }
  std::string WinPatternDaubImageName() const override { return {}; }
  std::string LobbyBannerImageName() const override { return {}; }
  std::string BannerImageName() const override { return {}; }
  std::string CompletionRewardCompleteTitle() const override { return {}; }
  std::string CompletionRewardIncompleteTitle() const override { return {}; }
  std::string CompletionRewardCompleteDescriptionDailyBonus() const override { return {}; }
  std::string CompletionRewardCompleteDescriptionNotDailyBonus() const override { return {}; }
  std::string CompletionRewardIncompleteDescriptionDailyBonus() const override { return {}; }
  std::string CompletionRewardIncompleteDescriptionNotDailyBonus() const override { return {}; }
};

using CollectionLevels = std::vector<Ref<ICollectionLevel>>;

// Finds levels by number. Numbers may have gaps, so step upward with GetNextLevel instead of
// adding 1, and stop when it returns the number it was given.
class ICollectionLevelMap : public virtual Object {
 public:
  // Counts distinct level numbers, so records that share a number count once. The null level isn't
  // counted.
  virtual int CollectionLevelCount() const = 0;
  /// Ascending by number.
  virtual CollectionLevels GetSortedCollectionLevels() const = 0;
  /// The null level when there are none.
  virtual Ref<ICollectionLevel> GetLowestCollectionLevel() const = 0;
  // The null level when the map has no such number.
  virtual Ref<ICollectionLevel> GetCollectionLevel(int level) const = 0;
  /// The smallest number above `level`, or `level` itself when there is none.
  virtual int GetNextLevel(int level) const = 0;
};

/// Model "CollectionLevelList".
class CollectionLevelMap final : public Core::GameContextModel<CollectionLevelListMessage>,
                                 public ICollectionLevelMap {
 public:
  static constexpr char kCollectionLevelMapPropertyName[] = "CollectionLevelList";

  int CollectionLevelCount() const override { return static_cast<int>(_map.size()); }
  CollectionLevels GetSortedCollectionLevels() const override;
  Ref<ICollectionLevel> GetLowestCollectionLevel() const override;
  Ref<ICollectionLevel> GetCollectionLevel(int level) const override;
  int GetNextLevel(int level) const override;

  // Replaces the whole content. Null data is allowed and leaves the map empty. Levels handed out
  // earlier keep their old records and don't follow the update.
  void HandleDataUpdated(const Ref<CollectionLevelListMessage>& data) override;

 private:
  // Must stay ordered by number: GetSortedCollectionLevels and GetNextLevel both rely on it.
  std::map<int, Ref<ICollectionLevel>> _map;
  // Set together with _map by HandleDataUpdated. It is 1 before any data and after null data, and
  // 0 after a list without a single usable record. The map is empty in these cases, so
  // GetLowestCollectionLevel ends at the null level.
  int _lowestCollectionLevel = 1;
};

}  // namespace Tarnix::Game::Collectibles

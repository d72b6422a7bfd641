/*
 * Serves the collection levels from the server's list. Each update rebuilds a map from level
 * number to level object and notes the lowest number. Lookups go through that map and fall back to
 * one shared null level. A level object holds only its server record: names, colours and images
 * are looked up in the record's display info at each call, and player-facing texts take a second
 * step through the app strings.
 */
#include "game_data/collections/collection_level.h"

#include "base/static.h"
#include "client/models/app_strings.h"
#include "core/math/color_utils.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "protocol/messages/core/collections.gen.h"

namespace Tarnix::Game::Collectibles {

int CollectionLevel::Level() const {
  return _message->level;
}

int CollectionLevel::CollectiblesRequired() const {
  return _message->collectiblesRequired;
}

// The default stands in both when the record has no display info and when the key is missing. A
// key that is present with an empty value gives the empty value, not the default.
std::string CollectionLevel::Info(const char* key, std::string_view defaultValue) const {
  if (!_message->displayInfo) return std::string(defaultValue);
  const std::string* value = _message->displayInfo->data.Find(key);
  return value ? *value : std::string(defaultValue);
}

// Two lookups: the display info yields the app string key, and the app strings yield the text for
// it. A missing entry therefore asks the app strings for an empty key.
std::string CollectionLevel::Text(const char* key) const {
  return Core::AppStrings::Instance()->StringForKey(Info(key));
}

std::string CollectionLevel::ShortName() const {
  return Text("shortNameAppStringKey");
}

std::string CollectionLevel::FullName() const {
  return Text("fullNameAppStringKey");
}

Color32 CollectionLevel::ProgressColor() const {
  return Core::ColorUtils::HexStringToColor(Info("progressColor", "#000000"));
}

std::string CollectionLevel::InitialCollectibleOverrideImageName() const {
  return Info("initialCollectibleOverrideImageName");
}

std::string CollectionLevel::WinPatternDaubImageName() const {
  return Info("winPatternDaubImageName");
}

std::string CollectionLevel::LobbyBannerImageName() const {
  return Info("lobbyBannerImageName");
}

std::string CollectionLevel::BannerImageName() const {
  return Info("bannerImageName");
}

std::string CollectionLevel::CompletionRewardCompleteTitle() const {
  return Text("completionRewardCompleteTitleAppStringKey");
}

std::string CollectionLevel::CompletionRewardIncompleteTitle() const {
  return Text("completionRewardIncompleteTitleAppStringKey");
}

std::string CollectionLevel::CompletionRewardCompleteDescriptionDailyBonus() const {
  return Text("completionRewardCompleteDescriptionDailyBonusAppStringKey");
}

std::string CollectionLevel::CompletionRewardCompleteDescriptionNotDailyBonus() const {
  return Text("completionRewardCompleteDescriptionNotDailyBonusAppStringKey");
}

std::string CollectionLevel::CompletionRewardIncompleteDescriptionDailyBonus() const {
  return Text("completionRewardIncompleteDescriptionDailyBonusAppStringKey");
}

std::string CollectionLevel::CompletionRewardIncompleteDescriptionNotDailyBonus() const {
  return Text("completionRewardIncompleteDescriptionNotDailyBonusAppStringKey");
}

Ref<ICollectionLevel> NullCollectionLevel::Instance() {
  // Created on the first call and then shared, which is fine because the null level has no state
  // of its own.
  static Static<Ref<ICollectionLevel>> instance;
  if (!*instance) *instance = New<NullCollectionLevel>();
  return *instance;
}

CollectionLevels CollectionLevelMap::GetSortedCollectionLevels() const {
  CollectionLevels levels;
  // The map iterates by ascending key, so the result is sorted without a sort here.
  for (const auto& [number, level] : _map) levels.push_back(level);
  return levels;
}

Ref<ICollectionLevel> CollectionLevelMap::GetLowestCollectionLevel() const {
  return GetCollectionLevel(_lowestCollectionLevel);
}

Ref<ICollectionLevel> CollectionLevelMap::GetCollectionLevel(int level) const {
  const auto found = _map.find(level);
  return found == _map.end() ? NullCollectionLevel::Instance() : found->second;
}

int CollectionLevelMap::GetNextLevel(int level) const {
  // upper_bound finds the first number strictly above, so gaps are skipped and `level` itself need
  // not exist. With levels 1, 2 and 5, asking for 2 gives 5, and asking for 5 gives 5 again.
  const auto next = _map.upper_bound(level);
  return next == _map.end() ? level : next->first;
}

void CollectionLevelMap::HandleDataUpdated(const Ref<CollectionLevelListMessage>& data) {
  _map.clear();
  if (!data) {
    _lowestCollectionLevel = 1;
    return;
  }
  // 0 means that no level has been seen yet, so the first record sets the value whatever its
  // number. Records numbered 3, 1, 2 take it from 0 to 3 to 1, where it stays.
  _lowestCollectionLevel = 0;
  for (const auto& message : data->values) {
    if (!message) continue;
    // When two records carry the same number, the later one replaces the earlier.
    _map[message->level] = New<CollectionLevel>(message);
    if (_lowestCollectionLevel < 1 || message->level < _lowestCollectionLevel)
      _lowestCollectionLevel = message->level;
  }
}

}  // namespace Tarnix::Game::Collectibles

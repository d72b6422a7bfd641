/*
 * Keeps the profiles of the player's friends and works out the texts that show how far a friend's
 * collections have come. `HandleDataUpdated` rebuilds two maps from the server's list: network id
 * to profile, and game profile id to network id. A lookup by profile id takes both steps, so
 * either id leads to the same object, and a miss gives the shared null profile. The room texts
 * combine the friend's own collection map with the levels of the shared collectible manager.
 */
#include "features/social/profiles/app_friend_profile_data.h"

#include "base/numbers.h"
#include "client/models/app_strings.h"
#include "game_data/collections/collection_level.h"
#include "game_data/collections/i_collectible_manager.h"
#include "game_data/collections/user_room_collection.h"

namespace Tarnix::Social {

namespace {
Ref<Game::Collectibles::ICollectibleManager> CollectibleManager() {
  return Game::Collectibles::CollectibleManagerFactory::GetManager();
}
}  // namespace

AppFriendProfileData::AppFriendProfileData(Ref<::Tarnix::AppFriendProfileMessage> message,
                                           int maxCollectibleId,
                                           std::vector<int> initialCollectibleIds)
    : _message(std::move(message)) {
  // The collectible manager must already have its levels when a profile is made, because the
  // lowest one is read right here.
  const int lowest = CollectibleManager()->GetLowestCollectionLevel()->Level();
  // Reads `_message`, since the parameter was moved from in the initializer list.
  _userCollectionMap = New<Game::Collectibles::UserRoomCollectionMap>(
      _message->userRoomCollectionMap, lowest, maxCollectibleId, std::move(initialCollectibleIds));
}

std::string AppFriendProfileData::LevelString() const {
  return Core::AppStrings::Instance()->StringForKey("GENERAL_TEXT:LEVEL_SHORT_FORMAT",
                                                    _message->level);
}

// Walks the sorted levels from the top down, so the first one that fits is the highest. With
// levels 1, 2 and 3 listed, a friend at 5 gets 3 and a friend at 0 gets the lowest.
Ref<Game::Collectibles::ICollectionLevel> AppFriendProfileData::GetCurrentCollectionLevel(
    int roomId) const {
  const int current = _userCollectionMap->GetCurrentLevel(roomId);
  const auto levels = CollectibleManager()->GetSortedCollectionLevels();
  for (auto level = levels.rbegin(); level != levels.rend(); ++level)
    if ((*level)->Level() <= current) return *level;
  return CollectibleManager()->GetLowestCollectionLevel();
}

std::string AppFriendProfileData::GetCollectionLevelBannerImage(int roomId) const {
  return GetCurrentCollectionLevel(roomId)->BannerImageName();
}

std::string AppFriendProfileData::GetCollectionLevelTitle(int roomId) const {
  return GetCurrentCollectionLevel(roomId)->ShortName();
}

std::string AppFriendProfileData::GetCollectionProgressText(int roomId) const {
  const int current = _userCollectionMap->GetCurrentLevel(roomId);
  const auto level = GetCurrentCollectionLevel(roomId);
  // Stays 0 when the friend's level isn't itself listed. Otherwise, with 2 required of each
  // collectible, 4 initial ids and 11 owned, the count is 11 - 2 * 4 = 3.
  int owned = 0;
  // The collectibles that every card starts with aren't counted as collected.
  if (current == level->Level())
    owned =
        SaturateToInt(_userCollectionMap->GetCollectiblesOwnedCount(roomId) -
                      int64_t{level->CollectiblesRequired()} *
                          static_cast<int64_t>(_userCollectionMap->InitialCollectibleIds().size()));
  const int possible = CollectibleManager()->GetPossibleCollectiblesCount(roomId, level->Level());
  const auto strings = Core::AppStrings::Instance();
  // A friend above the listed level that was found has finished it, although `owned` is still 0 in
  // that case.
  if (owned >= possible || level->Level() < current)
    return strings->StringForKey("FRIEND_PROFILE_DIALOG:COLLECTION_COMPLETE");
  return strings->StringForKey("FRIEND_PROFILE_DIALOG:COLLECTIBLE_PROGRESS", owned, possible);
}

Ref<IAppFriendProfileData> AppFriendProfileDataList::LoadAppUserProfileDataByFbuid(
    const std::string& fbuid) const {
  const auto found = _fbuidProfileData.find(fbuid);
  return found != _fbuidProfileData.end() ? found->second : NullAppFriendProfileData::Instance();
}

Ref<IAppFriendProfileData> AppFriendProfileDataList::LoadAppUserProfileDataByProfileId(
    const std::string& profileId) const {
  const auto found = _profileToFbuidMap.find(profileId);
  return found != _profileToFbuidMap.end() ? LoadAppUserProfileDataByFbuid(found->second)
                                           : NullAppFriendProfileData::Instance();
}

void AppFriendProfileDataList::HandleDataUpdated(
    const Ref<::Tarnix::AppFriendProfileListMessage>& data) {
  // Cleared before the null check, so an update without data empties the list instead of keeping
  // old friends.
  _fbuidProfileData.clear();
  _profileToFbuidMap.clear();
  if (!data) return;
  namespace Constants = Game::Collectibles::UserRoomCollectionConstants;
  for (const auto& message : data->values) {
    // Neither id can stand for a friend without the other, so a record that lacks one is left out.
    if (!message || message->fbuid.empty() || message->profileId.empty()) continue;
    // When two records share a network id, the later one wins, and both of their profile ids then
    // lead to it.
    _fbuidProfileData[message->fbuid] = New<AppFriendProfileData>(
        message, Constants::kMaxCollectibleId, Constants::kInitialCollectibleIds);
    _profileToFbuidMap[message->profileId] = message->fbuid;
  }
}

}  // namespace Tarnix::Social

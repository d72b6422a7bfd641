#pragma once

#include <map>
#include <string>
#include <vector>

#include "client/context/game_context_model.h"
#include "features/social/profiles/friend_profile_data.h"
#include "protocol/messages/features/friend_profile.gen.h"

namespace Tarnix::Game::Collectibles {
class ICollectionLevel;
class UserRoomCollectionMap;
}  // namespace Tarnix::Game::Collectibles

namespace Tarnix::Social {

/// One friend's profile, read from the record that it was made from, with the friend's collections.
class AppFriendProfileData final : public IAppFriendProfileData {
 public:
  AppFriendProfileData(Ref<::Tarnix::AppFriendProfileMessage> message, int maxCollectibleId,
                       std::vector<int> initialCollectibleIds);

  std::string ProfileId() const override { return _message->profileId; }
  std::string Fbuid() const override { return _message->fbuid; }
  std::string Name() const override { return _message->name; }
  std::string LevelString() const override;
  int Level() const override { return _message->level; }
  int64_t Experience() const override { return _message->experience; }
  int Bingos() const override { return _message->bingos; }
  int Daubs() const override { return _message->daubs; }
  int CardsPlayed() const override { return _message->cardsPlayed; }
  int BoostsUsed() const override { return _message->boostsUsed; }
  const std::vector<int>& CompletedQuestIds() const override { return _message->completedQuestIds; }
  int TournamentsPlayed() const override { return _message->tournamentsPlayed; }
  int HighestTournamentRank() const override { return _message->highestTournamentRank; }
  int SelectedGameCustomizationId() const override { return _message->selectedGameCustomizationId; }
  std::string GetCollectionLevelBannerImage(int roomId) const override;
  std::string GetCollectionLevelTitle(int roomId) const override;
  std::string GetCollectionProgressText(int roomId) const override;

 private:
  /// The highest listed level at or below the friend's level in the room, else the lowest one.
  Ref<Game::Collectibles::ICollectionLevel> GetCurrentCollectionLevel(int roomId) const;

  Ref<::Tarnix::AppFriendProfileMessage> _message;
  Ref<Game::Collectibles::UserRoomCollectionMap> _userCollectionMap;
};

/// Model "AppFacebookFriendData": the game profiles of the player's friends who play, by network
/// id and by game profile id. Each update replaces them all.
class AppFriendProfileDataList final
    : public Core::SharedModel<::Tarnix::AppFriendProfileListMessage, AppFriendProfileDataList>,
      public IAppFriendProfileDataProvider {
 public:
  static constexpr char kGameContextKey[] = "AppFacebookFriendData";

  Ref<IAppFriendProfileData> LoadAppUserProfileDataByProfileId(
      const std::string& profileId) const override;
  Ref<IAppFriendProfileData> LoadAppUserProfileDataByFbuid(const std::string& fbuid) const override;

  void HandleDataUpdated(const Ref<::Tarnix::AppFriendProfileListMessage>& data) override;

 private:
  std::map<std::string, Ref<IAppFriendProfileData>> _fbuidProfileData;
  std::map<std::string, std::string> _profileToFbuidMap;
};

}  // namespace Tarnix::Social

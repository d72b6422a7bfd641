#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/object.h"
#include "base/static.h"

namespace Tarnix::Social {

/// A friend's game profile, as the server sent it.
class IAppFriendProfileData : public virtual Object {
 public:
  virtual std::string ProfileId() const = 0;
  virtual std::string Fbuid() const = 0;
  virtual std::string Name() const = 0;
  virtual std::string LevelString() const = 0;
  virtual int Level() const = 0;
  virtual int64_t Experience() const = 0;
  virtual int Bingos() const = 0;
  virtual int Daubs() const = 0;
  virtual int CardsPlayed() const = 0;
  virtual int BoostsUsed() const = 0;
  // Returns a reference into the profile's own data, so keep the profile alive while using the
  // list.
  virtual const std::vector<int>& CompletedQuestIds() const = 0;
  virtual int TournamentsPlayed() const = 0;
  virtual int HighestTournamentRank() const = 0;
  virtual int SelectedGameCustomizationId() const = 0;
  // The real profile works out this and the next two texts at each call from the friend's level in
  // the room.
  virtual std::string GetCollectionLevelBannerImage(int roomId) const = 0;
  virtual std::string GetCollectionLevelTitle(int roomId) const = 0;
  virtual std::string GetCollectionProgressText(int roomId) const = 0;
};

/// Finds a friend's profile; a friend whom the server didn't send has the null profile.
class IAppFriendProfileDataProvider : public virtual Object {
 public:
  virtual Ref<IAppFriendProfileData> LoadAppUserProfileDataByProfileId(
      const std::string& profileId) const = 0;
  virtual Ref<IAppFriendProfileData> LoadAppUserProfileDataByFbuid(
      const std::string& fbuid) const = 0;
};

/// A friend without a profile: empty texts, zeros and no quests.
class NullAppFriendProfileData final : public IAppFriendProfileData {
 public:
  // One object can serve every caller, since nothing in it changes after it is made.
  static Ref<IAppFriendProfileData> Instance();

  std::string ProfileId() const override { return {}; }
  std::string Fbuid() const override { return {}; }
  std::string Name() const override { return {}; }
  std::string LevelString() const override { return {}; }
  int Level() const override { return 0; }
  int64_t Experience() const override { return 0; }
  int Bingos() const override { return 0; }
  int Daubs() const override { return 0; }
  int CardsPlayed() const override { return 0; }
  int BoostsUsed() const override { return 0; }
  const std::vector<int>& CompletedQuestIds() const override { return _completedQuestIds; }
  int TournamentsPlayed() const override { return 0; }
  int HighestTournamentRank() const override { return 0; }
  int SelectedGameCustomizationId() const override { return 0; }
  std::string GetCollectionLevelBannerImage(int) const override { return {}; }
  std::string GetCollectionLevelTitle(int) const override { return {}; }
  std::string GetCollectionProgressText(int) const override { return {}; }

 private:
  // Stays empty. It exists because `CompletedQuestIds` returns a reference, which needs a list
  // that outlives the call.
  std::vector<int> _completedQuestIds;
  static inline Static<Ref<IAppFriendProfileData>> _instance;
};

}  // namespace Tarnix::Social

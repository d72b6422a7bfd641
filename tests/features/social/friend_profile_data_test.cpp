/*
 * Feeds friend records to the app friends' profile list and checks what its lookups give back,
 * then does the same for the user info entries that stand for a player. Records are built by hand
 * and pushed through HandleDataUpdated, and the profiles are read from the list singleton by
 * Facebook id or profile id. A lookup that finds nobody gives the shared null profile, so those
 * tests compare with that one object instead of with nullptr. Collection progress is worked out
 * against the rooms and collectibles that the fixture installs, so the tests that need them start
 * the client first.
 */
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "features/social/foreign_user_info.h"
#include "features/social/profiles/app_friend_profile_data.h"
#include "game_data/collections/i_collectible_manager.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/core/collections.gen.h"
#include "tests/features/economy/feature_managers.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using Tarnix::Social::AppFriendProfileDataList;
using Tarnix::Social::NullAppFriendProfileData;

constexpr int kRoom = 1;

class FriendProfileDataTest : public Testing::ClientTest {
 protected:
  void LoadModels(GameContextController& context) override {
    RoomList::Instance()->InitGameContextModel(context, "RoomList", CacheDataType::SDV, false);
    models = Testing::InstallCollectibleManager(context);
  }

  static Ref<AppFriendProfileMessage> Friend(std::string profileId, std::string fbuid,
                                             std::string name, int level = 3) {
    auto message = New<AppFriendProfileMessage>();
    message->profileId = std::move(profileId);
    message->fbuid = std::move(fbuid);
    message->name = std::move(name);
    message->level = level;
    return message;
  }

  /// A friend at that collection level in the room, with `copies` of each of the first `ids`
  /// collectibles besides the centre, and of the centre.
  static Ref<AppFriendProfileMessage> Collector(int currentLevel, int ids, int copies) {
    // Id 13 is the centre. It gets a count but never a bit in the owned mask, so a test can tell
    // whether its copies leak into the progress.
    auto message = Friend("p-collector", "fb-collector", "Collector");
    auto room = New<UserRoomCollectionMessage>();
    room->roomId = kRoom;
    room->currentLevel = currentLevel;
    room->collectibleCounts = New<IntToIntDictionaryMessage>();
    room->collectibleCounts->data[13] = copies;
    // Counts the ids added, not the ids passed, because 13 is skipped: with ids = 24 the loop runs
    // from 1 to 25. Id n sets bit n - 1, so 25 sets bit 24, which still fits an int.
    for (int id = 1, added = 0; added < ids; ++id) {
      if (id == 13) continue;
      ++added;
      room->ownedCollectionMask |= 1 << (id - 1);
      room->collectibleCounts->data[id] = copies;
    }
    message->userRoomCollectionMap = New<UserRoomCollectionListMessage>();
    message->userRoomCollectionMap->values = {room};
    return message;
  }

  // Goes through the singleton, so a later call in the same test acts on the same list as an
  // earlier one.
  static Ref<AppFriendProfileDataList> Update(std::vector<Ref<AppFriendProfileMessage>> friends) {
    const auto list = AppFriendProfileDataList::Instance();
    list->HandleDataUpdated(New<AppFriendProfileListMessage>(std::move(friends)));
    return list;
  }

  static std::string Text(const char* key) { return AppStrings::Instance()->StringForKey(key); }

  Testing::CollectionModels models;
};

TEST_F(FriendProfileDataTest, FindsFriendsByEitherIdAndTheLaterRecordOfAnIdWins) {
  StartClient();
  // The first and third records share fb1 under different profile ids, and only the third has
  // level 7, so the name and the level both show which record won.
  const auto list = Update({Friend("p1", "fb1", "Ada"), Friend("p2", "fb2", "Bea"),
                            Friend("p3", "fb1", "Ada again", 7)});

  EXPECT_EQ(list->LoadAppUserProfileDataByFbuid("fb2")->Name(), "Bea");
  EXPECT_EQ(list->LoadAppUserProfileDataByProfileId("p2")->Fbuid(), "fb2");
  EXPECT_EQ(list->LoadAppUserProfileDataByFbuid("fb1")->Name(), "Ada again");
  EXPECT_EQ(list->LoadAppUserProfileDataByProfileId("p1")->Name(), "Ada again")
      << "the earlier record's profile id leads to the later profile";
  EXPECT_EQ(list->LoadAppUserProfileDataByFbuid("fb1")->LevelString(),
            AppStrings::Instance()->StringForKey("GENERAL_TEXT:LEVEL_SHORT_FORMAT", 7));

  // An unknown id and an empty one are both answered with the null profile.
  EXPECT_EQ(list->LoadAppUserProfileDataByFbuid("nobody"), NullAppFriendProfileData::Instance());
  EXPECT_EQ(list->LoadAppUserProfileDataByProfileId(""), NullAppFriendProfileData::Instance());

  list->HandleDataUpdated(nullptr);
  EXPECT_EQ(list->LoadAppUserProfileDataByFbuid("fb2"), NullAppFriendProfileData::Instance())
      << "an update without a list forgets everyone";
}

TEST_F(FriendProfileDataTest, AfterDisposalTheListIsANewEmptyOne) {
  StartClient();
  const auto before = Update({Friend("p1", "fb1", "Ada")});
  // The reference held in before keeps the old list alive, so the new one can't take its address
  // and the comparison below means something.
  before->Dispose();
  const auto after = AppFriendProfileDataList::Instance();
  EXPECT_NE(after, before);
  EXPECT_EQ(after->LoadAppUserProfileDataByFbuid("fb1"), NullAppFriendProfileData::Instance());
}

TEST_F(FriendProfileDataTest, TheNullFriendHasNothing) {
  // Asked without starting the client: the null profile's answers need no models.
  const auto nobody = NullAppFriendProfileData::Instance();
  EXPECT_EQ(nobody->Name(), "");
  EXPECT_EQ(nobody->LevelString(), "");
  EXPECT_EQ(nobody->CardsPlayed(), 0);
  EXPECT_EQ(nobody->HighestTournamentRank(), 0);
  EXPECT_TRUE(nobody->CompletedQuestIds().empty());
  EXPECT_EQ(nobody->GetCollectionProgressText(kRoom), "");
}

// The levels of the sample data: one copy of each collectible fills level 1, two fill level 2.
TEST_F(FriendProfileDataTest, CollectionProgressLeavesOutTheCentreAndCompletesAboveTheLevelsKnown) {
  StartClient();
  const auto collectibles = Collectibles::CollectibleManagerFactory::GetManager();
  const int possible2 = collectibles->GetPossibleCollectiblesCount(kRoom, 2);
  const int possible1 = collectibles->GetPossibleCollectiblesCount(kRoom, 1);
  const auto levels = collectibles->GetSortedCollectionLevels();
  // The table below names levels by number and the loop turns them into indexes, which relies on
  // level 2 being the last.
  ASSERT_EQ(levels.back()->Level(), 2);

  const auto format = [&](int owned, int possible) {
    return AppStrings::Instance()->StringForKey("FRIEND_PROFILE_DIALOG:COLLECTIBLE_PROGRESS", owned,
                                                possible);
  };
  struct Case {
    int currentLevel, ids, copies;
    std::string expected;
    int bannerLevel;
  };
  // The first case has ids 1 to 5 with two copies each, so 10 count and the centre's 2 don't. The
  // third has ids 1 to 24 without 13, which makes 23, one id fewer than the complete row above it.
  // The last owns three ids, yet 0 is expected because its level lies below the lowest.
  const std::vector<Case> cases = {
      // Twelve copies on level 2, of which the centre's two aren't collected ones.
      {2, 5, 2, format(10, possible2), 2},
      {2, 24, 2, Text("FRIEND_PROFILE_DIALOG:COLLECTION_COMPLETE"), 2},
      {1, 23, 1, format(23, possible1), 1},
      // Above every level that is listed: complete on the highest one.
      {5, 0, 0, Text("FRIEND_PROFILE_DIALOG:COLLECTION_COMPLETE"), 2},
      // Below every level: the lowest one, with nothing collected on it.
      {0, 3, 1, format(0, possible1), 1},
  };
  for (const Case& c : cases) {
    const auto profile = Update({Collector(c.currentLevel, c.ids, c.copies)})
                             ->LoadAppUserProfileDataByFbuid("fb-collector");
    EXPECT_EQ(profile->GetCollectionProgressText(kRoom), c.expected)
        << "level " << c.currentLevel << ", " << c.ids << " ids";
    // Banner levels count from 1 and the sorted list from 0, so level 2 is read at index 1.
    const auto& level = levels[c.bannerLevel - 1];
    EXPECT_EQ(profile->GetCollectionLevelBannerImage(kRoom), level->BannerImageName());
    EXPECT_EQ(profile->GetCollectionLevelTitle(kRoom), level->ShortName());
  }
}

TEST_F(FriendProfileDataTest, TheLocalPlayersEntryFollowsARenameWhileItsRecordKeepsTheStoredName) {
  StartClient();
  const auto user = UserInfo::Instance();
  const ::Tarnix::Social::ForeignUserInfo self(user);
  // Copied before the rename, so that the old name is still there to compare with.
  const std::string stored = user->Name();
  ASSERT_EQ(self.UserId(), user->Id());
  // Renames the player after the entry was built: Name() must read the user's current data, while
  // the message keeps what it was given at construction.
  user->Data()->UserInfo()->name = "Renamed Rosa";

  EXPECT_EQ(self.Name(), "Renamed Rosa");
  EXPECT_EQ(self.Message()->name, stored);
  EXPECT_EQ(self.Message()->userId, user->Id());
  // The id is one past the local player's, so this entry is somebody else and keeps the name it
  // was given.
  const ::Tarnix::Social::ForeignUserInfo other(self.UserId() + 1, "Mira", "fb-7", 4);
  EXPECT_EQ(other.Name(), "Mira");
  EXPECT_EQ(other.Message()->fbuid, "fb-7");
  // An entry made from a null message must answer with zeros instead of reading through it.
  const ::Tarnix::Social::ForeignUserInfo nobody(Ref<ForeignUserInfoMessage>{});
  EXPECT_EQ(nobody.UserId(), 0);
  EXPECT_EQ(nobody.Level(), 0);
}

}  // namespace
}  // namespace Tarnix::Game

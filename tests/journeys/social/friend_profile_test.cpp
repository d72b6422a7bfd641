#include "client/models/app_strings.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "features/quests/quest.h"
#include "features/quests/quest_manager.h"
#include "features/quests/quest_task.h"
#include "features/social/profiles/app_friend_profile_data.h"
#include "game/shell/social/friend_profile_dialog.h"
#include "protocol/messages/core/collections.gen.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/social/pictures.h"
#include "ui/collections/collection_view.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class FriendProfileJourney : public JourneyTest {
 protected:
  /// A friend as the server would send them, with a collection begun in the first room.
  static Ref<AppFriendProfileMessage> Friend(int highestRank,
                                             std::vector<int> completedQuestIds = {101, 102, 103}) {
    auto message = New<AppFriendProfileMessage>();
    message->profileId = "p-ada";
    message->fbuid = "fb-ada";
    message->name = "Ada";
    message->level = 12;
    message->experience = 40;
    message->bingos = 31;
    message->daubs = 1520;
    message->cardsPlayed = 212;
    message->boostsUsed = 18;
    message->tournamentsPlayed = 4;
    message->highestTournamentRank = highestRank;
    message->completedQuestIds = std::move(completedQuestIds);
    auto room = New<UserRoomCollectionMessage>();
    room->roomId = 1;
    room->currentLevel = 1;
    room->collectibleCounts = New<IntToIntDictionaryMessage>();
    for (int id : {1, 2, 3, 4, 5, 13}) room->collectibleCounts->data[id] = 1;
    message->userRoomCollectionMap = New<UserRoomCollectionListMessage>();
    message->userRoomCollectionMap->values = {room};
    return message;
  }

  void Open(int highestRank, std::vector<int> completedQuestIds = {101, 102, 103}) {
    const auto list = Social::AppFriendProfileDataList::Instance();
    list->HandleDataUpdated(
        New<AppFriendProfileListMessage>(std::vector<Ref<AppFriendProfileMessage>>{
            Friend(highestRank, std::move(completedQuestIds))}));
    FriendProfileViewController::Present(
        New<FriendProfileViewController>(list->LoadAppUserProfileDataByFbuid("fb-ada"), nullptr),
        UI::ViewPresentation::Immediate);
    player.WaitFor("friend_profile_dialog");
    player.Wait(1);
  }
};

// Not reached in this game, where nobody is connected: shown here with a friend of the fixture.
TEST_F(FriendProfileJourney, ShowsWhatTheServerSentOfTheFriendWithTheFirstWorldsCollections) {
  Boot();
  Open(3);
  player.Screenshot("social_friend_profile");
  EXPECT_EQ(player.Read("friend_profile_dialog/Who/Name"), "Ada");
  EXPECT_EQ(player.Read("friend_profile_dialog/CardsPlayed/Value"), "212");
  EXPECT_EQ(player.Read("friend_profile_dialog/BestRank/Value"), "3");
  EXPECT_TRUE(player.Sees("friend_profile_dialog/Collections"));
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");

  Open(0);
  EXPECT_EQ(player.Read("friend_profile_dialog/BestRank/Value"),
            Core::AppStrings::Instance()->StringForKey("PROFILE_DIALOG:NO_RANK:LABEL"));
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");
}

// The dialog and its pictures are reused from one friend to the next.
TEST_F(FriendProfileJourney, AGoalThatTheQuestsDontKnowShowsNoPictureOfTheFriendBefore) {
  Boot();
  const auto shownPictures = [] {
    std::vector<std::string> names;
    for (const auto& item : Scenes::FindComponents<FriendAchievementItemView>()) {
      const Ref<Image>& picture = item->AchievementImage();
      if (!item->Owner().IsActiveInHierarchy() || !picture->IsActiveAndEnabled()) continue;
      names.push_back(picture->GetSprite() ? picture->GetSprite()->Name() : std::string());
    }
    return names;
  };
  Open(3);
  EXPECT_EQ(shownPictures().size(), 3u);
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");

  Open(3, {999});
  player.Screenshot("social_friend_profile_unknown_goal");
  EXPECT_TRUE(shownPictures().empty()) << shownPictures().front();
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");
}

// A goal that has the player install another of our games shows its thumbnail from the server's
// folder, as the goal's own screens show it: that address is a download, not one of the game's
// pictures.
TEST_F(FriendProfileJourney, AGoalThatPromotesAnotherGameShowsItsThumbnailFromTheWeb) {
  Boot();
  EditSharedConstants().crossPromoQuestThumbnailImagePath = "https://thumbs.example/quests/";
  auto message = New<QuestMessage>();
  message->questId = 9001;
  message->icon = "other_game.png";
  auto task = New<QuestTaskMessage>();
  task->questId = 9001;
  task->taskType = ::Tarnix::Quests::QuestTaskType::QuestTaskInstallBinary.GetIntValue();
  task->value = 42;
  message->tasks.push_back(task);
  Tarnix::Quests::QuestManager::Instance()->AddQuestToMap(Quests::AppQuest::Create(message));
  const std::string png = PngOf(Bitmap(3, 2));
  server.interceptDownload = [png](const HttpRequest& request) -> std::optional<HttpResponse> {
    if (request.url.find("thumbs.example/quests/other_game.png") == std::string::npos)
      return std::nullopt;
    return HttpResponse::Reply(200, png);
  };

  Open(3, {9001});
  Ref<Image> picture;
  for (const auto& item : Scenes::FindComponents<FriendAchievementItemView>()) {
    if (item->Owner().IsActiveInHierarchy()) picture = item->AchievementImage();
  }
  ASSERT_TRUE(picture);
  player.WaitUntil(
      "the goal's thumbnail", [&] { return picture->IsEnabled() && picture->GetSprite(); }, 5);
  EXPECT_EQ(picture->GetSprite()->Area().width, 3) << "not the thumbnail that was downloaded";
  player.Screenshot("social_friend_profile_promoted_goal");
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");
  server.interceptDownload = nullptr;
}

// A reply's list of goals sets no frame's work: each goal is shown once, and no friend completes
// more quests than there are, so a long or repeated list makes no more places than that, and the
// kept dialog keeps no more for reuse.
TEST_F(FriendProfileJourney, AFriendsGoalsMakeNoMorePlacesThanThereAreQuests) {
  Boot();
  const size_t quests = Tarnix::Quests::QuestManager::Instance()->QuestMap().size();
  ASSERT_GT(quests, 4u);
  std::vector<int> ids = {101, 102, 101, 999, 103};
  for (int each = 0; each < 20000; ++each) ids.push_back(each % 2 ? 102 : 1000000 + each);

  Open(3, ids);
  Ref<UI::CollectionView> goals;
  for (const auto& list : Scenes::FindComponents<UI::CollectionView>()) {
    if (dynamic_cast<FriendAchievementCollectionViewController*>(list->DataProvider().Get()))
      goals = list;
  }
  ASSERT_TRUE(goals);
  EXPECT_EQ(goals->DataProvider()->GetElementsCount(), static_cast<int>(quests));
  EXPECT_EQ(goals->elementsContainer->Owner().ChildCount(), static_cast<int>(quests));
  // In the server's order, the unknown goal kept as a place of its own.
  const auto& shown =
      dynamic_cast<FriendAchievementCollectionViewController&>(*goals->DataProvider());
  EXPECT_EQ(shown.CompletedQuestIds()[0], 101);
  EXPECT_EQ(shown.CompletedQuestIds()[1], 102);
  EXPECT_EQ(shown.CompletedQuestIds()[2], 999);
  EXPECT_EQ(shown.CompletedQuestIds()[3], 103);
  EXPECT_EQ(shown.CompletedQuestIds()[4], 1000000);
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");
  // Its places, and the goals' views that were shown in some of them.
  EXPECT_LE(goals->reusableElementsContainer->Owner().ChildCount(), 2 * static_cast<int>(quests));
}

// The dialog's view stays for the next friend, but lets go of the profile it showed, and of
// whoever asked for it, once it has closed.
TEST_F(FriendProfileJourney, AClosedProfileIsFreedThoughItsDialogIsKept) {
  Boot();
  Open(3);
  Weak<FriendProfileViewController> shown;
  for (const auto& view : Scenes::FindComponents<FriendProfileView>())
    shown = dynamic_cast<FriendProfileViewController*>(view->Delegate().Get());
  ASSERT_TRUE(shown);
  // And the lists of its goals and collections, which the kept dialog's lists show.
  std::vector<Weak<Object>> lists;
  for (const auto& list : Scenes::FindComponents<UI::CollectionView>()) {
    if (list->DataProvider()) lists.emplace_back(list->DataProvider().Get());
  }
  ASSERT_EQ(lists.size(), 2u);
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");
  player.Wait(0.5);
  EXPECT_FALSE(shown) << "the closed profile's controller is still held";
  for (const auto& list : lists) EXPECT_FALSE(list) << "a closed profile's list is still held";
  // The next friend's lists fill the kept dialog again.
  Open(3);
  int filled = 0;
  for (const auto& list : Scenes::FindComponents<UI::CollectionView>())
    filled += !!list->DataProvider();
  EXPECT_EQ(filled, 2);
  EXPECT_TRUE(player.Sees("friend_profile_dialog"));
}

// Two fingers on a friend's row in one frame open one profile.
TEST_F(FriendProfileJourney, AProfileAskedTwiceInOneFrameOpensOnce) {
  Boot();
  const auto list = Social::AppFriendProfileDataList::Instance();
  list->HandleDataUpdated(
      New<AppFriendProfileListMessage>(std::vector<Ref<AppFriendProfileMessage>>{Friend(3)}));
  for (int tap = 0; tap < 2; ++tap)
    FriendProfileOpener::Present(list->LoadAppUserProfileDataByFbuid("fb-ada"), nullptr,
                                 UI::ViewPresentation::Immediate);
  player.WaitFor("friend_profile_dialog");
  player.Wait(1);
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");
  player.Wait(1);
  EXPECT_FALSE(player.Sees("friend_profile_dialog"))
      << "a second profile came up as the first closed";
}

}  // namespace
}  // namespace Tarnix::Game

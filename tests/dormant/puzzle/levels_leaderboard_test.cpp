/*
 * Checks the levels leaderboard from its data to its screens. A board message goes into the shared
 * LevelsLeaderboard model, a controller turns scores into sorted rows when it is initialized, and
 * views take a controller through Configure and load friends' pictures over a fake HTTP backend. A
 * controller's level and scores are set before Initialize, and a view's fields before its
 * Configure. The model and the cache of profile pictures outlive a single test, so the fixtures
 * dispose of the one and the tests that may load pictures clear the other. The last suite runs a
 * whole client and counts the requests that reach its server.
 */
#include "dormant/puzzle/social/levels_leaderboard.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "engine/content/resources.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/sprite.h"
#include "engine/net/http.h"
#include "engine/net/in_process_backend.h"
#include "engine/storage/files.h"
#include "engine/ui/image.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/social/pictures.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Levels {
namespace {

using namespace Testing;

/// Friends A (furthest level 12), B (12) and C (15), with scores on level 3.
class LevelsLeaderboardTest : public EngineTest {
 protected:
  // B has a furthest level but no score, and level 3 is the only level with scores, so tests can
  // ask for a level that has none.
  void SetUp() override {
    EngineTest::SetUp();
    const auto board = New<LevelsLeaderboardMessage>();
    board->friends = New<LevelsLeaderboardFriendMapMessage>();
    for (const auto& [fbuid, level] : {std::pair{"A", 12}, {"B", 12}, {"C", 15}}) {
      const auto friendRecord = New<LevelsLeaderboardFriendMessage>();
      friendRecord->furthestLevel = level;
      board->friends->data.Add(fbuid, friendRecord);
    }
    board->progress = New<LevelsLeaderboardLevelMapMessage>();
    const auto level = New<LevelsLeaderboardLevelMessage>();
    level->scores = New<StringToIntDictionaryMessage>();
    level->scores->data.Add("A", 500);
    level->scores->data.Add("C", 800);
    board->progress->data.Add(3, level);
    LevelsLeaderboard::Instance()->SetData(board);
  }

  void TearDown() override {
    // Disposed of before the engine goes down. The next Instance() then makes a new model, so no
    // board carries over into another test.
    LevelsLeaderboard::Instance()->Dispose();
    EngineTest::TearDown();
  }

  static std::vector<std::string> Rows(const LevelsLeaderboardController& board) {
    std::vector<std::string> rows;
    // Asks for ten indexes whatever the board's size, and relies on an index past the end giving
    // an empty key. A longer board would be cut short here, so the test with 41 rows counts them
    // itself.
    for (int index = 0; index < 10; ++index) {
      const auto [key, score] = board.GetElementData(index);
      if (!key.empty()) rows.push_back(key + " " + std::to_string(score));
    }
    return rows;
  }
};

TEST_F(LevelsLeaderboardTest, ALevelsScoresAreThereButFriendsAreGroupedOnlyWhenConnected) {
  const auto model = LevelsLeaderboard::Instance();
  ASSERT_TRUE(model->LeaderboardForLevel(3));
  EXPECT_EQ(model->LeaderboardForLevel(3)->LevelMessage().scores->data.At("C"), 800);
  // Level 4 has no entry in the board, so there is no leaderboard rather than an empty one.
  EXPECT_FALSE(model->LeaderboardForLevel(4));
  // This client never connects to the social network.
  EXPECT_FALSE(model->FriendFurthestLevelProgress());
  // Null although A and B are both at level 12 in the data: the lookup depends on the connection,
  // not on whether the board holds friends.
  EXPECT_FALSE(model->FbuidsForFurthestLevel(12));
}

TEST_F(LevelsLeaderboardTest, FriendsAreGroupedByTheirFurthestLevelInTheLeaderboardsOrder) {
  // The grouping is a static function of the message, so it can be checked here without a
  // connection. Levels come in ascending order, and A stays before B as in the friends map.
  auto& board = LevelsLeaderboard::Instance()->Data()->LeaderboardMessage();
  const auto grouping = LevelsLeaderboard::GroupByFurthestLevel(board);
  EXPECT_THAT(grouping, testing::ElementsAre(testing::Pair(12, testing::ElementsAre("A", "B")),
                                             testing::Pair(15, testing::ElementsAre("C"))));
  // A message with nothing set has no friends to walk through, and gives an empty grouping.
  EXPECT_TRUE(LevelsLeaderboard::GroupByFurthestLevel(LevelsLeaderboardMessage()).empty());
}

TEST_F(LevelsLeaderboardTest, WithoutAConnectionTheRowsAreThePlayerAndTheScriptedOnesBestFirst) {
  // The controller works without a view, so the rows can be checked with no screen.
  LevelsLeaderboardController board(nullptr);
  board.levelId = 3;
  board.myScore = 650;
  board.fakeScores.Add("f1", {"Ann Lee", 300, "p1"});
  board.fakeScores.Add("f2", {"Bo", 0, "p2"});  // no score, no row
  board.Initialize();
  // The model holds 500 for A and 800 for C on this level, but without a connection neither gets a
  // row.
  EXPECT_EQ(Rows(board), (std::vector<std::string>{"Me 650", "f1 300"}));
  // Places count from 1 while indexes count from 0.
  EXPECT_EQ(board.PlaceForIndex(1), 2);
  EXPECT_EQ(board.GetElementName(7), "LeaderboardFriend") << "past the end";
  // Row data is asked for through this interface, so the cast checks that the controller offers
  // it. A null result stops the test before the pointer is used.
  const auto rows =
      dynamic_cast<UI::ICollectionElementDataProvider<LevelsLeaderboardController::Row>*>(&board);
  ASSERT_TRUE(rows) << "the leaderboard serves no row data";
  EXPECT_EQ(rows->GetElementData(1), (LevelsLeaderboardController::Row{"f1", 300}));

  // A player without a score gets no row either. Initializing again also has to rebuild the list,
  // or the earlier "Me 650" would still be there.
  board.myScore = 0;
  board.Initialize();
  EXPECT_EQ(Rows(board), (std::vector<std::string>{"f1 300"}));
}

// Rows with equal scores keep the order they were added in, so a refresh never swaps them: a long
// board of ties is where an unstable sort shuffles them.
TEST_F(LevelsLeaderboardTest, RowsWithEqualScoresKeepTheirOrderAcrossRefreshes) {
  LevelsLeaderboardController board(nullptr);
  board.levelId = 3;
  board.myScore = 500;
  std::vector<std::string> expected;
  for (int index = 0; index < 40; ++index) {
    const std::string key = "f" + std::to_string(index);
    // Every third friend scores 900, which makes 14 of them and leaves 26 at 500, tied with the
    // player.
    const int score = index % 3 == 0 ? 900 : 500;
    board.fakeScores.Add(key, {"Friend " + key, score, "p"});
  }
  // Builds the expected order by hand, without a sort that could hide a mistake: all the 900s by
  // index, then the 500s by index. The player comes ahead of the friends on 500 because that row
  // is added first.
  for (const int score : {900, 500}) {
    if (score == 500) expected.push_back("Me 500");
    for (int index = 0; index < 40; ++index) {
      if ((index % 3 == 0 ? 900 : 500) == score)
        expected.push_back(Format("f{0} {1}", index, score));
    }
  }
  // The second pass refreshes a board that is already filled, so both reshuffled ties and rows
  // added twice would show.
  for (int refresh = 0; refresh < 2; ++refresh) {
    board.Initialize();
    std::vector<std::string> rows;
    for (int index = 0; index < board.GetElementsCount(); ++index) {
      const auto [key, score] = board.GetElementData(index);
      rows.push_back(key + " " + std::to_string(score));
    }
    EXPECT_EQ(rows, expected) << "refresh " << refresh;
  }
}

TEST_F(LevelsLeaderboardTest, ARowWithoutAFriendNeverOffersAGift) {
  LevelsLeaderboardItemController row;
  // With no friend id there is nobody to send to, so the answer is yes before any other check is
  // set up.
  EXPECT_TRUE(row.CantSendGift());
  row.fbuid = "A";
  EXPECT_TRUE(row.CantSendGift()) << "the friends who play don't know A";
  // Replaces the default check with one that answers false for A, that is, a gift can be sent.
  row.cantSendGiftFunction = [](const std::string& fbuid) { return fbuid != "A"; };
  EXPECT_FALSE(row.CantSendGift());
  std::vector<std::string> sentTo;
  row.sendGiftAction = [&](const std::vector<std::string>& friends, int, const std::string&,
                           const std::string&) { sentTo = friends; };
  row.SendGift();
  // The row passes its one friend as a list of one, since the action takes several.
  EXPECT_EQ(sentTo, std::vector<std::string>{"A"});
}

// Two fingers on a button in one frame press it once: one login, one invitation, one gift.
TEST_F(LevelsLeaderboardTest, TheScreensButtonsAndARowsGiftRunOnceAFrame) {
  const auto screen = SceneObject::Create("Leaderboard")->AddComponent<LevelsLeaderboardView>();
  const auto board = New<LevelsLeaderboardController>(screen);
  int connects = 0;
  int invites = 0;
  board->fbConnectAction = [&] { ++connects; };
  board->fbInviteAction = [&] { ++invites; };
  screen->Configure(board);

  const auto rowObject = SceneObject::Create("Row");
  const auto row = rowObject->AddComponent<LevelsLeaderboardItemView>();
  // The view's fields are set by name, as no template fills them here. They must be in place
  // before Configure below, which shows the row through them.
  FieldOf<Ref<Image>>(*row, "image") =
      SceneObject::Create("Picture", rowObject.Get())->AddComponent<Image>();
  for (const char* field : {"place", "name", "score"}) {
    // The text fields use copies of the label template, which already carries a font controller.
    const auto label = Instantiate(*Resources::Load<SceneObject>("label"), rowObject.Get());
    FieldOf<Ref<UI::FontController>>(*row, field) = label->GetComponent<UI::FontController>();
  }
  const auto gift = New<LevelsLeaderboardItemController>();
  gift->fbuid = "A";
  gift->name = "Ann Lee";
  int gifts = 0;
  gift->sendGiftAction = [&](const std::vector<std::string>&, int, const std::string&,
                             const std::string&) { ++gifts; };
  row->Configure(gift);

  for (int frame = 1; frame <= 2; ++frame) {
    // Four presses over two frames must run each action twice. After frame 1 every count is 1
    // despite the second finger, and after frame 2 it is 2, so the frame number is the expected
    // count.
    for (int finger = 0; finger < 2; ++finger) {
      screen->FBConnectButtonPressed();
      screen->FBInviteButtonPressed();
      row->SendGift();
    }
    EXPECT_EQ(connects, frame);
    EXPECT_EQ(invites, frame);
    EXPECT_EQ(gifts, frame);
    // Moving on a frame is what lets the next press count again.
    Testing::RunFrames(1);
  }
  Destroy(rowObject);
  Destroy(screen->Owner());
  Social::FacebookHelper::Instance()->ClearCachedProfileImages();
}

// The screen follows the leaderboard's updates and the social login once, however often it is
// configured, and stops when it goes.
TEST_F(LevelsLeaderboardTest, AScreenConfiguredAgainHearsEachUpdateOnce) {
  // The models that the rows read subscribe once, when first made.
  New<LevelsLeaderboardController>(nullptr)->Initialize();
  auto& updated = Core::GameContextController::OnGameContextUpdated();
  auto& loggedIn = Social::FacebookManager::OnLoginSuccess();
  // Counted after the models above have subscribed, so that their handlers are not mistaken for
  // the screen's.
  const size_t updates = updated.HandlerCount();
  const size_t logins = loggedIn.HandlerCount();
  const auto screen = SceneObject::Create("Leaderboard")->AddComponent<LevelsLeaderboardView>();
  // Three controllers pass through one view. If each Configure subscribed afresh, the counts would
  // rise by 3 instead of 1.
  for (int showing = 0; showing < 3; ++showing) {
    const auto board = New<LevelsLeaderboardController>(screen);
    board->levelId = 3;
    board->Initialize();
    screen->Configure(board);
  }
  EXPECT_EQ(updated.HandlerCount(), updates + 1);
  EXPECT_EQ(loggedIn.HandlerCount(), logins + 1);
  Destroy(screen->Owner());
  // Lets the destruction take effect before the handlers are counted again.
  Testing::RunFrames(1);
  EXPECT_EQ(updated.HandlerCount(), updates);
  EXPECT_EQ(loggedIn.HandlerCount(), logins);
}

// A friend's picture by a map marker: the stand-in at once, then the friend's own square picture
// when it comes, or the stand-in for good when it doesn't.
TEST_F(LevelsLeaderboardTest, AMapMarkerShowsTheStandInUntilTheFriendsPictureComes) {
  // A real encoded image, so the fetched bytes can be decoded into a sprite.
  const std::string png = PngOf(Bitmap(4, 4, {40, 160, 90, 255}));
  ASSERT_FALSE(png.empty());
  bool pictureReady = false;
  std::vector<std::string> asked;
  // A picture takes two requests: the "/picture?" one answers with JSON that names the image's
  // address, and the next one gets the image bytes. The flag is captured by reference, so each
  // case below can switch the network on or off without a new backend.
  Http::SetBackend(std::make_unique<InProcessBackend>([&](const HttpRequest& request) {
    asked.push_back(request.url);
    if (!pictureReady) return HttpResponse::Reply(404, "");
    if (request.url.find("/picture?") != std::string::npos) {
      return HttpResponse::Reply(200, R"({"data": {"url": "https://pictures.example/c.png"}})");
    }
    return HttpResponse::Reply(200, png);
  }));

  struct Case {
    const char* fbuid;
    bool pictureReady;
    bool friendsPicture;
  };
  // The order matters. C fails first and succeeds last, so the failure must not be remembered, and
  // no picture cached from a success can make the offline case pass.
  for (const Case& test : {Case{"C", false, false}, Case{"", true, false}, Case{"C", true, true}}) {
    SCOPED_TRACE(test.fbuid + std::string(test.pictureReady ? " with a picture" : " offline"));
    pictureReady = test.pictureReady;
    asked.clear();
    const auto marker = SceneObject::Create("Marker");
    const auto image = SceneObject::Create("Picture", marker.Get())->AddComponent<Image>();
    const auto view = marker->AddComponent<LevelsLeaderboardMapItemView>();
    // As the marker's template would set it.
    FieldOf<Ref<Image>>(*view, "profileImage") = image;
    view->Configure({.fbuid = test.fbuid, .defaultImage = "profile_avatar_default"});
    ASSERT_TRUE(RunUntil([&] { return image->GetSprite() != nullptr; }));
    EXPECT_EQ(image->GetSprite()->Name(), "profile_avatar_default");

    RunSeconds(1);
    ASSERT_TRUE(image->GetSprite());
    EXPECT_EQ(image->GetSprite()->Name() != "profile_avatar_default", test.friendsPicture);
    if (*test.fbuid) {
      ASSERT_FALSE(asked.empty());
      // Looks at the first request, since a successful fetch is followed by one for the image
      // itself.
      EXPECT_NE(asked.front().find("/C/picture?type=large&width=200&height=200"), std::string::npos)
          << asked.front();
    } else {
      EXPECT_TRUE(asked.empty()) << "no friend, nothing to fetch";
    }
    Destroy(marker);
  }
  Social::FacebookHelper::Instance()->ClearCachedProfileImages();
}

// A row that the list takes back while a friend's picture is on its way, and gives to the player,
// shows the player's picture, not the friend's arriving late.
TEST_F(LevelsLeaderboardTest, ARecycledRowShowsItsOwnPictureNotTheOneStillOnItsWay) {
  const std::string png = PngOf(Bitmap(4, 4, {40, 160, 90, 255}));
  ASSERT_FALSE(png.empty());
  ServeFriendsPictures(png);
  const auto rowObject = SceneObject::Create("Row");
  const auto image = SceneObject::Create("Picture", rowObject.Get())->AddComponent<Image>();
  const auto view = rowObject->AddComponent<LevelsLeaderboardItemView>();
  // As the row's template would set it.
  const auto set = [&](const char* field, auto value) {
    FieldOf<decltype(value)>(*view, field) = value;
  };
  set("image", image);
  for (const char* field : {"place", "name", "score"}) {
    const auto label = Instantiate(*Resources::Load<SceneObject>("label"), rowObject.Get());
    set(field, label->GetComponent<UI::FontController>());
  }
  const auto friendRow = New<LevelsLeaderboardItemController>();
  friendRow->fbuid = "A";
  friendRow->name = "Ann Lee";
  view->Configure(friendRow);
  // Reset comes straight after Configure with no frame run between them, so A's picture is still
  // on its way when the row changes hands.
  view->Reset();
  const auto me = New<LevelsLeaderboardItemController>();
  me->name = LevelsLeaderboardController::kMyName;
  me->imageName = "profile_avatar_default";
  view->Configure(me);
  // The player's picture is there as soon as the row is configured. The second after it gives A's
  // late picture its chance to arrive and wrongly replace it.
  ASSERT_TRUE(image->GetSprite());
  RunSeconds(1);
  ASSERT_TRUE(image->GetSprite());
  EXPECT_EQ(image->GetSprite()->Name(), "profile_avatar_default");
  Destroy(rowObject);
  Social::FacebookHelper::Instance()->ClearCachedProfileImages();
}

// Each of the friend fetch's three endings asks the server for the board, carrying the social
// network's token, which this client never has. A disposed model hears no more, and the next one is
// fresh.
class LevelsLeaderboardServedTest : public ClientTest {
 protected:
  void TearDown() override {
    // The model goes first, while the client it listens to is still there.
    LevelsLeaderboard::Instance()->Dispose();
    ClientTest::TearDown();
  }
};

TEST_F(LevelsLeaderboardServedTest, EachEndOfAFriendFetchAsksTheServerForTheBoard) {
  StartClient();
  const auto model = LevelsLeaderboard::Instance();
  // The three endings are called directly, one success and two failures, and each must lead to one
  // request, which makes three.
  model->OnFBFriendsUpdatedSuccess();
  model->OnServerFBFriendsUpdatedFailed("refused");
  model->OnFBGetFriendsFailed("no network");
  Settle();
  EXPECT_EQ(server.CountCalls<GetLeaderboardMessage>(), 3);

  auto& updated = Core::GameContextController::OnGameContextUpdated();
  const size_t listening = updated.HandlerCount();
  model->Dispose();
  // Disposing removes exactly one handler, the model's own.
  EXPECT_EQ(updated.HandlerCount(), listening - 1);
  // `model` still holds the disposed object, so the new one can't reuse its address and the
  // comparison is a true test of a different model.
  EXPECT_NE(LevelsLeaderboard::Instance(), model);
}

}  // namespace
}  // namespace Tarnix::Levels

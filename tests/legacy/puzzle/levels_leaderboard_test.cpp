/*
 * Checks the friends' scores kept per level, the rows that a board shows from them, and the gift
 * offer on a row. The fixture fills the shared model before each test and disposes of it
 * afterwards. The board and row controllers are built in the tests themselves: a board's fields
 * are set first, and Initialize then turns them into rows.
 */
#include "legacy/puzzle/social/levels_leaderboard.h"

#include <string>
#include <vector>

#include "protocol/messages/core/collections.gen.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Levels {
namespace {

using namespace Testing;

/// Friends A (furthest level 12), B (12) and C (15), with scores on level 3.
class LevelsLeaderboardTest : public EngineTest {
 protected:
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
    // Only level 3 gets an entry, so a lookup of level 4 finds nothing.
    board->progress->data.Add(3, level);
    LevelsLeaderboard::Instance()->SetData(board);
  }

  void TearDown() override {
    // The model is a shared instance, so its data is dropped here rather than left for the next
    // test.
    LevelsLeaderboard::Instance()->Dispose();
    EngineTest::TearDown();
  }

  // Reads ten indexes, more than the boards here fill; an index past the last row gives an empty
  // key and is skipped.
  static std::vector<std::string> Rows(const LevelsLeaderboardController& board) {
    std::vector<std::string> rows;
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
  EXPECT_FALSE(model->LeaderboardForLevel(4));
  // This client never connects to the social network.
  EXPECT_FALSE(model->FriendFurthestLevelProgress());
  EXPECT_FALSE(model->FbuidsForFurthestLevel(12));
}

TEST_F(LevelsLeaderboardTest, WithoutAConnectionTheRowsAreThePlayerAndTheScriptedOnesBestFirst) {
  LevelsLeaderboardController board(nullptr);
  // The model holds 500 for A and 800 for C on this level, yet neither gets a row without a
  // connection.
  board.levelId = 3;
  board.myScore = 650;
  board.fakeScores.Add("f1", {"Ann Lee", 300, "p1"});
  board.fakeScores.Add("f2", {"Bo", 0, "p2"});  // no score, no row
  board.Initialize();
  EXPECT_EQ(Rows(board), (std::vector<std::string>{"Me 650", "f1 300"}));
  // Places count from 1: index 1 is f1, second after the player's 650.
  EXPECT_EQ(board.PlaceForIndex(1), 2);
  EXPECT_EQ(board.GetElementName(7), "LeaderboardFriend") << "past the end";

  board.myScore = 0;
  // Rows are rebuilt only here; with a score of 0 the player's own row goes, as Bo's did.
  board.Initialize();
  EXPECT_EQ(Rows(board), (std::vector<std::string>{"f1 300"}));
}

TEST_F(LevelsLeaderboardTest, ARowWithoutAFriendNeverOffersAGift) {
  LevelsLeaderboardItemController row;
  EXPECT_TRUE(row.CantSendGift());
  row.fbuid = "A";
  EXPECT_TRUE(row.CantSendGift()) << "the friends who play don't know A";
  // Once set, this function decides instead: it gives false for A, so the gift is offered.
  row.cantSendGiftFunction = [](const std::string& fbuid) { return fbuid != "A"; };
  EXPECT_FALSE(row.CantSendGift());
  std::vector<std::string> sentTo;
  row.sendGiftAction = [&](const std::vector<std::string>& friends, int, const std::string&,
                           const std::string&) { sentTo = friends; };
  row.SendGift();
  EXPECT_EQ(sentTo, std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace Tarnix::Levels

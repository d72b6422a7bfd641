#include <gtest/gtest.h>

#include <vector>

#include "features/tournaments/dialogs/tournament_name_dialogs.h"
#include "features/tournaments/dialogs/tournament_reward_dialogs.h"

namespace Tarnix::Game::Tournament {
namespace {

TEST(TournamentNameEntryTest, TheNameFieldRefusesCharactersBeyondTheBasicPlane) {
  EXPECT_EQ(TournamentEnterNameView::ValidateCharacter(u'a'), u'a');
  EXPECT_EQ(TournamentEnterNameView::ValidateCharacter(u' '), u' ');
  EXPECT_EQ(TournamentEnterNameView::ValidateCharacter(u'\u00E9'), u'\u00E9');
  EXPECT_EQ(TournamentEnterNameView::ValidateCharacter(0xD83D), u'\0');  // half of an emoji
  EXPECT_EQ(TournamentEnterNameView::ValidateCharacter(0xDE00), u'\0');
}

TEST(TournamentRankBrowserTest, BracketsGoRoundWithoutAPageForTheLastKey) {
  const std::vector<int> keys{1, 2, 3, 11, 51};
  struct Case {
    int rank, index;
  };
  for (const Case c : {Case{1, 0}, Case{2, 1}, Case{7, 2}, Case{11, 3}, Case{60, 4}, Case{0, 3}})
    EXPECT_EQ(FlashTournamentRankRewardsViewController::RewardIndexForRank(keys, c.rank), c.index)
        << c.rank;
  EXPECT_EQ(FlashTournamentRankRewardsViewController::MoveRewardIndex(4, 1, 5), 1);
  EXPECT_EQ(FlashTournamentRankRewardsViewController::MoveRewardIndex(0, -1, 5), 3);
  EXPECT_EQ(FlashTournamentRankRewardsViewController::MoveRewardIndex(3, 1, 5), 0);
}

TEST(TournamentRankBrowserTest, FewerThanTwoBracketsLeaveTheIndexWhereItIs) {
  for (int keys : {0, 1}) {
    EXPECT_EQ(FlashTournamentRankRewardsViewController::MoveRewardIndex(0, 1, keys), 0);
    EXPECT_EQ(FlashTournamentRankRewardsViewController::MoveRewardIndex(0, -1, keys), 0);
  }
  EXPECT_EQ(FlashTournamentRankRewardsViewController::RewardIndexForRank({1}, 0), 0);
  EXPECT_EQ(FlashTournamentRankRewardsViewController::RewardIndexForRank({}, 5), 0);
}

}  // namespace
}  // namespace Tarnix::Game::Tournament

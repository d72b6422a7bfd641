#include "dormant/puzzle/social/puzzle_social.h"

#include <string>
#include <vector>

#include "protocol/messages/core/user/friends.gen.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Puzzle {
namespace {

using namespace Testing;

class PuzzleSocialTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    friends->loadData = [this](std::vector<Ref<IFBUserProfile>>& list) {
      ++loads;
      for (const char* fbuid : {"a", "b", "c", "d", "e"}) {
        const auto profile = New<FacebookFriendPlayingGameMessage>();
        profile->fbuid = fbuid;
        list.push_back(profile);
      }
    };
    friends->sendAction = [this](const std::vector<std::string>& fbuids) { sent = fbuids; };
  }

  Ref<PuzzleSocialController> friends = New<PuzzleSocialController>();
  std::vector<std::string> sent;
  int loads = 0;
};

TEST_F(PuzzleSocialTest, SelectAllTicksEveryoneAndTurnsOffOnlyWhenEveryoneIsTicked) {
  friends->SelectAllTapped({}, true);
  EXPECT_EQ(friends->SelectedIndices().size(), 5u);
  friends->RowSelected(3, false);
  EXPECT_EQ(friends->SelectedIndices(), (std::vector<int>{0, 1, 2, 4}));
  friends->SelectAllTapped({}, false);
  EXPECT_EQ(friends->SelectedIndices().size(), 4u)
      << "off after a row was unticked changes nothing";
  friends->SelectAllTapped({}, true);
  EXPECT_EQ(friends->SelectedIndices(), (std::vector<int>{0, 1, 2, 4, 3}));
  friends->SelectAllTapped({}, false);
  EXPECT_TRUE(friends->SelectedIndices().empty());
  EXPECT_EQ(loads, 1);
}

TEST_F(PuzzleSocialTest, SendHandsOverTheTickedFriendsInTheOrderTheyWereTicked) {
  friends->SendButtonTapped();
  EXPECT_TRUE(sent.empty()) << "nothing ticked, nothing sent";
  friends->RowSelected(2, true);
  friends->RowSelected(0, true);
  friends->SendButtonTapped();
  EXPECT_EQ(sent, (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(friends->SelectedIndices().size(), 2u) << "the ticks stay";

  friends->Clear();
  EXPECT_TRUE(friends->SelectedIndices().empty());
  EXPECT_EQ(friends->GetElementsCount(), 5);
  EXPECT_EQ(loads, 2) << "the friends load again";
}

}  // namespace
}  // namespace Tarnix::Puzzle

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "assets/templates/prefab_loader.h"
#include "client/models/app_strings.h"
#include "engine/animation/animator.h"
#include "engine/scene/rect_transform.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "features/tournaments/data/tournament_room_data.h"
#include "features/tournaments/data/user_tournament_room_map.h"
#include "features/tournaments/dialogs/tournament_name_dialogs.h"
#include "features/tournaments/dialogs/tournament_reward_dialogs.h"
#include "features/tournaments/hub/tournament_hub_header.h"
#include "features/tournaments/hub/tournament_hub_interfaces.h"
#include "features/tournaments/hub/tournament_hub_score_bar.h"
#include "features/tournaments/hub/tournament_round_item.h"
#include "game_data/tournaments/tournament_match_user_data.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/features/app_reward.gen.h"
#include "protocol/messages/features/tournament_config.gen.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/game/tournament_fixture.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/pooled_view.h"
#include "tests/support/ui/view_test.h"
#include "ui/views/view_owner.h"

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

// The brackets' ranks are the server's: any two of them, however far apart, label a page.
using TournamentRankLabelTest = Testing::EngineTest;
TEST_F(TournamentRankLabelTest, BracketsAtTheEndsOfAnIntLabelTheirPage) {
  auto strings = New<AppStringsMessage>();
  strings->data = {{"FLASH_TOURNAMENT_REWARDS:RANK_LABEL", "only {0}"},
                   {"FLASH_TOURNAMENT_REWARDS:RANK_RANGE_LABEL", "{0} to {1}"}};
  Core::AppStrings::Instance()->SetData(strings);
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    std::vector<int> keys;
    const char* label;
  };
  for (const Case& c : {Case{{kMin, 5}, "-2147483648th to 4th"},
                        Case{{kMin}, "-2147483648th to 1st"}, Case{{1, 2}, "only 1st"}}) {
    auto message = New<TournamentRoomDataMessage>();
    message->rewardSchedule = New<TournamentRewardScheduleMessage>();
    for (const int key : c.keys) message->rewardSchedule->data[key] = New<AppRewardMessage>();
    const auto browser = New<FlashTournamentRankRewardsViewController>(
        c.keys.front(), New<Tournament::TournamentRoomData>(message, nullptr));
    EXPECT_EQ(browser->RankLabelText(), c.label) << c.keys.size();
  }
  Core::AppStrings::Instance()->SetData(nullptr);
}

namespace Fixture = Testing::TournamentFixture;

/// The hub's answers for the player's record in tournament 7.
class ScoreBarHub final : public ITournamentHubViewControllerDataSource {
 public:
  ScoreBarHub(Ref<IUserTournamentRoomData> user, bool animated)
      : _user(std::move(user)), _animated(animated) {
    auto room = New<TournamentRoomDataMessage>();
    room->tournamentId = Fixture::kTournamentId;
    room->tournamentGroupId = Fixture::kGroupId;
    _room = New<Tournament::TournamentRoomData>(room, nullptr);
  }

  TournamentId GetTournamentId() const override { return _room->GetTournamentId(); }
  int RoomdId() const override { return Fixture::kRoomId; }
  std::string RoomName() const override { return "Nebula"; }
  bool IsHubViewAnimated() const override { return _animated; }
  PlayTournamentCallback PlayTournament() const override { return {}; }
  Ref<ITournamentRoomData> TournamentRoomData() const override { return _room; }
  Ref<IUserTournamentRoomData> UserTournamentRoomData() const override { return _user; }
  std::vector<Ref<TournamentRoundUserData>> RoundUserDataList() const override {
    const auto matches = _user->MatchData();
    return matches.empty() ? std::vector<Ref<TournamentRoundUserData>>{}
                           : matches.back()->RoundData();
  }
  std::string RewardedVideoViewName() const override { return {}; }
  std::string RewardedVideoPlayChannelName() const override { return {}; }
  std::string RewardedVideoReplayChannelName() const override { return {}; }
  bool ShowPlayRewardedVideo() const override { return false; }
  bool ShowReplayRewardedVideo() const override { return false; }

 private:
  Ref<IUserTournamentRoomData> _user;
  Ref<ITournamentRoomData> _room;
  bool _animated;
};

/// The player's row and the rows above it, as the boards last had them.
class ScoreBarBoards final : public ITournamentLeaderboardManager {
 public:
  bool UpdateLeaderboards(Delegate<void()>, bool) override { return false; }
  void UpdatePlayerRank(int, const std::vector<int>&, int) override {}
  int GetPreviousRankForTournament(int tournamentId) override {
    return tournamentId == Fixture::kTournamentId ? previousRank : 0;
  }
  bool HasCurrentLeaderboardForTournamentGroup(int) override { return true; }
  bool HasPreviousLeaderboardForTournamentGroup(int) override { return false; }
  TournamentLeaderboardRows GetCurrentLeaderboardForTournamentGroup(int group,
                                                                    bool friends) override {
    return group == Fixture::kGroupId && !friends ? rows : TournamentLeaderboardRows{};
  }
  TournamentLeaderboardRows GetPreviousLeaderboardForTournamentGroup(int, bool) override {
    return {};
  }
  Ref<UserTournamentLeaderboardData> GetCurrentLeaderboardPlayerData(int group,
                                                                     bool friends) override {
    return group == Fixture::kGroupId && !friends ? player : nullptr;
  }
  Ref<UserTournamentLeaderboardData> GetPreviousLeaderboardPlayerData(int, bool) override {
    return nullptr;
  }

  int previousRank = 0;
  Ref<UserTournamentLeaderboardData> player;
  TournamentLeaderboardRows rows;
};

class ScoreBarTest : public Testing::EngineTest {
 protected:
  ScoreBarTest() {
    auto strings = New<AppStringsMessage>();
    strings->data = {{"TOURNAMENT:NO_RANK:LABEL", "No rank"}};
    Core::AppStrings::Instance()->SetData(strings);
    TournamentLeaderboardManagerLocator::SetManager(_boards);
  }
  void TearDown() override {
    TournamentLeaderboardManagerLocator::SetManager(nullptr);
    Core::AppStrings::Instance()->SetData(nullptr);
    EngineTest::TearDown();
  }

  /// A score bar over these matches, by round, the last being the one in play.
  Ref<TournamentHubScoreBarViewController> Bar(std::vector<std::vector<int>> matches,
                                               bool animated) {
    auto record = New<UserTournamentRoomDataMessage>(Fixture::kTournamentId, Fixture::kGroupId);
    for (const auto& scores : matches) {
      auto match = New<UserTournamentMatchMessage>();
      match->isPaid = true;
      match->scores = {scores.begin(), scores.end()};
      match->cardsPlayed.assign(scores.size(), 2);
      record->matchesPlayed.push_back(match);
    }
    // The hub holds its data for as long as it shows its bar.
    _hubs.push_back(New<ScoreBarHub>(New<UserTournamentRoomData>(record), animated));
    return New<TournamentHubScoreBarViewController>(nullptr, _hubs.back());
  }

  void PlayerRow(std::vector<int32_t> best, int rank) {
    _boards->player =
        New<UserTournamentLeaderboardData>(Fixture::Row(1, std::move(best), rank, "Me"));
  }

  Ref<ScoreBarBoards> _boards = New<ScoreBarBoards>();
  std::vector<Ref<ScoreBarHub>> _hubs;
};

// What the bar says before and after the count that follows a round: while it is to come, the
// score leaves out the round just played and the rank is the one before it.
TEST_F(ScoreBarTest, TheBarHoldsBackTheRoundJustPlayedUntilItHasCountedIt) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> matches;
    bool animated;
    std::vector<int32_t> best;
    int rank, previousRank;
    const char *rankLabel, *score;
    bool hasHighScore;
    const char* highScore;
    bool badge;
  };
  const Case kCases[] = {
      {"a first match's first round", {{300}}, false, {300}, 4, 6, "4", "300", false, "0", true},
      {"after the second round of a second match",
       {{1500, 700, 600}, {1200, 900}},
       true,
       {1500, 700, 600},
       12,
       15,
       "15",
       "1,200",
       true,
       "2,800",
       false},
      {"with no rank before it, the rank counts from itself",
       {{1500, 700, 600}, {1200, 900}},
       true,
       {1500, 700, 600},
       12,
       0,
       "12",
       "1,200",
       true,
       "2,800",
       false},
      {"a player without a rank", {{200}}, true, {}, 0, 9, "No rank", "0", false, "0", true},
      {"a match that beats the earlier best",
       {{100, 100, 100}, {2000, 900, 800}},
       false,
       {2000, 900, 800},
       1,
       3,
       "1",
       "3,700",
       false,
       "300",
       true},
      {"an animated opening without a round is a plain one",
       {},
       true,
       {},
       5,
       8,
       "5",
       "0",
       false,
       "0",
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PlayerRow(c.best, c.rank);
    _boards->previousRank = c.previousRank;
    const auto bar = Bar(c.matches, c.animated);
    EXPECT_EQ(bar->RankLabel(), c.rankLabel);
    EXPECT_EQ(bar->GetMatchScore(), c.score);
    EXPECT_EQ(bar->HasPreviousHighScore(), c.hasHighScore);
    EXPECT_EQ(bar->GetPreviousHighScore(), c.highScore);
    EXPECT_EQ(bar->ShouldShowCurrentHighScoreBadge(), c.badge);
  }
}

TEST_F(ScoreBarTest, ARefreshShowsTheWholeMatchAndTheRankItHasNow) {
  PlayerRow({1500, 700, 600}, 12);
  _boards->previousRank = 15;
  const auto bar = Bar({{1500, 700, 600}, {1200, 900}}, true);
  ASSERT_TRUE(bar->IsAnimated());
  bar->Refresh();
  EXPECT_FALSE(bar->IsAnimated());
  EXPECT_EQ(bar->RankLabel(), "12");
  EXPECT_EQ(bar->GetMatchScore(), "2,100");
  EXPECT_TRUE(bar->HasPreviousHighScore());
}

TEST_F(ScoreBarTest, TheStripsBadgesAreTheRowsRanksOrElseTheirPlaces) {
  _boards->rows = {New<UserTournamentLeaderboardData>(Fixture::Row(7, {900}, 1)),
                   New<UserTournamentLeaderboardData>(Fixture::Row(8, {800}, 2)),
                   New<UserTournamentLeaderboardData>(Fixture::Row(9, {100}, 11))};
  const auto bar = Bar({{300}}, false);
  EXPECT_EQ(bar->GetBadgeText(0), "1st");
  EXPECT_EQ(bar->GetBadgeText(1), "2nd");
  EXPECT_EQ(bar->GetBadgeText(2), "11th");
  EXPECT_EQ(bar->GetBadgeText(3), "4th");
  EXPECT_EQ(bar->GetBadgeText(22), "23rd");
  EXPECT_TRUE(bar->ShouldShowBadge(3));
  EXPECT_EQ(bar->GetName(0), "");
}

// The count after a round, on the bar itself: a player whose board has no rank for them yet (it
// could not be fetched) reads the no-rank words after the count as before it, not a rank of 0.
class ScoreBarViewTest : public Testing::ViewTest {
 protected:
  ScoreBarViewTest() : ViewTest(Testing::DrawnAtTheAskedSize()) {}
};

TEST_F(ScoreBarViewTest, TheCountAfterARoundLeavesARanklessPlayerWithoutARank) {
  StartViews();
  const std::string noRank = Core::AppStrings::Instance()->StringForKey("TOURNAMENT:NO_RANK:LABEL");
  const auto boards = New<ScoreBarBoards>();
  boards->player = New<UserTournamentLeaderboardData>(Fixture::Row(1, {}, 0, "Me"));
  TournamentLeaderboardManagerLocator::SetManager(boards);
  auto record = New<UserTournamentRoomDataMessage>(Fixture::kTournamentId, Fixture::kGroupId);
  auto match = New<UserTournamentMatchMessage>();
  match->isPaid = true;
  match->scores = {400, 250};
  match->cardsPlayed = {2, 2};
  record->matchesPlayed.push_back(match);
  // The hub holds its data for as long as it shows its bar.
  const auto hub = New<ScoreBarHub>(New<UserTournamentRoomData>(record), true);
  const auto bar = New<TournamentHubScoreBarViewController>(MainViews(), hub);
  TournamentHubScoreBarViewController::Present(bar);
  player.WaitFor("user_info_canvas");
  EXPECT_EQ(player.Read("user_info_canvas/Rank/Value"), noRank);
  EXPECT_EQ(player.Read("user_info_canvas/Score/Value"), "400");
  bar->PlayAnimation();
  player.Wait(2);
  EXPECT_EQ(player.Read("user_info_canvas/Score/Value"), "650");
  EXPECT_EQ(player.Read("user_info_canvas/Rank/Value"), noRank);
  player.Screenshot("tournament_score_bar_without_rank");
  bar->Dispose();
  TournamentLeaderboardManagerLocator::SetManager(nullptr);
}

// The bar is kept for the next hub: the count after a later round runs again from its start,
// rather than jumping to its end as a count that had already finished would.
TEST_F(ScoreBarViewTest, TheCountAfterALaterRoundCountsAgainOnTheKeptBar) {
  StartViews();
  const auto boards = New<ScoreBarBoards>();
  boards->player = New<UserTournamentLeaderboardData>(Fixture::Row(1, {}, 0, "Me"));
  TournamentLeaderboardManagerLocator::SetManager(boards);
  std::vector<Ref<ScoreBarHub>> hubs;  // each hub holds its data for as long as it shows its bar
  const auto barAfter = [&](std::vector<int32_t> scores) {
    auto record = New<UserTournamentRoomDataMessage>(Fixture::kTournamentId, Fixture::kGroupId);
    auto match = New<UserTournamentMatchMessage>();
    match->isPaid = true;
    match->cardsPlayed.assign(scores.size(), 2);
    match->scores = std::move(scores);
    record->matchesPlayed.push_back(match);
    hubs.push_back(New<ScoreBarHub>(New<UserTournamentRoomData>(record), true));
    const auto bar = New<TournamentHubScoreBarViewController>(MainViews(), hubs.back());
    TournamentHubScoreBarViewController::Present(bar);
    player.WaitFor("user_info_canvas");
    bar->PlayAnimation();
    return bar;
  };
  const auto first = barAfter({400, 250});
  player.Wait(2);
  EXPECT_EQ(player.Read("user_info_canvas/Score/Value"), "650");
  first->Dispose();
  player.Wait(1);

  const auto later = barAfter({400, 250, 300});
  player.Wait(0.3);
  const std::string counting = player.Read("user_info_canvas/Score/Value");
  EXPECT_NE(counting, "950") << "it counts, from 650";
  EXPECT_NE(counting, "650");
  player.Wait(2);
  EXPECT_EQ(player.Read("user_info_canvas/Score/Value"), "950");
  later->Dispose();
  TournamentLeaderboardManagerLocator::SetManager(nullptr);
}

// A bar let go while its view still loads, and the next asked for at once, find the same view: the
// first, handed it late, leaves it up for the second.
TEST_F(ScoreBarViewTest, ABarLetGoWhileItLoadsLeavesItsViewToTheNext) {
  StartViews();
  const auto boards = New<ScoreBarBoards>();
  boards->player = New<UserTournamentLeaderboardData>(Fixture::Row(1, {}, 0, "Me"));
  TournamentLeaderboardManagerLocator::SetManager(boards);
  auto record = New<UserTournamentRoomDataMessage>(Fixture::kTournamentId, Fixture::kGroupId);
  const auto hub = New<ScoreBarHub>(New<UserTournamentRoomData>(record), false);
  const auto first = New<TournamentHubScoreBarViewController>(MainViews(), hub);
  TournamentHubScoreBarViewController::Present(first);
  first->Dispose();
  const auto second = New<TournamentHubScoreBarViewController>(MainViews(), hub);
  TournamentHubScoreBarViewController::Present(second);
  player.Wait(2);
  EXPECT_TRUE(player.Sees("user_info_canvas")) << "the bar let go took the next one's down";
  second->Dispose();
  player.WaitUntilGone("user_info_canvas");
  TournamentLeaderboardManagerLocator::SetManager(nullptr);
}

/// The screen that shows a header: the hub's name and room.
class HeaderScreen final : public ITournamentHubHeaderViewControllerDataSource,
                           public ITournamentHubHeaderViewControllerDelegate {
 public:
  std::string TournamentName() const override { return "Nebula"; }
  std::string TournamentTitle() const override { return "Match 1"; }
  Ref<ITournamentRoomData> TournamentRoomData() const override {
    return _hub->TournamentRoomData();
  }
  void PresentPrizeInfo() override {}

 private:
  Ref<ScoreBarHub> _hub = New<ScoreBarHub>(nullptr, false);
};

// The header's object stays under its view manager for the next screen that shows one: hidden, it
// keeps nothing of the controller that filled it.
TEST_F(ScoreBarViewTest, AHiddenHeaderKeepsNothingOfItsController) {
  StartViews();
  auto header = New<TournamentHubHeaderViewController>(
      MainViews(), TournamentHubHeaderViewController::kHubHeaderName, New<HeaderScreen>(),
      New<HeaderScreen>());
  TournamentHubHeaderViewController::Present(header);
  player.WaitFor(TournamentHubHeaderViewController::kHubHeaderName);
  player.Wait(0.5);
  EXPECT_EQ(player.Read(std::string(TournamentHubHeaderViewController::kHubHeaderName) + "/Name"),
            "Nebula");
  const Weak<TournamentHubHeaderViewController> shown = header;
  header->Dispose();
  player.Wait(1);
  header = nullptr;
  player.Wait(0.2);  // what lets go of it goes at the frame's end
  EXPECT_FALSE(shown) << "the hidden header still holds its controller";
}

// A hub's header or score bar whose template comes without what it shows goes and says so, where
// it stood bare over the hub and waited under its manager to be handed to the next hub as it came.
TEST_F(ScoreBarViewTest, AHubPieceThatComesWithoutWhatItShowsGoesAndTheNextIsWhole) {
  StartViews();
  const auto boards = New<ScoreBarBoards>();
  boards->player = New<UserTournamentLeaderboardData>(Fixture::Row(1, {}, 0, "Me"));
  TournamentLeaderboardManagerLocator::SetManager(boards);
  const auto hub = New<ScoreBarHub>(New<UserTournamentRoomData>(New<UserTournamentRoomDataMessage>(
                                        Fixture::kTournamentId, Fixture::kGroupId)),
                                    false);
  const std::string bar = TournamentHubScoreBarViewController::kPrefabName;
  const std::string header = TournamentHubHeaderViewController::kHubHeaderName;
  const auto present = [&](const std::string& name) -> std::function<void()> {
    if (name == bar) {
      const auto shown = New<TournamentHubScoreBarViewController>(MainViews(), hub);
      TournamentHubScoreBarViewController::Present(shown);
      return [shown] { shown->Dispose(); };
    }
    const auto shown = New<TournamentHubHeaderViewController>(
        MainViews(), name, New<HeaderScreen>(), New<HeaderScreen>());
    TournamentHubHeaderViewController::Present(shown);
    return [shown] { shown->Dispose(); };
  };
  for (const std::string& name : {header, bar}) {
    SCOPED_TRACE(name);
    const auto bare = Tarnix::Testing::StripTemplateOnce<UI::ReusableView>(name);
    auto dispose = present(name);
    player.Wait(1);
    EXPECT_FALSE(bare) << "the bare piece stays";
    dispose();
    player.Wait(1);

    dispose = present(name);
    EXPECT_NO_THROW(player.WaitFor(name + (name == bar ? "/Score/Value" : "/Name")))
        << "the next hub was handed the bare piece";
    dispose();
    player.Wait(1);
  }
  TournamentLeaderboardManagerLocator::SetManager(nullptr);
}

// The hub goes on from the end of a tile's animation, and after the last round it holds the queue
// and Close until then; a tile that can never show must not keep it waiting.
class TournamentRoundTileTest : public Testing::EngineTest {};

TEST_F(TournamentRoundTileTest, ATileWhoseViewCannotComeEndsItsAnimationsAtOnce) {
  struct Case {
    const char* what;
    bool container;  // without one the load is refused; with one, the template comes bare
  };
  for (const Case c : {Case{"refused", false}, Case{"bare", true}}) {
    const Ref<SceneObject> container = c.container ? SceneObject::Create("Rounds") : nullptr;
    if (c.container) {
      Core::PrefabObjectPoolingConfig pooled;
      pooled.objectPoolingLimit = 1;
      Core::PrefabLoader::DestroyObject(SceneObject::Create("Bare"),
                                        TournamentRoundItemViewController::kPrefabName, pooled);
    }
    const auto tile = New<TournamentRoundItemViewController>(container, nullptr);
    int completed = 0;
    int unlocked = 0;
    tile->PlayCompleteAnimation(Closure([&] { ++completed; }));
    tile->Present();
    Testing::RunFrames(2);
    EXPECT_EQ(completed, 1) << c.what;
    tile->PlayUnlockedAnimation(Closure([&] { ++unlocked; }));
    EXPECT_EQ(unlocked, 1) << c.what;
    EXPECT_EQ(completed, 1) << c.what;
    tile->Dismiss();
    // What came bare is not given back to the pool, where the next tile would take it.
    const auto next = New<TournamentRoundItemViewController>(container, nullptr);
    next->Present();
    Testing::RunFrames(2);
    EXPECT_EQ(static_cast<bool>(next->View()), c.container) << c.what;
    next->Dismiss();
    if (container) Destroy(*container);
  }
}

/// A hub of one round, open to play, or locked and waiting.
class OneRound final : public ITournamentRoundItemViewControllerDataSource {
 public:
  explicit OneRound(bool locked = false) : _locked(locked) {}
  std::string GetRoundHeaderLabel(int) const override { return _locked ? "Round 2" : "Round 1"; }
  std::string GetRoundUnlockedLabel(int) const override { return "Play"; }
  std::string GetRoundLockedLabel(int) const override { return "Locked"; }
  int GetObjectPoolCount() const override { return 4; }
  TournamentRoundAnimationState GetAnimationState(int) const override {
    return _locked ? TournamentRoundAnimationState::RoundLockedIdle
                   : TournamentRoundAnimationState::RoundAvailableIdle;
  }
  std::string GetScore(int) const override { return _locked ? "" : "120"; }
  std::string GetCardsPlayed(int) const override { return _locked ? "" : "2"; }

 private:
  bool _locked;
};

// A tile whose template came without its animator would play nothing and never tell of the end
// that the hub waits for: it ends its animations at once, as one that can't come, and stands
// nowhere.
TEST_F(TournamentRoundTileTest, ATileWithoutItsAnimatorEndsItsAnimationsAtOnce) {
  Testing::StripBuiltInTemplate<Animator>(TournamentRoundItemViewController::kPrefabName);
  const Ref<SceneObject> rounds = SceneObject::Create("Rounds");
  const auto hub = New<OneRound>();
  const auto tile = New<TournamentRoundItemViewController>(
      rounds, Weak<ITournamentRoundItemViewControllerDataSource>(hub));
  int completed = 0;
  tile->PlayCompleteAnimation(Closure([&] { ++completed; }));
  tile->Present();
  for (int frame = 0; frame < 300 && completed == 0; ++frame) Testing::RunFrames();
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tile->View());
  Testing::RunFrames();
  EXPECT_EQ(rounds->ChildCount(), 0);
  tile->Dismiss();
  Destroy(*rounds);
}

TEST_F(TournamentRoundTileTest, ATileBackInItsPoolEndsNoAnimationOfTheTileThatLetItGo) {
  const Ref<SceneObject> rounds = SceneObject::Create("Rounds");
  const auto hub = New<OneRound>();
  auto tile = New<TournamentRoundItemViewController>(
      rounds, Weak<ITournamentRoundItemViewControllerDataSource>(hub));
  tile->Present();
  for (int frame = 0; frame < 300 && !tile->View(); ++frame) Testing::RunFrames();
  ASSERT_TRUE(tile->View());
  // The hub closes while the tile plays its round's end.
  int completed = 0;
  tile->PlayCompleteAnimation(Closure([&] { ++completed; }));
  // The next hub takes the view; before its tile configures it, the view plays nothing of the last
  // one's and tells it nothing.
  const Ref<SceneObject> again =
      Testing::LetGoAndTakeAgain(tile, rounds, TournamentRoundItemViewController::kPrefabName);
  ASSERT_TRUE(again);
  Testing::RunFrames(300);
  EXPECT_EQ(completed, 0);
  Destroy(*rounds);
}

// A tile that has opened its round lifts its lock away and grows its Play in. Taken again from its
// pool for a round that waits, or told again that its round is locked, it shows the lock where it
// belongs, and, opening again, grows its Play from the start.
TEST_F(TournamentRoundTileTest, ATileThatOpenedItsRoundShowsItsLockInPlaceWhenLockedAgain) {
  const Ref<SceneObject> rounds = SceneObject::Create("Rounds");
  const auto hub = New<OneRound>(true);
  auto tile = New<TournamentRoundItemViewController>(
      rounds, Weak<ITournamentRoundItemViewControllerDataSource>(hub));
  tile->Present();
  for (int frame = 0; frame < 300 && !tile->View(); ++frame) Testing::RunFrames();
  ASSERT_TRUE(tile->View());
  Testing::RunFrames(30);
  const Ref<SceneObject> view = &tile->View()->Owner();
  const Ref<SceneObject> lock = view->FindChild("Locked/Lock");
  const Ref<SceneObject> play = view->FindChild("Available");
  ASSERT_TRUE(lock && play);
  const Vector2 lockPlace = lock->GetRectTransform()->AnchoredPosition();
  const Vector3 playSize = play->LocalScale();

  bool unlocked = false;
  tile->PlayUnlockedAnimation(Closure([&] { unlocked = true; }));
  for (int frame = 0; frame < 300 && !unlocked; ++frame) Testing::RunFrames();
  ASSERT_TRUE(unlocked);
  tile->Dismiss();

  tile = New<TournamentRoundItemViewController>(
      rounds, Weak<ITournamentRoundItemViewControllerDataSource>(hub));
  tile->Present();
  for (int frame = 0; frame < 300 && !tile->View(); ++frame) Testing::RunFrames();
  ASSERT_TRUE(tile->View());
  ASSERT_EQ(&tile->View()->Owner(), view.Get()) << "the pool gave another tile";
  Testing::RunFrames(30);
  EXPECT_EQ(lock->GetRectTransform()->AnchoredPosition(), lockPlace) << "the lock stays lifted";

  // Opened again, and put away half way, the next round that waits still finds it whole.
  tile->PlayUnlockedAnimation(nullptr);
  Testing::RunFrames(12);
  tile->Dismiss();
  tile = New<TournamentRoundItemViewController>(
      rounds, Weak<ITournamentRoundItemViewControllerDataSource>(hub));
  tile->Present();
  for (int frame = 0; frame < 300 && !tile->View(); ++frame) Testing::RunFrames();
  ASSERT_TRUE(tile->View());
  Testing::RunFrames(30);
  EXPECT_EQ(lock->GetRectTransform()->AnchoredPosition(), lockPlace);
  EXPECT_EQ(play->LocalScale(), playSize);
  tile->Dismiss();
  Destroy(*rounds);
}

}  // namespace
}  // namespace Tarnix::Game::Tournament

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "assets/pools/object_pool.h"
#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "engine/animation/animator.h"
#include "engine/authoring/type_info.h"
#include "engine/content/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/tournaments/data/flash_tournament_rewards.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "features/tournaments/data/user_tournament_reward_map.h"
#include "features/tournaments/dialogs/tournament_name_dialogs.h"
#include "features/tournaments/dialogs/tournament_small_dialogs.h"
#include "features/tournaments/hub/tournament_hub_view_controller.h"
#include "features/tournaments/hub/tournament_hub_view_controller_data.h"
#include "features/tournaments/hub/tournament_round_item.h"
#include "features/tournaments/leaderboard/tournament_leaderboard_view_controller.h"
#include "features/tournaments/super/super_tournament_hub_dialog.h"
#include "features/tournaments/super/super_tournament_reward_dialogs.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/reward.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "game_data/tournaments/tournament_match_user_data.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/features/tournament_leaderboard.gen.h"
#include "protocol/messages/features/tournament_user.gen.h"
#include "tests/support/ads/always_a_video.h"
#include "tests/support/client/tracking_recorder.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/social/fake_social_sdk.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/dialog.h"

// The regular tournament's screens on fixture data: a tournament of the router's regular side
// whose entry costs, rounds and leaderboard a test sets, shown by the real dialogs.
namespace Tarnix::Game::Tournament {
namespace {

using namespace Testing;
using Currency::GameCurrencyCost;

constexpr int kGroupId = 7;
const TournamentId kId(42, std::nullopt);

Ref<Currency::ICurrencyCost> Cost(int64_t amount) {
  return New<GameCurrencyCost>(3, amount, true);
}

class FixtureRoom final : public ITournamentRoomData {
 public:
  TournamentId GetTournamentId() const override { return kId; }
  int TournamentGroupId() const override { return kGroupId; }
  int RoomId() const override { return 0; }
  TournamentCostSchedule CostSchedule() const override { return costs; }
  TournamentRewardSchedule RewardSchedule() const override { return rewards; }
  RewardList GrandPrizeReward() const override { return rewards.GetCurrentValue(1); }
  std::optional<RewardList> RewardForPosition(int position) const override {
    if (position < 1) return RewardList{};
    return rewards.GetCurrentValue(position);
  }
  bool IsActive(int64_t) const override { return !expired; }
  bool IsExpired(int64_t) const override { return expired; }
  int64_t GetTimeRemaining(int64_t) const override { return expired ? 0 : 3 * 3600 + 125; }

  TournamentCostSchedule costs{{1, Cost(1)}, {3, Cost(3)}};
  /// Made once the catalogue has loaded, which gives each reward its picture.
  TournamentRewardSchedule rewards;
  bool expired = false;
};

class FixtureUser final : public IUserTournamentRoomData {
 public:
  TournamentId GetTournamentId() const override { return kId; }
  bool HasGrandPrizeShown() const override { return true; }
  int CurrentMatchNumber() const override { return currentMatch; }
  std::vector<Ref<TournamentMatchUserData>> MatchData() const override { return matches; }

  /// A paid match with these round scores, 2 cards each.
  void AddMatch(std::vector<int> scores) {
    auto message = New<UserTournamentMatchMessage>();
    message->isPaid = true;
    for (int score : scores) {
      message->scores.push_back(score);
      message->cardsPlayed.push_back(2);
    }
    matches.push_back(New<TournamentMatchUserData>(message));
  }

  std::vector<Ref<TournamentMatchUserData>> matches;
  int currentMatch = 1;
};

/// A finished tournament's prize for 7th place.
class FixtureReward final : public IUserTournamentRewardData {
 public:
  int TournamentId() const override { return id; }
  int TournamentGroupId() const override { return kGroupId; }
  int Rank() const override { return 7; }
  RewardList GetRewardsForDisplay() const override {
    return {New<Rewards::CurrencyReward>(1, 500), New<Rewards::CurrencyReward>(3, 10)};
  }
  bool CollectRewards() override { return true; }

  int id = kId.Id();
};

/// A flash bracket's prizes for 4th place in the winning team.
class FixtureFlashReward final : public IUserFlashTournamentRewardData {
 public:
  /// A bracket that the rivals won, as the server tells of it: no team prize and no description.
  static Ref<FixtureFlashReward> Lost() {
    auto reward = New<FixtureFlashReward>();
    reward->won = false;
    return reward;
  }

  int BracketId() const override { return 9; }
  int Rank() const override { return 4; }
  bool IsWinningTeam() const override { return won; }
  std::string TournamentNameColor() const override { return "#FF6B2B"; }
  std::string TournamentName() const override { return "Comet"; }
  std::string TournamentNameTitle() const override { return "Comet"; }
  std::string RewardDescription() const override { return won ? "Your team won the bracket!" : ""; }
  RewardList GetTeamRewardsForDisplay() const override {
    if (!won) return {};
    return {New<Rewards::CurrencyReward>(2, 10)};
  }
  RewardList GetIndividualRewardsForDisplay() const override {
    return {New<Rewards::CurrencyReward>(1, 1000), New<Rewards::CurrencyReward>(3, 5)};
  }
  bool CollectRewards() override { return true; }

  bool won = true;
};

/// The regular side of the router over the fixture: it starts every match it is asked to.
class FixtureManager final : public ITournamentManager {
 public:
  std::string CustomUserName() const override { return name; }
  Ref<ITournamentRoomData> LoadTournamentDataById(TournamentId id) override {
    return id == kId ? Ref<ITournamentRoomData>(room) : NullTournamentRoom::Instance();
  }
  Ref<ITournamentRoomData> LoadTournamentRoomByGroupId(int groupId) override {
    return groupId == kGroupId ? Ref<ITournamentRoomData>(room) : NullTournamentRoom::Instance();
  }
  Ref<IUserTournamentRoomData> LoadUserTournamentDataByTournamentId(
      const TournamentId& id) override {
    return user;
  }
  void CollectTournamentRewards(TournamentId id) override {
    collected.push_back(id);
    if (collectThrows) throw std::runtime_error("a collection that fails");
  }
  void MarkTournamentGrandPrizeAsSeen(TournamentId id) override { grandPrizesSeen.push_back(id); }
  bool StartTournament(const TournamentId&, int matchId,
                       Ref<Currency::ICurrencyCost> cost) override {
    startedMatches.push_back(matchId);
    return true;
  }
  /// As the game's regular manager makes it.
  Ref<Core::IDisposable> PresentTournamentHubDialog(TournamentId id, const std::string& roomName,
                                                    PlayTournamentCallback play,
                                                    bool animated) override {
    const auto data =
        New<TournamentHubViewControllerData>(id, roomName, std::move(play), animated, rewards);
    auto hub = New<TournamentHubViewController>(data, data);
    TournamentHubViewController::Present(hub, UI::ViewPresentation::Immediate);
    return hub;
  }
  void PresentTournamentLeaderboardDialog(int groupId, Delegate<void()> onDismiss) override {
    TournamentLeaderboardViewController::Present(
        New<TournamentLeaderboardViewController>(groupId, "female", std::move(onDismiss)),
        UI::ViewPresentation::Immediate);
  }

  Ref<FixtureRoom> room = New<FixtureRoom>();
  Ref<FixtureUser> user = New<FixtureUser>();
  std::string name = "Mabel";
  std::vector<int> startedMatches;
  std::vector<Ref<IUserTournamentRewardData>> rewards;
  std::vector<TournamentId> collected;
  bool collectThrows = false;
  std::vector<TournamentId> grandPrizesSeen;
};

/// A board of the fixture group, best first; the player is the row with the player's id.
class FixtureLeaderboards final : public ITournamentLeaderboardManager {
 public:
  bool UpdateLeaderboards(Delegate<void()>, bool) override { return false; }
  void UpdatePlayerRank(int, const std::vector<int>&, int) override {}
  int GetPreviousRankForTournament(int) override { return previousRank; }
  bool HasCurrentLeaderboardForTournamentGroup(int) override { return !rows.empty(); }
  bool HasPreviousLeaderboardForTournamentGroup(int) override { return !previousRows.empty(); }
  TournamentLeaderboardRows GetCurrentLeaderboardForTournamentGroup(int, bool) override {
    ++boardAsks;
    return rows;
  }
  TournamentLeaderboardRows GetPreviousLeaderboardForTournamentGroup(int, bool) override {
    return previousRows;
  }
  Ref<UserTournamentLeaderboardData> GetCurrentLeaderboardPlayerData(int, bool) override {
    return player ? player : New<UserTournamentLeaderboardData>();
  }
  Ref<UserTournamentLeaderboardData> GetPreviousLeaderboardPlayerData(int, bool) override {
    return New<UserTournamentLeaderboardData>();
  }

  void Add(std::string name, int rank, std::vector<int> scores, bool isPlayer = false) {
    rows.push_back(Row(std::move(name), rank, std::move(scores), isPlayer));
    if (isPlayer) player = rows.back();
  }
  /// A row of the group's last tournament.
  void AddPrevious(std::string name, int rank, std::vector<int> scores) {
    previousRows.push_back(Row(std::move(name), rank, std::move(scores), false));
  }

  static Ref<UserTournamentLeaderboardData> Row(std::string name, int rank, std::vector<int> scores,
                                                bool isPlayer) {
    auto message = New<UserTournamentLeaderboardMessage>();
    message->userName = std::move(name);
    message->rank = rank;
    message->level = 10 + rank;
    message->scores = std::move(scores);
    message->cardsPlayed = 6;
    message->userId = isPlayer ? Core::UserInfo::Instance()->Id() : 1000 + rank;
    return New<UserTournamentLeaderboardData>(message);
  }

  TournamentLeaderboardRows rows;
  TournamentLeaderboardRows previousRows;
  Ref<UserTournamentLeaderboardData> player;
  int previousRank = 0;
  int boardAsks = 0;
};

class TournamentScreensJourney : public JourneyTest {
 protected:
  void SetUp() override {
    Boot();
    manager->room->rewards = TournamentRewardSchedule{
        {1, {New<Rewards::CurrencyReward>(1, 5000), New<Rewards::CurrencyReward>(2, 50)}},
        {2, {New<Rewards::CurrencyReward>(1, 2500), New<Rewards::CurrencyReward>(2, 20)}},
        {3, {New<Rewards::CurrencyReward>(1, 1000)}},
        {11, {New<Rewards::CurrencyReward>(3, 10)}}};
    TournamentManagerFactory::SetRegularManager(manager);
    TournamentLeaderboardManagerLocator::SetManager(leaderboards);
    leaderboards->Add("Rosa", 1, {5200, 4800, 5100});
    leaderboards->Add("Quentin", 2, {4100, 5000, 4700});
    leaderboards->Add("Ida", 3, {3900, 4200, 4400});
    leaderboards->Add("Mabel", 7, {2100, 2600}, true);
    SetTournamentUserNameApiRequestHandler::ResetLastRequest();
  }

  void TearDown() override {
    TournamentManagerFactory::Reset();
    TournamentLeaderboardManagerLocator::SetManager(nullptr);
  }

  /// The hub as the room's state opens it, playing into `played`.
  Ref<Core::IDisposable> OpenHub(bool animated) {
    return TournamentManagerFactory::GetManager()->PresentTournamentHubDialog(
        kId, "Moonlit Garden",
        Closure([this](Ref<Currency::ICurrencyCost> cost) { played.push_back(cost); }), animated);
  }

  Ref<TournamentHubViewController> Hub(const Ref<Core::IDisposable>& handle) const {
    return Cast<TournamentHubViewController>(handle);
  }

  /// Presents the name entry at once and waits until it has settled; returns its view.
  Ref<TournamentEnterNameView> ShowTheNameEntry(
      const Ref<TournamentEnterNameViewController>& entry) {
    TournamentEnterNameViewController::Present(entry, UI::ViewPresentation::Immediate);
    player.WaitFor("tournament_enter_name_view");
    player.Wait(0.4);
    return player.Find("tournament_enter_name_view")->GetComponent<TournamentEnterNameView>();
  }

  Ref<FixtureManager> manager = New<FixtureManager>();
  Ref<FixtureLeaderboards> leaderboards = New<FixtureLeaderboards>();
  std::vector<Ref<Currency::ICurrencyCost>> played;
};

// A bar whose hub closed as it counted a round in is kept for the next hub, which shows its own
// match: the last hub's count doesn't play on over it once it is in sight, up to the last score.
TEST_F(TournamentScreensJourney, AScoreBarKeptFromAHubClosedAsItCountedShowsTheNextHubsScore) {
  constexpr char kScore[] =
      "tournament_hub_dialog/Panel/Body/ScoreBar/user_info_canvas/Score/Value";
  manager->user->AddMatch({2100});
  const auto counting = OpenHub(true);
  player.WaitUntil(
      "the round counted in", [&] { return player.Sees(kScore) && player.Read(kScore) != "0"; }, 5);
  ASSERT_NE(player.Read(kScore), "2,100") << "the count is over before the hub closes";
  counting->Dispose();
  player.WaitUntilGone("tournament_hub_dialog");

  manager->user->AddMatch({});
  manager->user->currentMatch = 2;
  const auto next = OpenHub(false);
  player.WaitFor("tournament_hub_dialog");
  player.Wait(3.0);
  EXPECT_EQ(player.Read(kScore), "0");
  next->Dispose();
}

// The replay video is offered up to the limit of prompts that a tournament allows, counted from
// the player's match number: the lowest number that a reply can carry is within it, not past it.
TEST_F(TournamentScreensJourney, TheReplayVideoFollowsTheMatchNumberUpToItsLimit) {
  const Testing::AlwaysAVideo videos;
  const auto constants = AppConstants::Instance()->Data();
  constants->replayTournamentRewardedVideoEnabledGroupIds = {kGroupId};
  constants->maxReplayTournamentPromptedPerTournament = 2;
  const auto data = New<TournamentHubViewControllerData>(
      kId, "Moonlit Garden", Closure([](Ref<Currency::ICurrencyCost>) {}), false,
      std::vector<Ref<IUserTournamentRewardData>>{});
  for (const auto& [match, offered] :
       {std::pair{1, true}, {3, true}, {4, false}, {std::numeric_limits<int>::min(), true}}) {
    manager->user->currentMatch = match;
    EXPECT_EQ(data->ShowReplayRewardedVideo(), offered) << "match " << match;
  }
  constants->maxReplayTournamentPromptedPerTournament = 0;
  manager->user->currentMatch = 40;
  EXPECT_TRUE(data->ShowReplayRewardedVideo()) << "no limit";
}

TEST_F(TournamentScreensJourney, ANewTournamentOffersItsPaidFirstMatchAndAFreeOneOnlyPlay) {
  struct Case {
    int64_t firstCost;
    bool replay;
  };
  for (const Case c : {Case{1, true}, Case{0, false}}) {
    manager->room->costs = TournamentCostSchedule{{1, Cost(c.firstCost)}, {3, Cost(3)}};
    const auto hub = Hub(OpenHub(false));
    ASSERT_TRUE(hub);
    player.WaitFor("tournament_hub_dialog");
    player.Wait(0.4);
    EXPECT_EQ(hub->View()->ReplayShown(), c.replay) << c.firstCost;
    EXPECT_EQ(hub->View()->PlayShown(), !c.replay);
    if (c.replay) player.Screenshot("tournament_hub_new");
    player.Tap(c.replay ? "tournament_hub_dialog/Panel/Body/Actions/Replay"
                        : "tournament_hub_dialog/Panel/Body/Actions/Play");
    ASSERT_FALSE(played.empty());
    const auto paid = Currency::GetSingularCurrencyAmount(*played.back());
    EXPECT_EQ(paid ? paid->Amount() : 0, c.firstCost);
    EXPECT_EQ(manager->startedMatches.back(), 1);
    hub->Dispose();
    player.WaitUntilGone("tournament_hub_dialog");
  }
}

TEST_F(TournamentScreensJourney, AfterTheThirdRoundTheHubHoldsTheQueueUntilTheSummaryFollows) {
  manager->user->AddMatch({2100, 2600, 3000});
  manager->user->currentMatch = 2;
  const auto hub = Hub(OpenHub(true));
  player.WaitFor("tournament_hub_dialog");
  EXPECT_EQ(hub->CurrentRoundNumber(), 2);
  EXPECT_TRUE(hub->IsViewPresentationPaused());
  // Close does nothing while the last round's sequence runs.
  player.Tap("tournament_hub_dialog/Panel/Close");
  EXPECT_TRUE(player.Sees("tournament_hub_dialog"));
  player.WaitFor("tournament_final_rank_dialog", 5.0);
  EXPECT_EQ(hub->CurrentRoundNumber(), 3);
  EXPECT_FALSE(hub->IsViewPresentationPaused());
  player.Wait(0.5);
  player.Screenshot("tournament_summary");
  // Replay on the summary pays for the next match at its own cost.
  player.Tap("tournament_final_rank_dialog/Panel/Body/Buttons/Replay");
  ASSERT_EQ(manager->startedMatches.size(), 1u);
  EXPECT_EQ(manager->startedMatches[0], 2);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(Currency::GetSingularCurrencyAmount(*played[0])->Amount(), 1);
  player.WaitUntilGone("tournament_final_rank_dialog");
  player.Screenshot("tournament_hub_finished_match");
  hub->Dispose();
}

/// A video service that counts the videos asked of it.
struct CountingVideos final : Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerBase {
  bool SdkFailed() const override { return false; }
  void StartAutoRequest(float) override {}
  bool IsVideoAvailableForPlacement(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement) override {
    return true;
  }
  void PlayVideo(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement) override { ++plays; }
  void PlayVideoWithDelegate(
      Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement,
      const Ref<Tarnix::RewardedVideoAds::IRewardedVideoAdsPlaybackManagerDelegate>&) override {
    ++plays;
  }
  void Dispose() override {}
  int plays = 0;
};

// A hub that goes while its summary still shows, as a flash hub does when a regular tournament
// ends, leaves the summary's two buttons nothing to do, from the moment it is let go: Replay
// starts no match, paid for, that no round would follow, and plays nothing into the room's state
// that let it go; the video button plays no video whose end nobody would hear.
TEST_F(TournamentScreensJourney, ASummaryThatOutlivesItsHubStartsNoMatchAndPlaysNoVideo) {
  const auto earlier = Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
      GetRewardedVideoAdsPlaybackManager();
  const auto videos = New<CountingVideos>();
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
      SetRewardedVideoAdsPlaybackManager(videos);
  AppConstants::Instance()->Data()->replayTournamentRewardedVideoEnabledGroupIds = {kGroupId};
  manager->user->AddMatch({2100, 2600, 3000});
  manager->user->currentMatch = 2;
  // Each button once while the hub is still on its way out, and once after it has gone.
  for (const bool hubGone : {false, true}) {
    for (const std::string button : {"Replay", "Video"}) {
      const std::string when = button + (hubGone ? ", the hub gone" : ", the hub going");
      auto hub = Hub(OpenHub(true));
      player.WaitFor("tournament_final_rank_dialog", 5.0);
      player.Wait(0.5);
      hub->Dispose();
      if (hubGone) {
        player.Wait(1.0);
        EXPECT_FALSE(hub->View()) << when;
      }
      ASSERT_TRUE(player.Sees("tournament_final_rank_dialog")) << when;
      player.Tap("tournament_final_rank_dialog/Panel/Body/Buttons/" + button);
      player.WaitUntilGone("tournament_final_rank_dialog");
      player.Wait(1.0);
      EXPECT_TRUE(manager->startedMatches.empty()) << when;
      EXPECT_TRUE(played.empty()) << when;
      EXPECT_EQ(videos->plays, 0) << when;
      EXPECT_TRUE(GoesWhenLetGo(hub)) << when;
      manager->startedMatches.clear();
      played.clear();
      videos->plays = 0;
    }
  }
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
      SetRewardedVideoAdsPlaybackManager(earlier);
}

// Two fingers on the summary's buttons in one frame start what the first pressed and nothing more:
// that button ends the dialog, and the second finds nothing to do.
TEST_F(TournamentScreensJourney, TheSummarysButtonsPressedTogetherStartOneThingAtMost) {
  const auto earlier = Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
      GetRewardedVideoAdsPlaybackManager();
  const auto videos = New<CountingVideos>();
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
      SetRewardedVideoAdsPlaybackManager(videos);
  AppConstants::Instance()->Data()->replayTournamentRewardedVideoEnabledGroupIds = {kGroupId};
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"Replay", "Replay"}, {"Replay", "Video"}, {"Video", "Replay"}, {"Close", "Replay"}};
  for (const auto& [first, second] : pairs) {
    const std::string when = first + " with " + second;
    manager->user->AddMatch({2100, 2600, 3000});
    manager->user->currentMatch = 2;
    const auto hub = Hub(OpenHub(true));
    player.WaitFor("tournament_final_rank_dialog", 5.0);
    player.Wait(0.5);
    const std::string buttons = "tournament_final_rank_dialog/Panel/Body/Buttons/";
    player.ClickInOneFrame({buttons + first, buttons + second});
    player.WaitUntilGone("tournament_final_rank_dialog");
    player.Wait(0.5);
    EXPECT_EQ(manager->startedMatches.size() + videos->plays, first == "Close" ? 0u : 1u) << when;
    hub->Dispose();
    player.WaitUntilGone("tournament_hub_dialog");
    manager->startedMatches.clear();
    played.clear();
    videos->plays = 0;
  }
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
      SetRewardedVideoAdsPlaybackManager(earlier);
}

// A hub that holds the queue and goes after a tear-down took the queue makes no new one.
TEST_F(TournamentScreensJourney, AHubHoldingTheQueueThatGoesAfterItMakesNoNewQueue) {
  manager->user->AddMatch({2100, 2600, 3000});
  manager->user->currentMatch = 2;
  const auto hub = Hub(OpenHub(true));
  player.WaitFor("tournament_hub_dialog");
  ASSERT_TRUE(hub->IsViewPresentationPaused());
  DestroyImmediate(UI::ViewPresentationManager::Instance()->Owner());
  ASSERT_FALSE(UI::ViewPresentationManager::IsInstantiated());
  hub->Dispose();
  player.Wait(0.5);
  EXPECT_FALSE(hub->IsViewPresentationPaused());
  EXPECT_FALSE(UI::ViewPresentationManager::IsInstantiated());
}

TEST_F(TournamentScreensJourney, AfterTheFirstRoundANamelessPlayerIsAskedForAName) {
  manager->name.clear();
  manager->user->AddMatch({2100});
  const auto hub = Hub(OpenHub(true));
  player.WaitFor("tournament_hub_dialog");
  player.Wait(0.3);
  player.Screenshot("tournament_hub_after_round");
  player.WaitFor("tournament_enter_name_view", 6.0);
  player.Wait(0.4);
  player.Screenshot("tournament_enter_name");
  EXPECT_EQ(hub->CurrentRoundNumber(), 1);
  // A show that begins again, as it does when the hub comes back over the room, marks no other
  // round as played.
  hub->PresentTournamentRounds(nullptr);
  player.Wait(2.5);
  EXPECT_EQ(hub->CurrentRoundNumber(), 1);
  EXPECT_EQ(hub->GetAnimationState(1), TournamentRoundAnimationState::RoundAvailableIdle);
  hub->Dispose();
}

// The tile of the round just played can't show: the hub goes on at once, before the score bar
// has arrived, and the bar still counts the round in when it comes.
TEST_F(TournamentScreensJourney, ARoundTileThatCannotShowStillLetsTheHubMoveOnAndCount) {
  manager->user->AddMatch({2100});
  Core::PrefabObjectPoolingConfig pooled;
  pooled.objectPoolingLimit = 1;
  Core::PrefabLoader::DestroyObject(SceneObject::Create("Bare"),
                                    TournamentRoundItemViewController::kPrefabName, pooled);
  const auto hub = Hub(OpenHub(true));
  player.WaitFor("tournament_hub_dialog");
  player.Wait(3.0);
  EXPECT_EQ(hub->CurrentRoundNumber(), 1);
  EXPECT_EQ(player.Read("tournament_hub_dialog/Panel/Body/ScoreBar/user_info_canvas/Score/Value"),
            "2,100");
  player.Screenshot("tournament_hub_without_a_tile");
  hub->Dispose();
}

// The field tells its animator whether the player types in it: its gold edge lights while they do,
// and goes out as they are done.
TEST_F(TournamentScreensJourney, TheNameFieldLightsWhileThePlayerTypesInIt) {
  const auto entry = New<TournamentEnterNameViewController>(Closure([] {}), Closure([] {}));
  ShowTheNameEntry(entry);
  const auto field = player.Find("tournament_enter_name_view/Panel/Body/Field");
  ASSERT_TRUE(field->GetComponent<Animator>()) << "the template's field has no animator";
  const auto edge = field->FindChild("Edge");
  ASSERT_TRUE(edge);
  EXPECT_FALSE(field->GetComponent<Animator>()->GetBool(TournamentEnterNameView::kEditingTextBool));
  EXPECT_EQ(edge->GetComponent<CanvasGroup>()->Alpha(), 0);

  player.Type("tournament_enter_name_view/Panel/Body/Field", "Marigold");
  player.Wait(0.3);
  EXPECT_TRUE(field->GetComponent<Animator>()->GetBool(TournamentEnterNameView::kEditingTextBool));
  EXPECT_EQ(edge->GetComponent<CanvasGroup>()->Alpha(), 1);
  player.Screenshot("tournament_enter_name_typing");

  player.PressKey(KeyCode::Return);
  player.Wait(0.3);
  EXPECT_EQ(edge->GetComponent<CanvasGroup>()->Alpha(), 0);
  entry->Dismiss();
}

TEST_F(TournamentScreensJourney, ANameSentTooSoonAfterTheLastIsToldAtOnceInsteadOfWaitingForEver) {
  const auto entry = New<TournamentEnterNameViewController>(Closure([] {}), Closure([] {}));
  TournamentEnterNameViewController::Present(entry, UI::ViewPresentation::Immediate);
  player.WaitFor("tournament_enter_name_view");
  std::vector<std::string> failures;
  const auto fail = Closure([&](const std::string& text) { failures.push_back(text); });
  // A name that the server refuses at once.
  entry->HandleSubmitName("M", fail);
  player.WaitUntil("the refusal", [&] { return !failures.empty(); });
  player.WaitUntilGone("processing_view_dialog");
  // The mended one falls into the gap after the first: no answer would come for it.
  entry->HandleSubmitName("Mabel", fail);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures.back(), Core::AppStrings::Instance()->StringForKey(
                                 TournamentEnterNameViewController::kNameRequestDroppedKey));
  player.Wait(0.5);
  EXPECT_FALSE(player.Sees("processing_view_dialog")) << "a spinner for the dropped name";
  entry->Dismiss();
}

// An error without the server's words for the player showed an empty box under the field, or the
// transport's or the code's own text.
TEST_F(TournamentScreensJourney, AFailureWithoutTheServersWordsAsksThePlayerToTryAgain) {
  const auto entry = New<TournamentEnterNameViewController>(Closure([] {}), Closure([] {}));
  const auto view = ShowTheNameEntry(entry);
  ASSERT_TRUE(view);
  const auto failure = [](std::string text, int code, ErrorMessage::ErrorType type) {
    const auto error = New<ErrorMessage>(std::move(text), code);
    error->errorType = type;
    return New<ResponseMessage>(error);
  };
  using enum ErrorMessage::ErrorType;
  const Ref<ResponseMessage> failures[] = {
      failure("", 400, CallResultError),
      failure("Couldn't connect to server", 0, HTTPError),
      failure("Empty Response from Server.", 500, UnknownResponse),
      failure("map::at", 500, CallResultError),
      New<ResponseMessage>(),  // a result that names no error
  };
  // A name that the server refuses in its own words, which stay; the view's callback is kept for
  // the failures that follow.
  view->SetNameText("M");
  player.Tap("tournament_enter_name_view/Panel/Body/Buttons/Submit");
  player.WaitUntil("the refusal", [&] { return view->BadNameShown(); });
  player.WaitUntilGone("processing_view_dialog");
  EXPECT_THAT(view->BadNameText(), ::testing::HasSubstr("3 to 16"));
  const std::string tryAgain = Core::AppStrings::Instance()->StringForKey(
      TournamentEnterNameViewController::kNameRequestDroppedKey);
  for (const auto& response : failures) {
    entry->OnAPIRequestError(nullptr, response);
    EXPECT_EQ(view->BadNameText(), tryAgain) << response->GetErrorMessage()->message;
  }
  player.Screenshot("tournament_enter_name_no_reason");
  entry->Dismiss();
}

// A login begun from the dialog that ends while a typed name is on its way (or the other way
// round) names the player once: one confirmation, and the round starts once.
TEST_F(TournamentScreensJourney, ANameSetByTheLoginAndByTheServerBothStartsTheRoundOnce) {
  int named = 0;
  const auto entry = New<TournamentEnterNameViewController>(Closure([&] { ++named; }), nullptr);
  ShowTheNameEntry(entry);
  Social::FacebookManager::OnLoginSuccess().Invoke();
  entry->OnAPIRequestSuccess(nullptr, nullptr);
  EXPECT_EQ(named, 1);
  player.WaitFor("tournament_name_confirm_dialog");
  player.Wait(0.6);
  player.Tap("tournament_name_confirm_dialog/Panel/Close");
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo("tournament_name_confirm_dialog")) << "a second confirmation";
}

TEST_F(TournamentScreensJourney, TheConfirmationOfASetNameStillLeadsToTheLeaderboard) {
  int named = 0;
  int visits = 0;
  auto entry =
      New<TournamentEnterNameViewController>(Closure([&] { ++named; }), Closure([&] { ++visits; }));
  TournamentEnterNameViewController::Present(entry, UI::ViewPresentation::Immediate);
  player.WaitFor("tournament_enter_name_view");
  entry->OnAPIRequestSuccess(nullptr, nullptr);
  // The entry has gone with its dialog; the confirmation is all that is left of it.
  entry = nullptr;
  player.WaitUntilGone("tournament_enter_name_view");
  player.WaitFor("tournament_name_confirm_dialog");
  player.Wait(0.4);
  EXPECT_EQ(named, 1);
  player.Tap("tournament_name_confirm_dialog/Panel/Body/Visit");
  player.WaitUntilGone("tournament_name_confirm_dialog");
  EXPECT_EQ(visits, 1);
}

// The server refuses a name with its own words under the field, and nothing else happens; the
// player may mend the name and send it again, and only then is it confirmed and the round begun.
TEST_F(TournamentScreensJourney, ARefusedNameIsToldUnderTheFieldAndTheMendedOneGoesThrough) {
  int named = 0;
  const auto entry =
      New<TournamentEnterNameViewController>(Closure([&] { ++named; }), Closure([] {}));
  const auto view = ShowTheNameEntry(entry);
  ASSERT_TRUE(view);
  view->SetNameText("M");
  player.Tap("tournament_enter_name_view/Panel/Body/Buttons/Submit");
  player.WaitUntil("the refusal", [&] { return view->BadNameShown(); });
  player.WaitUntilGone("processing_view_dialog");
  player.Screenshot("tournament_enter_name_refused");
  EXPECT_THAT(view->BadNameText(), ::testing::HasSubstr("3 to 16"));
  EXPECT_EQ(named, 0);
  EXPECT_FALSE(player.Sees("tournament_name_confirm_dialog"));
  EXPECT_TRUE(player.Sees("tournament_enter_name_view"));

  SetTournamentUserNameApiRequestHandler::ResetLastRequest();
  view->SetNameText("Mabel");
  player.Tap("tournament_enter_name_view/Panel/Body/Buttons/Submit");
  player.WaitFor("tournament_name_confirm_dialog");
  player.WaitUntilGone("tournament_enter_name_view");
  EXPECT_EQ(named, 1);
  EXPECT_FALSE(player.Sees("processing_view_dialog"));
}

// Two fingers on Submit in one frame send the name once: one confirmation, the round begun once,
// and no word of a refused or dropped name under the field.
TEST_F(TournamentScreensJourney, TwoFingersOnSubmitSendTheNameOnce) {
  int named = 0;
  const auto entry =
      New<TournamentEnterNameViewController>(Closure([&] { ++named; }), Closure([] {}));
  const auto view = ShowTheNameEntry(entry);
  ASSERT_TRUE(view);
  view->SetNameText("Mabel");
  const int before = server.CountCalls<SetTournamentUserNameMessage>();
  player.ClickInOneFrame({"tournament_enter_name_view/Panel/Body/Buttons/Submit",
                          "tournament_enter_name_view/Panel/Body/Buttons/Submit"});
  EXPECT_FALSE(view->BadNameShown()) << view->BadNameText();
  player.WaitFor("tournament_name_confirm_dialog");
  player.WaitUntilGone("tournament_enter_name_view");
  player.Wait(1);
  EXPECT_EQ(server.CountCalls<SetTournamentUserNameMessage>() - before, 1);
  EXPECT_EQ(named, 1);
  EXPECT_EQ(player.FindAll("tournament_name_confirm_dialog").size(), 1u);
  EXPECT_FALSE(player.Sees("processing_view_dialog"));
}

// However the grand prize's dialog closes, by its button or the back key, the hub won't offer it
// again.
TEST_F(TournamentScreensJourney, AGrandPrizeClosedByButtonOrBackIsSeenOnce) {
  for (const bool byBack : {false, true}) {
    SCOPED_TRACE(byBack ? "by the back key" : "by its button");
    manager->grandPrizesSeen.clear();
    TournamentGrandPrizeInfoViewController::Present(
        New<TournamentGrandPrizeInfoViewController>(manager->room->rewards.GetCurrentValue(1), kId),
        UI::ViewPresentation::Immediate);
    player.WaitFor("tournament_grand_prize_dialog");
    player.Wait(0.4);
    if (byBack) {
      player.PressBack();
    } else {
      player.Tap("tournament_grand_prize_dialog/Panel/Close");
    }
    player.WaitUntilGone("tournament_grand_prize_dialog");
    EXPECT_THAT(manager->grandPrizesSeen, ::testing::ElementsAre(kId));
  }
}

// Two finished tournaments' prizes are two dialogs, one after the other: only a second offer of one
// prize is refused.
TEST_F(TournamentScreensJourney, ThePrizesOfTwoTournamentsComeUpOneAfterTheOther) {
  const auto other = New<FixtureReward>();
  other->id = kId.Id() + 1;
  const std::vector<Ref<IUserTournamentRewardData>> rewards = {New<FixtureReward>(), other};
  for (int hub = 0; hub < 2; ++hub)
    New<TournamentHubViewControllerData>(kId, "Moonlit Garden", nullptr, false, rewards)
        ->PresentRewards();
  for (int prize = 0; prize < 2; ++prize) {
    SCOPED_TRACE(prize);
    player.WaitFor("tournament_reward_dialog", 10.0);
    player.Wait(0.6);
    player.Tap("tournament_reward_dialog/Panel/Body/Collect");
    player.Wait(2.0);
  }
  EXPECT_TRUE(player.SeesNo("tournament_reward_dialog")) << "a prize came up a third time";
  EXPECT_EQ(manager->collected.size(), 2u);
}

// Each hub that opens before the grand prize was seen offers it: the hub of the next round, while
// the first hub's dialog of it still waits, adds no second one. For a regular tournament and for
// a flash one's prize table alike.
TEST_F(TournamentScreensJourney, AGrandPrizeThatTwoHubsOfferComesUpOnce) {
  const std::pair<const char*, std::function<void()>> offers[] = {
      {"tournament_grand_prize_dialog",
       [] {
         New<TournamentHubViewControllerData>(kId, "Moonlit Garden", nullptr, false,
                                              std::vector<Ref<IUserTournamentRewardData>>{})
             ->PresentGrandPrizeInfo();
       }},
      {"flash_tournament_reward_dialog", [this] {
         FlashTournamentPayoutViewController::Present(
             New<FlashTournamentPayoutViewController>(
                 kId, New<FlashTournamentPayoutViewDataSource>(manager->room),
                 New<SuperTournamentPayoutViewDelegate>()),
             UI::ViewPresentation::Background);
       }}};
  for (const auto& [dialog, offer] : offers) {
    SCOPED_TRACE(dialog);
    offer();
    offer();
    player.WaitFor(dialog, 10.0);
    player.Wait(0.6);
    player.Tap(std::string(dialog) + "/Panel/Close");
    player.Wait(2.0);
    EXPECT_TRUE(player.SeesNo(dialog)) << "the grand prize came up again";
    if (!player.SeesNo(dialog)) {
      player.Tap(std::string(dialog) + "/Panel/Close");
      player.WaitUntilGone(dialog);
    }
  }
}

TEST_F(TournamentScreensJourney, ARegularExpiryClosesTheHubAndAFlashOneLeavesIt) {
  const auto hub = Hub(OpenHub(false));
  player.WaitFor("tournament_hub_dialog");
  Events::EventManager::Broadcast(Events::TournamentExpiredEvent(TournamentId(std::nullopt, 9)));
  player.Wait(0.3);
  EXPECT_TRUE(player.Sees("tournament_hub_dialog"));
  Events::EventManager::Broadcast(Events::TournamentExpiredEvent(kId));
  player.WaitUntilGone("tournament_hub_dialog");
}

TEST_F(TournamentScreensJourney, TheLeaderboardGivesTheFirstThreeLargeRowsAndPinsThePlayer) {
  TournamentManagerFactory::GetManager()->PresentTournamentLeaderboardDialog(kGroupId, nullptr);
  player.WaitFor("leaderboard_dialog");
  player.WaitFor("leaderboard_user_row");
  player.Wait(0.5);
  EXPECT_EQ(player.FindAll("leaderboard_others_row").size(), 3u);
  EXPECT_EQ(player.FindAll("leaderboard_mini_row").size(), 1u);
  player.Screenshot("tournament_leaderboard");
}

// A tap turns any row of the board, the player's own too, to its round scores and back again; a
// board opened again shows every row's front.
TEST_F(TournamentScreensJourney, ATapTurnsEveryKindOfRowOverAndABoardOpenedAgainShowsTheirFronts) {
  constexpr const char* kRows[] = {"leaderboard_others_row", "leaderboard_mini_row",
                                   "leaderboard_user_row"};
  const auto side = [](const Ref<SceneObject>& row) {
    const auto graph = row ? row->GetComponent<Animator>() : nullptr;
    return graph ? std::string(graph->CurrentStatePath()) : std::string("no graph");
  };
  const auto open = [&] {
    TournamentManagerFactory::GetManager()->PresentTournamentLeaderboardDialog(kGroupId, nullptr);
    player.WaitFor("leaderboard_user_row");
    player.Wait(0.5);
  };
  // The row of that name stands on its front, and a tap turns it over.
  const auto turnsOver = [&](const char* name) {
    const Ref<SceneObject> row = player.Find(name);
    EXPECT_TRUE(row) << name;
    if (!row) return row;
    EXPECT_EQ(side(row), "Base Layer.Front") << name;
    player.Tap(row);
    player.Wait(0.4);
    EXPECT_EQ(side(row), "Base Layer.Back") << name;
    return row;
  };
  open();
  for (const char* name : kRows) {
    const Ref<SceneObject> row = turnsOver(name);
    if (!row) continue;
    EXPECT_EQ(row->FindChild("Back")->GetComponent<CanvasGroup>()->Alpha(), 1) << name;
    if (std::string_view(name) != kRows[0]) {
      player.Tap(row);
      player.Wait(0.4);
      EXPECT_EQ(side(row), "Base Layer.Front") << "a second tap turns it back";
    }
  }
  player.Screenshot("tournament_leaderboard_turned");
  // The board shown again from its tabs turns every row to its front, and a tap still turns
  // each over, where the front kept the turn back waiting.
  player.Tap("leaderboard_dialog/Panel/Body/Tabs/Boards/Previous");
  player.Wait(0.5);
  player.Tap("leaderboard_dialog/Panel/Body/Tabs/Boards/Current");
  player.Wait(0.5);
  for (const char* name : kRows) turnsOver(name);
  player.Tap("leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("leaderboard_dialog");
  open();
  for (const char* name : kRows) EXPECT_EQ(side(player.Find(name)), "Base Layer.Front") << name;
  player.Tap("leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("leaderboard_dialog");
}

// Once the player's level opens the looks, each row shows its player's looks on the corner of the
// picture, the player's own row too.
TEST_F(TournamentScreensJourney, TheLeaderboardsRowsShowTheirPlayersLooks) {
  Core::UserInfo::Instance()->SetLevel(AppConstants::Instance()->GameCustomizationMinLevel());
  TournamentManagerFactory::GetManager()->PresentTournamentLeaderboardDialog(kGroupId, nullptr);
  player.WaitFor("leaderboard_user_row");
  player.Wait(0.5);
  player.Screenshot("tournament_leaderboard_looks");
  for (const char* row : {"leaderboard_others_row", "leaderboard_mini_row", "leaderboard_user_row"})
    EXPECT_TRUE(player.Sees(Format("{0}/Avatar/Looks/Picture", row))) << row;
  player.Tap("leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("leaderboard_dialog");
}

// The hub's own avatar, at the head of its score bar, wears the player's looks as the player's row
// of the leaderboard does, rather than showing a bare picture beside it.
TEST_F(TournamentScreensJourney, TheHubsAvatarShowsThePlayersLooksAsTheirRowDoes) {
  Core::UserInfo::Instance()->SetLevel(AppConstants::Instance()->GameCustomizationMinLevel());
  const auto hub = OpenHub(false);
  player.WaitFor("user_info_canvas");
  player.Wait(0.5);
  player.Screenshot("tournament_hub_looks");
  EXPECT_TRUE(player.Sees("user_info_canvas/Avatar/Looks/Picture"));
  hub->Dispose();
  player.WaitUntilGone("tournament_hub_dialog");
}

// A board is read whole once to lay out all its rows, not once for each row: a reply of many
// thousand rows would otherwise make one frame's work grow with the square of them.
TEST_F(TournamentScreensJourney, ALongBoardIsLaidOutFromOneReadingOfIt) {
  constexpr int kRows = 2000;
  for (int rank = 8; leaderboards->rows.size() < kRows; ++rank)
    leaderboards->Add(Format("Player {0}", rank), rank, {1000, 900});
  TournamentManagerFactory::GetManager()->PresentTournamentLeaderboardDialog(kGroupId, nullptr);
  player.WaitFor("leaderboard_user_row");
  player.Wait(0.5);
  EXPECT_EQ(player.FindAll("leaderboard_others_row").size(), 3u);
  // The rows in sight each read their own entry; the layout of the rest reads nothing more.
  EXPECT_LT(leaderboards->boardAsks, kRows / 4);
  player.Screenshot("tournament_leaderboard_long");
  player.Tap("leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("leaderboard_dialog");
}

// Two fingers on a row in one frame turn it to its back once, rather than there and straight back.
TEST_F(TournamentScreensJourney, TwoFingersOnALeaderboardRowTurnItOnce) {
  constexpr char kRow[] = "leaderboard_others_row";
  TournamentManagerFactory::GetManager()->PresentTournamentLeaderboardDialog(kGroupId, nullptr);
  player.WaitFor(kRow);
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("leaderboard_others_row/Back")) << "turned before it was touched";
  player.ClickInOneFrame({kRow, kRow});
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("leaderboard_others_row/Back"));
  player.Tap("leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("leaderboard_dialog");
}

// A row of the board that can't be made is left out of it, not drawn bare there, nor kept bare in
// the pool for the next board's row.
TEST_F(TournamentScreensJourney, ALeaderboardRowThatCannotBeMadeIsLeftOut) {
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(bare, "leaderboard_mini_row", 1, "");
  TournamentManagerFactory::GetManager()->PresentTournamentLeaderboardDialog(kGroupId, nullptr);
  player.WaitFor("leaderboard_user_row");
  player.Wait(0.5);
  EXPECT_TRUE(Testing::Sight::Named("Bare").empty());
  EXPECT_EQ(player.FindAll("leaderboard_others_row").size(), 3u);
  EXPECT_TRUE(player.FindAll("leaderboard_mini_row").empty());
  player.Tap("leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("leaderboard_dialog");
  EXPECT_EQ(Core::ObjectPoolFactory::GetObjectPool()->ObjectCount("leaderboard_mini_row"), 0)
      << "nor kept in the pool";
}

TEST_F(TournamentScreensJourney,
       ThePreviousTabShowsTheLastTournamentAndTheCurrentTabComesBackWithThePlayersRow) {
  TournamentManagerFactory::GetManager()->PresentTournamentLeaderboardDialog(kGroupId, nullptr);
  player.WaitFor("leaderboard_user_row");
  player.Wait(0.5);
  // The last tournament of the fixture group has no board.
  player.Tap("leaderboard_dialog/Panel/Body/Tabs/Boards/Previous");
  player.Wait(0.3);
  EXPECT_TRUE(player.Sees("leaderboard_dialog/Panel/Body/Unavailable"));
  EXPECT_TRUE(player.FindAll("leaderboard_others_row").empty());
  player.Screenshot("tournament_leaderboard_previous");
  player.Tap("leaderboard_dialog/Panel/Body/Tabs/Boards/Current");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("leaderboard_dialog/Panel/Body/Unavailable"));
  EXPECT_EQ(player.FindAll("leaderboard_others_row").size(), 3u);
  EXPECT_TRUE(player.Sees("leaderboard_user_row")) << "the player's own row is pinned again";
  player.Screenshot("tournament_leaderboard_current_again");
}

// A row that stays in view across a change of board takes the template of its new rank: the fourth
// row of the current board is a compact one, that of the last tournament, a tie for third, a large
// one.
TEST_F(TournamentScreensJourney, ARowThatChangesKindWithTheBoardTakesItsNewTemplate) {
  leaderboards->AddPrevious("Odette", 1, {5000, 5000, 5000});
  leaderboards->AddPrevious("Pia", 2, {4000, 4000, 4000});
  leaderboards->AddPrevious("Ines", 3, {3000, 3000, 3000});
  leaderboards->AddPrevious("Ida", 3, {3000, 3000, 3000});
  TournamentManagerFactory::GetManager()->PresentTournamentLeaderboardDialog(kGroupId, nullptr);
  player.WaitFor("leaderboard_user_row");
  player.Wait(0.5);
  ASSERT_EQ(player.FindAll("leaderboard_mini_row").size(), 1u);
  player.Tap("leaderboard_dialog/Panel/Body/Tabs/Boards/Previous");
  player.Wait(0.5);
  EXPECT_EQ(player.FindAll("leaderboard_others_row").size(), 4u);
  EXPECT_TRUE(player.FindAll("leaderboard_mini_row").empty()) << "a compact row for a third place";
  player.Screenshot("tournament_leaderboard_previous_tie");
  player.Tap("leaderboard_dialog/Panel/Body/Tabs/Boards/Current");
  player.Wait(0.5);
  EXPECT_EQ(player.FindAll("leaderboard_others_row").size(), 3u);
  EXPECT_EQ(player.FindAll("leaderboard_mini_row").size(), 1u);
}

// The leaderboard's pooled dialog, emptied by its close, is filled again by the next: its rows come
// and its tabs still answer.
TEST_F(TournamentScreensJourney, ALeaderboardShownAgainAfterItsCloseFillsAndAnswersItsTabs) {
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    TournamentManagerFactory::GetManager()->PresentTournamentLeaderboardDialog(kGroupId, nullptr);
    player.WaitFor("leaderboard_user_row");
    player.Wait(0.5);
    EXPECT_EQ(player.FindAll("leaderboard_others_row").size(), 3u);
    player.Tap("leaderboard_dialog/Panel/Body/Tabs/Boards/Previous");
    player.Wait(0.3);
    EXPECT_TRUE(player.Sees("leaderboard_dialog/Panel/Body/Unavailable")) << "the tab answers";
    player.PressBack();
    player.WaitUntilGone("leaderboard_dialog");
    player.Wait(0.5);
  }
}

// The network's log-in runs one at a time, and two presses of Connect in one frame start only one:
// the board waits for that one's answer, not for a second that never comes.
TEST_F(TournamentScreensJourney, TwoPressesOfConnectWaitForTheOneLogInTheyStart) {
  const auto board = New<TournamentLeaderboardViewController>(kGroupId, "female", nullptr);
  TournamentLeaderboardViewController::Present(board, UI::ViewPresentation::Immediate);
  player.WaitFor("leaderboard_user_row");
  const auto sdk = FakeSocialSdk::Install();
  sdk->logInAnswer = FakeSocialSdk::LogInAnswer::Fail;
  ::Tarnix::Social::FacebookHelper::Instance();
  ASSERT_TRUE(RunUntil([] { return ::Tarnix::Social::FacebookHelper::socialSdkInitialized(); }));
  int answers = 0;
  const Subscription failure = ::Tarnix::Social::FacebookManager::OnLoginFailure().Subscribe(
      Closure([&answers](std::string, bool) { ++answers; }));
  board->HandleConnectToFacebookButtonPressed();
  board->HandleConnectToFacebookButtonPressed();
  EXPECT_EQ(board->ContainerState(), TournamentLeaderboardContainerState::Loading);
  ASSERT_TRUE(RunUntil([&] { return answers > 0; }));
  player.Wait(0.5);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(board->ProcessingViewCount(), 0);
  EXPECT_EQ(board->ContainerState(), TournamentLeaderboardContainerState::Available);
  board->Dismiss();
  player.WaitUntilGone("leaderboard_dialog");
}

// Counts the avatar downloads that end, finished or stopped, by the end of their frames.
struct DownloadEnd {
  int* ended;
  ~DownloadEnd() { ++*ended; }
};

Routine EndlessAvatarDownload(int* started, int* ended) {
  ++*started;
  DownloadEnd end{ended};
  for (;;) co_await WaitSeconds(0.05);
}

/// While it lives, every profile picture downloads for ever, counted as it starts and as it is
/// stopped.
class EndlessAvatarDownloads {
 public:
  EndlessAvatarDownloads() {
    started = ended = 0;
    Core::SpriteBehaviourExtensions::ProfilePictureHook() =
        Closure([](std::string, std::string, Ref<Image>, std::string, bool) {
          return EndlessAvatarDownload(&started, &ended);
        });
  }
  ~EndlessAvatarDownloads() { Core::SpriteBehaviourExtensions::ProfilePictureHook() = _saved; }

  // Frames that outlive the test end after it, so the counts are not on its stack.
  static inline int started = 0;
  static inline int ended = 0;

 private:
  std::remove_reference_t<decltype(Core::SpriteBehaviourExtensions::ProfilePictureHook())> _saved =
      Core::SpriteBehaviourExtensions::ProfilePictureHook();
};

TEST_F(TournamentScreensJourney, ClosingTheLeaderboardStopsTheAvatarDownloadsOfItsPooledRows) {
  const EndlessAvatarDownloads downloads;
  const int& started = EndlessAvatarDownloads::started;
  const int& ended = EndlessAvatarDownloads::ended;
  TournamentManagerFactory::GetManager()->PresentTournamentLeaderboardDialog(kGroupId, nullptr);
  player.WaitFor("leaderboard_user_row");
  player.Wait(0.5);
  EXPECT_GE(started, 5);
  Events::EventManager::Broadcast(Events::TournamentExpiredEvent(kId));
  player.WaitUntilGone("leaderboard_dialog");
  player.Wait(0.2);
  EXPECT_EQ(ended, started);
}

TEST_F(TournamentScreensJourney, ClosingTheHubStopsTheAvatarDownloadsOfItsScoreBar) {
  const EndlessAvatarDownloads downloads;
  const int& started = EndlessAvatarDownloads::started;
  const int& ended = EndlessAvatarDownloads::ended;
  const auto hub = OpenHub(false);
  player.WaitFor("user_info_canvas");
  player.Wait(0.5);
  // The player's own picture, and the strip's.
  EXPECT_GE(started, 2);
  hub->Dispose();
  player.WaitUntilGone("tournament_hub_dialog");
  player.Wait(0.2);
  EXPECT_EQ(ended, started);
}

TEST_F(TournamentScreensJourney, AFlashExpiryLeavesTheSummaryAndARegularOneClosesItsDownloads) {
  const EndlessAvatarDownloads downloads;
  const int& started = EndlessAvatarDownloads::started;
  const int& ended = EndlessAvatarDownloads::ended;
  manager->user->AddMatch({2100, 2600, 3000});
  manager->user->currentMatch = 2;
  const auto hub = Hub(OpenHub(true));
  player.WaitFor("tournament_final_rank_dialog", 5.0);
  player.Wait(0.5);
  const int summaryAndHub = started;
  EXPECT_GE(summaryAndHub, 3) << "the summary's strip downloads its leaders' pictures";
  Events::EventManager::Broadcast(Events::TournamentExpiredEvent(TournamentId(std::nullopt, 9)));
  player.Wait(0.3);
  EXPECT_TRUE(player.Sees("tournament_final_rank_dialog"));
  Events::EventManager::Broadcast(Events::TournamentExpiredEvent(kId));
  player.WaitUntilGone("tournament_final_rank_dialog");
  player.WaitUntilGone("tournament_hub_dialog");
  player.Wait(0.2);
  EXPECT_EQ(ended, started);
}

TEST_F(TournamentScreensJourney, ThePrizeTablesAndTheCollectDialogShowTheirRewards) {
  TournamentPayoutViewController::Present(
      New<TournamentPayoutViewController>(manager->room->RewardSchedule()),
      UI::ViewPresentation::Immediate);
  player.WaitFor("tournament_payout_dialog");
  player.Wait(0.4);
  player.Screenshot("tournament_payout");
  // A table of what could be won shows the catalogue's own pictures; the large ones are for a
  // prize handed over.
  const auto iconOf = [&](const std::string& reward) {
    const auto icon =
        player.Find("tournament_payout_dialog/Panel/Body/Place0/Rewards/" + reward + "/Icon");
    const auto image = icon ? icon->GetComponent<Image>() : nullptr;
    return image && image->GetSprite() ? image->GetSprite()->Name() : std::string();
  };
  EXPECT_EQ(iconOf("Reward0"), "icon_coin");
  EXPECT_EQ(iconOf("Reward1"), "icon_gem");
  player.Tap("tournament_payout_dialog/Panel/Close");
  player.WaitUntilGone("tournament_payout_dialog");

  // The flash table and its rank browser, over the same schedule: keys 1, 2, 3 and 11.
  FlashTournamentPayoutViewController::Present(
      New<FlashTournamentPayoutViewController>(
          kId, New<FlashTournamentPayoutViewDataSource>(manager->room),
          New<SuperTournamentPayoutViewDelegate>()),
      UI::ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_reward_dialog");
  player.Wait(0.4);
  player.Screenshot("tournament_flash_payout");
  player.Tap("flash_tournament_reward_dialog/Panel/Body/Places/Place2");
  player.WaitFor("flash_tournament_rank_rewards_dialog");
  player.Wait(0.4);
  EXPECT_EQ(player.Read("flash_tournament_rank_rewards_dialog/Panel/Body/Rank/Label"),
            "3rd to 10th place");
  player.Screenshot("tournament_rank_browser");
  player.Tap("flash_tournament_rank_rewards_dialog/Panel/Body/Next");
  player.Wait(0.2);
  EXPECT_EQ(player.Read("flash_tournament_rank_rewards_dialog/Panel/Body/Rank/Label"), "1st place")
      << "the last key is no page of its own";
  player.Tap("flash_tournament_rank_rewards_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_rank_rewards_dialog");
  player.Tap("flash_tournament_reward_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_reward_dialog");
}

TEST_F(TournamentScreensJourney, AFinishedTournamentsPrizeIsCollectedOnceByItsOnlyButton) {
  manager->rewards = {New<FixtureReward>()};
  manager->user->AddMatch({2100});
  const auto hub = Hub(OpenHub(false));
  player.WaitFor("tournament_reward_dialog", 10.0);
  player.Wait(0.6);
  player.Screenshot("tournament_reward");
  EXPECT_EQ(player.Read("tournament_reward_dialog/Panel/Body/Place/Rank"), "7");
  player.PressBack();
  player.Wait(0.3);
  EXPECT_TRUE(player.Sees("tournament_reward_dialog")) << "only Collect closes it";
  player.Tap("tournament_reward_dialog/Panel/Body/Collect");
  player.Wait(1.0);
  ASSERT_EQ(manager->collected.size(), 1u);
  player.WaitUntilGone("tournament_reward_dialog");
  EXPECT_EQ(manager->collected[0], kId);
  // A show that begins again, as it does when the hub comes back over the room, offers no prize
  // that this opening has offered already.
  hub->View()->GetComponent<UI::ReusableDialog>()->Show();
  player.Wait(1.0);
  EXPECT_TRUE(player.SeesNo("tournament_reward_dialog")) << "the prize was offered again";
  EXPECT_EQ(manager->collected.size(), 1u);
  hub->Dispose();
}

// Each hub that opens offers the prizes not yet collected: one asked for by the hub of the next
// round, while the first hub's dialog of it still waits, comes up once.
// A collection that throws is logged, and the prize's dialog goes all the same: its only button
// has been pressed and its back key does nothing, so left up it would hold the game for good.
TEST_F(TournamentScreensJourney, ACollectionThatThrowsStillTakesThePrizesDialogAway) {
  ExpectLoggedError("a collection that fails");
  manager->collectThrows = true;
  TournamentRewardViewController::Present(
      New<TournamentRewardViewController>(New<FixtureReward>(), ""),
      UI::ViewPresentation::Immediate);
  player.WaitFor("tournament_reward_dialog");
  player.Wait(0.6);
  player.Tap("tournament_reward_dialog/Panel/Body/Collect");
  player.WaitUntilGone("tournament_reward_dialog");
  EXPECT_EQ(manager->collected.size(), 1u);

  struct Failing final : IFlashTournamentRewardViewDelegate {
    void CollectRewards() override {
      ++calls;
      throw std::runtime_error("a collection that fails");
    }
    int calls = 0;
  };
  const auto failing = New<Failing>();
  FlashTournamentRewardViewController::Present(
      New<FlashTournamentRewardViewController>(
          New<FlashTournamentRewardViewDataSource>(New<FixtureFlashReward>(), "Flash tournament"),
          failing, "female"),
      UI::ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_collect_reward_dialog");
  player.Wait(0.6);
  player.Tap("flash_tournament_collect_reward_dialog/Panel/Body/Collect");
  player.WaitUntilGone("flash_tournament_collect_reward_dialog");
  EXPECT_EQ(failing->calls, 1);
}

TEST_F(TournamentScreensJourney, APrizeThatTwoHubsOfferComesUpOnce) {
  const std::vector<Ref<IUserTournamentRewardData>> rewards = {New<FixtureReward>()};
  for (int hub = 0; hub < 2; ++hub)
    New<TournamentHubViewControllerData>(kId, "Moonlit Garden", nullptr, false, rewards)
        ->PresentRewards();
  player.WaitFor("tournament_reward_dialog", 10.0);
  player.Wait(0.6);
  player.Tap("tournament_reward_dialog/Panel/Body/Collect");
  player.Wait(2.0);
  EXPECT_TRUE(player.SeesNo("tournament_reward_dialog")) << "the prize came up again";
  EXPECT_EQ(manager->collected.size(), 1u);
}

TEST_F(TournamentScreensJourney, ACollectedPrizeGivesTheBackKeyBackToTheDialogBeneath) {
  TournamentPayoutViewController::Present(
      New<TournamentPayoutViewController>(manager->room->RewardSchedule()),
      UI::ViewPresentation::Immediate);
  player.WaitFor("tournament_payout_dialog");
  player.Wait(0.6);
  // Twice: the second time the dialog comes from the pool, where the first left it.
  for (int opening = 0; opening < 2; ++opening) {
    TournamentRewardViewController::Present(
        New<TournamentRewardViewController>(New<FixtureReward>(), ""),
        UI::ViewPresentation::Immediate);
    player.WaitFor("tournament_reward_dialog");
    player.Wait(0.6);
    player.PressBack();
    player.Wait(0.4);
    EXPECT_TRUE(player.Sees("tournament_reward_dialog")) << "opening " << opening;
    player.Tap("tournament_reward_dialog/Panel/Body/Collect");
    player.WaitUntilGone("tournament_reward_dialog");
    player.Wait(0.4);
    EXPECT_TRUE(player.Sees("tournament_payout_dialog")) << "the key went to the one beneath";
  }
  player.Wait(0.3);
  player.PressBack();
  // Swallowed by a handler that the pooled prize dialog kept, it would stay.
  player.WaitUntilGone("tournament_payout_dialog");
}

// Coins short of a match open the dialog that asks for more, and the hub takes it with it when it
// goes, however often the player pressed before it came.
// The hub's dialog is kept for the next hub: one whose next match names no single currency, as a
// free one or one paid in two, shows no currency beside its Replay, where it showed the picture of
// the match that the hub before it charged for.
TEST_F(TournamentScreensJourney, AReplayWithoutOneCurrencyShowsNoIconOfTheHubBefore) {
  manager->user->AddMatch({2100, 2600, 3000});
  manager->user->currentMatch = 2;
  // Looked up from the dialog, as an image that shows nothing is not seen.
  const auto shown = [&] {
    const auto image = player.Find("tournament_hub_dialog")
                           ->FindChild("Panel/Body/Actions/Replay/Cost/Icon")
                           ->GetComponent<Image>();
    return image->IsEnabled() && image->GetSprite() ? image->GetSprite()->Name() : std::string();
  };
  auto twoCurrencies = New<GameCurrencyAmountGroupMessage>();
  twoCurrencies->currencyAmounts = {New<GameCurrencyAmountMessage>(1, 100),
                                    New<GameCurrencyAmountMessage>(3, 2)};
  for (const Ref<Currency::ICurrencyCost>& next :
       {Ref<Currency::ICurrencyCost>(New<GameCurrencyCost>()),
        Ref<Currency::ICurrencyCost>(New<GameCurrencyCost>(twoCurrencies))}) {
    manager->room->costs = TournamentCostSchedule{{1, Cost(1)}};
    auto hub = Hub(OpenHub(false));
    player.WaitFor("tournament_hub_dialog");
    player.Wait(0.4);
    ASSERT_TRUE(hub->View()->ReplayShown());
    ASSERT_FALSE(shown().empty()) << "the paid match shows its currency";
    hub->Dispose();
    player.WaitUntilGone("tournament_hub_dialog");

    manager->room->costs = TournamentCostSchedule{{1, Cost(1)}, {2, next}};
    hub = Hub(OpenHub(false));
    player.WaitFor("tournament_hub_dialog");
    player.Wait(0.4);
    ASSERT_TRUE(hub->View()->ReplayShown());
    EXPECT_EQ(hub->TournamentCost(), "");
    EXPECT_EQ(shown(), "") << "no currency of the hub before";
    player.Screenshot("tournament_hub_replay_without_one_currency");
    hub->Dispose();
    player.WaitUntilGone("tournament_hub_dialog");
  }
}

TEST_F(TournamentScreensJourney, TheHubTakesTheCoinsItAskedForWithItWhenItGoes) {
  const int cash = Core::SharedConstants::Instance()->CashCurrencyId();
  manager->room->costs = {{1, New<GameCurrencyCost>(cash, 1'000'000'000, true)}};
  const auto hub = Hub(OpenHub(false));
  player.WaitFor("tournament_hub_dialog");
  player.Wait(0.4);
  ASSERT_TRUE(hub->View()->ReplayShown());
  hub->OnReplayButtonPressed();
  hub->OnReplayButtonPressed();
  player.WaitFor("tournament_need_more_coins_dialog");
  player.Wait(0.4);
  EXPECT_TRUE(manager->startedMatches.empty()) << "nothing is spent";
  hub->Dispose();
  player.WaitUntilGone("tournament_hub_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("tournament_need_more_coins_dialog"));
}

// Replay twice in one frame short of a match's fee opens one dialog or store and records one
// failed purchase, whether the fee is in coins or in gems.
TEST_F(TournamentScreensJourney, ReplayTwiceInOneFrameShortOfTheFeeRecordsOneFailure) {
  const auto constants = Core::SharedConstants::Instance();
  for (const auto& [currency, dialog] :
       {std::pair{constants->CashCurrencyId(), "tournament_need_more_coins_dialog"},
        std::pair{constants->FavorCurrencyId(), "currency_store_dialog"}}) {
    SCOPED_TRACE(dialog);
    manager->room->costs = {{1, New<GameCurrencyCost>(currency, 1'000'000'000, true)}};
    const auto hub = Hub(OpenHub(false));
    player.WaitFor("tournament_hub_dialog");
    player.Wait(0.4);
    ASSERT_TRUE(hub->View()->ReplayShown());
    const auto rows = Testing::PurchaseRowsSentBy([&] {
      player.ClickInOneFrame({"tournament_hub_dialog/Panel/Body/Actions/Replay",
                              "tournament_hub_dialog/Panel/Body/Actions/Replay"});
      player.WaitFor(dialog);
      player.Wait(0.4);
    });
    EXPECT_EQ(player.FindAll(dialog).size(), 1u);
    EXPECT_EQ(Testing::FailedBuyClicks(rows), 1u);
    EXPECT_TRUE(manager->startedMatches.empty()) << "nothing is spent";
    hub->Dispose();
    player.WaitUntilGone("tournament_hub_dialog");
    player.Wait(0.3);
    while (player.Sees(dialog)) {
      player.PressBack();
      player.Wait(0.5);
    }
  }
}

// The flash and super prize table's, the leaderboard's and the super hub's dialogs wait in their
// pools for the next: once closed, each keeps nothing of the one that it showed, nor so of its
// tournament's data.
TEST_F(TournamentScreensJourney, AClosedPrizeTableOrLeaderboardKeepsNothingOfItInItsPool) {
  const std::pair<const char*, std::function<Ref<UI::ViewPresenter>()>> cases[] = {
      {"flash_tournament_reward_dialog",
       [this] {
         return New<FlashTournamentPayoutViewController>(
             kId, New<FlashTournamentPayoutViewDataSource>(manager->room),
             New<SuperTournamentPayoutViewDelegate>());
       }},
      {"leaderboard_dialog",
       [] { return New<TournamentLeaderboardViewController>(kGroupId, "female", nullptr); }},
      {"super_tournament_hub_dialog", [this] {
         return New<SuperTournamentHubViewController>(
             New<SuperTournamentHubViewControllerData>("Aurora", "#FFFFFF", manager->room, true, 0),
             nullptr, 7);
       }}};
  for (const auto& [dialog, make] : cases) {
    SCOPED_TRACE(dialog);
    auto shown = make();
    UI::ViewPresenter::Present(shown, UI::ViewPresentation::Immediate);
    player.WaitFor(dialog);
    player.Wait(0.6);
    player.PressBack();
    player.WaitUntilGone(dialog);
    player.Wait(0.5);
    EXPECT_TRUE(GoesWhenLetGo(shown));
  }
}

// A prize's dialog taken away without its Collect, as everything shown is when the game starts
// again, waits in its pool keeping nothing of the prize it offered.
TEST_F(TournamentScreensJourney, APrizeDialogClosedWithoutCollectKeepsNothingOfItInItsPool) {
  auto shown = New<TournamentRewardViewController>(New<FixtureReward>(), "");
  TournamentRewardViewController::Present(shown, UI::ViewPresentation::Immediate);
  player.WaitFor("tournament_reward_dialog");
  player.Wait(0.6);
  shown->Hide();
  player.WaitUntilGone("tournament_reward_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(manager->collected.empty());
  EXPECT_TRUE(GoesWhenLetGo(shown));
}

// The hub's dialog and its summary's wait in their pools for the next, the hub's with its score bar
// and header: once closed, none of them keeps the hub's data, nor so what its play would call,
// alive while it waits.
TEST_F(TournamentScreensJourney, AClosedHubsPooledPartsKeepNothingOfItsPlay) {
  struct Token final : Object {};
  for (const bool lastRound : {false, true}) {
    SCOPED_TRACE(lastRound ? "a hub after the last round, and its summary" : "a hub");
    if (lastRound) {
      manager->user->AddMatch({2100, 2600, 3000});
      manager->user->currentMatch = 2;
    }
    auto token = New<Token>();
    const Weak<Token> watched = token;
    Weak<TournamentHubViewController> closed;
    {
      const auto hub = Hub(TournamentManagerFactory::GetManager()->PresentTournamentHubDialog(
          kId, "Moonlit Garden", Closure([token](Ref<Currency::ICurrencyCost>) {}), lastRound));
      closed = hub;
      token = nullptr;
      player.WaitFor("tournament_hub_dialog");
      player.Wait(0.4);
      ASSERT_TRUE(player.Sees("tournament_hub_dialog/user_info_canvas"));
      if (lastRound) {
        player.WaitFor("tournament_final_rank_dialog", 5.0);
        player.Wait(0.5);
        player.PressBack();
        player.WaitUntilGone("tournament_final_rank_dialog");
      }
      hub->Dispose();
      player.WaitUntilGone("tournament_hub_dialog");
    }
    player.Wait(0.5);
    EXPECT_FALSE(watched) << "a pooled part of the closed hub keeps its play";
    EXPECT_FALSE(closed) << "the pooled view keeps the closed hub";
  }
}

// The score bars wait in their hubs' pools with them: the player's own bar keeps nothing of the
// closed hub's record, and the two teams' bar of the super hub nothing of its bracket.
TEST_F(TournamentScreensJourney, AClosedHubsPooledScoreBarKeepsNothingOfWhatItShowed) {
  Weak<FixtureUser> record = manager->user;
  {
    const auto hub = Hub(OpenHub(false));
    player.WaitFor("tournament_hub_dialog/user_info_canvas");
    player.Wait(0.4);
    hub->Dispose();
    player.WaitUntilGone("tournament_hub_dialog");
  }
  manager->user = New<FixtureUser>();
  player.Wait(0.5);
  EXPECT_FALSE(record) << "the pooled bar keeps the closed hub's record";

  Weak<FixtureRoom> shownBracket;
  {
    const auto bracket = New<FixtureRoom>();
    shownBracket = bracket;
    const auto superHub = New<SuperTournamentHubViewController>(
        New<SuperTournamentHubViewControllerData>("Aurora", "#FFFFFF", bracket, true, 0), nullptr,
        7);
    UI::ViewPresenter::Present(superHub, UI::ViewPresentation::Immediate);
    player.WaitFor("super_tournament_hub_dialog/teams_info_canvas");
    player.Wait(0.6);
    player.PressBack();
    player.WaitUntilGone("super_tournament_hub_dialog");
  }
  player.Wait(0.5);
  EXPECT_FALSE(shownBracket) << "the pooled bar keeps the closed hub's bracket";
}

TEST_F(TournamentScreensJourney, TheSmallDialogsShowTheirWords) {
  TournamentNameConfirmViewController::Present(
      New<TournamentNameConfirmViewController>("Mabel", "", Closure([] {})),
      UI::ViewPresentation::Immediate);
  player.WaitFor("tournament_name_confirm_dialog");
  player.Wait(0.4);
  player.Screenshot("tournament_name_confirm");
  EXPECT_EQ(player.Read("tournament_name_confirm_dialog/Panel/Body/Name"), "Mabel");
  player.Tap("tournament_name_confirm_dialog/Panel/Close");
  player.WaitUntilGone("tournament_name_confirm_dialog");

  TournamentNeedMoreCoinsViewController::Present(New<TournamentNeedMoreCoinsViewController>(),
                                                 UI::ViewPresentation::Immediate);
  player.WaitFor("tournament_need_more_coins_dialog");
  player.Wait(0.4);
  player.Screenshot("tournament_need_more_coins");
  player.Tap("tournament_need_more_coins_dialog/Panel/Close");
  player.WaitUntilGone("tournament_need_more_coins_dialog");

  TournamentGrandPrizeInfoViewController::Present(
      New<TournamentGrandPrizeInfoViewController>(manager->room->rewards.GetCurrentValue(1), kId),
      UI::ViewPresentation::Immediate);
  player.WaitFor("tournament_grand_prize_dialog");
  player.Wait(0.4);
  player.Screenshot("tournament_grand_prize");
  player.Tap("tournament_grand_prize_dialog/Panel/Close");
  player.WaitUntilGone("tournament_grand_prize_dialog");

  FlashTournamentRewardViewController::Present(
      New<FlashTournamentRewardViewController>(
          New<FlashTournamentRewardViewDataSource>(New<FixtureFlashReward>(), "Flash tournament"),
          New<SuperTournamentRewardViewDelegate>(9), "female"),
      UI::ViewPresentation::Immediate);
  player.WaitFor("flash_tournament_collect_reward_dialog");
  player.Wait(0.5);
  player.Screenshot("tournament_flash_collect");
  EXPECT_EQ(player.Read("flash_tournament_collect_reward_dialog/Panel/Body/Rank/Value"), "4th");
  EXPECT_TRUE(player.SeesNo("flash_tournament_collect_reward_dialog/Panel/Body/Team/Lost"));
}

// A bracket that the rivals won: the team's panel says that there is no team prize, in place of an
// empty panel, and the player's own prize shows beside it. The dialog, kept, shows the team's
// prizes again for a bracket that the team won.
TEST_F(TournamentScreensJourney, ALostBracketsPrizesSayTheRivalsWonInPlaceOfAnEmptyTeamPrize) {
  constexpr char kTeam[] = "flash_tournament_collect_reward_dialog/Panel/Body/Team";
  const auto present = [](const Ref<FixtureFlashReward>& reward) {
    FlashTournamentRewardViewController::Present(
        New<FlashTournamentRewardViewController>(
            New<FlashTournamentRewardViewDataSource>(reward, "Super tournament"),
            New<SuperTournamentRewardViewDelegate>(9), "female"),
        UI::ViewPresentation::Immediate);
  };
  present(FixtureFlashReward::Lost());
  player.WaitFor("flash_tournament_collect_reward_dialog");
  player.Wait(0.6);
  player.Screenshot("tournament_flash_collect_lost");
  EXPECT_TRUE(player.SeesText("The rivals won this bracket, so there is no team prize this time."));
  EXPECT_TRUE(player.SeesNo(std::string(kTeam) + "/Rewards"));
  EXPECT_TRUE(player.Sees("flash_tournament_collect_reward_dialog/Panel/Body/Mine/Lose"));
  player.Tap("flash_tournament_collect_reward_dialog/Panel/Body/Collect");
  player.WaitUntilGone("flash_tournament_collect_reward_dialog");

  present(New<FixtureFlashReward>());
  player.WaitFor("flash_tournament_collect_reward_dialog");
  player.Wait(0.6);
  EXPECT_TRUE(player.Sees(std::string(kTeam) + "/Rewards"));
  EXPECT_TRUE(player.SeesNo(std::string(kTeam) + "/Lost"));
}

/// One player's row, of the rank that the test gives it.
class RankedRow final : public ITournamentLeaderboardItemViewDataSource {
 public:
  std::string GetRoundScore(int) const override { return {}; }
  std::string UserName() const override { return "Rosa"; }
  std::string UserRankText() const override { return std::to_string(rank); }
  std::string FbUserId() const override { return {}; }
  std::string UserScore() const override { return "5,200"; }
  std::string UserLevel() const override { return {}; }
  std::string CardsPlayed() const override { return {}; }
  std::string NotInTournamentText() const override { return {}; }
  bool IsInTournament() const override { return true; }
  bool IsUser() const override { return false; }
  int CompletedRounds() const override { return 0; }
  int UserRank() const override { return rank; }
  int rank = 1;
};

// A row kept for the next player keeps no medal of the last one when its new rank has none, even
// in a row whose medal has no container of its own to hide.
TEST_F(TournamentScreensJourney, ARowOfARankWithoutAMedalShowsNoneOfTheLastOne) {
  const Ref<SceneObject> object =
      Instantiate(*Resources::Load<SceneObject>("leaderboard_others_row"),
                  &UI::ViewManagerRegistry::MainViewManager()->Owner());
  const auto view = object->GetComponent<TournamentLeaderboardItemView>();
  ASSERT_TRUE(view);
  *static_cast<Ref<SceneObject>*>(TypeInfo::Find(typeid(TournamentLeaderboardItemView))
                                      ->FindField("rankBadgeContainer")
                                      ->Address(*view)) = nullptr;
  const auto medal = object->FindChild("Medal")->GetComponent<Image>();
  const auto row = New<RankedRow>();
  view->Configure({.DataSource = row});
  player.Wait(0.5);
  ASSERT_TRUE(medal->ShownSprite());
  EXPECT_EQ(medal->ShownSprite()->Name(), "tournament_medal_1");
  for (const int rank : {7, 0}) {
    row->rank = rank;
    view->Refresh();
    player.Wait(0.5);
    EXPECT_FALSE(medal->Owner().IsActiveInHierarchy() && medal->ShownSprite()) << rank;
  }
  Destroy(*object);
}

/// A video service that keeps the offer that asked for its video, to tell it how the video went.
struct HeldVideos final : Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerBase {
  bool SdkFailed() const override { return false; }
  void StartAutoRequest(float) override {}
  bool IsVideoAvailableForPlacement(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement) override {
    return true;
  }
  void PlayVideo(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement) override {}
  void PlayVideoWithDelegate(
      Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement,
      const Ref<Tarnix::RewardedVideoAds::IRewardedVideoAdsPlaybackManagerDelegate>& delegate)
      override {
    asking = delegate;
  }
  void Dispose() override {}
  Ref<Tarnix::RewardedVideoAds::IRewardedVideoAdsPlaybackManagerDelegate> asking;
};

// A hub that came up under a finger whose tap left its screen gives back its turn and comes again
// on a new view when the lobby returns: a video that then fails is told to the player once.
TEST_F(TournamentScreensJourney, AHubThatGaveBackItsTurnTellsAFailedVideoOnce) {
  const auto earlier = Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
      GetRewardedVideoAdsPlaybackManager();
  const auto videos = New<HeldVideos>();
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
      SetRewardedVideoAdsPlaybackManager(videos);
  auto handle = OpenHub(false);
  GiveBackTheTurnOf("tournament_hub_dialog");

  const auto hub = Hub(handle);
  hub->OnRewardedVideoReplayButtonPressed();
  ASSERT_TRUE(videos->asking);
  std::exchange(videos->asking, nullptr)->DidPlayVideo(false);
  player.WaitFor("message_dialog");
  player.Wait(0.8);
  EXPECT_EQ(Sight::Named("message_dialog").size(), 1u);
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  player.Wait(1.0);
  EXPECT_TRUE(player.SeesNo("message_dialog")) << "a second telling of the one video";
  hub->Dispose();
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
      SetRewardedVideoAdsPlaybackManager(earlier);
}

}  // namespace
}  // namespace Tarnix::Game::Tournament

#include "features/ads/rewarded_video_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "core/time/time_utils.h"
#include "features/ads/mediation.h"
#include "protocol/messages/live_ops/rewarded_video.gen.h"
#include "tests/protocol/hex.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Game {

using namespace ::Tarnix::RewardedVideoAds;

namespace {

constexpr auto kHUD = RewardedVideoAdsPlacement::RewardedVideoAdsPlacementHUD;

class AnyReward final : public IRewardedVideoAdsRewardsManager {
 public:
  bool CanGrantReward(const SequenceEntry&) override { return true; }
};

/// The server's configuration and the player's record, installed as the start-up installs them.
class RewardedVideoConfigTest : public Testing::EngineTest {
 protected:
  RewardedVideoConfigTest() {
    config = RewardedVideoAdsConfig::Create();
    config->SetData(New<RewardedVideoAdsConfigMessage>());
    views = RewardedVideoAdsUserViews::Create();
    views->SetData(New<RewardedVideoAdsUserViewsMessage>());
    RewardedVideoAdsRewardsManagerFactory::SetRewardedVideoAdsRewardsManager(CURRENCY_REWARD,
                                                                             New<AnyReward>());
  }
  ~RewardedVideoConfigTest() override {
    RewardedVideoAdsConfigFactory::SetRewardedVideoAdsConfig(nullptr);
    RewardedVideoAdsUserViewsFactory::SetRewardedVideoAdsUserViews(nullptr);
  }

  static int32_t Now() { return Core::TimeUtils::Now32(); }

  void SetLimiter(std::vector<std::pair<int, int>> rules) {
    config->Data()->limiter.clear();
    for (const auto& [videos, seconds] : rules) {
      const auto rule = New<RewardedVideoAdsLimiterMessage>();
      rule->videos = videos;
      rule->seconds = seconds;
      config->Data()->limiter.push_back(rule);
    }
  }

  /// The HUD's video walks the sequence 1 of these steps.
  void SetSequence(std::vector<int> steps, int cooldown, const std::string& type = "Currency") {
    const auto sequence = New<RewardedVideoAdsRewardSequenceMessage>();
    sequence->sequenceId = 1;
    sequence->cooldown = cooldown;
    for (const int step : steps) {
      const auto entry = New<RewardedVideoAdsRewardSequenceEntryMessage>();
      entry->sequenceId = 1;
      entry->sequenceIndex = step;
      entry->rewardType = type;
      sequence->rewards.push_back(entry);
    }
    config->Data()->sequences = New<RewardedVideoAdsRewardSequenceIdToSequenceDictionaryMessage>();
    config->Data()->sequences->data[1] = sequence;
    const auto placement = New<RewardedVideoAdsRewardPlacementToSequenceMessage>();
    placement->sequenceId = 1;
    config->Data()->placements = New<RewardedVideoAdsRewardPlacementToSequenceDictionaryMessage>();
    config->Data()->placements->data[static_cast<int32_t>(kHUD)] = placement;
  }

  /// The steps that the next views pay.
  std::vector<int> Pays(int views) {
    std::vector<int> steps;
    for (int i = 0; i < views; ++i) {
      const SequenceEntry entry = config->NextReward(kHUD);
      steps.push_back(entry ? entry->sequenceIndex : -1);
      config->GrantRewardsForPlacement(kHUD, nullptr);
    }
    return steps;
  }

  Ref<RewardedVideoAdsConfig> config;
  Ref<RewardedVideoAdsUserViews> views;
};

// The wait is until the oldest view of the busiest full window leaves it; rules without videos
// count for nothing.
TEST_F(RewardedVideoConfigTest, TheLimiterWaitsForTheBusiestFullWindow) {
  struct Case {
    std::vector<std::pair<int, int>> rules;
    std::vector<int> viewsAgo;
    int wait;
  };
  const Case cases[] = {
      {{{3, 3600}}, {3000, 2000, 1000}, 600},
      {{{3, 3600}}, {4000, 2000, 1000}, 0},
      {{{1, 60}, {5, 86400}}, {80000, 60000, 40000, 20000, 10}, 6400},
      {{{0, 60}, {-1, 60}}, {10}, 0},
      {{}, {10}, 0},
  };
  for (const Case& each : cases) {
    SetLimiter(each.rules);
    const int32_t now = Now();
    views->Data()->seenVideoTimestamps.clear();
    for (const int ago : each.viewsAgo) views->AddSeenVideoTimestamp(now - ago);
    const int32_t wait = views->SecondsUntilNextVideo();
    // A second may pass between the two clocks' readings.
    EXPECT_LE(wait, each.wait) << each.viewsAgo.size() << " views";
    EXPECT_GE(wait, each.wait > 0 ? each.wait - 1 : 0) << each.viewsAgo.size() << " views";
  }

  // A rule as long as an int holds, and a view that the record dates at its end, wait to that end.
  constexpr int32_t kLast = std::numeric_limits<int32_t>::max();
  SetLimiter({{1, kLast}});
  views->Data()->seenVideoTimestamps = {Now()};
  EXPECT_GE(views->SecondsUntilNextVideo(), kLast - 1);
  views->Data()->seenVideoTimestamps = {kLast};
  EXPECT_EQ(views->SecondsUntilNextVideo(), kLast);

  // Views older than the longest rule go from the record at the next question.
  SetLimiter({{1, 60}, {2, 600}});
  EXPECT_EQ(config->MaxInterval(), 600);
  views->Data()->seenVideoTimestamps = {Now() - 5000, Now() - 700, Now() - 10};
  EXPECT_EQ(views->VideosSeenInTimePeriod(60), 1);
  EXPECT_EQ(views->Data()->seenVideoTimestamps.size(), 1u);
  SetLimiter({});
  EXPECT_EQ(config->MaxInterval(), 0);
}

// A run walks the steps by number, repeats the last, and starts again once the cooldown has passed
// since the grant of its first step.
TEST_F(RewardedVideoConfigTest, ASequenceRepeatsItsLastStepUntilItsCooldownEnds) {
  SetSequence({1, 2, 3}, 86400);
  EXPECT_EQ(Pays(5), (std::vector<int>{1, 2, 3, 3, 3}));
  const SequenceProgress progress = views->UserViewsForSequence(1);
  EXPECT_EQ(progress->lastSequenceIndex, 3);
  progress->startTimestamp = Now() - 86401;
  EXPECT_EQ(Pays(2), (std::vector<int>{1, 2}));
  EXPECT_GE(progress->startTimestamp, Now() - 1) << "the run starts again at its first step";

  SetSequence({5, 7, 9}, 86400);
  views->UserViewsForSequence(1)->lastSequenceIndex = 7;
  views->UserViewsForSequence(1)->startTimestamp = Now();
  EXPECT_EQ(Pays(3), (std::vector<int>{9, 9, 9}));
  views->UserViewsForSequence(1)->startTimestamp = 0;
  EXPECT_EQ(Pays(1), (std::vector<int>{5})) << "a run never started begins at its first step";

  // A cooldown that ends past the last second a record holds has not ended, as on the server,
  // where its end used to wrap round to the past and start the run again.
  views->UserViewsForSequence(1)->lastSequenceIndex = 7;
  views->UserViewsForSequence(1)->startTimestamp = std::numeric_limits<int32_t>::max() - 10;
  EXPECT_EQ(Pays(1), (std::vector<int>{9}));
}

// The simulation that stands in for an ad service plays at once: a placement that is available
// opens and pays, counting one seen video before its asker hears; one that isn't answers no and
// counts none. Either way the asker is told once and let go.
TEST_F(RewardedVideoConfigTest, WithoutAnAdServiceAVideoPlaysAtOnceWhenItsPlacementIsAvailable) {
  struct Asker final : IRewardedVideoAdsPlaybackManagerDelegate {
    explicit Asker(const Ref<RewardedVideoAdsUserViews>& views) : views(views) {}
    void DidPlayVideo(bool result) override {
      heard.push_back(result);
      seenWhenTold.push_back(views->VideosSeenInTimePeriod(3600));
    }
    Ref<RewardedVideoAdsUserViews> views;
    std::vector<bool> heard;
    std::vector<int> seenWhenTold;
  };
  const auto playback = New<EditorRewardedAdsPlaybackManager>();
  int opened = 0;
  std::vector<bool> played;
  const Subscription willPlay = playback->WillPlayVideo().Subscribe(Closure([&] { ++opened; }));
  const Subscription didPlay =
      playback->DidPlayVideo().Subscribe(Closure([&](bool result) { played.push_back(result); }));
  EXPECT_FALSE(playback->SdkFailed());

  SetSequence({1}, 0);
  ASSERT_TRUE(playback->IsVideoAvailableForPlacement(kHUD));
  const auto first = New<Asker>(views);
  playback->PlayVideoWithDelegate(kHUD, first);
  EXPECT_EQ(opened, 1);
  EXPECT_THAT(first->heard, testing::ElementsAre(true));
  EXPECT_THAT(first->seenWhenTold, testing::ElementsAre(1)) << "the view counts before the answer";
  EXPECT_THAT(played, testing::ElementsAre(true));

  // The limiter now holds the next video back: the play answers no and counts nothing.
  SetLimiter({{1, 3600}});
  EXPECT_FALSE(playback->IsVideoAvailableForPlacement(kHUD));
  const auto second = New<Asker>(views);
  playback->PlayVideoWithDelegate(kHUD, second);
  EXPECT_THAT(second->heard, testing::ElementsAre(false));
  EXPECT_EQ(views->VideosSeenInTimePeriod(3600), 1);
  EXPECT_THAT(played, testing::ElementsAre(true, false));

  // A play without an asker tells the earlier one nothing more.
  playback->PlayVideo(kHUD);
  EXPECT_THAT(first->heard, testing::ElementsAre(true));
  EXPECT_THAT(second->heard, testing::ElementsAre(false));
  EXPECT_THAT(played, testing::ElementsAre(true, false, false));
  EXPECT_FALSE(playback->SdkFailed());
}

// A view seen under a correction that carries the clock past what a record's time holds is kept at
// its last second, where cut to its low bits it read as another time (here a day from today).
TEST_F(RewardedVideoConfigTest, AViewUnderASpoiledClockIsKeptAtTheLastSecond) {
  SetSequence({1}, 0);
  SetLimiter({{1, 3600}});
  Core::TimeUtils::SetTimeSkew((int64_t{1} << 32) + 100000);
  New<EditorRewardedAdsPlaybackManager>()->PlayVideo(kHUD);
  EXPECT_THAT(views->Data()->seenVideoTimestamps,
              testing::ElementsAre(std::numeric_limits<int32_t>::max()));
  EXPECT_EQ(views->VideosSeenInTimePeriod(3600), 1);
  Core::TimeUtils::SetTimeSkew(0);
}

// A placement's balance, when the player's record has balances at all, lets that many videos pay.
TEST_F(RewardedVideoConfigTest, ABalanceOrAnUnknownRewardTypeMakesAPlacementUnavailable) {
  SetSequence({1, 2}, 0);
  EXPECT_TRUE(config->IsPlacementAvailable(kHUD)) << "without balances, no balance limits it";

  views->Data()->placements = New<UserRewardedVideoAdsRewardPlacementDictionaryMessage>();
  EXPECT_FALSE(config->IsPlacementAvailable(kHUD)) << "a placement that the balances lack";
  const auto added = views->Data()->placements->data.GetOr(static_cast<int32_t>(kHUD));
  ASSERT_TRUE(added);
  EXPECT_EQ(ToHex(added->Serialize()), "08 00 10 00") << "the entry added holds nothing";
  views->UserViewsForPlacement(kHUD)->balance = 2;
  EXPECT_TRUE(config->IsPlacementAvailable(kHUD));
  Pays(1);
  EXPECT_TRUE(config->IsPlacementAvailable(kHUD));
  Pays(1);
  EXPECT_FALSE(config->IsPlacementAvailable(kHUD));

  views->Data()->placements = nullptr;
  SetSequence({1}, 0, GEM_REWARD);
  EXPECT_FALSE(config->IsPlacementAvailable(kHUD)) << "no one grants gems";
}

using RewardedVideoLocatorsTest = Testing::EngineTest;

// Until the start-up installs its manager, the game plays through the null one, made once: it
// offers no video and a play asked of it starts nothing and answers nothing. Installing a manager
// disposes of the one it replaces, and only that one.
TEST_F(RewardedVideoLocatorsTest, PlaybackIsTheNullManagerUntilOneIsInstalled) {
  struct Installed final : RewardedVideoAdsPlaybackManagerBase {
    bool SdkFailed() const override { return false; }
    void StartAutoRequest(float) override {}
    bool IsVideoAvailableForPlacement(RewardedVideoAdsPlacement) override { return true; }
    void PlayVideo(RewardedVideoAdsPlacement) override {}
    void PlayVideoWithDelegate(RewardedVideoAdsPlacement,
                               const Ref<IRewardedVideoAdsPlaybackManagerDelegate>&) override {}
    void Dispose() override { ++disposed; }
    int disposed = 0;
  };
  struct Asker final : IRewardedVideoAdsPlaybackManagerDelegate {
    void DidPlayVideo(bool) override { ++heard; }
    int heard = 0;
  };
  using Factory = RewardedVideoAdsPlaybackManagerFactory;
  const auto fallback = Factory::GetRewardedVideoAdsPlaybackManager();
  EXPECT_EQ(fallback, Factory::GetDefaultRewardedVideoAdsPlaybackManager());
  EXPECT_EQ(fallback, Factory::GetRewardedVideoAdsPlaybackManager());
  ASSERT_TRUE(Is<NullRewardedVideoAdsPlaybackManager>(fallback));
  EXPECT_FALSE(fallback->IsVideoAvailableForPlacement(kHUD));
  int events = 0;
  const Subscription willPlay = fallback->WillPlayVideo().Subscribe(Closure([&] { ++events; }));
  const Subscription didPlay = fallback->DidPlayVideo().Subscribe(Closure([&](bool) { ++events; }));
  const auto asker = New<Asker>();
  fallback->PlayVideo(kHUD);
  fallback->PlayVideoWithDelegate(kHUD, asker);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(asker->heard, 0);
  EXPECT_FALSE(fallback->SdkFailed());
  Cast<NullRewardedVideoAdsPlaybackManager>(fallback)->SetSdkFailed(true);
  EXPECT_TRUE(fallback->SdkFailed());
  Cast<NullRewardedVideoAdsPlaybackManager>(fallback)->SetSdkFailed(false);

  const auto first = New<Installed>();
  const auto second = New<Installed>();
  Factory::SetRewardedVideoAdsPlaybackManager(first);
  EXPECT_EQ(Factory::GetRewardedVideoAdsPlaybackManager(), first);
  Factory::SetRewardedVideoAdsPlaybackManager(first);
  EXPECT_EQ(first->disposed, 0) << "installed again, it is not replaced";
  Factory::SetRewardedVideoAdsPlaybackManager(second);
  EXPECT_EQ(first->disposed, 1);
  EXPECT_EQ(second->disposed, 0);
  Factory::SetRewardedVideoAdsPlaybackManager(nullptr);
  EXPECT_EQ(second->disposed, 1);
  EXPECT_EQ(Factory::GetRewardedVideoAdsPlaybackManager(), fallback);
}

// Before the models install themselves every service is a null object, made once: no placement
// offers a video, nothing waits or is paid, and each use of one says in the log what is missing.
TEST_F(RewardedVideoLocatorsTest, WithoutTheModelsEachServiceIsANullObjectThatSaysSo) {
  using Testing::CountLogged;
  const auto config = RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig();
  EXPECT_EQ(config, RewardedVideoAdsConfigFactory::GetDefaultRewardedVideoAdsConfig());
  EXPECT_EQ(config, RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig());
  constexpr char kNoConfig[] =
      "RewardedVideoAdsConfig not set. Please use either the shared RewardedVideoAdsConfig or an "
      "AppRewardedVideoAdsConfig that calls "
      "RewardedVideoAdsConfigFactory::SetRewardedVideoAdsConfig";
  EXPECT_EQ(config->MaxInterval(), 0);
  EXPECT_FALSE(config->IsPlacementAvailable(kHUD));
  EXPECT_FALSE(config->NextReward(kHUD));
  config->GrantRewardsForPlacement(kHUD, NullRewardedVideoAdsRewardsGranter::Instance());
  EXPECT_EQ(CountLogged(kNoConfig), 4);
  EXPECT_TRUE(config->Limiter().empty());
  EXPECT_EQ(config->Segment(), "");

  const auto views = RewardedVideoAdsUserViewsFactory::GetRewardedVideoAdsUserViews();
  EXPECT_EQ(views, RewardedVideoAdsUserViewsFactory::GetDefaultRewardedVideoAdsUserViews());
  constexpr char kNoViews[] =
      "RewardedVideoAdsUserViews not set. Please use either the shared RewardedVideoAdsUserViews "
      "or an AppRewardedVideoAdsUserViews that calls "
      "RewardedVideoAdsUserViewsFactory::SetRewardedVideoAdsUserViews";
  EXPECT_FALSE(views->UserViewsForSequence(1));
  EXPECT_FALSE(views->UserViewsForPlacement(kHUD));
  EXPECT_EQ(views->SecondsUntilNextVideo(), 0);
  views->AddSeenVideoTimestamp(12);
  EXPECT_EQ(views->VideosSeenInTimePeriod(60), 0);
  EXPECT_EQ(CountLogged(kNoViews), 4) << "counting the videos seen says nothing";

  // A reward type that nobody grants gets the null manager, which refuses it.
  const auto entry = New<RewardedVideoAdsRewardSequenceEntryMessage>();
  entry->rewardType = LOOT_REWARD;
  const auto manager =
      RewardedVideoAdsRewardsManagerFactory::GetRewardedVideoAdsRewardsManager(entry);
  EXPECT_EQ(manager, NullRewardedVideoAdsRewardsManager::Instance());
  EXPECT_FALSE(manager->CanGrantReward(entry));
  EXPECT_EQ(CountLogged("RewardedVideoAdsRewardsManager not set. Please use either the shared "
                        "RewardedVideoAdsRewardsManager or an AppRewardedVideoAdsRewardsManager "
                        "that calls "
                        "RewardedVideoAdsRewardsManagerFactory::"
                        "SetDefaultRewardedVideoAdsRewardsManager"),
            1);
  const auto granters = RewardedVideoAdsRewardsGranterFactoryLocator::GetFactory();
  EXPECT_EQ(granters, NullRewardedVideoAdsRewardsGranterFactory::Instance());
  EXPECT_EQ(granters->MakeRewardedVideoAdsRewardsGranter(entry),
            NullRewardedVideoAdsRewardsGranter::Instance());

  // A model made but not yet fed answers with nothing, and no placement caps its views.
  const auto fresh = RewardedVideoAdsConfig::Create();
  EXPECT_EQ(RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig(), fresh);
  EXPECT_EQ(fresh->AppId(), "");
  EXPECT_EQ(fresh->BucketId(), 0);
  EXPECT_EQ(fresh->ViewCapForPlacement(kHUD), 0);
  EXPECT_FALSE(fresh->IsPlacementAvailable(kHUD));
  fresh->SetData(New<RewardedVideoAdsConfigMessage>());
  fresh->Data()->placements = New<RewardedVideoAdsRewardPlacementToSequenceDictionaryMessage>();
  fresh->Data()->placements->data[static_cast<int32_t>(kHUD)] =
      New<RewardedVideoAdsRewardPlacementToSequenceMessage>();
  fresh->Data()->placements->data[static_cast<int32_t>(kHUD)]->viewCap = 5;
  EXPECT_EQ(fresh->ViewCapForPlacement(kHUD), 5);
  EXPECT_FALSE(fresh->IsPlacementAvailable(kHUD)) << "a placement whose sequence is missing";
  RewardedVideoAdsConfigFactory::SetRewardedVideoAdsConfig(nullptr);
}

}  // namespace
}  // namespace Tarnix::Game

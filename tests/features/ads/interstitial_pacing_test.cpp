#include <gtest/gtest.h>

#include <limits>

#include "client/context/user_info.h"
#include "core/storage/player_prefs_x.h"
#include "core/time/time_utils.h"
#include "features/ads/interstitial_ads.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/shared_constants_editor.h"

namespace Tarnix::Game {

using namespace ::Tarnix::RewardedVideoAds;

namespace {

constexpr int64_t kDay = 86400;

class InterstitialPacingTest : public Testing::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    StartClient();
    InterstitialAdsConfig::ResetInterstitialAdsSeenTimestamp();
  }

  static Ref<Core::UserInfo> User() { return Core::UserInfo::Instance(); }

  /// Next available, the day being counted and its count, after an interstitial seen at `time`.
  static std::tuple<int64_t, int64_t, int> SeenAt(int64_t time) {
    InterstitialAdsConfig::UpdateInterstitialLastSeenTimestamp(time);
    return {User()->InterstitialAdsNextAvailableTimestamp(),
            User()->InterstitialAdsLastSeenDayTimestamp(), User()->InterstitialAdsViewCountToday()};
  }
};

// The count starts at 1 on a day it hasn't counted, without a look at the cap; the open that
// reaches the cap waits for the next UTC day, on which the count starts again from that day.
TEST_F(InterstitialPacingTest, TheDayCapHoldsTheNextOneUntilTheNextUTCDay) {
  const int64_t day = Core::TimeUtils::UTCDateTimestamp(Core::TimeUtils::Now());
  using Seen = std::tuple<int64_t, int64_t, int>;

  Testing::EditSharedConstants().minTimeUntilNextInterstitialAdInSeconds = 3600;
  Testing::EditSharedConstants().interstitialAdsDayCap = 0;
  EXPECT_EQ(SeenAt(day + 10), (Seen{day + 3610, 0, 0})) << "no cap: only the period counts";

  Testing::EditSharedConstants().minTimeUntilNextInterstitialAdInSeconds = 0;
  Testing::EditSharedConstants().interstitialAdsDayCap = 3;
  EXPECT_EQ(SeenAt(day + 100), (Seen{day + 100, day, 1}));
  EXPECT_EQ(SeenAt(day + 200), (Seen{day + 200, day, 2}));
  EXPECT_EQ(SeenAt(day + 300), (Seen{day + kDay, day + kDay, 0}));
  EXPECT_EQ(SeenAt(day + kDay + 5), (Seen{day + kDay + 5, day + kDay, 1}));
  EXPECT_EQ(SeenAt(day + kDay + 6), (Seen{day + kDay + 6, day + kDay, 2}));
  EXPECT_EQ(SeenAt(day + kDay + 7), (Seen{day + 2 * kDay, day + 2 * kDay, 0}));

  Testing::EditSharedConstants().interstitialAdsDayCap = 1;
  EXPECT_EQ(SeenAt(day + 5 * kDay), (Seen{day + 5 * kDay, day + 5 * kDay, 1}))
      << "a new day starts at 1 whatever the cap";
  EXPECT_EQ(SeenAt(day + 5 * kDay + 1), (Seen{day + 6 * kDay, day + 6 * kDay, 0}));

  // The record's count may be anything: the most there is reaches the cap, where one more wrapped
  // round to the least and let interstitials through without end.
  Testing::EditSharedConstants().interstitialAdsDayCap = 3;
  User()->SetInterstitialAdsLastSeenDayTimestamp(day + 9 * kDay);
  User()->SetInterstitialAdsViewCountToday(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SeenAt(day + 9 * kDay + 1), (Seen{day + 10 * kDay, day + 10 * kDay, 0}));
}

// A flow that never ended (the app was killed over the ad) holds interstitials back from the next
// login for the suppression's time; a seen time kept by an earlier version is applied once.
TEST_F(InterstitialPacingTest, AnUnfinishedFlowSuppressesAndALegacyTimeIsAppliedOnce) {
  Testing::EditSharedConstants().minTimeUntilNextInterstitialAdInSeconds = 3600;
  Testing::EditSharedConstants().interstitialAdsDayCap = 0;
  Testing::EditSharedConstants().interstitialAdsSuppressDuration = 900;

  InterstitialAdsConfig::PostLoginSetup();
  EXPECT_EQ(User()->InterstitialAdsNextAvailableTimestamp(), 0) << "nothing pending, nothing kept";

  InterstitialAdsConfig::OnInterstitialFlowStartForPlacement(InterstitialAdsPlacement::LevelStart);
  const int64_t before = Core::TimeUtils::Now();
  InterstitialAdsConfig::PostLoginSetup();
  EXPECT_GE(User()->InterstitialAdsNextAvailableTimestamp(), before + 900);
  EXPECT_LE(User()->InterstitialAdsNextAvailableTimestamp(), Core::TimeUtils::Now() + 900);
  EXPECT_FALSE(Core::PlayerPrefsX::GetBool(InterstitialAdsConfig::kPendingKey));

  InterstitialAdsConfig::ResetInterstitialAdsSeenTimestamp();
  Core::PlayerPrefsX::SetLong(InterstitialAdsConfig::kLegacyLastSeenKey, 1000);
  InterstitialAdsConfig::PostLoginSetup();
  EXPECT_EQ(User()->InterstitialAdsNextAvailableTimestamp(), 4600);
  EXPECT_EQ(Core::PlayerPrefsX::GetLong(InterstitialAdsConfig::kLegacyLastSeenKey, -1), -1);
  InterstitialAdsConfig::ResetInterstitialAdsSeenTimestamp();
  InterstitialAdsConfig::PostLoginSetup();
  EXPECT_EQ(User()->InterstitialAdsNextAvailableTimestamp(), 0) << "applied once";

  // A kept time far in the future holds interstitials back until then, where adding the period
  // wrapped it round to a negative time, which turns them off for good.
  Core::PlayerPrefsX::SetLong(InterstitialAdsConfig::kLegacyLastSeenKey,
                              std::numeric_limits<int64_t>::max() - 10);
  InterstitialAdsConfig::PostLoginSetup();
  EXPECT_EQ(User()->InterstitialAdsNextAvailableTimestamp(), std::numeric_limits<int64_t>::max());
  // And a spoiled server time that sets the clock back to before 1970 doesn't let one through.
  Core::TimeUtils::SetTimeSkew(-Core::TimeUtils::UnixTime() - (int64_t{1} << 31));
  EXPECT_GT(InterstitialAdsConfig::TimeRemaining(), 0);
  Core::TimeUtils::SetTimeSkew(0);
}

}  // namespace
}  // namespace Tarnix::Game

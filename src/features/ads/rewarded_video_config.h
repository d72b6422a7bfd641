#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/live_ops/rewarded_video.gen.h"

// What the server decides of rewarded videos: which places may offer one, what each view pays and
// how many may be watched in a while. None of it knows the ad service.
namespace Tarnix::RewardedVideoAds {

/// The places that can offer a video. The numbers are the server's.
enum class RewardedVideoAdsPlacement : int32_t {
  RewardedVideoAdsPlacementNone = 0,
  RewardedVideoAdsPlacementHUD = 1,
  RewardedVideoAdsPlacementTimerSpeedup = 2,
  RewardedVideoAdsPlacementLevelSelect = 3,
  RewardedVideoAdsPlacementLevelComplete = 4,
  RewardedVideoAdsPlacementFreeDart = 5,
  RewardedVideoAdsPlacementCallHotAirBalloon = 6,
  RewardedVideoAdsPlacementDailyBonus = 7,
  RewardedVideoAdsPlacementGameLobbyHUD = 8,
  RewardedVideoAdsPlacementSpin = 9,
  RewardedVideoAdsPlacementBattleSpeedUp = 10,
  RewardedVideoAdsPlacementScratcher = 11,
  RewardedVideoAdsPlacementMoreEnergy = 12,
  RewardedVideoAdsPlacementMoreTime = 13,
  RewardedVideoAdsPlacementNoDoomPlusResources = 14,
  RewardedVideoAdsPlacementAntiChocolatePlusResources = 15,
  RewardedVideoAdsPlacementOutOfEnergy = 20,
  RewardedVideoAdsPlacementOutOfMoves = 21,
  RewardedVideoAdsPlacementPostGameMoreKeys = 22,
  RewardedVideoAdsPlacementAutoDaub = 23,
  RewardedVideoAdsPlacementEnterTournament = 24,
  RewardedVideoAdsPlacementReplayTournament = 25,
  RewardedVideoAdsPlacementCashMultiplierBoost = 26,
  RewardedVideoAdsPlacementDoubleWelcomeBonus = 27,
  RewardedVideoAdsPlacementLevelSelectMoreMoves = 28,
  RewardedVideoAdsPlacementLevelSelectMoreChests = 29,
  RewardedVideoAdsPlacementLevelSelectPowerUp = 30,
};

inline constexpr char GEM_REWARD[] = "Gem";
inline constexpr char ITEM_REWARD[] = "Item";
inline constexpr char LOOT_REWARD[] = "Loot";
inline constexpr char CURRENCY_REWARD[] = "Currency";

using SequenceEntry = Ref<RewardedVideoAdsRewardSequenceEntryMessage>;
using SequenceProgress = Ref<UserRewardedVideoAdsRewardSequenceDataMessage>;

class IRewardedVideoAdsRewardsGranter : public virtual Object {
 public:
  /// `progress` is the sequence's, already moved on by this grant.
  virtual void GrantRewards(const SequenceEntry& entry, const SequenceProgress& progress,
                            RewardedVideoAdsPlacement placement, int32_t bucketId) = 0;
};

class IRewardedVideoAdsRewardsManager : public virtual Object {
 public:
  virtual bool CanGrantReward(const SequenceEntry& entry) = 0;
};

class IRewardedVideoAdsRewardsGranterFactory : public virtual Object {
 public:
  virtual Ref<IRewardedVideoAdsRewardsGranter> MakeRewardedVideoAdsRewardsGranter(
      const SequenceEntry& entry) = 0;
};

class IRewardedVideoAdsConfig : public virtual Object {
 public:
  /// After every update of the server's data. A multicast, as the game's events are: whoever
  /// hears it holds a subscription that ends with them, which is what dropping a gone listener at
  /// each raise would otherwise have to do.
  virtual Multicast<void()>& ConfigUpdated() = 0;
  virtual std::string AppId() const = 0;
  virtual std::string SecurityToken() const = 0;
  virtual std::string UserId() const = 0;
  virtual int32_t BucketId() const = 0;
  virtual int32_t ConditionGroupId() const = 0;
  virtual std::string Segment() const = 0;
  virtual std::vector<Ref<RewardedVideoAdsLimiterMessage>> Limiter() const = 0;
  /// The longest window of the limiter's rules; 0 without any.
  virtual int32_t MaxInterval() const = 0;
  /// By the balance, the sequence and its next reward; the limiter and the ad service aside.
  virtual bool IsPlacementAvailable(RewardedVideoAdsPlacement placement) = 0;
  /// Once for each video watched to the end. Without a granter only the progress moves.
  virtual void GrantRewardsForPlacement(RewardedVideoAdsPlacement placement,
                                        const Ref<IRewardedVideoAdsRewardsGranter>& granter) = 0;
  /// What the next view of the placement would pay.
  virtual SequenceEntry NextReward(RewardedVideoAdsPlacement placement) = 0;
};

class IRewardedVideoAdsUserViews : public virtual Object {
 public:
  /// Made and kept when missing; empty without data.
  virtual SequenceProgress UserViewsForSequence(int32_t sequenceId) = 0;
  /// Made with no balance and kept when missing; empty without data or without a balance map.
  virtual Ref<UserRewardedVideoAdsRewardPlacementDataMessage> UserViewsForPlacement(
      RewardedVideoAdsPlacement placement) = 0;
  virtual int32_t VideosSeenInTimePeriod(int32_t timePeriod) = 0;
  /// 0 when a video may play now.
  virtual int32_t SecondsUntilNextVideo() = 0;
  virtual void AddSeenVideoTimestamp(int32_t time) = 0;
};

/// The server's "RewardedVideoAdsConfig". It is made through `Create`, which installs it in its
/// factory as it is made: an object is held by reference only once its constructor has returned,
/// so the constructor itself cannot hand itself to the factory.
class RewardedVideoAdsConfig final : public Core::GameContextModel<RewardedVideoAdsConfigMessage>,
                                     public IRewardedVideoAdsConfig {
 public:
  static Ref<RewardedVideoAdsConfig> Create();

  Multicast<void()>& ConfigUpdated() override { return _configUpdated; }
  std::string AppId() const override;
  std::string SecurityToken() const override;
  std::string UserId() const override;
  int32_t BucketId() const override;
  int32_t ConditionGroupId() const override;
  std::string Segment() const override;
  std::vector<Ref<RewardedVideoAdsLimiterMessage>> Limiter() const override;
  int32_t MaxInterval() const override;
  bool IsPlacementAvailable(RewardedVideoAdsPlacement placement) override;
  void GrantRewardsForPlacement(RewardedVideoAdsPlacement placement,
                                const Ref<IRewardedVideoAdsRewardsGranter>& granter) override;
  SequenceEntry NextReward(RewardedVideoAdsPlacement placement) override;

  /// No flow reads it: the player's balance counts instead.
  int32_t ViewCapForPlacement(RewardedVideoAdsPlacement placement) const;
  Ref<RewardedVideoAdsRewardSequenceMessage> SequenceForPlacement(
      RewardedVideoAdsPlacement placement) const;
  SequenceEntry NextEntryForSequence(const Ref<RewardedVideoAdsRewardSequenceMessage>& sequence);
  static bool IsPastCooldown(const SequenceProgress& progress,
                             const RewardedVideoAdsRewardSequenceMessage& sequence);
  bool UserViewsAvailableForPlacement(RewardedVideoAdsPlacement placement);

 private:
  void HandleDataUpdated(const Ref<RewardedVideoAdsConfigMessage>& data) override;

  Multicast<void()> _configUpdated;
};

/// The player's "RewardedVideoAdsUserViews": views seen, progress and balances. Changed here in
/// place; the server hears of it through the grants' change events. Made through `Create`, which
/// installs it in its factory as it is made, as the config is.
class RewardedVideoAdsUserViews final
    : public Core::GameContextModel<RewardedVideoAdsUserViewsMessage>,
      public IRewardedVideoAdsUserViews {
 public:
  static Ref<RewardedVideoAdsUserViews> Create();

  SequenceProgress UserViewsForSequence(int32_t sequenceId) override;
  Ref<UserRewardedVideoAdsRewardPlacementDataMessage> UserViewsForPlacement(
      RewardedVideoAdsPlacement placement) override;
  int32_t VideosSeenInTimePeriod(int32_t timePeriod) override;
  int32_t SecondsUntilNextVideo() override;
  void AddSeenVideoTimestamp(int32_t time) override;

  /// Empty without data.
  const std::vector<int32_t>* SeenVideoTimestamps() const;

 private:
  void HandleDataUpdated(const Ref<RewardedVideoAdsUserViewsMessage>& data) override;
  void Prune(int32_t now);
};

/// Stands in while no config is installed. Its values are plain settable ones, empty or 0 until
/// set; what it decides it decides alone, logging that no config is set.
class NullRewardedVideoAdsConfig final : public IRewardedVideoAdsConfig {
 public:
  Multicast<void()>& ConfigUpdated() override { return _configUpdated; }
  std::string AppId() const override { return _appId; }
  void SetAppId(std::string appId) { _appId = std::move(appId); }
  std::string SecurityToken() const override { return _securityToken; }
  void SetSecurityToken(std::string securityToken) { _securityToken = std::move(securityToken); }
  std::string UserId() const override { return _userId; }
  void SetUserId(std::string userId) { _userId = std::move(userId); }
  int32_t BucketId() const override { return _bucketId; }
  void SetBucketId(int32_t bucketId) { _bucketId = bucketId; }
  const std::vector<int32_t>& SeenVideoTimestamps() const { return _seenVideoTimestamps; }
  void SetSeenVideoTimestamps(std::vector<int32_t> times) {
    _seenVideoTimestamps = std::move(times);
  }
  int32_t ConditionGroupId() const override { return _conditionGroupId; }
  void SetConditionGroupId(int32_t conditionGroupId) { _conditionGroupId = conditionGroupId; }
  std::string Segment() const override { return _segment; }
  void SetSegment(std::string segment) { _segment = std::move(segment); }
  std::vector<Ref<RewardedVideoAdsLimiterMessage>> Limiter() const override { return _limiter; }
  void SetLimiter(std::vector<Ref<RewardedVideoAdsLimiterMessage>> limiter) {
    _limiter = std::move(limiter);
  }
  int32_t MaxInterval() const override;
  bool IsPlacementAvailable(RewardedVideoAdsPlacement) override;
  void GrantRewardsForPlacement(RewardedVideoAdsPlacement,
                                const Ref<IRewardedVideoAdsRewardsGranter>&) override;
  SequenceEntry NextReward(RewardedVideoAdsPlacement) override;

 private:
  Multicast<void()> _configUpdated;
  std::string _appId;
  std::string _securityToken;
  std::string _userId;
  int32_t _bucketId = 0;
  std::vector<int32_t> _seenVideoTimestamps;
  int32_t _conditionGroupId = 0;
  std::string _segment;
  std::vector<Ref<RewardedVideoAdsLimiterMessage>> _limiter;
};

class NullRewardedVideoAdsUserViews final : public IRewardedVideoAdsUserViews {
 public:
  SequenceProgress UserViewsForSequence(int32_t) override;
  Ref<UserRewardedVideoAdsRewardPlacementDataMessage> UserViewsForPlacement(
      RewardedVideoAdsPlacement) override;
  int32_t VideosSeenInTimePeriod(int32_t) override { return 0; }
  int32_t SecondsUntilNextVideo() override;
  void AddSeenVideoTimestamp(int32_t) override;
};

class NullRewardedVideoAdsRewardsManager final : public IRewardedVideoAdsRewardsManager {
 public:
  static Ref<NullRewardedVideoAdsRewardsManager> Instance();
  bool CanGrantReward(const SequenceEntry&) override;

 private:
  /// The one instance, made on first use.
  static inline Static<Ref<NullRewardedVideoAdsRewardsManager>> _instance;
};

class NullRewardedVideoAdsRewardsGranter final : public IRewardedVideoAdsRewardsGranter {
 public:
  static Ref<NullRewardedVideoAdsRewardsGranter> Instance();
  void GrantRewards(const SequenceEntry&, const SequenceProgress&, RewardedVideoAdsPlacement,
                    int32_t) override {}

 private:
  /// The one instance, made on first use.
  static inline Static<Ref<NullRewardedVideoAdsRewardsGranter>> _instance;
};

class NullRewardedVideoAdsRewardsGranterFactory final
    : public IRewardedVideoAdsRewardsGranterFactory {
 public:
  static Ref<NullRewardedVideoAdsRewardsGranterFactory> Instance();
  Ref<IRewardedVideoAdsRewardsGranter> MakeRewardedVideoAdsRewardsGranter(
      const SequenceEntry&) override {
    return NullRewardedVideoAdsRewardsGranter::Instance();
  }

 private:
  /// The one instance, made on first use.
  static inline Static<Ref<NullRewardedVideoAdsRewardsGranterFactory>> _instance;
};

class RewardedVideoAdsConfigFactory final {
 public:
  RewardedVideoAdsConfigFactory() = delete;
  static Ref<IRewardedVideoAdsConfig> GetRewardedVideoAdsConfig();
  static void SetRewardedVideoAdsConfig(Ref<IRewardedVideoAdsConfig> config);
  static Ref<IRewardedVideoAdsConfig> GetDefaultRewardedVideoAdsConfig();

 private:
  /// The installed config, kept for the whole run.
  static inline Static<Ref<IRewardedVideoAdsConfig>> _rewardedVideoAdsConfig;
  /// The null config, kept once made.
  static inline Static<Ref<IRewardedVideoAdsConfig>> _defaultRewardedVideoAdsConfig;
};

class RewardedVideoAdsUserViewsFactory final {
 public:
  RewardedVideoAdsUserViewsFactory() = delete;
  static Ref<IRewardedVideoAdsUserViews> GetRewardedVideoAdsUserViews();
  static void SetRewardedVideoAdsUserViews(Ref<IRewardedVideoAdsUserViews> views);
  static Ref<IRewardedVideoAdsUserViews> GetDefaultRewardedVideoAdsUserViews();

 private:
  /// The installed views, kept for the whole run.
  static inline Static<Ref<IRewardedVideoAdsUserViews>> _rewardedVideoAdsUserViews;
  /// The null views, kept once made.
  static inline Static<Ref<IRewardedVideoAdsUserViews>> _defaultRewardedVideoAdsUserViews;
};

class RewardedVideoAdsRewardsManagerFactory final {
 public:
  RewardedVideoAdsRewardsManagerFactory() = delete;
  static void SetRewardedVideoAdsRewardsManager(const std::string& rewardType,
                                                Ref<IRewardedVideoAdsRewardsManager> manager);
  /// The null manager for a type that has none.
  static Ref<IRewardedVideoAdsRewardsManager> GetRewardedVideoAdsRewardsManager(
      const SequenceEntry& entry);

 private:
  /// The manager of each reward type, made on the class's first use.
  static inline Static<OrderedMap<std::string, Ref<IRewardedVideoAdsRewardsManager>>>
      _rewardedVideoAdsRewardsManagers;
};

class RewardedVideoAdsRewardsGranterFactoryLocator final {
 public:
  RewardedVideoAdsRewardsGranterFactoryLocator() = delete;
  static void SetFactory(Ref<IRewardedVideoAdsRewardsGranterFactory> factory);
  static Ref<IRewardedVideoAdsRewardsGranterFactory> GetFactory();

 private:
  /// The installed factory, kept for the whole run.
  static inline Static<Ref<IRewardedVideoAdsRewardsGranterFactory>> _factory;
};

}  // namespace Tarnix::RewardedVideoAds

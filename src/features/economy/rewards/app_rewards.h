#pragma once

#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/economy/rewards/reward_factory.h"
#include "game_data/collections/i_collectible_manager.h"

// Bingo's own kinds of reward, and the factory that makes them.

namespace Tarnix::Game {

/// What a reward's label in a list shows.
enum class RewardItemViewDisplayTextType { RewardAmount = 0, RewardName = 1 };

}  // namespace Tarnix::Game

namespace Tarnix::Rewards {

/// One more copy of a collectible, at its room's current collection level.
class CollectibleReward final : public IReward, public Game::Collectibles::ICollectible {
 public:
  explicit CollectibleReward(Ref<ICollectible> collectible)
      : _collectible(std::move(collectible)) {}
  CollectibleReward(int roomId, int collectibleId);

  int RoomId() const override { return _collectible->RoomId(); }
  int CollectibleId() const override { return _collectible->CollectibleId(); }
  int TileIndex() const override { return _collectible->TileIndex(); }
  std::string Icon() const override { return _collectible->Icon(); }
  std::string SilhouetteIcon() const override { return _collectible->SilhouetteIcon(); }

  void Apply() override;
  /// It plays nothing, and takes no sound or large icon: it shows its collectible's icon.
  std::string InteractiveSoundName() const override { return ""; }
  void SetInteractiveSoundName(std::string) override { Core::QzDebug::LogMethod(); }
  std::string DisplaySpriteName() const override { return Icon(); }
  std::string DisplaySpriteNameLarge() const override { return Icon(); }
  void SetDisplaySpriteNameLarge(std::string) override { Core::QzDebug::LogMethod(); }
  std::string DisplayInteractiveSpriteName() const override { return Icon(); }
  int Count() const override { return 1; }
  RewardMergeKey MergeKey() const override { return RewardMergeKey::None(); }

 private:
  Ref<ICollectible> _collectible;
};

class PowerUpReward final : public IReward {
 public:
  static constexpr char kPowerUpRewardThumbnail[] = "icon_powerup.png";

  explicit PowerUpReward(PowerUpQuantityList powerUps) : _powerUps(std::move(powerUps)) {}
  explicit PowerUpReward(const Game::PowerUps::PowerUpQuantity& powerUp) : _powerUps{powerUp} {}
  PowerUpReward(int powerUpId, int quantity) : _powerUps{{powerUpId, quantity}} {}

  const PowerUpQuantityList& PowerUps() const { return _powerUps; }

  /// Unknown power-ups are skipped.
  void Apply() override;
  Ref<IReward> Add(const Ref<IReward>& otherReward) const override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override { return kPowerUpRewardThumbnail; }
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayInteractiveSpriteName() const override { return kPowerUpRewardThumbnail; }
  std::string DisplayText() const override;
  std::string DisplayValueKey() const override;
  int Count() const override;
  RewardMergeKey MergeKey() const override { return RewardMergeKey::Of<PowerUpReward>(); }

 private:
  PowerUpQuantityList _powerUps;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

// The next three are only for show: what they stand for is granted by its reward handler.

class RandomPowerUpReward final : public CountedReward<RandomPowerUpReward> {
 public:
  static constexpr char kPowerUpRewardThumbnail[] = "icon_powerup.png";

  explicit RandomPowerUpReward(int count) : _count(count) {}

  void Apply() override {}
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override { return kPowerUpRewardThumbnail; }
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayInteractiveSpriteName() const override { return kPowerUpRewardThumbnail; }
  std::string DisplayText() const override;
  std::string DisplayValueKey() const override;
  int Count() const override { return _count; }

 private:
  int _count;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

class DailyBonusReward final : public CountedReward<DailyBonusReward> {
 public:
  explicit DailyBonusReward(int count) : _count(count) {}

  void Apply() override {}
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayText() const override;
  int Count() const override { return _count; }

 private:
  int _count;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

/// Adds these kinds to what another factory makes, and those that the features above the economy
/// register.
class AppRewardFactory final : public IRewardFactory {
 public:
  /// Adds a feature's own rewards for a descriptor.
  using MakeKind = void (*)(const IAppRewardDescriptor& descriptor, RewardList& rewards);
  /// Whether a reward is of the feature's kind and its label shows its name, not an amount.
  using IsNamed = bool (*)(const IReward& reward);

  /// One constant beside the feature's kind of reward:
  ///
  ///     const Rewards::AppRewardFactory::Kind kPayouts{1, &AddPayoutReward};
  ///
  /// The registered kinds are made after the factory's random power-ups and before its daily
  /// bonus, by ascending `order`: the event payouts 1, the looks 2.
  struct Kind {
    Kind(int order, MakeKind make, IsNamed isNamed = nullptr);
  };

  explicit AppRewardFactory(Ref<IRewardFactory> rewardFactory)
      : _rewardFactory(std::move(rewardFactory)) {}

  RewardList MakeRewardsWithDescriptor(const IRewardDescriptor& descriptor) const override;

 private:
  Ref<IRewardFactory> _rewardFactory;
};

namespace AppRewardUtils {

/// The shop's order: currencies first, by id, then the rest by class name. Negative when `first`
/// comes first.
int RewardComparer(const IReward& first, const IReward& second);

}  // namespace AppRewardUtils

// The game's helper joins the core's `IRewardExtensions` here rather than standing in a
// `Tarnix::Game::Rewards` of its own: such a namespace would hide `Tarnix::Rewards` from all the
// game's code that names it as `Rewards::`.
inline namespace IRewardExtensions {
Game::RewardItemViewDisplayTextType GetRewardDisplayTextType(const Ref<IReward>& reward);
}

}  // namespace Tarnix::Rewards

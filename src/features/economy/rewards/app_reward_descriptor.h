#pragma once

#include "features/economy/rewards/bingo_event_payout.h"
#include "features/economy/rewards/power_up_quantity.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "features/economy/rewards/reward_group.h"

namespace Tarnix::Game::Collectibles {
class ICollectible;
}

namespace Tarnix::Rewards {

/// The game's reward types, and what the value of each means.
namespace AppRewardType {

inline constexpr RewardType Currency = 1;                 // has no handler
inline constexpr RewardType PowerUp = 2;                  // the power-up's id
inline constexpr RewardType RandomPowerUp = 3;            // a box type, whose seed is used, or 0
inline constexpr RewardType RandomCollectible = 4;        // has no handler
inline constexpr RewardType RandomMysteryBoxPowerUp = 5;  // the type of the box that pays it
inline constexpr RewardType GameCustomization = 6;        // the customization's id
inline constexpr RewardType DailyBonus = 7;               // none

}  // namespace AppRewardType

using PowerUpQuantityList = std::vector<Game::PowerUps::PowerUpQuantity>;

/// A descriptor that can also hold the game's own kinds of reward.
class IAppRewardDescriptor : public virtual IRewardDescriptor {
 public:
  /// May be empty.
  virtual Ref<Game::Collectibles::ICollectible> Collectible() const = 0;
  virtual void SetCollectible(Ref<Game::Collectibles::ICollectible> collectible) = 0;
  virtual int RandomPowerUpCount() const = 0;
  virtual void SetRandomPowerUpCount(int count) = 0;
  virtual const PowerUpQuantityList& PowerUpQuantities() const = 0;
  virtual void SetPowerUpQuantities(PowerUpQuantityList quantities) = 0;
  /// Its event id is 0 when there is none.
  virtual const Game::BingoEvents::BingoEventPayout& GetBingoEventPayout() const = 0;
  virtual void SetBingoEventPayout(Game::BingoEvents::BingoEventPayout payout) = 0;
  virtual int GameCustomizationId() const = 0;
  virtual void SetGameCustomizationId(int customizationId) = 0;
  virtual int DailyBonusIncrease() const = 0;
  virtual void SetDailyBonusIncrease(int increase) = 0;
};

/// Its item is fixed at construction, and unlike its base its item's reward is applied only after
/// `SetApplyItemReward(true)`.
class AppRewardDescriptor final : public RewardDescriptor, public IAppRewardDescriptor {
 public:
  explicit AppRewardDescriptor(int itemId = 0, int quantity = 0) {
    SetItemId(itemId);
    SetItemQuantity(quantity);
    SetApplyItemReward(false);
  }

  Ref<Game::Collectibles::ICollectible> Collectible() const override { return _collectible; }
  void SetCollectible(Ref<Game::Collectibles::ICollectible> collectible) override {
    _collectible = std::move(collectible);
  }
  int RandomPowerUpCount() const override { return _randomPowerUpCount; }
  void SetRandomPowerUpCount(int count) override { _randomPowerUpCount = count; }
  const PowerUpQuantityList& PowerUpQuantities() const override { return _powerUpQuantities; }
  void SetPowerUpQuantities(PowerUpQuantityList quantities) override {
    _powerUpQuantities = std::move(quantities);
  }
  const Game::BingoEvents::BingoEventPayout& GetBingoEventPayout() const override {
    return _bingoEventPayout;
  }
  void SetBingoEventPayout(Game::BingoEvents::BingoEventPayout payout) override {
    _bingoEventPayout = std::move(payout);
  }
  int GameCustomizationId() const override { return _gameCustomizationId; }
  void SetGameCustomizationId(int customizationId) override {
    _gameCustomizationId = customizationId;
  }
  int DailyBonusIncrease() const override { return _dailyBonusIncrease; }
  void SetDailyBonusIncrease(int increase) override { _dailyBonusIncrease = increase; }

 private:
  // The item is fixed at construction.
  using RewardDescriptor::SetItemId;
  using RewardDescriptor::SetItemQuantity;

  Ref<Game::Collectibles::ICollectible> _collectible;
  int _randomPowerUpCount = 0;
  PowerUpQuantityList _powerUpQuantities;
  Game::BingoEvents::BingoEventPayout _bingoEventPayout;
  int _gameCustomizationId = 0;
  int _dailyBonusIncrease = 0;
};

}  // namespace Tarnix::Rewards

/*
 * Carries everything one reward can consist of, as plain values that a reward factory reads to
 * build the actual reward objects. A producer fills an AppRewardDescriptor through its setters,
 * and AppRewardFactory reads it back through the interface. The setters store what they are given
 * without checking or combining it, so ranges are judged by the reader. Fields left alone keep a
 * zero, false or empty default.
 */
#pragma once

#include "features/economy/rewards/bingo_event_payout.h"
#include "features/economy/rewards/power_up_quantity.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "features/economy/rewards/reward_group.h"

namespace Tarnix::Game::Collectibles {
// Declared rather than included, as this header names the type only inside a Ref.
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
  // An empty Ref takes the collectible away again: the factory then makes no CollectibleReward.
  virtual void SetCollectible(Ref<Game::Collectibles::ICollectible> collectible) = 0;
  // AppRewardFactory adds a reward only when this is above 0, so 0 and a negative count both mean
  // none. The number shown can be lower than this count, as the factory passes it through
  // PowerUpDraws::DrawCount.
  virtual int RandomPowerUpCount() const = 0;
  virtual void SetRandomPowerUpCount(int count) = 0;
  // Each entry becomes a PowerUpReward of its own, in list order. The list isn't merged by id: two
  // entries for one power-up make two rewards.
  virtual const PowerUpQuantityList& PowerUpQuantities() const = 0;
  // Replaces the whole list. To add an entry, copy the current list, append to the copy and set
  // that.
  virtual void SetPowerUpQuantities(PowerUpQuantityList quantities) = 0;
  /// Its event id is 0 when there is none.
  virtual const Game::BingoEvents::BingoEventPayout& GetBingoEventPayout() const = 0;
  // Replaces the event, the task and the pieces together, so nothing of an earlier payout remains.
  virtual void SetBingoEventPayout(Game::BingoEvents::BingoEventPayout payout) = 0;
  virtual int GameCustomizationId() const = 0;
  virtual void SetGameCustomizationId(int customizationId) = 0;
  // As with the random power-ups, the factory makes a DailyBonusReward only for a value above 0.
  virtual int DailyBonusIncrease() const = 0;
  virtual void SetDailyBonusIncrease(int increase) = 0;
};

/// Its item is fixed at construction. Its item's reward is applied only after
/// `SetApplyItemReward(true)`, where a `RewardDescriptor`'s is from the start.
class AppRewardDescriptor final : public IAppRewardDescriptor {
 public:
  // AppRewardDescriptor(7, 3) reports item 7 and quantity 3 for its whole life; without arguments
  // both are 0.
  explicit AppRewardDescriptor(int itemId = 0, int quantity = 0)
      : _itemQuantity(itemId, quantity) {}

  int Cash() const override { return _cash; }
  void SetCash(int value) { _cash = value; }
  int Cash2() const override { return _cash2; }
  void SetCash2(int value) { _cash2 = value; }
  int FavorPoints() const override { return _favorPoints; }
  void SetFavorPoints(int value) { _favorPoints = value; }
  int Food() const override { return _food; }
  void SetFood(int value) { _food = value; }
  int Energy() const override { return _energy; }
  void SetEnergy(int value) { _energy = value; }
  int Experience() const override { return _experience; }
  void SetExperience(int value) { _experience = value; }
  bool ApplyItemReward() const override { return _applyItemReward; }
  void SetApplyItemReward(bool value) { _applyItemReward = value; }
  bool CheckStorageCapacity() const override { return _checkStorageCapacity; }
  void SetCheckStorageCapacity(bool value) { _checkStorageCapacity = value; }
  // Empty until set, so test it before use.
  Ref<Currency::ICurrencyReward> GetCurrencyReward() const override { return _currencyReward; }
  void SetCurrencyReward(Ref<Currency::ICurrencyReward> value) {
    _currencyReward = std::move(value);
  }
  int UnlockItemId() const override { return _unlockItemId; }
  void SetUnlockItemId(int value) { _unlockItemId = value; }
  int UnlockCraftId() const override { return _unlockCraftId; }
  void SetUnlockCraftId(int value) { _unlockCraftId = value; }
  int UnlockExpansionId() const override { return _unlockExpansionId; }
  void SetUnlockExpansionId(int value) { _unlockExpansionId = value; }
  int Stars() const override { return _stars; }
  void SetStars(int value) { _stars = value; }

  Ref<Game::Collectibles::ICollectible> Collectible() const override { return _collectible; }
  void SetCollectible(Ref<Game::Collectibles::ICollectible> collectible) override {
    _collectible = std::move(collectible);
  }
  int RandomPowerUpCount() const override { return _randomPowerUpCount; }
  void SetRandomPowerUpCount(int count) override { _randomPowerUpCount = count; }
  // Returned by reference to avoid a copy: it lives no longer than the descriptor, and a later
  // SetPowerUpQuantities changes what it refers to.
  const PowerUpQuantityList& PowerUpQuantities() const override { return _powerUpQuantities; }
  void SetPowerUpQuantities(PowerUpQuantityList quantities) override {
    _powerUpQuantities = std::move(quantities);
  }
  // A reference to the member as well, so a caller that outlives the descriptor must copy it.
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

  // The item is fixed at construction: its setters keep nothing.
  int ItemId() const override { return _itemQuantity.ItemId(); }
  void SetItemId(int) { Core::QzDebug::LogMethod(); }
  int GetItemQuantity() const override { return _itemQuantity.Quantity(); }
  void SetItemQuantity(int) { Core::QzDebug::LogMethod(); }

 private:
  int _cash = 0;
  int _cash2 = 0;
  int _favorPoints = 0;
  int _food = 0;
  int _energy = 0;
  int _experience = 0;
  // An ItemReward built with this flag false neither stores the item nor broadcasts its gain when
  // applied.
  bool _applyItemReward = false;
  bool _checkStorageCapacity = false;
  Ref<Currency::ICurrencyReward> _currencyReward;
  int _unlockItemId = 0;
  int _unlockCraftId = 0;
  int _unlockExpansionId = 0;
  int _stars = 0;
  // The factory tests this Ref before it wraps it, because CollectibleReward's getters go straight
  // through to the collectible.
  Ref<Game::Collectibles::ICollectible> _collectible;
  int _randomPowerUpCount = 0;
  PowerUpQuantityList _powerUpQuantities;
  Game::BingoEvents::BingoEventPayout _bingoEventPayout;
  int _gameCustomizationId = 0;
  int _dailyBonusIncrease = 0;
  // Written only by the constructor; the other members just read it.
  Items::ItemQuantity _itemQuantity;
};

}  // namespace Tarnix::Rewards

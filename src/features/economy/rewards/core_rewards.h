#pragma once

#include "base/delegate.h"
#include "base/numbers.h"
#include "base/static.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/currency/reward.h"

// The kinds of reward that any game has. Bingo's own are in app_rewards.h.

namespace Tarnix::Currency {
class ICurrency;
}

namespace Tarnix::Rewards {

/// Base of a reward that is one number, its `Count()`, and merges with another `Self` by adding;
/// the sum stops at an int's ends, where a wrapped sum would turn a large prize into a debt.
/// The kinds that are one number differ only in that number and their looks, so their merge is
/// written once here rather than in each of them. It holds no state, and nothing names it: to
/// every caller each kind is an `IReward` and nothing more.
template <class Self>
class CountedReward : public IReward {
 public:
  std::string DisplayText() const override { return std::to_string(Count()); }
  Ref<IReward> Add(const Ref<IReward>& otherReward) const final {
    if (!Is<Self>(otherReward)) return nullptr;
    return New<Self>(SaturateToInt(int64_t{Count()} + otherReward->Count()));
  }
  RewardMergeKey MergeKey() const final { return RewardMergeKey::Of<Self>(); }
};

/// An amount of one currency of the catalogue.
class CurrencyReward : public IReward {
 public:
  // The first two share what they are given.
  explicit CurrencyReward(Ref<Currency::ICurrencyAmount> currencyAmount);
  explicit CurrencyReward(const Ref<GameCurrencyAmountMessage>& message);
  CurrencyReward(int currencyId, int64_t amount);

  int CurrencyId() const { return _currencyAmount->CurrencyId(); }
  int64_t Amount() const { return _currencyAmount->Amount(); }
  std::string CurrencyName() const;

  void Apply() override;
  Ref<IReward> Add(const Ref<IReward>& otherReward) const override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayText() const override;
  std::string DisplayValueKey() const override;
  /// An amount past an int's reach counts as the most an int holds: its low 32 bits would show a
  /// wrong count, and a negative one for some amounts.
  int Count() const override { return SaturateToInt(Amount()); }
  /// Its currency's: one that takes nothing less than nothing.
  RewardMergeKey MergeKey() const override {
    return RewardMergeKey::Of<CurrencyReward>(CurrencyId());
  }
  bool HasWideDisplayValue() const override { return true; }

 private:
  Ref<Currency::ICurrencyAmount> _currencyAmount;
  Ref<Currency::ICurrency> _currency;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

/// Currency rewards to and from the wire.
namespace CurrencyRewardFactory {

Ref<GameCurrencyAmountMessage> MakeCurrencyAmountMessage(const CurrencyReward& reward);
Ref<GameCurrencyAmountGroupMessage> MakeCurrencyAmountGroupMessage(
    const std::vector<Ref<CurrencyReward>>& rewards);
/// Rewards of other kinds are left out.
Ref<GameCurrencyAmountGroupMessage> MakeCurrencyAmountGroupMessage(const RewardList& rewards);
RewardList MakeCurrencyRewards(const GameCurrencyAmountGroupMessage& message);

}  // namespace CurrencyRewardFactory

class ExperienceReward final : public CountedReward<ExperienceReward> {
 public:
  explicit ExperienceReward(int exp) : _exp(exp) {}

  void Apply() override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayInteractiveSpriteName() const override;
  std::string DisplayText() const override;
  std::string DisplayValueKey() const override;
  int Count() const override { return _exp; }
  bool HasWideDisplayValue() const override { return true; }

 private:
  int _exp;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

// The next four pay into the legacy currency manager, not into the catalogue's currencies.

class CashReward final : public CountedReward<CashReward> {
 public:
  explicit CashReward(int cash) : _cash(cash) {}

  void Apply() override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayInteractiveSpriteName() const override;
  std::string DisplayText() const override;
  std::string DisplayValueKey() const override;
  int Count() const override { return _cash; }

 private:
  int _cash;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

class Cash2Reward final : public CountedReward<Cash2Reward> {
 public:
  explicit Cash2Reward(int cash2) : _cash2(cash2) {}

  void Apply() override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayInteractiveSpriteName() const override;
  int Count() const override { return _cash2; }

 private:
  int _cash2;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

class FavorReward final : public CountedReward<FavorReward> {
 public:
  explicit FavorReward(int favor) : _favor(favor) {}

  void Apply() override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayInteractiveSpriteName() const override;
  std::string DisplayText() const override;
  std::string DisplayValueKey() const override;
  int Count() const override { return _favor; }

 private:
  int _favor;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

class FoodReward final : public CountedReward<FoodReward> {
 public:
  explicit FoodReward(int food) : _food(food) {}

  void Apply() override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  int Count() const override { return _food; }

 private:
  int _food;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

/// May raise the energy above its maximum.
class EnergyReward final : public CountedReward<EnergyReward> {
 public:
  explicit EnergyReward(int energy) : _energy(energy) {}

  void Apply() override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  int Count() const override { return _energy; }

 private:
  int _energy;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

/// For show only: applying it throws `NotImplementedError`.
class StarsReward final : public CountedReward<StarsReward> {
 public:
  explicit StarsReward(int stars) : _stars(stars) {}

  void Apply() override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  int Count() const override { return _stars; }

 private:
  int _stars;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

/// Items for the board's storage. A sum keeps the flags of the reward that was added to.
class ItemReward final : public IReward {
 public:
  explicit ItemReward(int itemId, int quantity = 1, bool applyItemReward = true,
                      bool checkStorageCapacity = true);

  int ItemId() const { return _itemId; }

  void Apply() override;
  Ref<IReward> Add(const Ref<IReward>& otherReward) const override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayInteractiveSpriteName() const override;
  std::string DisplayText() const override;
  int Count() const override { return _itemQuantity; }
  RewardMergeKey MergeKey() const override { return RewardMergeKey::Of<ItemReward>(_itemId); }

 private:
  int _itemId;
  int _itemQuantity;
  bool _applyItemReward;
  bool _checkStorageCapacity;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

class UnlockItemReward final : public IReward {
 public:
  explicit UnlockItemReward(int itemId) : _itemId(itemId) {}

  void Apply() override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayText() const override;
  int Count() const override { return 1; }
  RewardMergeKey MergeKey() const override { return RewardMergeKey::None(); }

 private:
  int _itemId;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

class UnlockCraftReward final : public IReward {
 public:
  /// Called for each one that is applied, also when its craft is unknown.
  static Delegate<void(UnlockCraftReward&)>& UnlockCraftRewardHook();
  static Ref<Core::IHook<UnlockCraftReward, std::string>>& displaySpriteNameHook();

  explicit UnlockCraftReward(int craftId) : _craftId(craftId) {}

  int CraftId() const { return _craftId; }

  void Apply() override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayText() const override;
  int Count() const override { return 1; }
  RewardMergeKey MergeKey() const override { return RewardMergeKey::None(); }

 private:
  /// Does nothing until a host replaces it.
  static inline Static<Delegate<void(UnlockCraftReward&)>> _unlockCraftRewardHook;
  /// Gives the base name back until a host replaces it.
  static inline Static<Ref<Core::IHook<UnlockCraftReward, std::string>>> _displaySpriteNameHook;

  int _craftId;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

class UnlockExpansionReward final : public IReward {
 public:
  explicit UnlockExpansionReward(int expansionId) : _expansionId(expansionId) {}

  void Apply() override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override;
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayText() const override { return std::to_string(_expansionId); }
  int Count() const override { return 1; }
  RewardMergeKey MergeKey() const override { return RewardMergeKey::None(); }

 private:
  int _expansionId;
  std::string _displaySpriteNameLarge;  // none until set
  std::string _interactiveSoundName;    // none until set
};

}  // namespace Tarnix::Rewards

namespace Tarnix::Currency::inline ICurrencyRewardExtensions {

/// One reward for each amount of the bundle, sharing that amount.
std::vector<Ref<Rewards::CurrencyReward>> ConvertToCurrencyRewards(const ICurrencyReward& reward);

}  // namespace Tarnix::Currency::inline ICurrencyRewardExtensions

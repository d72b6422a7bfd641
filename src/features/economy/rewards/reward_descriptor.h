#pragma once

#include <type_traits>
#include <vector>

#include "base/static.h"
#include "core/debug/method_trace.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/items/item.h"

namespace Tarnix::Rewards {

/// Says what to grant, as a flat record; a reward factory turns it into rewards. Whatever a class
/// doesn't override, it grants none of.
class IRewardDescriptor : public virtual Object {
 public:
  virtual int Cash() const { return 0; }
  virtual int Cash2() const { return 0; }
  virtual int Experience() const { return 0; }
  virtual int FavorPoints() const { return 0; }
  virtual int Food() const { return 0; }
  virtual int Stars() const { return 0; }
  virtual int Energy() const { return 0; }
  /// 0 or less for none.
  virtual int ItemId() const { return 0; }
  /// `Get` on this and the next, as `ItemQuantity` and `CurrencyReward` are also types.
  virtual int GetItemQuantity() const { return 0; }
  /// May be empty.
  virtual Ref<Currency::ICurrencyReward> GetCurrencyReward() const { return nullptr; }
  /// Whether the item is refused when the storage is full.
  virtual bool CheckStorageCapacity() const { return false; }
  /// Whether the item is stored at all.
  virtual bool ApplyItemReward() const { return false; }
  virtual int UnlockItemId() const { return 0; }
  virtual int UnlockCraftId() const { return 0; }
  virtual int UnlockExpansionId() const { return 0; }
};

using DescriptorList = std::vector<Ref<IRewardDescriptor>>;

class RewardDescriptor : public virtual IRewardDescriptor {
 public:
  static Ref<RewardDescriptor> MakeWithCash(int cash);
  static Ref<RewardDescriptor> MakeWithFavor(int favorPoints);

  int Cash() const override { return _cash; }
  void SetCash(int value) { _cash = value; }
  int Cash2() const override { return _cash2; }
  void SetCash2(int value) { _cash2 = value; }
  int Experience() const override { return _experience; }
  void SetExperience(int value) { _experience = value; }
  int FavorPoints() const override { return _favorPoints; }
  void SetFavorPoints(int value) { _favorPoints = value; }
  int Food() const override { return _food; }
  void SetFood(int value) { _food = value; }
  int Stars() const override { return _stars; }
  void SetStars(int value) { _stars = value; }
  int Energy() const override { return _energy; }
  void SetEnergy(int value) { _energy = value; }
  int ItemId() const override { return _itemId; }
  void SetItemId(int value) { _itemId = value; }
  int GetItemQuantity() const override { return _itemQuantity; }
  void SetItemQuantity(int value) { _itemQuantity = value; }
  Ref<Currency::ICurrencyReward> GetCurrencyReward() const override { return _currencyReward; }
  void SetCurrencyReward(Ref<Currency::ICurrencyReward> value) {
    _currencyReward = std::move(value);
  }
  bool CheckStorageCapacity() const override { return _checkStorageCapacity; }
  void SetCheckStorageCapacity(bool value) { _checkStorageCapacity = value; }
  bool ApplyItemReward() const override { return _applyItemReward; }
  void SetApplyItemReward(bool value) { _applyItemReward = value; }
  int UnlockItemId() const override { return _unlockItemId; }
  void SetUnlockItemId(int value) { _unlockItemId = value; }
  int UnlockCraftId() const override { return _unlockCraftId; }
  void SetUnlockCraftId(int value) { _unlockCraftId = value; }
  int UnlockExpansionId() const override { return _unlockExpansionId; }
  void SetUnlockExpansionId(int value) { _unlockExpansionId = value; }

 private:
  int _cash = 0;
  int _cash2 = 0;
  int _experience = 0;
  int _favorPoints = 0;
  int _food = 0;
  int _stars = 0;
  int _energy = 0;
  int _itemId = 0;
  int _itemQuantity = 0;
  Ref<Currency::ICurrencyReward> _currencyReward;
  bool _applyItemReward = true;
  bool _checkStorageCapacity = false;
  int _unlockItemId = 0;
  int _unlockCraftId = 0;
  int _unlockExpansionId = 0;
};

/// Describes nothing, and keeps describing nothing whatever it is given.
class EmptyRewardDescriptor final : public IRewardDescriptor {
 public:
  static Ref<IRewardDescriptor> Instance();

  // The interface's getters, each giving the empty value of its type.
  int Cash() const override { return Nothing<int>(); }
  int Cash2() const override { return Nothing<int>(); }
  int Experience() const override { return Nothing<int>(); }
  int FavorPoints() const override { return Nothing<int>(); }
  int Food() const override { return Nothing<int>(); }
  int Stars() const override { return Nothing<int>(); }
  int Energy() const override { return Nothing<int>(); }
  int ItemId() const override { return Nothing<int>(); }
  int GetItemQuantity() const override { return Nothing<int>(); }
  Ref<Currency::ICurrencyReward> GetCurrencyReward() const override {
    return Nothing<Ref<Currency::ICurrencyReward>>();
  }
  bool CheckStorageCapacity() const override { return Nothing<bool>(); }
  bool ApplyItemReward() const override { return Nothing<bool>(); }
  int UnlockItemId() const override { return Nothing<int>(); }
  int UnlockCraftId() const override { return Nothing<int>(); }
  int UnlockExpansionId() const override { return Nothing<int>(); }

  // Each setter takes its value and keeps nothing of it.
  void SetCash(int) { Nothing(); }
  void SetCash2(int) { Nothing(); }
  void SetExperience(int) { Nothing(); }
  void SetFavorPoints(int) { Nothing(); }
  void SetFood(int) { Nothing(); }
  void SetStars(int) { Nothing(); }
  void SetEnergy(int) { Nothing(); }
  void SetItemId(int) { Nothing(); }
  void SetItemQuantity(int) { Nothing(); }
  void SetCurrencyReward(Ref<Currency::ICurrencyReward>) { Nothing(); }
  void SetCheckStorageCapacity(bool) { Nothing(); }
  void SetApplyItemReward(bool) { Nothing(); }
  void SetUnlockItemId(int) { Nothing(); }
  void SetUnlockCraftId(int) { Nothing(); }
  void SetUnlockExpansionId(int) { Nothing(); }

 private:
  /// What every member gives: the trace hook is passed first, so that a trace shows where an
  /// absent description was stood in for, and then the empty value of the member's type (0,
  /// false or no reward), or nothing for a setter.
  template <class T = void>
  static T Nothing() {
    Core::QzDebug::LogMethod();
    if constexpr (!std::is_void_v<T>) return T{};
  }

  static inline Static<Ref<IRewardDescriptor>> _instance;
};

inline namespace IRewardDescriptorExtensions {

std::vector<Items::ItemQuantity> GetRewardedItemQuantitites(const DescriptorList& descriptorList);
std::vector<Ref<ItemQuantityMessage>> GetRewardedItemMessages(const DescriptorList& descriptorList);
int GetRewardedExperience(const DescriptorList& descriptorList);
bool HasItemId(const DescriptorList& descriptorList, int itemId);

// These move the counters of the rewards that the descriptors stand for.
void AddToDisplayValue(const IRewardDescriptor& descriptor);
void RemoveFromDisplayValue(const IRewardDescriptor& descriptor);
void AddToDisplayValue(const DescriptorList& descriptorList);
void RemoveFromDisplayValue(const DescriptorList& descriptorList);

}  // namespace IRewardDescriptorExtensions
}  // namespace Tarnix::Rewards

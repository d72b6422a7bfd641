#pragma once

#include "client/forward.h"
#include "core/debug/method_trace.h"
#include "features/economy/chests/mystery_chest_payout.h"
#include "game_data/currency/currency_cost.h"

namespace Tarnix::Currency {
class ICurrencyManager;
}
namespace Tarnix::Game::Collectibles {
class CollectionRewardsTracker;
class ICollectible;
class WinPatternCompletionReward;
}  // namespace Tarnix::Game::Collectibles

namespace Tarnix::Game::MysteryChest {

/// So many chests, opened together for one price.
class MysteryChestPackage {
 public:
  MysteryChestPackage(int quantity, Ref<Currency::ICurrencyCost> cost)
      : _quantity(quantity), _cost(std::move(cost)) {}

  int Quantity() const { return _quantity; }
  const Ref<Currency::ICurrencyCost>& Cost() const { return _cost; }

 private:
  int _quantity;
  Ref<Currency::ICurrencyCost> _cost;
};

/// What an opening granted, for showing.
struct MysteryChestPackageRewards {
  /// Sorts them into the first two lists.
  void AddRewards(const Tarnix::Rewards::RewardList& rewards);
  int RewardCount() const { return static_cast<int>(Rewards.size() + CollectibleRewards.size()); }
  Tarnix::Rewards::RewardList GetCombinedWinPatternCompletionRewards() const;

  Tarnix::Rewards::RewardList Rewards;
  std::vector<Ref<Collectibles::ICollectible>> CollectibleRewards;
  std::vector<Ref<Collectibles::WinPatternCompletionReward>> WinPatternCompletionRewards;
};

/// The chests that one round has won. Keys open as many as they can, one each, and favor the rest.
class IMysteryChestManager : public virtual Object {
 public:
  virtual int UnopenedChests() const = 0;
  virtual int InitialExtraChests() const = 0;
  virtual Ref<Currency::ICurrencyCost> TotalUnopenedChestsKeyCost() const = 0;
  virtual MysteryChestPackage GetKeysMysteryChestPackage() const = 0;
  virtual MysteryChestPackage GetFavorMysteryChestPackage() const = 0;
  virtual bool CanOpenChestPackage(const MysteryChestPackage& package) const = 0;
  /// Spends, draws, grants and reports. A package that can't be opened gives no rewards.
  virtual MysteryChestPackageRewards OpenChestPackage(const MysteryChestPackage& package) = 0;
  virtual void AddPayoutPoolModifier(Ref<IMysteryChestPayoutPoolModifier> modifier) = 0;
  virtual void AddPayoutModifier(Ref<IMysteryChestPayoutModifier> modifier) = 0;
};

class MysteryChestManager : public IMysteryChestManager {
 public:
  /// An empty manager or controller stands for the installed one.
  MysteryChestManager(int unopenedChests, int initialExtraChests, int roomId,
                      ChestPayouts payoutList, int keysCurrencyId, int favorCurrencyId,
                      int favorPerMysteryChestKey, Ref<Currency::ICurrencyManager> currencyManager,
                      Ref<Core::IChangeEventController> changeEventController,
                      int eventChestMultiplier);

  int UnopenedChests() const override { return _unopenedChests; }
  int InitialExtraChests() const override { return _initialExtraChests; }
  int KeysCurrencyId() const { return _keysCurrencyId; }
  int FavorCurrencyId() const { return _favorCurrencyId; }
  int FavorPerMysteryChestKey() const { return _favorPerMysteryChestKey; }

  Ref<Currency::ICurrencyCost> GetKeyCost(int chestCount) const;
  Ref<Currency::ICurrencyCost> TotalUnopenedChestsKeyCost() const override {
    return GetKeyCost(_unopenedChests);
  }
  int GetNumChestsOpenableWithKeys() const;
  int GetNumChestsOpenableWithFavor() const;
  MysteryChestPackage GetKeysMysteryChestPackage() const override;
  MysteryChestPackage GetFavorMysteryChestPackage() const override;

  bool CanOpenChestPackage(const MysteryChestPackage& package) const override;
  MysteryChestPackageRewards OpenChestPackage(const MysteryChestPackage& package) override;
  void AddPayoutPoolModifier(Ref<IMysteryChestPayoutPoolModifier> modifier) override;
  void AddPayoutModifier(Ref<IMysteryChestPayoutModifier> modifier) override;

  /// The ball order of the deal that won the chests, which seeds their draws with the room, the
  /// player and each chest's number among them; the server draws the same and takes nothing else.
  void SeedDrawsWithDeal(std::vector<int32_t> ballTrain) { _ballTrain = std::move(ballTrain); }

 private:
  ChestPayoutRewards DrawPayouts(int firstChest, int chestCount) const;
  void ReportOpening(const MysteryChestPackage& package, const ChestPayoutRewards& payouts,
                     const Collectibles::CollectionRewardsTracker& tracker) const;
  void BroadcastGameEvents(const ChestPayoutRewards& payouts) const;

  int _unopenedChests;
  /// The chests that the round won: those opened so far are the difference.
  int _chestsWon;
  int _initialExtraChests;
  int _keysCurrencyId;
  int _favorCurrencyId;
  int _favorPerMysteryChestKey;
  int _roomId;
  int _eventChestMultiplier;
  std::vector<int32_t> _ballTrain;
  MysteryChestPayoutPool _payoutPool;
  Ref<Currency::ICurrencyManager> _currencyManager;
  Ref<Core::IChangeEventController> _changeEventController;
  std::vector<Ref<IMysteryChestPayoutPoolModifier>> _payoutPoolModifiers;
  std::vector<Ref<IMysteryChestPayoutModifier>> _payoutModifiers;
};

/// Every member passes the method-trace hook first, as the economy's null objects do.
class NullMysteryChestManager final : public IMysteryChestManager {
 public:
  static Ref<IMysteryChestManager> Instance();

  int UnopenedChests() const override { return Traced(0); }
  int InitialExtraChests() const override { return Traced(0); }
  Ref<Currency::ICurrencyCost> TotalUnopenedChestsKeyCost() const override {
    return Traced<Ref<Currency::ICurrencyCost>>(Currency::NullCurrencyCost::Instance());
  }
  MysteryChestPackage GetKeysMysteryChestPackage() const override {
    return Traced(MysteryChestPackage(0, Currency::NullCurrencyCost::Instance()));
  }
  MysteryChestPackage GetFavorMysteryChestPackage() const override {
    return Traced(MysteryChestPackage(0, Currency::NullCurrencyCost::Instance()));
  }
  bool CanOpenChestPackage(const MysteryChestPackage&) const override { return Traced(false); }
  MysteryChestPackageRewards OpenChestPackage(const MysteryChestPackage&) override {
    return Traced(MysteryChestPackageRewards());
  }
  void AddPayoutPoolModifier(Ref<IMysteryChestPayoutPoolModifier>) override {
    Core::QzDebug::LogMethod();
  }
  void AddPayoutModifier(Ref<IMysteryChestPayoutModifier>) override { Core::QzDebug::LogMethod(); }

 private:
  template <class T>
  static T Traced(T value) {
    Core::QzDebug::LogMethod();
    return value;
  }
};

}  // namespace Tarnix::Game::MysteryChest

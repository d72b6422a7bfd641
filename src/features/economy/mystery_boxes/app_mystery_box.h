#pragma once

#include <optional>

#include "features/economy/mystery_boxes/mystery_box_data.h"
#include "features/economy/mystery_boxes/mystery_box_manager.h"
#include "game_data/currency/currency_reward.h"
#include "protocol/messages/features/mystery_box.gen.h"

// The game's two boxes, the scratcher and the slots.
namespace Tarnix::Game::MysteryBox {

using Tarnix::MysteryBox::IMysteryBoxManager;
using Tarnix::MysteryBox::MysteryBoxManager;
using Tarnix::MysteryBox::MysteryBoxType;
using Tarnix::MysteryBox::PlayMysteryBoxResult;
using MysteryBoxManagerFactory = Tarnix::MysteryBox::MysteryBoxManagerFactory;

namespace AppMysteryBoxType {
inline constexpr MysteryBoxType Scratcher = 1;
inline constexpr MysteryBoxType Slots = 2;
}  // namespace AppMysteryBoxType

/// A box's rules together with the player's plays of it, both in the one record of its key.
class AppMysteryBoxDataModel final
    : public Core::GameContextModel<MysteryBoxDataMessage>,
      public Tarnix::MysteryBox::MysteryBoxRulesOf<AppMysteryBoxDataModel>,
      public Tarnix::MysteryBox::IMysteryBoxDataProvider,
      public Tarnix::MysteryBox::MysteryBoxPlaysOf<AppMysteryBoxDataModel>,
      public Tarnix::MysteryBox::IMysteryBoxUserDataProvider {
 public:
  using DataProvider = Tarnix::MysteryBox::IMysteryBoxDataProvider;
  using UserDataProvider = Tarnix::MysteryBox::IMysteryBoxUserDataProvider;
  using ScriptedOutcomeMap = Tarnix::MysteryBox::ScriptedOutcomeMap;

  explicit AppMysteryBoxDataModel(MysteryBoxType mysteryBoxType)
      : _mysteryBoxType(mysteryBoxType) {}

  Multicast<void(DataProvider&)>& MysteryBoxDataUpdated() override {
    return _mysteryBoxDataUpdated;
  }
  Tarnix::MysteryBox::IMysteryBoxData& MysteryBoxData() override { return *this; }
  Multicast<void(UserDataProvider&)>& MysteryBoxUserDataUpdated() override {
    return _mysteryBoxUserDataUpdated;
  }
  Tarnix::MysteryBox::IMysteryBoxUserData& MysteryBoxUserData() override { return *this; }
  /// Both providers' answer: the model holds a record.
  bool HasData() const override { return GameContextModel::HasData(); }

  // The rules' and the plays' answers are their bases', over the fields below.

 private:
  friend Tarnix::MysteryBox::MysteryBoxRulesOf<AppMysteryBoxDataModel>;
  friend Tarnix::MysteryBox::MysteryBoxPlaysOf<AppMysteryBoxDataModel>;

  /// A record that goes, as with another account, leaves no rules or plays of the last one.
  void HandleDataUpdated(const Ref<MysteryBoxDataMessage>& message) override;

  // Neither event needs a handler at first (see `IMysteryBoxDataProvider`).
  Multicast<void(DataProvider&)> _mysteryBoxDataUpdated;
  Multicast<void(UserDataProvider&)> _mysteryBoxUserDataUpdated;
  int _mysteryBoxId = 0;
  int _minLevel = 0;
  int64_t _timeInterval = 0;
  int _numFreeTrials = 0;
  bool _supportsPeriodicFreePlay = false;
  Ref<Currency::ICurrencyCost> _playCost = Currency::NullCurrencyCost::Instance();
  Payouts::PayoutList _freePayouts;
  Payouts::PayoutList _paidPayouts;
  ScriptedOutcomeMap _freeScriptedOutcome;
  ScriptedOutcomeMap _paidScriptedOutcome;
  ScriptedOutcomeMap _overallScriptedOutcome;
  int _numFreeTimesPlayed = 0;
  int _numPaidTimesPlayed = 0;
  int64_t _lastFreePlay = 0;
  MysteryBoxType _mysteryBoxType;  // stamped into every payout it makes
};

/// A prize of currencies, random power-ups or both. With both, it shows as the power-ups. Its
/// message never changes after it arrives (an update brings new payouts), so the rewards made from
/// it are made once and kept.
class AppMysteryBoxPayout final : public Payouts::IPayout {
 public:
  static constexpr char kPowerUpRewardImage[] = "mystery_box_payout_reward_power_ups.png";
  static constexpr char kCurrencyRewardImage[] = "mystery_box_payout_reward_{0}.png";

  AppMysteryBoxPayout(Ref<MysteryBoxPayoutMessage> message, MysteryBoxType mysteryBoxType)
      : _message(std::move(message)), _boxType(mysteryBoxType) {}

  int PayoutId() const override { return _message->payoutId; }
  int Weight() const override { return _message->weight; }
  Ref<Currency::ICurrencyReward> GetCurrencyReward() const;
  Rewards::RewardGroup GetRewardGroup() const override;
  std::string RewardDisplayImage() const override;
  int RewardDisplayAmount() const;
  std::string RewardDisplayText() const override;
  /// The same id.
  bool Equals(const IPayout& other) const override { return PayoutId() == other.PayoutId(); }

 private:
  Ref<MysteryBoxPayoutMessage> _message;
  MysteryBoxType _boxType;
  mutable Ref<Currency::ICurrencyReward> _currencyReward;
  mutable std::optional<Rewards::RewardGroup> _rewardGroup;
};

/// Replaces the general event of a play by the game's own, which lists the power-ups drawn.
class AppMysteryBoxChangeEventModifier final
    : public Tarnix::MysteryBox::IMysteryBoxChangeEventModifier {
 public:
  Ref<IChangeEvent> HandleChangeEventWillBeSent(
      const Rewards::DescriptorList& grantedRewards,
      const Tarnix::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage&
          playChangeEventMessage,
      std::vector<Ref<IChangeEvent>>& changeEventsSent) override;
};

/// The scratcher takes a scratcher ticket, when the player has one, before it asks for its price.
class ScratcherMysteryBoxManager final : public MysteryBoxManager {
 public:
  using MysteryBoxManager::MysteryBoxManager;

  Ref<Currency::ICurrencyCost> PlayCost() const override;
};

/// Binds both boxes' models and registers their managers. The currency manager is installed first.
class AppMysteryBoxes final : public Core::IGameContextModel, public virtual Core::IDisposable {
 public:
  void InitGameContextModel(Core::IGameContextController& gcController) override;
  void Dispose() override;

 private:
  template <class Manager>
  void AddBox(Core::IGameContextController& gcController, MysteryBoxType type, std::string key);

  std::vector<Ref<Core::IDisposable>> _modelsAndManagers;
  // It keeps nothing of a play, so both boxes share it.
  Ref<AppMysteryBoxChangeEventModifier> _changeEventModifier =
      New<AppMysteryBoxChangeEventModifier>();
};

}  // namespace Tarnix::Game::MysteryBox

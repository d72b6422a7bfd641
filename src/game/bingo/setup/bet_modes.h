#pragma once

#include <string>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "game/bingo/round/bingo_game_reward_data_source.h"
#include "game/bingo/setup/card_costs.h"
#include "game_data/round/post_game_reward_special_info.h"
#include "protocol/messages/bingo/setup/bet_modes.gen.h"

namespace Tarnix::Currency {
class ICurrencyAmount;
}
namespace Tarnix::Game::Bingo {
class BingoGameResult;
}

// Higher stakes in an ordinary room: the picker's stepper chooses a multiplier, which multiplies
// the price of the cards and what the round pays.
namespace Tarnix::Game::BetModes {

// What the picker, the intro and the reward screen need to know about one mode. Colours are given
// as hex strings, where an empty one means that none is set.
class IBetMode : public virtual Object {
 public:
  virtual std::string ModeName() const = 0;
  virtual std::string Description() const = 0;
  virtual int Multiplier() const = 0;
  virtual std::string CardSelectHeaderTextHexString() const = 0;
  virtual std::string CardSelectUnlockText() const = 0;
  virtual std::string CardSelectUnlockTextHexString() const = 0;
  virtual std::string CardSelectBackgroundImageName() const = 0;
};

class BetMode final : public IBetMode {
 public:
  // The message must not be null, since the getters dereference it unchecked; `HandleDataUpdated`
  // skips null entries before it makes a mode.
  explicit BetMode(Ref<BetModeMessage> message) : _message(std::move(message)) {}

  std::string ModeName() const override;
  std::string Description() const override;
  int Multiplier() const override { return _message->multiplier; }
  std::string CardSelectHeaderTextHexString() const override {
    return _message->cardSelectHeaderTextHexString;
  }
  std::string CardSelectUnlockText() const override;
  std::string CardSelectUnlockTextHexString() const override {
    return _message->cardSelectUnlockTextHexString;
  }
  std::string CardSelectBackgroundImageName() const override {
    return _message->cardSelectBackgroundImageName;
  }

 private:
  Ref<BetModeMessage> _message;
};

// Stands in for a mode that does not exist. Its texts are empty and its multiplier of 0 lies
// outside the range of real modes; use `IsValid` to tell it apart.
class NullBetMode final : public IBetMode {
 public:
  static Ref<IBetMode> Instance();

  std::string ModeName() const override { return {}; }
  std::string Description() const override { return {}; }
  int Multiplier() const override { return 0; }
  std::string CardSelectHeaderTextHexString() const override { return {}; }
  std::string CardSelectUnlockText() const override { return {}; }
  std::string CardSelectUnlockTextHexString() const override { return {}; }
  std::string CardSelectBackgroundImageName() const override { return {}; }
};

namespace IBetModeExtensions {
bool IsValid(const Ref<IBetMode>& betMode);
}

/// Model "BetModesData". The modes count only when their multipliers are exactly 1 to N. The record
/// read last is kept in `_message` as each delivery arrives, together with the modes made from it,
/// and every answer reads it there.
class BetModesData final : public Core::GameContextModel<BetModesDataMessage> {
 public:
  // True only after a record whose multipliers passed the check, because a failed check empties
  // the map.
  bool Enabled() const { return !_betModes.empty(); }
  // The getters that read the record fall back to 0 or false when there is none. These values
  // alone do not show that bet modes are on: a rejected list of modes leaves the record's levels
  // readable, so ask `Enabled` as well.
  int MinUserLevel() const { return _message ? _message->minUserLevel : 0; }
  int MinRoomUnlockLevel() const { return _message ? _message->minRoomUnlockLevel : 0; }
  int DefaultMultiplier() const { return _message ? _message->defaultMultiplier : 0; }
  bool ShouldModifyEventChestAmount() const {
    return _message && _message->shouldModifyEventChestAmount;
  }
  int GetMinBetModeMultiplier() const { return _minBetModeMultiplier; }
  int GetMaxBetModeMultiplier() const { return _maxBetModeMultiplier; }
  Ref<IBetMode> GetBetModeForMultiplier(int multiplier) const;

 private:
  void HandleDataUpdated(const Ref<BetModesDataMessage>& data) override;

  /// The last record received, or none.
  Ref<BetModesDataMessage> _message;
  // Keyed by multiplier. Once an update has been handled it is either empty or holds exactly the
  // keys 1 to N.
  OrderedMap<int, Ref<IBetMode>> _betModes;
  // Either 0 when there are no modes or 1.
  int _minBetModeMultiplier = 0;
  // Equals the number of modes, because their multipliers have no gaps: modes 1, 2 and 3 give 3.
  int _maxBetModeMultiplier = 0;
};

class IBetModesManager : public Core::IDisposable {
 public:
  // Looks only at the modes and the user's level. A particular room may still refuse them, which
  // `BetModesEnabledForRoom` decides.
  virtual bool UserIsEligibleForBetModes() const = 0;
  virtual bool BetModesEnabledForRoom(const Ref<IRoom>& room) const = 0;
  virtual int GetMinBetModeMultiplier() const = 0;
  virtual int GetMaxBetModeMultiplier() const = 0;
  /// The last one used, else the server's default, else the highest.
  virtual int GetStartingBetModeMultiplier() const = 0;
  // Both managers answer an unknown multiplier with the null mode and not with null; callers rely
  // on this when they chain calls.
  virtual Ref<IBetMode> GetBetModeForMultiplier(int multiplier) const = 0;
  // The room's price for that many cards, multiplied if the room allows bet modes and the
  // multiplier has a mode, and otherwise the room's plain price.
  virtual Ref<Currency::ICurrencyCost> GetCardCostForCardCount(const Ref<IRoom>& room,
                                                               int cardCount,
                                                               int multiplier) const = 0;
  // Remembers the multiplier as the one to offer first next time; values of 0 or less are ignored.
  virtual void HandleGameStartedWithMultiplier(int multiplier) = 0;
  /// Empty below a multiplier of 2.
  virtual Ref<Bingo::IPostGameRewardSpecialInfoDataSource> GetPostGameRewardSpecialInfoDataSource(
      const Ref<Bingo::BingoGameResult>& gameResult, int multiplier) const = 0;
  virtual bool ShouldModifyEventChestAmount() const = 0;
  // Works as a pair with `HandleIntroViewShown`: this one asks for the intro, and the view reports
  // back when it has been shown. Without that report the user would be offered the intro again.
  virtual void ShowIntroViewIfNecessary() = 0;
  virtual void HandleIntroViewShown() = 0;
};

class BetModesManager final : public Core::IGameContextModel, public IBetModesManager {
 public:
  // The name under which the model is registered with the game context. It must match the property
  // that delivers the record, or no modes arrive.
  static constexpr char kBetModesDataPropertyName[] = "BetModesData";

  BetModesManager();

  // Can be called again for a new start: the previous model is disposed of and an empty one waits
  // for that context's record, so the old modes do not carry over.
  void InitGameContextModel(Core::IGameContextController& gcController) override;

  bool UserIsEligibleForBetModes() const override;
  bool BetModesEnabledForRoom(const Ref<IRoom>& room) const override;
  int GetMinBetModeMultiplier() const override;
  int GetMaxBetModeMultiplier() const override;
  int GetStartingBetModeMultiplier() const override;
  Ref<IBetMode> GetBetModeForMultiplier(int multiplier) const override;
  Ref<Currency::ICurrencyCost> GetCardCostForCardCount(const Ref<IRoom>& room, int cardCount,
                                                       int multiplier) const override;
  void HandleGameStartedWithMultiplier(int multiplier) override;
  Ref<Bingo::IPostGameRewardSpecialInfoDataSource> GetPostGameRewardSpecialInfoDataSource(
      const Ref<Bingo::BingoGameResult>& gameResult, int multiplier) const override;
  bool ShouldModifyEventChestAmount() const override;
  void ShowIntroViewIfNecessary() override;
  void HandleIntroViewShown() override;
  void Dispose() override;

 private:
  void HandleUserLevelChanged(int level);

  /// Made anew by each `InitGameContextModel`. Before the first and after `Dispose` an empty one
  /// stands in, so that a question then answers as a manager with no record would, where none at
  /// all would fail it.
  Ref<BetModesData> _betModesData = New<BetModesData>();
  // Reset in `Dispose`; holds the link to the level-change event made by the constructor.
  Subscription _userLevelChanged;
};

// Answers for a game without bet modes: nobody is eligible, no room is enabled and the bounds are
// 0. Its card cost is the null cost and not the room's price, so ask `BetModesEnabledForRoom`
// before taking a price from here.
class NullBetModesManager final : public IBetModesManager {
 public:
  bool UserIsEligibleForBetModes() const override { return false; }
  bool BetModesEnabledForRoom(const Ref<IRoom>&) const override { return false; }
  int GetMinBetModeMultiplier() const override { return 0; }
  int GetMaxBetModeMultiplier() const override { return 0; }
  int GetStartingBetModeMultiplier() const override { return 0; }
  Ref<IBetMode> GetBetModeForMultiplier(int) const override { return NullBetMode::Instance(); }
  Ref<Currency::ICurrencyCost> GetCardCostForCardCount(const Ref<IRoom>&, int, int) const override;
  void HandleGameStartedWithMultiplier(int) override {}
  Ref<Bingo::IPostGameRewardSpecialInfoDataSource> GetPostGameRewardSpecialInfoDataSource(
      const Ref<Bingo::BingoGameResult>&, int) const override {
    return nullptr;
  }
  bool ShouldModifyEventChestAmount() const override { return false; }
  void ShowIntroViewIfNecessary() override {}
  void HandleIntroViewShown() override {}
  void Dispose() override {}
};

// The shared access point for the current manager. Ask it again when needed instead of keeping the
// result, because `SetManager` can replace the manager at any time.
class BetModesManagerLocator {
 public:
  static void SetManager(Ref<IBetModesManager> manager);
  /// The null manager until one is set.
  static Ref<IBetModesManager> GetManager();

 private:
  static inline Static<Ref<IBetModesManager>> _manager;
};

/// The card picker of a bet-mode room: one step for each mode.
class BetModesCardDataSource final : public Bingo::ICardCostDataSource,
                                     public Bingo::ICardSelectStepperDataSource {
 public:
  explicit BetModesCardDataSource(Ref<IRoom> room) : _room(std::move(room)) {}

  // Passes its room and both numbers on to the manager, which decides whether the multiplier
  // applies.
  Ref<Currency::ICurrencyCost> GetCardCostForCardCount(int cardCount,
                                                       int betModeMultiplier) const override;

  std::string CardSelectPrefabName() const override { return "card_picker_bet_modes_dialog"; }
  std::string HeaderText() const override { return {}; }
  int StepperMinValue() const override;
  int StepperMaxValue() const override;
  // Steps of 1 fit because the multipliers run from 1 to N without gaps, so each stop between the
  // minimum and the maximum has a mode.
  int StepValue() const override { return 1; }
  int StepperStartingValue() const override;
  std::optional<Color32> GetHeaderTextColor(int stepperValue) const override;
  std::string GetUnlockText(int stepperValue) const override;
  std::optional<Color32> GetUnlockTextColor(int stepperValue) const override;
  std::string GetBackgroundImageName(int stepperValue) const override;
  std::string GetStepperNameText(int stepperValue) const override;
  std::string GetStepperValueText(int stepperValue) const override;
  std::string GetStepperSecondaryText(int stepperValue) const override;
  std::string GetGameRewardMultiplierText(int stepperValue) const override;
  bool ShowSpecialGameRewardMultiplier(int) const override { return false; }

 private:
  Ref<IRoom> _room;
};

/// What a round at a multiplier pays: experience, coins, tickets, collection rewards and chests,
/// multiplied.
class BetModesBingoGameRewardDataSource final : public Bingo::IBingoGameRewardDataSource {
 public:
  // Wraps the ordinary reward source for the room and multiplies its answers. The multiplier is
  // taken as given and not checked against the modes, so 0 would reduce the chest counts to 0.
  BetModesBingoGameRewardDataSource(Ref<IRoom> room, int betModeMultiplier);

  Ref<Rewards::IReward> GetExperienceReward(
      const Bingo::CardCollection& cardCollection) const override;
  Ref<Rewards::IReward> GetCashReward(const Bingo::CardCollection& cardCollection) const override;
  Ref<Rewards::IReward> GetEnergyReward(const Bingo::CardCollection& cardCollection) const override;
  Rewards::RewardList GetCardCollectionRewards(
      const Bingo::CardCollection& cardCollection) const override;
  // Does not ask the wrapped source: payouts counted by energy bet are left empty for a bet-mode
  // round.
  OrderedMap<int, int> GetEnergyBetPayoutCounts(const Bingo::CardCollection&) const override {
    return {};
  }
  int GetChestCount() const override;
  int GetExtraChestCount() const override;
  int GetEventChestMultiplier() const override;
  int GetGameRewardMultiplier() const override { return _betModeMultiplier; }

 private:
  Ref<Rewards::IReward> Multiplied(const Ref<Rewards::IReward>& reward) const;

  int _betModeMultiplier;
  // Supplies the unmultiplied amounts. The multiplier must be applied to them once only, which is
  // why it is not passed on to this source.
  Ref<Bingo::IBingoGameRewardDataSource> _bingoGameRewardDataSource;
};

/// The reward screen of a round at a multiplier.
class BetModesPostGameRewardSpecialInfoDataSource final
    : public Bingo::IPostGameRewardSpecialInfoDataSource {
 public:
  // The mode must not be null, because the text methods dereference it unchecked; pass the null
  // mode when there is none. The reward amount may be an invalid one, which leaves its texts and
  // image name empty.
  BetModesPostGameRewardSpecialInfoDataSource(Ref<IBetMode> betMode,
                                              Ref<Currency::ICurrencyAmount> rewardAmount)
      : _betMode(std::move(betMode)), _rewardAmount(std::move(rewardAmount)) {}

  bool ShowSpecialPostGameLayout() const override { return true; }
  std::string HeaderText() const override;
  std::string BannerText() const override;
  std::string RewardAmountText() const override;
  std::string RewardNameText() const override;
  std::string RewardImageName() const override;
  std::string RewardItemText() const override;
  std::string MysteryChestText() const override;
  bool ShowCardsBingoedAsNumberBingos() const override { return true; }

 private:
  // Fixed when the source is made, so the reward screen keeps describing the mode of its round
  // even if a new record replaces the modes.
  Ref<IBetMode> _betMode;
  Ref<Currency::ICurrencyAmount> _rewardAmount;
};

}  // namespace Tarnix::Game::BetModes

/*
 * Declares a room that wraps one server message and serves it through `IRoom`. Plain fields are
 * read straight from the message, reward figures from `_reward`, and values that need converting
 * from members built in the constructor or on first read. Mutable members let const getters fill
 * those caches once. References into them are handed out, so a cache must not be reset or rebuilt
 * while the room lives. The message has to be complete before the room is made, as later changes
 * would not reach what is already converted.
 */
#pragma once

#include <memory>
#include <optional>

#include "game_data/rooms/room.h"
#include "protocol/messages/bingo/lobby/room.gen.h"

namespace Tarnix::Game {

/// The room of one message. Only the room list makes these; everybody else reads an `IRoom`.
class Room final : public IRoom {
 public:
  using PayoutSchedule = Core::Schedule<int, Ref<Bingo::IEnergyBetPayout>>;

  explicit Room(Ref<RoomMessage> message);
  // Defined in the .cpp because destroying the `unique_ptr` member needs the complete
  // `GameTypeOverrides` type, which that file includes.
  ~Room() override;

  int RoomId() const override { return _message->roomId; }
  int WorldId() const override { return _message->worldId; }
  int MinLevel() const override { return _message->minLevel; }
  int GameTypeId() const override { return _message->gameTypeId; }
  std::string VoicePrefix() const override { return _message->voicePrefix; }
  std::string Background() const override { return _message->backgroundImage; }
  std::string BackgroundMusic() const override { return _message->backgroundMusic; }
  // Refers to the vector inside the message, so the result must not outlive the room's hold on
  // that message.
  const std::vector<int>& WinPatternIds() const override { return _message->winPatternIds; }
  std::string CharacterImageName() const override { return _message->characterImageName; }
  std::string LobbyPrefabName() const override { return _message->lobbyPrefabName; }
  std::string LevelUpImage() const override { return _message->levelUpImage; }
  std::string DisplayName() const override { return _message->displayName; }
  std::string PrefabDisplayName() const override { return _message->prefabDisplayName; }
  LobbyBackgroundType GetLobbyBackgroundType() const override;
  int DisplayOrder() const override { return _message->displayOrder; }
  bool IsUnlocked() const override;
  // Zero or less means that the room has no end date; `TimeRemaining` turns that into -1.
  int64_t ReleaseEndDate() const override { return _message->releaseEndDate; }
  int64_t TimeRemaining() const override;
  std::string GameCardImage() const override { return _message->gamecardImage; }
  std::string BingoButtonFrameImage() const override { return _message->bingoButtonFrameImage; }
  std::string CollectionCardImage() const override;
  Color32 Color() const override;
  std::string BoardTextureName() const override { return _message->boardTextureName; }
  // Returns the room's own hooked cost object rather than a fresh one, so all holders share it.
  Ref<Currency::ICurrencyCost> BuyMoreBallsCurrencyCost() const override {
    return _buyMoreBallsCurrencyCost;
  }
  int BuyMoreBallsFavorCostIncrement() const override {
    return _message->buyMoreBallsFavorCostIncrement;
  }
  Ref<Currency::ICurrencyCost> BuyInstantBoostCurrencyCost() const override {
    return _buyInstantBoostCurrencyCost;
  }
  int BuyInstantBoostCostIncrement() const override {
    return _message->instantBoostFavorCostIncrement;
  }
  const std::vector<Ref<Bingo::CardCost>>& CardCostSchedule() const override;
  // True for exactly one row in the card cost table; an empty table does not count as fixed. The
  // first call may build the table.
  bool HasFixedCardCount() const override { return MaxCardSelections() == 1; }
  Ref<Bingo::CardCost> FixedCardCountCost() const override;
  Ref<Currency::ICurrencyCost> GetCardCostForCardCount(int cardCount,
                                                       int energyBetPerCard) const override;
  Ref<Currency::ICurrencyCost> GetAutoDaubCostForCardCount(int cardCount) const override;
  bool MeetsHighestEnergyBetPayoutThreshold(int key) const override;
  int GetCurrentEnergyBetPayoutKey(int key, const PayoutFilter& predicate = nullptr) const override;
  Ref<Bingo::IEnergyBetPayout> GetEnergyBetPayoutForKey(
      int key, const PayoutFilter& predicate = nullptr) const override;
  int GetEnergyBetPayoutsThresholdAtIndex(int index) const override;
  // Counts the steps before any payout filter, which makes it the bound for
  // `GetEnergyBetPayoutsThresholdAtIndex`.
  int EnergyBetPayoutsThresholdsCount() const override { return EnergyBetPayoutSchedule().Count(); }
  int GetEnergyBetGameRewardMultiplierForKey(int key) const override;
  bool MeetsHighestEnergyBetGameRewardMultiplierThreshold(int key) const override;
  int MaxCardSelections() const override;
  int WinPatternGroupCount() const override;
  std::vector<int> WinPatternForGroup(int groupIndex) const override;
  std::optional<int> GameCustomizationOverride(int category) const override;
  // The reward getters need no null check: the constructor fills `_reward` with an empty message
  // when the server sent none.
  int ExperiencePerValidDaub() const override { return _reward->experiencePerValidDaub; }
  int CashPerValidDaub() const override { return _reward->cashPerValidDaub; }
  int RoomSpecificAddCashBonusAmount() const override {
    return _reward->roomSpecificAddCashBonusAmount;
  }
  int CashPerBingoedWinPattern() const override { return _reward->cashPerBingoedWinPattern; }
  int ExperiencePerGame() const override { return _reward->experiencePerGame; }
  int CashPerGame() const override { return _reward->cashPerGame; }
  int EnergyPerBingoedCard() const override { return _reward->energyPerBingoedCard; }
  const Core::Schedule<int, float>& PowerUpCooldownSchedule() const override;
  std::string PackageName() const override { return _message->packageName; }
  const Bingo::GameTypeOverrides& GameTypeOverrides() const override { return *_gameTypeOverrides; }

  int AutoDaubFavorCostPerCard() const { return _message->autoDaubCardFavorCost; }
  // Reads the message's own field instead of `_reward`, so it is null for a room without rewards
  // and callers have to check.
  const Ref<RoomRewardMessage>& RoomReward() const { return _message->roomReward; }
  const PayoutSchedule& EnergyBetPayoutSchedule() const;
  const Core::IntToIntSchedule& EnergyBetGameRewardMultiplierSchedule() const;

 private:
  void ApplyHooks();

  // Must stay the first data member. Members are initialized in declaration order, and the costs,
  // overrides and rewards are all built by reading `_message`; declared later, it would be read
  // before it is set.
  Ref<RoomMessage> _message;
  // The tables are made when first read, and kept: the message never changes.
  mutable std::optional<std::vector<Ref<Bingo::CardCost>>> _cardCosts;
  Ref<Currency::ICurrencyCost> _buyMoreBallsCurrencyCost;
  Ref<Currency::ICurrencyCost> _buyInstantBoostCurrencyCost;
  mutable std::optional<Color32> _color;  // unpacked at first read
  std::unique_ptr<Bingo::GameTypeOverrides> _gameTypeOverrides;
  // Owns the payout objects converted from the reward rows, so repeated lookups share them instead
  // of converting again.
  mutable std::optional<PayoutSchedule> _energyBetPayoutSchedule;
  mutable std::optional<Core::IntToIntSchedule> _energyBetGameRewardMultiplierSchedule;
  mutable std::optional<Core::Schedule<int, float>> _powerUpCooldownSchedule;
  /// The message's rewards, or empty ones where it has none.
  Ref<RoomRewardMessage> _reward;
};

}  // namespace Tarnix::Game

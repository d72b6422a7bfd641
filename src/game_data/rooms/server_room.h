#pragma once

#include <memory>
#include <optional>

#include "game_data/rooms/room.h"
#include "protocol/messages/bingo/lobby/room.gen.h"

namespace Tarnix::Game {

/// The room of one message. Only the room list makes these; everybody else reads an `IRoom`.
class Room : public IRoom {
 public:
  using PayoutSchedule = Core::Schedule<int, Ref<Bingo::IEnergyBetPayout>>;

  explicit Room(Ref<RoomMessage> message);
  ~Room() override;

  int RoomId() const override { return _message->roomId; }
  int WorldId() const override { return _message->worldId; }
  int GameTypeId() const override { return _message->gameTypeId; }
  const Bingo::GameTypeOverrides& GameTypeOverrides() const override { return *_gameTypeOverrides; }
  std::string PackageName() const override { return _message->packageName; }

  int MinLevel() const override { return _message->minLevel; }
  bool IsUnlocked() const override;
  int64_t ReleaseEndDate() const override { return _message->releaseEndDate; }
  int64_t TimeRemaining() const override;

  std::string DisplayName() const override { return _message->displayName; }
  std::string PrefabDisplayName() const override { return _message->prefabDisplayName; }
  int DisplayOrder() const override { return _message->displayOrder; }
  std::string LobbyPrefabName() const override { return _message->lobbyPrefabName; }
  std::string LevelUpImage() const override { return _message->levelUpImage; }
  LobbyBackgroundType GetLobbyBackgroundType() const override;
  std::string BoardTextureName() const override { return _message->boardTextureName; }
  Color32 Color() const override;

  std::string Background() const override { return _message->backgroundImage; }
  std::string BackgroundMusic() const override { return _message->backgroundMusic; }
  std::string VoicePrefix() const override { return _message->voicePrefix; }
  std::string CharacterImageName() const override { return _message->characterImageName; }
  std::string GameCardImage() const override { return _message->gamecardImage; }
  std::string CollectionCardImage() const override;
  std::string BingoButtonFrameImage() const override { return _message->bingoButtonFrameImage; }
  std::optional<int> GameCustomizationOverride(int category) const override;

  const std::vector<int>& WinPatternIds() const override { return _message->winPatternIds; }
  int WinPatternGroupCount() const override;
  std::vector<int> WinPatternForGroup(int groupIndex) const override;

  const std::vector<Ref<Bingo::CardCost>>& CardCostSchedule() const override { return _cardCosts; }
  int MaxCardSelections() const override;
  bool HasFixedCardCount() const override { return MaxCardSelections() == 1; }
  Ref<Bingo::CardCost> FixedCardCountCost() const override;
  Ref<Currency::ICurrencyCost> GetCardCostForCardCount(int cardCount,
                                                       int energyBetPerCard) const override;
  Ref<Currency::ICurrencyCost> GetAutoDaubCostForCardCount(int cardCount) const override;
  Ref<Currency::ICurrencyCost> BuyMoreBallsCurrencyCost() const override {
    return _buyMoreBallsCurrencyCost;
  }
  Ref<Currency::ICurrencyCost> BuyInstantBoostCurrencyCost() const override {
    return _buyInstantBoostCurrencyCost;
  }
  int BuyMoreBallsFavorCostIncrement() const override {
    return _message->buyMoreBallsFavorCostIncrement;
  }
  int BuyInstantBoostCostIncrement() const override {
    return _message->instantBoostFavorCostIncrement;
  }

  int ExperiencePerValidDaub() const override { return _reward->experiencePerValidDaub; }
  int ExperiencePerGame() const override { return _reward->experiencePerGame; }
  int CashPerValidDaub() const override { return _reward->cashPerValidDaub; }
  int CashPerBingoedWinPattern() const override { return _reward->cashPerBingoedWinPattern; }
  int CashPerGame() const override { return _reward->cashPerGame; }
  int RoomSpecificAddCashBonusAmount() const override {
    return _reward->roomSpecificAddCashBonusAmount;
  }
  int EnergyPerBingoedCard() const override { return _reward->energyPerBingoedCard; }
  const Core::Schedule<int, float>& PowerUpCooldownSchedule() const override {
    return _powerUpCooldownSchedule;
  }

  int EnergyBetPayoutsThresholdsCount() const override { return _energyBetPayoutSchedule.Count(); }
  int GetEnergyBetPayoutsThresholdAtIndex(int index) const override;
  int GetCurrentEnergyBetPayoutKey(int key, const PayoutFilter& predicate = nullptr) const override;
  Ref<Bingo::IEnergyBetPayout> GetEnergyBetPayoutForKey(
      int key, const PayoutFilter& predicate = nullptr) const override;
  bool MeetsHighestEnergyBetPayoutThreshold(int key) const override;
  int GetEnergyBetGameRewardMultiplierForKey(int key) const override;
  bool MeetsHighestEnergyBetGameRewardMultiplierThreshold(int key) const override;

  int AutoDaubFavorCostPerCard() const { return _message->autoDaubCardFavorCost; }
  const Ref<RoomRewardMessage>& RoomReward() const { return _message->roomReward; }
  const PayoutSchedule& EnergyBetPayoutSchedule() const { return _energyBetPayoutSchedule; }
  const Core::IntToIntSchedule& EnergyBetGameRewardMultiplierSchedule() const {
    return _energyBetGameRewardMultiplierSchedule;
  }

 private:
  void ApplyHooks();

  Ref<RoomMessage> _message;
  Ref<RoomRewardMessage> _reward;  // never empty
  std::vector<Ref<Bingo::CardCost>> _cardCosts;
  Ref<Currency::ICurrencyCost> _buyMoreBallsCurrencyCost;
  Ref<Currency::ICurrencyCost> _buyInstantBoostCurrencyCost;
  mutable std::optional<Color32> _color;  // unpacked at first read
  std::unique_ptr<Bingo::GameTypeOverrides> _gameTypeOverrides;
  PayoutSchedule _energyBetPayoutSchedule;
  Core::IntToIntSchedule _energyBetGameRewardMultiplierSchedule;
  Core::Schedule<int, float> _powerUpCooldownSchedule;
};

}  // namespace Tarnix::Game

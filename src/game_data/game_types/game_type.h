#pragma once

#include <ranges>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "game_data/game_types/game_option_cost.h"
#include "game_data/game_types/game_type_display_info.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"

namespace Tarnix::Game::Bingo {

/// What an energy bet's payout counts.
enum class GameTypeEnergyBetPayoutType { None, BingoedCards, WinPatternsPerCard };

/// The rules of one kind of round. These are its own values: a room's overrides are for the
/// reader to apply. Of its options, a count, id or level below 1 switches the option off.
class GameType final : public Object {
 public:
  static constexpr int kPathfindingGameTypeId = 6;
  /// The letters of the columns of a game type that names none.
  static inline const std::vector<std::string> kDefaultBallLetters{"B", "I", "N", "G", "O"};

  explicit GameType(Ref<GameTypeMessage> gameTypeMessage);

  int GameTypeId() const { return message->gameTypeId; }

  // Balls. The image names and letters go by column.
  int BallCount() const { return message->ballCount; }
  int BallsPerRelease() const { return message->ballsPerRelease; }
  float SecondsPerRelease() const { return message->secondsPerRelease; }
  /// 0 for a game type that releases no balls.
  float SecondsPerBall() const;
  const std::vector<std::string>& BallImageNames() const { return message->ballImageNames; }
  const std::string& BallSoundsPrefix() const { return message->ballSoundsPrefix; }
  const std::vector<std::string>& BallLetters() const;

  // Cards and daubs
  int CardWidth() const { return message->cardWidth; }
  int CardHeight() const { return message->cardHeight; }
  bool InvalidDaubEnabled() const { return message->invalidDaubEnabled; }
  bool ShowWinPattern() const { return message->showWinPattern; }
  /// Above 0, so many daubs anywhere win.
  int WinDaubCount() const { return message->winDaubCount; }
  bool ShouldShowBingoButton() const { return !IsPathfinding(); }
  bool IsPathfinding() const { return GameTypeId() == kPathfindingGameTypeId; }
  const std::string& ValidDaubParticleName() const { return message->validDaubParticleName; }
  const std::string& ExtraValidDaubParticleName() const;
  // Only the one that fits `InvalidDaubEnabled` has a name.
  std::string InvalidDaubParticleName() const;
  std::string InvalidDaubPreventedParticleName() const;
  const std::string& UndaubParticleName() const { return message->undaubParticleName; }

  // Power-ups
  bool InstantPowerUpPurchaseEnabled() const { return message->instantPowerUpPurchaseEnabled; }
  const std::vector<int>& DisabledPowerUps() const { return message->disabledPowerUps; }
  bool AutoApplyPowerUpsEnabled() const { return message->autoApplyPowerUpsEnabled; }
  bool FreePowerUpsEnabled() const { return message->freePowerUpsEnabled; }
  int PowerUpChargeMultiplier() const { return message->powerUpChargeMultiplier; }

  // How it is introduced
  int GameTypeIntroTutorialId() const { return message->gameIntroTutorialId; }
  const std::string& IntroPrefabName() const { return message->introPrefabName; }

  // Bets
  bool CanBetEnergy() const { return EnergyBetPerCardMin() >= 1 && EnergyBetPerCardMax() > 0; }
  int EnergyBetPerCardMin() const { return message->energyBetPerCardMin; }
  int EnergyBetPerCardMax() const { return message->energyBetPerCardMax; }
  int EnergyBetPerCardStepValue() const { return message->energyBetStepValue; }
  int EnergyBetPerCardStartingValuePlayablePlayableGames() const {
    return message->energyBetPerCardStartingValuePlayableGames;
  }
  int EnergyBetPerCardDefault() const { return message->energyBetPerCardDefault; }
  GameTypeEnergyBetPayoutType EnergyBetPayoutType() const {
    return static_cast<GameTypeEnergyBetPayoutType>(message->energyBetPayoutType);
  }
  bool BetModesEnabled() const { return message->betModesEnabled; }

  // The lobby
  int FeaturingPriority() const { return message->featuringPriority; }
  const std::string& BadgeImage() const { return message->badgeImage; }

  // Automatic play, calling and ads
  bool AutoPlayEnabled() const { return message->autoPlayEnabled; }
  bool AutoStartEnabled() const { return message->autoStartEnabled; }
  bool BallCallingDisabled() const { return message->ballCallingDisabled; }
  bool RewardedVideoForAutoDaubDisabled() const {
    return message->rewardedVideoForAutoDaubDisabled;
  }
  bool InterstitialsDisabled() const { return message->interstitialsDisabled; }

  // Extra balls and the pre-game options
  int ExtraBallsReleaseCount() const { return message->extraBallsReleaseCount; }
  int ExtraBallsCountForExtraBallsCurrency() const {
    return message->extraBallsCountForExtraBallsCurrency;
  }
  int ExtraBallsCountForPreGameExtraBallsCurrency() const {
    return message->extraBallsCountForPreGameExtraBallsCurrency;
  }
  int ExtraBallsCountForFreePreGameExtraBallsCurrency() const {
    return message->extraBallsCountForFreePreGameExtraBallsCurrency;
  }
  int ExtraChestsCountForPreGameExtraChestsCurrency() const {
    return message->extraChestsCountForPreGameExtraChestsCurrency;
  }
  int ExtraChestsCountForFreePreGameExtraChestsCurrency() const {
    return message->extraChestsCountForFreePreGameExtraChestsCurrency;
  }
  int PreGamePowerUpId() const { return message->preGamePowerUpId; }
  int PreGamePowerUpLevel() const { return message->preGamePowerUpLevel; }
  int FreePreGamePowerUpId() const { return message->freePreGamePowerUpId; }
  int FreePreGamePowerUpLevel() const { return message->freePreGamePowerUpLevel; }

  // The prices of the five paid options
  const GameOptionCost& PrePurchaseExtraBallsCost() const { return _prePurchaseExtraBallsCost; }
  const GameOptionCost& PowerUpChargeMultiplierCost() const { return _powerUpChargeMultiplierCost; }
  const GameOptionCost& PreGameExtraBallsCost() const { return _preGameExtraBallsCost; }
  const GameOptionCost& PreGameExtraChestsCost() const { return _preGameExtraChestsCost; }
  const GameOptionCost& PreGamePowerUpCost() const { return _preGamePowerUpCost; }

  const Ref<IGameTypeDisplayInfo>& DisplayInfo() const { return displayInfo; }

 private:
  Ref<GameTypeMessage> message;
  // What the five cost getters give out, each made once from its record and never changed. A
  // field can't share its getter's name, so each has the getter's name in a private field's form.
  GameOptionCost _prePurchaseExtraBallsCost;
  GameOptionCost _powerUpChargeMultiplierCost;
  GameOptionCost _preGameExtraBallsCost;
  GameOptionCost _preGameExtraChestsCost;
  GameOptionCost _preGamePowerUpCost;
  Ref<IGameTypeDisplayInfo> displayInfo;
};

class IGameTypeProvider : public virtual Object {
 public:
  /// Empty for an unknown id.
  virtual Ref<GameType> LoadById(int gameTypeId) const = 0;
};

/// Model "GameTypeList". Every update builds new game types.
class GameTypeList final : public Core::SharedModel<GameTypeListMessage, GameTypeList>,
                           public IGameTypeProvider {
 public:
  Ref<GameType> LoadById(int gameTypeId) const override { return _map.GetOr(gameTypeId); }
  /// Walks the game types in the order their ids first came.
  auto begin() const { return std::views::values(_map).begin(); }
  auto end() const { return std::views::values(_map).end(); }

 private:
  void HandleDataUpdated(const Ref<GameTypeListMessage>& data) override;

  OrderedMap<int, Ref<GameType>> _map;
};

}  // namespace Tarnix::Game::Bingo

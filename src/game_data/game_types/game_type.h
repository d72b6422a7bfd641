#pragma once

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
class GameType final : public Object, public GameOptionSettings<GameTypeMessage> {
 public:
  static constexpr int kPathfindingGameTypeId = 6;
  /// The letters of the columns of a game type that names none.
  static inline const std::vector<std::string> kDefaultBallLetters{"B", "I", "N", "G", "O"};

  explicit GameType(Ref<GameTypeMessage> gameTypeMessage);

  int GameTypeId() const { return message->gameTypeId; }
  bool IsPathfinding() const { return GameTypeId() == kPathfindingGameTypeId; }

  // Balls. The image names and letters go by column.
  int BallCount() const { return message->ballCount; }
  int BallsPerRelease() const { return message->ballsPerRelease; }
  float SecondsPerRelease() const { return message->secondsPerRelease; }
  /// 0 for a game type that releases no balls.
  float SecondsPerBall() const;
  const std::vector<std::string>& BallImageNames() const { return message->ballImageNames; }
  const std::vector<std::string>& BallLetters() const;
  const std::string& BallSoundsPrefix() const { return message->ballSoundsPrefix; }
  bool BallCallingDisabled() const { return message->ballCallingDisabled; }

  // Cards and daubs
  int CardWidth() const { return message->cardWidth; }
  int CardHeight() const { return message->cardHeight; }
  bool InvalidDaubEnabled() const { return message->invalidDaubEnabled; }
  bool ShowWinPattern() const { return message->showWinPattern; }
  /// Above 0, so many daubs anywhere win.
  int WinDaubCount() const { return message->winDaubCount; }
  bool ShouldShowBingoButton() const { return !IsPathfinding(); }
  const std::string& ValidDaubParticleName() const { return message->validDaubParticleName; }
  const std::string& UndaubParticleName() const { return message->undaubParticleName; }
  const std::string& ExtraValidDaubParticleName() const;
  // Only the one that fits `InvalidDaubEnabled` has a name.
  std::string InvalidDaubParticleName() const;
  std::string InvalidDaubPreventedParticleName() const;

  // Power-ups and automatic play
  bool InstantPowerUpPurchaseEnabled() const { return message->instantPowerUpPurchaseEnabled; }
  const std::vector<int>& DisabledPowerUps() const { return message->disabledPowerUps; }
  bool AutoApplyPowerUpsEnabled() const { return message->autoApplyPowerUpsEnabled; }
  bool FreePowerUpsEnabled() const { return message->freePowerUpsEnabled; }
  bool AutoPlayEnabled() const { return message->autoPlayEnabled; }
  bool AutoStartEnabled() const { return message->autoStartEnabled; }

  // Bets; the range and the options are the settings it shares with a room's overrides.
  bool BetModesEnabled() const { return message->betModesEnabled; }
  bool CanBetEnergy() const { return EnergyBetPerCardMin() >= 1 && EnergyBetPerCardMax() > 0; }
  int EnergyBetPerCardStepValue() const { return message->energyBetStepValue; }
  GameTypeEnergyBetPayoutType EnergyBetPayoutType() const {
    return static_cast<GameTypeEnergyBetPayoutType>(message->energyBetPayoutType);
  }

  // How it is introduced
  const Ref<IGameTypeDisplayInfo>& DisplayInfo() const { return displayInfo; }
  const std::string& BadgeImage() const { return message->badgeImage; }
  int FeaturingPriority() const { return message->featuringPriority; }
  const std::string& IntroPrefabName() const { return message->introPrefabName; }
  int GameTypeIntroTutorialId() const { return message->gameIntroTutorialId; }

 private:
  const GameTypeMessage& Settings() const override { return *message; }

  Ref<GameTypeMessage> message;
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
  std::vector<Ref<GameType>> GameTypes() const { return _map.Values(); }

 private:
  void HandleDataUpdated(const Ref<GameTypeListMessage>& data) override;

  OrderedMap<int, Ref<GameType>> _map;
};

}  // namespace Tarnix::Game::Bingo

#pragma once

#include <string>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "core/rules/criteria_notifier.h"
#include "core/rules/hook_list.h"
#include "game/bingo/cards/card_collection_data.h"
#include "game/bingo/power_ups/bingo_power_up.h"
#include "game/bingo/power_ups/i_power_up_round.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game_data/round/game_hud_subview_controllers.h"
#include "ui/views/configurable.h"

namespace Tarnix {
class SceneObject;
}
namespace Tarnix::Game {
class IRoom;
}
namespace Tarnix::Game::PowerUps {
class PowerUpController;
}

namespace Tarnix::Game::Bingo {

class BallTrain;
class BallTrainModel;
class CardBingoSoundController;
class CardCollection;
class GameCard;
class GameData;
class IBallCallerController;
class IBingoGame;
class IBingoGameRewardDataSource;
class ISimulatedPlayers;
class SimulatedPlayersSoundController;

using BingoGameCallback = Delegate<void(const Ref<IBingoGame>&)>;

struct BingoGameConfig {
  Ref<IRoom> room;
  Ref<PowerUps::PowerUpController> powerUpController;
  int powerUpChargeMultiplier = 1;
  Ref<GameData> gameData;
  /// Counted from the last card.
  int numberOfCardsToAutoDaub = 0;
  Ref<IBingoedWinPatternDataSource> bingoedWinPatternDataSource;
  bool autoStartEnabled = false;
  bool autoStartSelected = false;
  /// Where the cards are shown. Without it the round has no views.
  Ref<SceneObject> roomParentTransform;
  Ref<BallTrainModel> ballTrainModel;
  Ref<IBallCallerController> caller;
  Ref<IBingoGameRewardDataSource> rewardDataSource;
};

/// One round. It is configured once, started, then stopped and continued any number of times.
/// Its room and whether it runs (`Room`, `IsActive`, `GameStopped`) are what the power-ups read.
class IBingoGame : public UI::IConfigurable<BingoGameConfig>,
                   public Core::IDisposable,
                   public PowerUps::IPowerUpRound {
 public:
  /// Holds the end back until everybody who asked for time is done.
  virtual Ref<Core::CriteriaNotifier> AdvanceToGameEndInterceptor() const = 0;

  // The ways in which it can end, raised only while it runs. Ending it is up to the listener. An
  // interface here cannot ask for an event of its implementations, so the events themselves are
  // the interface's: every round, the null one too, has these three.
  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(const Ref<IBingoGame>&)> NoBingosLeft;
  Multicast<void(const Ref<IBingoGame>&)> BingoedAllCards;
  Multicast<void(const Ref<IBingoGame>&)> RanOutOfBallsToCall;

  virtual Ref<ICardCollectionData> CardCollection() const = 0;
  Ref<IRoom> Room() const override = 0;
  virtual Ref<BingoGameResult> Result() const = 0;
  virtual bool IsFiniteBallGame() const = 0;
  virtual bool HasStarted() const = 0;
  bool IsActive() const override = 0;
  bool GameStopped() const override = 0;
  /// An end has been decided, so catching up goes no further. Stopping clears it.
  virtual bool GameWillStop() const = 0;
  virtual void SetGameWillStop(bool willStop) = 0;
  virtual bool AutoStartEnabled() const = 0;
  virtual bool AutoStartSelected() const = 0;
  virtual void SetAutoStartSelected(bool selected) = 0;

  /// Without `startCalling` no ball comes before `ContinueGame`.
  virtual void StartGame(bool startCalling) = 0;
  virtual void BoughtExtraBalls(int numberOfExtraBalls) = 0;
  virtual void ContinueGame() = 0;
  /// Fills the result.
  virtual void StopGame() = 0;
};

/// The most chests that a round leaves to open, its cards' and the pre-game option's, after the
/// bet's multiplier. Each one opened is drawn and its payout applied in the frame of the tap, so
/// the room's counts and the bet's multiplier, which come from the server, must not set how many.
/// A round of the game's own data wins a few dozen at most (a few chest tiles a card, up to three
/// times for the highest bet); a thousand is far above that, and all of them still open in a few
/// milliseconds (some tens in a debug build).
inline constexpr int kMostChestsOfARound = 1000;

/// Builds the cards, the ball train, the opponents and their voices from a deal, and runs them.
class BingoGame final : public IBingoCardControllerDataSource,
                        public IBingoGame,
                        public IGameHUDSubviewControllerDataProvider {
 public:
  using Event = Core::QzEvent<const Ref<IBingoGame>&>;

  /// The step of the catch-up, in seconds.
  static constexpr float kFastSimulationTimeSliceAmount = 0.1f;

  /// May replace the dealt cards, and the factories of tiles and card views.
  static Core::HookList<IBingoGame, std::vector<Ref<GameCard>>>& PreGameSetupHooks();
  static Event& GameSetupEnded();
  static Event& GameStartedEvent();
  static Event& GameStoppedEvent();
  static Event& GameWillBeDisposed();

  BingoGame();

  void Configure(const BingoGameConfig& config) override;
  void StartGame(bool startCalling) override;
  void BoughtExtraBalls(int numberOfExtraBalls) override;
  void ContinueGame() override;
  void StopGame() override;
  void Dispose() override;

  Ref<Core::CriteriaNotifier> AdvanceToGameEndInterceptor() const override {
    return _advanceToGameEndInterceptor;
  }
  Ref<ICardCollectionData> CardCollection() const override;
  Ref<IPlayerBingoedDataSource> PlayerBingoedDataSource() const;
  const Ref<ISimulatedPlayers>& Opponents() const { return _simulatedPlayers; }
  Ref<IRoom> Room() const override { return _room; }
  Ref<BingoGameResult> Result() const override { return _result; }
  bool IsFiniteBallGame() const override;
  bool HasStarted() const override { return _hasStarted; }
  bool IsActive() const override { return _isActive; }
  bool GameStopped() const override { return _gameStopped; }
  bool GameWillStop() const override { return _gameWillStop; }
  void SetGameWillStop(bool willStop) override { _gameWillStop = willStop; }
  bool AutoStartEnabled() const override { return _autoStartEnabled; }
  bool AutoStartSelected() const override { return _autoStartSelected; }
  void SetAutoStartSelected(bool selected) override { _autoStartSelected = selected; }

  bool InvalidDaubEnabled() const override { return _invalidDaubEnabled; }
  bool HasMultipleCards() const override { return _hasMultipleCards; }
  bool HasBallBeenCalledOrRevealed(int number) const override;
  Ref<IBallCallerViewDataSource> BallCaller() const override;
  bool IsGameActive() const override { return _isActive; }
  std::string VoicePrefix() const override;

  /// The round's panels, for the HUD. Empty before `Configure`.
  GameHUDSubviewControllersConfig GetGameHUDSubviewControllersConfig() override {
    return _hudSubviewControllers;
  }
  /// The ball train model and the cards, as the power-ups see them.
  const PowerUps::BingoPowerUpBehaviourContext& PowerUpBehaviourContext() const {
    return _powerUpBehaviourContext;
  }
  const Ref<BallTrain>& GetBallTrain() const { return _ballTrain; }

 private:
  void CancelInitialDelay();
  void HandleInitialDelayEnded(bool stopped);
  void StartGameAndSimulateUpTillNow();
  void SubscribeEndRelays();
  void RelayRanOutOfBalls() { RanOutOfBallsToCall(this); }
  void RelayNoBingosLeft() { NoBingosLeft(this); }
  void RelayBingoedAllCards() { BingoedAllCards(this); }

  /// Whether it has what a stop works on and its result is filled from: missing any, before the
  /// set-up or after the disposal, a stop only sets the flags.
  bool HasPartsToStop() const;
  void UpdateGameResult();

  void HandlePlayerBingoPlaced(int place);
  /// The round's rewards, merged.
  static Rewards::RewardList GetRewards(const Bingo::CardCollection& cardCollection,
                                        const IBingoGameRewardDataSource& rewards);

  Ref<IRoom> _room;
  Ref<PowerUps::PowerUpController> _powerUpController;
  int _powerUpChargeMultiplier = 1;
  Ref<GameData> _gameData;
  /// Counted from the last card.
  int _numberOfCardsToAutoDaub = 0;
  Ref<IBingoedWinPatternDataSource> _bingoedWinPatternDataSource;
  bool _autoStartEnabled = false;
  /// Where the cards are shown. Without it the round has no views.
  Ref<SceneObject> _roomParentTransform;
  Ref<BallTrainModel> _ballTrainModel;
  Ref<IBallCallerController> _caller;
  Ref<IBingoGameRewardDataSource> _rewardDataSource;
  Ref<GameType> _gameType;
  Ref<Bingo::CardCollection> _cardCollection;
  Ref<BallTrain> _ballTrain;
  Ref<ISimulatedPlayers> _simulatedPlayers;
  Ref<SimulatedPlayersSoundController> _simulatedPlayersSoundController;
  Ref<CardBingoSoundController> _cardCollectionSoundController;
  Ref<Core::ICoroutineHelper> _startGameCoroutine;
  GameHUDSubviewControllersConfig _hudSubviewControllers;
  PowerUps::BingoPowerUpBehaviourContext _powerUpBehaviourContext;
  bool _invalidDaubEnabled = false;
  bool _hasMultipleCards = false;
  Ref<Core::CriteriaNotifier> _advanceToGameEndInterceptor = New<Core::CriteriaNotifier>();
  Ref<BingoGameResult> _result = New<BingoGameResult>();
  // The round's flags, which the members of their names give out.
  bool _hasStarted = false;
  bool _isActive = false;
  bool _gameStopped = false;
  bool _gameWillStop = false;
  bool _autoStartSelected = false;
  int64_t _stops = 0;  // how many times it has stopped: a catch-up ends with the stop that comes
  Subscriptions _endRelays;  // the round's ends, told again as its own
  Subscription _playerBingoPlaced;

  // They live for the process.
  static inline Static<Core::HookList<IBingoGame, std::vector<Ref<GameCard>>>> _preGameSetupHooks;
  static inline Static<Event> _gameSetupEnded;
  static inline Static<Event> _gameStartedEvent;
  static inline Static<Event> _gameStoppedEvent;
  static inline Static<Event> _gameWillBeDisposed;
};

/// Stands in between rounds: it keeps whether an end was decided and whether auto-start was
/// chosen, and for the rest reads as a round that never was, with a fresh empty collection, result
/// and notifier at each read. One shared instance, made on first use.
class NullBingoGame final : public IBingoGame {
 public:
  static Ref<IBingoGame> Instance();

  /// Its events keep no handler: the one shared instance holds no subscriber.
  NullBingoGame() {
    NoBingosLeft.KeepNoHandlers();
    BingoedAllCards.KeepNoHandlers();
    RanOutOfBallsToCall.KeepNoHandlers();
  }

  Ref<Core::CriteriaNotifier> AdvanceToGameEndInterceptor() const override {
    return New<Core::CriteriaNotifier>();
  }
  Ref<ICardCollectionData> CardCollection() const override;
  Ref<IRoom> Room() const override;
  Ref<BingoGameResult> Result() const override { return New<BingoGameResult>(); }
  bool IsFiniteBallGame() const override { return false; }
  bool HasStarted() const override { return false; }
  bool IsActive() const override { return false; }
  bool GameStopped() const override { return false; }
  bool GameWillStop() const override { return _gameWillStop; }
  void SetGameWillStop(bool willStop) override { _gameWillStop = willStop; }
  bool AutoStartEnabled() const override { return false; }
  bool AutoStartSelected() const override { return _autoStartSelected; }
  void SetAutoStartSelected(bool selected) override { _autoStartSelected = selected; }
  void StartGame(bool) override {}
  void BoughtExtraBalls(int) override {}
  void ContinueGame() override {}
  void StopGame() override {}
  void Configure(const BingoGameConfig&) override {}
  void Dispose() override {}

 private:
  bool _gameWillStop = false;
  bool _autoStartSelected = false;
};

namespace IBingoGameExtensions {
bool IsValid(const Ref<IBingoGame>& game);
}

}  // namespace Tarnix::Game::Bingo

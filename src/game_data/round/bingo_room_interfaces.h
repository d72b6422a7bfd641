#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "game_data/events/bingo_room_events.h"
#include "game_data/round/game_option_type.h"
#include "game_data/tournaments/tournament_id.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}
namespace Tarnix::Game {
class IRoom;
}
namespace Tarnix::Game::PowerUps {
class PowerUpController;
}

namespace Tarnix::Game::Bingo {

class GameData;
class GameHUDViewController;
class IBingoGame;
class IBingoRoomStateDataSource;
class IBingoRoomStateDelegate;
class IGameHUDSubviewControllerDataProvider;

/// A bingo room as the application sees it. A visit runs from `SetCurrentRoomId` to `Reset`.
class IBingoRoomController : public virtual Object {
 public:
  /// Set the tournament and the bracket first.
  virtual void SetCurrentRoomId(int roomId) = 0;
  virtual void SetTournamentId(Tournament::TournamentId tournamentId) = 0;
  /// -1 is no bracket.
  virtual void SetSuperTournamentBracketId(int bracketId, bool isUserInBracket) = 0;
  /// Ahead of the visit, while the loading view still covers the screen.
  virtual void CreateRoomBackground(const std::string& background) = 0;
  /// It may come twice for one visit, or without any.
  virtual void Reset() = 0;
  /// A deal has arrived: the round is made and configured, not started.
  virtual void HandleGameDataReceived(const Ref<GameData>& gameData) = 0;
  virtual void HandleGameEnded() = 0;
  virtual void HandleAutoStartCanceled() = 0;

  /// The null round between rounds.
  virtual Ref<IBingoGame> BingoGame() const = 0;
  /// Read as every holder of a tournament id in the game reads it: in the tournaments' namespace
  /// the id's type is `TournamentId`, which a member of that name would hide from its class.
  virtual Tournament::TournamentId GetTournamentId() const = 0;
  virtual Ref<GameHUDViewController> BingoGameHUD() const = 0;
  virtual Ref<IGameHUDSubviewControllerDataProvider> GameHudSubviewControllerDataProvider()
      const = 0;
  /// Empty outside a visit.
  virtual Ref<PowerUps::PowerUpController> PowerUpController() const = 0;
};

/// What the states of a room's graph read of their room.
class IBingoRoomStateDataSource : public virtual Object {
 public:
  virtual int GameModeIntroTutorialId() const = 0;
  virtual int TournamentModeIntroTutorialId() const = 0;
  /// The null room before the first visit.
  virtual Ref<IRoom> Room() const = 0;
  /// The null round between rounds.
  virtual Ref<IBingoGame> BingoGame() const = 0;
  /// What the next round costs so far: card count, options, auto-daub. The null cost for nothing.
  virtual Ref<Currency::ICurrencyCost> TotalGameStartCost() const = 0;
  /// The round once there is one; until then it has no panels.
  virtual Ref<IGameHUDSubviewControllerDataProvider> GameHudSubviewControllerDataProvider()
      const = 0;
  virtual Ref<GameHUDViewController> BingoGameHUD() const = 0;
  virtual Ref<PowerUps::PowerUpController> PowerUpController() const = 0;
  virtual std::string BingoTransitionName() const = 0;
  virtual bool IsTournament() const = 0;
  virtual bool IsFlashTournament() const = 0;
  /// As the room controller's (above).
  virtual Tournament::TournamentId GetTournamentId() const = 0;
  /// -1 for none.
  virtual int SuperTournamentBracketId() const = 0;
  virtual bool IsUserInSuperTournamentBracket() const = 0;
  virtual Ref<Currency::ICurrencyCost> EnterTournamentCost() const = 0;
  virtual bool CanPurchaseAutoDaub() const = 0;
  virtual const std::vector<GameOptionType>& SelectedGameOptions() const = 0;
  /// The time of the first start request of a run of auto-started rounds. Taken when first read.
  virtual int64_t AutoStartStartTime() = 0;
};

/// What the states of a room's graph ask their room to do.
class IBingoRoomStateDelegate : public virtual Object {
 public:
  virtual void SetEnterTournamentCost(Ref<Currency::ICurrencyCost> enterTournamentCost) = 0;
  /// A cost without any positive amount changes nothing.
  virtual void AddToTotalGameStartCost(const Ref<Currency::ICurrencyCost>& newCost) = 0;
  /// Each time card selection is entered: forgets the last round's choices and sets the picker up.
  virtual void PrepareToGoToCardSelection() = 0;
  virtual void SetSelectedGameOptions(const std::vector<GameOptionType>& selectedOptions) = 0;
  /// Placeholder cards slide in; `completed` runs once they are in.
  virtual void PrepareTemporaryCards(int cardCount, Delegate<void()> completed) = 0;
  virtual void RemoveTemporaryCards() = 0;
  virtual void HandleGameDataReceived(const Ref<GameData>& gameData) = 0;
  /// The post-game state is done with the round.
  virtual void HandleGameEnded() = 0;
  virtual void HandleAutoStartCanceled() = 0;
  virtual void SetBingoTransitionName(const std::string& name) = 0;
};

/// A state of a room's graph. Both references are empty until the room is first entered.
// The two references are plain stored ones, the same in every state, so the interface keeps them
// for all of its states. The delegate is read through `GetDelegate`: a member named `Delegate`
// would hide the callback type of that name from every state that derives from this.
class IBingoRoomState : public virtual Object {
 public:
  const Ref<IBingoRoomStateDataSource>& DataSource() const { return _dataSource; }
  void SetDataSource(Ref<IBingoRoomStateDataSource> dataSource) {
    _dataSource = std::move(dataSource);
  }
  // The delegate's accessor can't be called `Delegate`: in every state that would hide the callback
  // template of that name, which the states use for their own callbacks.
  const Ref<IBingoRoomStateDelegate>& GetDelegate() const { return _delegate; }
  void SetDelegate(Ref<IBingoRoomStateDelegate> delegate) { _delegate = std::move(delegate); }

 private:
  Ref<IBingoRoomStateDataSource> _dataSource;
  Ref<IBingoRoomStateDelegate> _delegate;
};

/// The names of a room graph's parameters and triggers, which its content uses as written.
namespace BingoRoomGraph {

// Parameters
inline constexpr char kCardCount[] = "CardCount";
inline constexpr char kCostModifier[] = "CostModifier";
inline constexpr char kAutoDaubCount[] = "AutoDaubCount";
inline constexpr char kAutoDaubCurrencyCharged[] = "AutoDaubCurrencyCharged";
inline constexpr char kIsTournament[] = "IsTournament";
inline constexpr char kAutoStartSelected[] = "AutoStartSelected";
inline constexpr char kAutoStartGameCount[] = "AutoStartGameCount";
inline constexpr char kDidPrePurchaseExtraBalls[] = "DidPrePurchaseExtraBalls";
inline constexpr char kPreGameExtraBallsCount[] = "PreGameExtraBallsCount";
inline constexpr char kPreGameExtraChestsCount[] = "PreGameExtraChestsCount";
inline constexpr char kPreGameExtraChestsAreFree[] = "PreGameExtraChestsAreFree";
inline constexpr char kPreGamePowerUpId[] = "PreGamePowerUpId";
inline constexpr char kPreGamePowerUpLevel[] = "PreGamePowerUpLevel";
inline constexpr char kCanPurchasePostGameExtraBalls[] = "CanPurchasePostGameExtraBalls";

// Triggers
inline constexpr char kRoomIsActive[] = "RoomIsActive";
inline constexpr char kRoomIsInactive[] = "RoomIsInactive";
inline constexpr char kBack[] = "Back";
inline constexpr char kCountdownComplete[] = "CountdownComplete";
inline constexpr char kPrepareCardsComplete[] = "PrepareCardsComplete";
inline constexpr char kBingoedAllCards[] = "BingoedAllCards";
inline constexpr char kNoBingosLeft[] = "NoBingosLeft";
inline constexpr char kRanOutOfBallsToCall[] = "RanOutOfBallsToCall";
inline constexpr char kNoMoreExtraBalls[] = "NoMoreExtraBalls";
inline constexpr char kNoMoreBingosFinished[] = "NoMoreBingosFinished";
inline constexpr char kBoughtBalls[] = "BoughtBalls";
inline constexpr char kDidNotBuyBalls[] = "DidNotBuyBalls";
inline constexpr char kExtraBallsEntranceFinished[] = "ExtraBallsEntranceFinished";
inline constexpr char kGameOptionsContinue[] = "GameOptionsContinue";
inline constexpr char kWinPatternTutorialSeen[] = "WinPatternTutorialSeen";
inline constexpr char kPreGameExtraBallsPurchaseContinue[] = "PreGameExtraBallsPurchaseContinue";
inline constexpr char kPreGameExtraChestsPurchaseContinue[] = "PreGameExtraChestsPurchaseContinue";
inline constexpr char kPreGamePowerUpPurchaseContinue[] = "PreGamePowerUpPurchaseContinue";
inline constexpr char kPreGameExtraChestsApplied[] = "PreGameExtraChestsApplied";
inline constexpr char kPreGamePowerUpApplied[] = "PreGamePowerUpApplied";
inline constexpr char kAutoStartConfirmationComplete[] = "AutoStartConfirmationComplete";
inline constexpr char kGameCustomizationDownloadCheckComplete[] =
    "GameCustomizationDownloadCheckComplete";
inline constexpr char kTournamentPregameContinue[] = "TournamentPregameContinue";
inline constexpr char kPostGameViewDelayFinished[] = "PostGameViewDelayFinished";
inline constexpr char kPostGameContinue[] = "PostGameContinue";
inline constexpr char kShowInterstitialAdsComplete[] = "ShowInterstitialAdsComplete";
inline constexpr char kShowSuperTournamentSummaryComplete[] = "ShowSuperTournamentSummaryComplete";
inline constexpr char kShowTaskChainTaskCompleteTrigger[] = "ShowTaskChainTaskCompleteTrigger";
inline constexpr char kHandleDelayedConnectionErrorComplete[] =
    "HandleDelayedConnectionErrorComplete";

/// The priorities of the ends of a round, when two come in one frame.
inline constexpr int kBingoGameWonPriority = 10;
inline constexpr int kBingoGameLostPriority = 1;

}  // namespace BingoRoomGraph

}  // namespace Tarnix::Game::Bingo

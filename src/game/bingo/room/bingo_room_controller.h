#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game/bingo/views/hud/win_pattern_cycle_view_controller.h"
#include "game_data/events/bingo_room_events.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "ui/forward.h"

namespace Tarnix::Game::Bingo {

class AnimatedCardCollectionViewController;
class CardSelectViewController;
class EnergyBetPayTableViewController;
class GameBackground;
class ICardCostDataSource;

/// Runs one bingo room: it sits beside the room's animator, whose graph is the round's state
/// machine, and hands itself to every state of it as their data source and delegate. It keeps what
/// lasts for a visit (HUD, background, power-ups, card picker), what lasts for a round, and the
/// player's choices, partly as the graph's parameters.
class BingoRoomController final : public Behaviour,
                                  public IBingoRoomController,
                                  public IBingoRoomStateDataSource,
                                  public IBingoRoomStateDelegate,
                                  public IWinPatternCycleViewControllerDataSource {
 public:
  static constexpr char kWinPatternViewPrefabName[] = "bingo_win_patterns_small_view";
  static constexpr char kWinPatternContainerName[] = "WinPatternsCanvas";
  static constexpr char kWinPatternGridViewPrefabName[] = "bingo_win_patterns_small_grid_view";
  static constexpr char kWinPatternHighlightedTileViewPrefabName[] =
      "bingo_win_patterns_small_high_light_view";
  static constexpr char kViewNameForTracking[] = "ChooseCardsOverlayView";
  /// The priorities of the round's end triggers, which its graph's names keep with them.
  static constexpr int kBingoGameWonPriority = BingoRoomGraph::kBingoGameWonPriority;
  static constexpr int kBingoGameLostPriority = BingoRoomGraph::kBingoGameLostPriority;

  // What the room announces to the whole game. The events themselves are kept with the game's
  // models, below the round, so that the models and features that hear them (visits, statistics,
  // the connection-error flow) need not know the room.
  static Multicast<void()>& GameCreated() { return BingoRoomEvents::GameCreated(); }
  static Multicast<void(const Ref<IRoom>&)>& RoomEntered() {
    return BingoRoomEvents::RoomEntered();
  }
  static Multicast<void(const Ref<IRoom>&)>& RoomExit() { return BingoRoomEvents::RoomExit(); }
  static Core::HookList<IRoom, int>& IntroTutorialIdHooks() {
    return BingoRoomEvents::IntroTutorialIdHooks();
  }

  void OnWake() override;
  void OnDestroy() override;

  // The application's side
  void SetCurrentRoomId(int roomId) override;
  void SetTournamentId(Tournament::TournamentId tournamentId) override;
  void SetSuperTournamentBracketId(int bracketId, bool isUserInBracket) override;
  void CreateRoomBackground(const std::string& background) override;
  void Reset() override;
  void HandleGameDataReceived(const Ref<GameData>& gameData) override;
  void HandleGameEnded() override;
  void HandleAutoStartCanceled() override;
  Ref<IBingoGame> BingoGame() const override { return _bingoGame; }
  Tournament::TournamentId GetTournamentId() const override { return _tournamentId; }
  Ref<GameHUDViewController> BingoGameHUD() const override { return _hudViewController; }
  Ref<IGameHUDSubviewControllerDataProvider> GameHudSubviewControllerDataProvider() const override {
    return _gameHUDSubviewControllerDataProvider;
  }
  Ref<PowerUps::PowerUpController> PowerUpController() const override { return _powerUpController; }

  // What the states read
  int GameModeIntroTutorialId() const override;
  int TournamentModeIntroTutorialId() const override;
  Ref<IRoom> Room() const override { return _room; }
  Ref<Currency::ICurrencyCost> TotalGameStartCost() const override { return _totalGameStartCost; }
  std::string BingoTransitionName() const override { return _bingoTransitionName; }
  bool IsTournament() const override { return _tournamentId.IsValid(); }
  bool IsFlashTournament() const override { return _tournamentId.IsFlashTournament(); }
  int SuperTournamentBracketId() const override { return _superTournamentBracketId; }
  bool IsUserInSuperTournamentBracket() const override { return _isUserInSuperTournamentBracket; }
  Ref<Currency::ICurrencyCost> EnterTournamentCost() const override { return _enterTournamentCost; }
  bool CanPurchaseAutoDaub() const override { return _canPurchaseAutoDaub; }
  const std::vector<GameOptionType>& SelectedGameOptions() const override {
    return _selectedGameOptions;
  }
  int64_t AutoStartStartTime() override;

  // What the states ask
  void SetEnterTournamentCost(Ref<Currency::ICurrencyCost> enterTournamentCost) override;
  void AddToTotalGameStartCost(const Ref<Currency::ICurrencyCost>& newCost) override;
  void PrepareToGoToCardSelection() override;
  void SetSelectedGameOptions(const std::vector<GameOptionType>& selectedOptions) override;
  void PrepareTemporaryCards(int cardCount, Delegate<void()> completed) override;
  void RemoveTemporaryCards() override;
  void SetBingoTransitionName(const std::string& name) override;

  // The HUD's win patterns
  std::vector<int> TileIndicesForWinPatternId(int winPatternId) const override;
  std::vector<int> WinPatternForGroup(int groupIndex) const override;
  int WinPatternGroupCount() const override;
  std::string ViewPrefabName() const override { return kWinPatternViewPrefabName; }
  std::string WinPatternContainerName() const override { return kWinPatternContainerName; }
  std::string GridPrefabName() const override { return kWinPatternGridViewPrefabName; }
  std::string HighlightedTilePrefabName() const override {
    return kWinPatternHighlightedTileViewPrefabName;
  }

  /// The card picker of this visit; empty outside one.
  const Ref<CardSelectViewController>& CardSelect() const { return _cardSelectViewController; }
  /// The pay table beside this visit's picker in a staking room; empty outside one.
  const Ref<EnergyBetPayTableViewController>& PayTable() const {
    return _energyBetPayTableViewController;
  }

 private:
  void SetupPowerUpController();
  void SetupHUDPreGameSubviewControllers();
  void SetupStateMachine();
  void ClearAllGameOptions();
  void FollowTheOpenSuperTournamentBracket();
  void PrepareBackground();

  void HandleCardCountSelected(int cardCount, int costModifier);
  void TriggerCountdownState(int cardCount, int costModifier);
  void HandleCardSelectDoneLoading();
  bool ShouldShowTournamentWinPatternInfo();
  void GoBackToTournamentHub();

  Ref<IRoom> _room;
  Ref<IBingoGame> _bingoGame;
  Ref<GameBackground> _gameBackground;
  Ref<Animator> _animator;
  Ref<PowerUps::PowerUpController> _powerUpController;
  Ref<GameHUDViewController> _hudViewController;
  /// The pay table beside the picker of a staking room, while the player is in one.
  Ref<EnergyBetPayTableViewController> _energyBetPayTableViewController;
  Ref<AnimatedCardCollectionViewController> _tempCardCollectionViewController;
  Ref<IGameHUDSubviewControllerDataProvider> _gameHUDSubviewControllerDataProvider;
  Ref<UI::MessageViewController> _presentedMessage;
  Ref<CardSelectViewController> _cardSelectViewController;
  Ref<ICardCostDataSource> _cardCostDataSource;
  int _powerUpChargeMultiplier = 1;
  std::string _bingoTransitionName;
  int64_t _autoStartStartTime = 0;
  Ref<Currency::ICurrencyCost> _totalGameStartCost;
  Tournament::TournamentId _tournamentId;
  int _superTournamentBracketId = 0;
  bool _isUserInSuperTournamentBracket = false;
  Ref<Currency::ICurrencyCost> _enterTournamentCost;
  bool _canPurchaseAutoDaub = false;
  std::vector<GameOptionType> _selectedGameOptions;
};

}  // namespace Tarnix::Game::Bingo

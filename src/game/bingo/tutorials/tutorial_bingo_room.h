#pragma once

#include <string>
#include <vector>

#include "base/delegate.h"
#include "engine/forward.h"
#include "game/bingo/balls/ball_caller_controller.h"
#include "game/bingo/power_ups/bingo_power_up.h"
#include "game/bingo/power_ups/bingo_power_up_behaviour.h"
#include "game/bingo/power_ups/power_up_cooldown.h"
#include "game/bingo/power_ups/power_up_queue.h"
#include "game/bingo/setup/card_costs.h"
#include "game/bingo/views/hud/win_pattern_cycle_view_controller.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/events/event_bus.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Bingo {

class BallTrainModel;
class CardSelectViewController;
class GameBackground;

/// The numbers that the first-time tutorial's round is built around.
namespace TutorialConstants {
/// The tutorial's power-up puts its free daub on this number of the first card.
inline constexpr int kTutorialPowerUpTargetTileNumber = 68;
inline constexpr int kTutorialPowerUpSpecialTileId = 8;
inline constexpr int kTutorialBallCallCount = 1;
inline constexpr int kTutorialRewardedCollectibleCount = 1;
inline constexpr int kTutorialRewardedCollectibleId = 8;
}  // namespace TutorialConstants

/// Asks the tutorial's ball caller for so many balls at once.
class CallBallTutorialEvent final {
 public:
  explicit CallBallTutorialEvent(int ballCount) : _ballCount(ballCount) {}

  int BallCount() const { return _ballCount; }
  void SetBallCount(int ballCount) { _ballCount = ballCount; }

 private:
  int _ballCount;
};

/// Releases balls only when the tutorial asks, never by time.
class TutorialBallCallerController final : public IBallCallerController,
                                           public Events::IEventListener<CallBallTutorialEvent> {
 public:
  /// The release figures are the normal caller's; the tutorial has no use for them.
  TutorialBallCallerController(int ballsPerRelease, float secondsPerRelease,
                               Ref<IBallCaller> ballCaller);

  void StartCallingBalls(float, bool) override {}
  void SetFiniteBallCount(int numberOfBallsToCall) override;
  void StopCallingBalls() override { _attached.Reset(); }
  void Dispose() override { _attached.Reset(); }
  void StartCallingBallsCoroutine() override {}
  void UpdateTime(float) override {}

  void AttachToEvents() override;
  void OnEventReceived(const CallBallTutorialEvent& event) override;

 private:
  Ref<IBallCaller> _ballCaller;
  int _numberOfBallsToCall = 0;
  Subscription _attached;  // from its making until it stops calling
};

/// The one power-up of the tutorial: a free daub on the number that the script points at.
class TutorialPowerUp final : public PowerUps::IBingoPowerUp {
 public:
  static constexpr int kPowerUpId = 8;
  static constexpr char kThumbnail[] = "power_up_bar_random_daub";

  int PowerUpId() const override { return kPowerUpId; }
  std::string Thumbnail() const override { return kThumbnail; }
  /// Whatever the level.
  void Apply(const PowerUps::BingoPowerUpBehaviourContext& context, int powerUpLevel) override;
};

/// Always the tutorial's power-up. The meter counts the player's own boosts, which the practice's
/// free daub leaves as they are, rather than a made-up starting stock that drops with each use and
/// would tell the player of boosts they don't have; a player who has none still has the one that
/// the script asks for.
class TutorialPowerUpQueue final : public PowerUps::IPowerUpQueue {
 public:
  Ref<PowerUps::IBingoPowerUp> ActivePowerUp() const override { return _powerUp; }
  int AvailablePowerUpAmount() const override;
  void SetDisabledPowerUps(std::span<const int>) override {}
  void HandlePowerUpUsed() override {}
  void HandlePowerUpInventoryChanged() override {}
  void HandleGameEnded() override {}

 private:
  Ref<PowerUps::IBingoPowerUp> _powerUp = New<TutorialPowerUp>();
};

/// Free until the first use, and then never again for the round: the cooldown never ends.
class TutorialPowerUpCooldown final : public PowerUps::IPowerUpCooldown {
 public:
  static constexpr float kCooldownSeconds = 1000;

  bool IsOnCooldown() const override { return _hasCooldown; }
  float CooldownTimeRemaining() const override { return kCooldownSeconds; }
  float CooldownPercentageRemaining() const override { return 1; }
  void HandlePowerUpUsed() override { _hasCooldown = true; }
  void SetCooldown(float) override {}
  void Reset() override {}
  void Dispose() override {}

 private:
  bool _hasCooldown = false;
};

/// What the tutorial's power-up is said to do: one free daub on one card.
class TutorialPowerUpBehaviour final : public PowerUps::IPowerUpBehaviour {
 public:
  int Amount() const override { return 1; }
  int CardCount() const override { return 1; }
  float CardMultiplier() const override { return 1; }
  std::string BehaviourName() const override { return "Tutorial"; }
  int SpecialTileId() const override { return TutorialConstants::kTutorialPowerUpSpecialTileId; }
};

/// Puts the free daub on the first card's scripted number instead of a random one.
class TutorialFreeDaubPowerUpBehaviourSpecialTile final : public PowerUps::IBingoPowerUpBehaviour {
 public:
  int Amount() const override { return 1; }
  void Configure(const Ref<PowerUps::IPowerUpBehaviour>& behaviour) override;
  void Apply(const PowerUps::BingoPowerUpBehaviourContext& context, int powerUpLevel) override;
  void Dispose() override {}

  int SpecialTileId() const { return _specialTileId; }

 private:
  int _specialTileId = 0;
};

/// The tutorial's purse: a key and 30 tickets that never change, and everything affordable. It
/// knows no other currency.
class TutorialCurrencyManager final : public Currency::ICurrencyManager {
 public:
  static constexpr int64_t kTickets = 30;
  static constexpr int64_t kKeys = 1;
  static constexpr char kTicketsImage[] = "icon_ticket.png";

  /// Its own, which nothing raises.
  Currency::CurrencyChangedEvent& OnUserCurrencyChanged() override {
    return _onUserCurrencyChanged;
  }
  std::vector<Ref<Currency::ICurrency>> GetAvailableCurrencies() const override { return {}; }
  Ref<Currency::ICurrency> GetCurrency(int currencyId) const override;
  Ref<Currency::ICurrencyAmount> GetUserCurrency(int currencyId) const override;
  Currency::AmountList GetUserCurrencyList() const override { return {}; }
  bool CheckIfUserCanAfford(const Currency::ICurrencyCost&, int) const override { return true; }
  bool CheckIfUserCanAffordAll(const Currency::ICurrencyCost&) const override { return true; }
  bool SpendCurrency(const Currency::ICurrencyCost&, int) override { return true; }
  bool SpendAllCurrency(const Currency::ICurrencyCost&) override { return true; }
  bool GainCurrency(const Currency::ICurrencyReward&) override { return true; }
  bool GainCurrency(const Currency::ICurrencyAmount&) override { return true; }
  double GetFavorExchangeRateForCurrencyAtLevel(int, int) const override { return 0; }

 private:
  Currency::CurrencyChangedEvent _onUserCurrencyChanged;
};

/// The room of the first-time tutorial's round. It builds the same round and HUD as the real room,
/// without the room's graph or any request: balls come when the script calls them, the power-up is
/// the tutorial's, and only one card can be picked. It is the application's room controller while
/// the tutorial plays.
class TutorialBingoRoomController final : public IBingoRoomController,
                                          public IWinPatternCycleViewControllerDataSource,
                                          public UI::IViewShowBeginSubscriber,
                                          public ICardCapSchedule {
 public:
  static constexpr char kWinPatternCycleViewPrefabName[] = "bingo_win_patterns_small_view";
  static constexpr char kWinPatternCycleViewContainerName[] = "WinPatternsCanvas";
  static constexpr char kWinPatternGridPrefabName[] = "bingo_win_patterns_small_grid_view";
  static constexpr char kWinPatternHighlightedTilePrefabName[] =
      "bingo_win_patterns_small_high_light_view";
  static constexpr char kLobbyMusic[] = "lobby_background";
  /// The power-up meter's charge for each level.
  static inline const std::vector<int> kPowerUpMeterThresholds{336000, 896000, 896000};

  /// The callbacks tell when the card picker has shown and when the player has picked a card.
  /// Use `Make`, which gives it its HUD.
  TutorialBingoRoomController(Ref<SceneObject> parentTransform,
                              Delegate<void()> cardSelectionFinishedLoading,
                              Delegate<void()> cardSelectionComplete);
  /// `roomFailed` is told when the room can't be shown (its bar can't be made); the practice then
  /// has nothing to play on, and its tutorial takes the player out.
  static Ref<TutorialBingoRoomController> Make(Ref<SceneObject> parentTransform,
                                               Delegate<void()> cardSelectionFinishedLoading,
                                               Delegate<void()> cardSelectionComplete,
                                               Delegate<void()> roomFailed = nullptr);
  ~TutorialBingoRoomController() override;

  void SetCurrentRoomId(int roomId) override;
  void SetTournamentId(Tournament::TournamentId) override {}
  void SetSuperTournamentBracketId(int, bool) override {}
  void CreateRoomBackground(const std::string& background) override;
  void Reset() override;
  void HandleGameDataReceived(const Ref<GameData>& gameData) override;
  void HandleGameEnded() override;
  void HandleAutoStartCanceled() override {}

  Ref<IBingoGame> BingoGame() const override { return _bingoGame; }
  Tournament::TournamentId GetTournamentId() const override { return {}; }
  Ref<GameHUDViewController> BingoGameHUD() const override { return _hudViewController; }
  Ref<IGameHUDSubviewControllerDataProvider> GameHudSubviewControllerDataProvider() const override {
    return _gameHUDSubviewControllerDataProvider;
  }
  Ref<PowerUps::PowerUpController> PowerUpController() const override { return _powerUpController; }
  /// The null room before `SetCurrentRoomId`.
  const Ref<IRoom>& Room() const { return _room; }

  /// The HUD's view has begun to show: it goes to card selection.
  void OnViewShowBegin(SceneObject&) override { HandleHUDShowBegin(); }

  int GetCardCap(int) const override { return 1; }

  std::vector<int> TileIndicesForWinPatternId(int winPatternId) const override;
  std::vector<int> WinPatternForGroup(int groupIndex) const override;
  int WinPatternGroupCount() const override;
  std::string ViewPrefabName() const override { return kWinPatternCycleViewPrefabName; }
  std::string WinPatternContainerName() const override { return kWinPatternCycleViewContainerName; }
  std::string GridPrefabName() const override { return kWinPatternGridPrefabName; }
  std::string HighlightedTilePrefabName() const override {
    return kWinPatternHighlightedTilePrefabName;
  }

  // The HUD's and the picker's news
  void HandleHUDShowBegin();
  void HandleCardTapped(int cardCount, int energyBetPerCard);
  void HandleCardSelectionFinishedLoading();

 private:
  void SetupPowerUpController();
  void SetupHUDPreGameSubviewControllers();
  void DisposeRound();
  /// `Reset` without ending a held connection error or bringing back the lobby's music, for the
  /// destructor.
  void Clear();
  void EndConnectionErrorHold();

  Ref<IRoom> _room;
  // The null round until the deal comes, and again once the round ends. The round is made when its
  // deal arrives, as a real room makes it, rather than with the room: so `GameCreated` marks each
  // round's start (its statistics start afresh, a lost connection waits for its end), and no round
  // that was never dealt reads as one under way to what asks whether the room holds a round.
  Ref<IBingoGame> _bingoGame;
  Ref<GameBackground> _gameBackground;
  Ref<PowerUps::PowerUpController> _powerUpController;
  Ref<GameHUDViewController> _hudViewController;
  Ref<CardSelectViewController> _cardSelectViewController;
  Ref<IGameHUDSubviewControllerDataProvider> _gameHUDSubviewControllerDataProvider;
  Ref<SceneObject> _parentTransform;
  Delegate<void()> _handleCardSelectionFinishedLoading;
  Delegate<void()> _handleCardSelectionComplete;
};

}  // namespace Tarnix::Game::Bingo

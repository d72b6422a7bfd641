#include "game/bingo/tutorials/tutorial_bingo_room.h"

#include <algorithm>

#include "base/log.h"
#include "features/cosmetics/game_customization.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "game/bingo/balls/ball_train_model.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/cards/card_collection_data.h"
#include "game/bingo/cards/special_tile_manager.h"
#include "game/bingo/hud/game_background.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/power_ups/power_up_meter.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/bingo_game_reward_data_source.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/setup/card_select_view_controller.h"
#include "game/bingo/views/hud/win_pattern_cycle.h"
#include "game_data/app_constants.h"
#include "game_data/connection/app_connection_error_handler.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/events/bingo_room_events.h"
#include "game_data/events/round_events.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "input/audio/audio_controller.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix::Game::Bingo {
namespace {

/// Passes the HUD's show to the room, which it holds weakly: the room holds the HUD, and a HUD that
/// held the room would keep both alive after the tutorial let go of them.
class HUDShowBeginRelay final : public UI::IViewShowBeginSubscriber {
 public:
  explicit HUDShowBeginRelay(Weak<TutorialBingoRoomController> room) : _room(std::move(room)) {}

  void OnViewShowBegin(SceneObject& view) override {
    if (const auto room = _room.Lock()) room->OnViewShowBegin(view);
  }

 private:
  Weak<TutorialBingoRoomController> _room;
};

/// Answers the picker's card cap for the room, which it holds weakly: the room holds the picker,
/// and a room that held itself through it would outlive the tutorial that let it go.
class CardCapRelay final : public ICardCapSchedule {
 public:
  explicit CardCapRelay(Weak<TutorialBingoRoomController> room) : _room(std::move(room)) {}

  int GetCardCap(int level) const override {
    const auto room = _room.Lock();
    return room ? room->GetCardCap(level) : 1;
  }

 private:
  Weak<TutorialBingoRoomController> _room;
};

}  // namespace

// The ball caller

TutorialBallCallerController::TutorialBallCallerController(int, float, Ref<IBallCaller> ballCaller)
    : _ballCaller(std::move(ballCaller)) {
  _attached = ListenWhileHeld();
}

void TutorialBallCallerController::SetFiniteBallCount(int numberOfBallsToCall) {
  _numberOfBallsToCall = std::max(numberOfBallsToCall, 0);
  FiniteNumberOfBallsToCallChanged(_numberOfBallsToCall);
}

void TutorialBallCallerController::AttachToEvents() {
  Listen<CallBallTutorialEvent>(this);
}

void TutorialBallCallerController::OnEventReceived(const CallBallTutorialEvent& event) {
  if (_ballCaller && event.BallCount() > 0) _ballCaller->CallNBalls(event.BallCount());
}

// The power-up

void TutorialPowerUp::Apply(const PowerUps::BingoPowerUpBehaviourContext& context,
                            int powerUpLevel) {
  const auto behaviour = New<TutorialFreeDaubPowerUpBehaviourSpecialTile>();
  behaviour->Configure(New<TutorialPowerUpBehaviour>());
  behaviour->Apply(context, powerUpLevel);
}

void TutorialFreeDaubPowerUpBehaviourSpecialTile::Configure(
    const Ref<PowerUps::IPowerUpBehaviour>& behaviour) {
  _specialTileId = behaviour ? behaviour->SpecialTileId() : 0;
}

void TutorialFreeDaubPowerUpBehaviourSpecialTile::Apply(
    const PowerUps::BingoPowerUpBehaviourContext& context, int) {
  if (!context.CardCollection) return;
  const Ref<IBingoCardController> card = context.CardCollection->GetCardForIndex(0);
  if (!card) return;
  const auto tile =
      SpecialTileManagerFactory::GetManager()->MakeSpecialBingoTile(_specialTileId, 0);
  card->AddSpecialTile(TutorialConstants::kTutorialPowerUpTargetTileNumber,
                       AppConstants::Instance()->DefaultSpecialTileLayer(), tile);
}

// The purse

Ref<Currency::ICurrency> TutorialCurrencyManager::GetCurrency(int currencyId) const {
  if (currencyId != AppConstants::Instance()->TicketsCurrencyId())
    return New<Currency::NullCurrency>();
  const auto message = New<GameCurrencyMessage>();
  message->displayImage = kTicketsImage;
  return New<Currency::GameCurrency>(message);
}

Ref<Currency::ICurrencyAmount> TutorialCurrencyManager::GetUserCurrency(int currencyId) const {
  const auto constants = AppConstants::Instance();
  if (currencyId == constants->KeysCurrencyId())
    return New<Currency::GameCurrencyAmount>(currencyId, kKeys);
  if (currencyId == constants->TicketsCurrencyId())
    return New<Currency::GameCurrencyAmount>(currencyId, kTickets);
  return Currency::NullCurrencyAmount::Instance();
}

// The room

Ref<TutorialBingoRoomController> TutorialBingoRoomController::Make(
    Ref<SceneObject> parentTransform, Delegate<void()> cardSelectionFinishedLoading,
    Delegate<void()> cardSelectionComplete, Delegate<void()> roomFailed) {
  const auto room = New<TutorialBingoRoomController>(std::move(parentTransform),
                                                     std::move(cardSelectionFinishedLoading),
                                                     std::move(cardSelectionComplete));
  room->_hudViewController =
      New<GameHUDViewController>(New<HUDShowBeginRelay>(Weak<TutorialBingoRoomController>(room)));
  if (roomFailed) room->_hudViewController->SetViewFailedHandler(std::move(roomFailed));
  // The practice round is left only through its reward screen, and its HUD's buttons answer from
  // the first frame: a tap before the guide's gates go up would open a dialog that no gate lets
  // the player close.
  room->_hudViewController->SetAreHUDButtonsInteractable(false);
  return room;
}

TutorialBingoRoomController::TutorialBingoRoomController(
    Ref<SceneObject> parentTransform, Delegate<void()> cardSelectionFinishedLoading,
    Delegate<void()> cardSelectionComplete)
    : _room(NullRoom::Instance()),
      _bingoGame(NullBingoGame::Instance()),
      _gameHUDSubviewControllerDataProvider(New<NullGameHUDSubviewControllerDataProvider>()),
      _parentTransform(std::move(parentTransform)),
      _handleCardSelectionFinishedLoading(std::move(cardSelectionFinishedLoading)),
      _handleCardSelectionComplete(std::move(cardSelectionComplete)) {}

TutorialBingoRoomController::~TutorialBingoRoomController() {
  if (const auto hud = std::exchange(_hudViewController, nullptr)) hud->Dismiss();
  // Gone with its scene, or with the game: a held connection error has nothing left to stop. Nor
  // does it change the music: it may go long after the room was left, whenever the last of the
  // tutorial's actions and views that held it lets go, over another room's music.
  Clear();
}

int TutorialPowerUpQueue::AvailablePowerUpAmount() const {
  return std::max(PowerUps::PowerUpManager::Instance()->GetTotalUserPowerUpAmount(), 1);
}

void TutorialBingoRoomController::SetCurrentRoomId(int roomId) {
  _room = RoomList::Instance()->LoadById(roomId);
  SetupPowerUpController();
  SetupHUDPreGameSubviewControllers();
  GameHUDViewController::Present(_hudViewController);
  Core::AudioController::Instance()->PlayBGMusic(_room->BackgroundMusic(), true, true);
}

void TutorialBingoRoomController::SetupPowerUpController() {
  _powerUpController = New<PowerUps::PowerUpController>(PowerUps::PowerUpControllerConfig{
      .powerUpMeter = New<PowerUps::PowerUpMeter>(kPowerUpMeterThresholds),
      .powerUpQueue = New<TutorialPowerUpQueue>(),
      .powerUpCooldown = New<TutorialPowerUpCooldown>(),
      .instantPowerUpPurchaseEnabled = false,
      .disabledPowerUps = {},
      .autoApplyPowerUpsEnabled = false,
  });
}

void TutorialBingoRoomController::SetupHUDPreGameSubviewControllers() {
  _cardSelectViewController = New<CardSelectViewController>();
  _cardSelectViewController->Configure({
      .roomData = _room,
      .cardCapSchedule = New<CardCapRelay>(Weak<TutorialBingoRoomController>(this)),
      .cardCostDataSource = New<RoomCardCostDataSource>(_room),
      .cardTappedCallback = BindWeak(this, &TutorialBingoRoomController::HandleCardTapped),
      .onCardSelectDoneLoading =
          BindWeak(this, &TutorialBingoRoomController::HandleCardSelectionFinishedLoading),
  });
  // The panel holds its data source weakly.
  const auto cycle =
      New<WinPatternCycleViewController>(Ref<IWinPatternCycleViewControllerDataSource>(this));
  // The scratcher and the avatar open nothing in the practice round, for the reason its HUD's
  // buttons don't (`Make`): a dialog opened before the guide's gates go up is one that no gate lets
  // the player close.
  const auto scratcher = New<MysteryBox::ScratcherHUDViewController>();
  scratcher->answersPresses = false;
  const auto avatar = New<GameCustomization::GameCustomizationHUDViewController>(
      New<GameCustomization::UserGameCustomizationHUDViewControllerDelegate>());
  avatar->answersPresses = false;
  _hudViewController->AttachPreGameSubviewControllers({
      .powerUpMeterViewPresenter = _powerUpController->PowerUpMeterViewPresenter(),
      .cardSelectViewPresenter = _cardSelectViewController,
      .winPatternCycleViewPresenter = cycle,
      .scratcherHUDViewPresenter = scratcher,
      .gameCustomizationHUDViewPresenter = avatar,
      .scratcherHUDViewConfigurable = scratcher,
      .gameCustomizationHUDViewConfigurable = avatar,
      .winPatternCycleViewConfigurable = cycle,
  });
  _hudViewController->SetRoom(_room, false);
}

void TutorialBingoRoomController::CreateRoomBackground(const std::string& background) {
  _gameBackground = GameBackground::MakeForRoom(background);
}

void TutorialBingoRoomController::DisposeRound() {
  if (_bingoGame) _bingoGame->Dispose();
  _bingoGame = NullBingoGame::Instance();
  _gameHUDSubviewControllerDataProvider = New<NullGameHUDSubviewControllerDataProvider>();
}

void TutorialBingoRoomController::Reset() {
  const bool hadRound = IBingoGameExtensions::IsValid(_bingoGame);
  Clear();
  if (hadRound) EndConnectionErrorHold();
  if (Core::AudioController::IsInstantiated())
    Core::AudioController::Instance()->PlayBGMusic(kLobbyMusic, true, true, false, 0, 0);
}

void TutorialBingoRoomController::Clear() {
  DisposeRound();
  if (const auto background = std::exchange(_gameBackground, nullptr)) background->Dispose();
  if (const auto powerUps = std::exchange(_powerUpController, nullptr)) powerUps->Dispose();
  if (_hudViewController) _hudViewController->DisposePreGameSubviewControllers();
  _cardSelectViewController = nullptr;
}

void TutorialBingoRoomController::HandleGameDataReceived(const Ref<GameData>& gameData) {
  // Let go of as well as ended: a deal that then fails to be set up leaves no round in the room.
  DisposeRound();
  const auto gameType = IRoomExtensions::GetGameType(_room);
  const auto ballTrain = New<BallTrainModel>(
      gameData->BallTrain(), gameType, GameCustomization::DefaultBallGameCustomization::Instance());
  const auto caller =
      New<TutorialBallCallerController>(gameType ? gameType->BallsPerRelease() : 1,
                                        gameType ? gameType->SecondsPerRelease() : 0, ballTrain);
  auto game = New<Bingo::BingoGame>();
  // As every room does: the round's record starts afresh, and a lost connection waits for its end.
  BingoRoomEvents::GameCreated().RaiseEach(BingoRoomEvents::LogListenerError);
  // A deal that can't be set up lets go of what the round had taken on, and of the hold on a lost
  // connection's error, which no end of this round would lift.
  try {
    game->Configure({
        .room = _room,
        .powerUpController = _powerUpController,
        .powerUpChargeMultiplier = 1,
        .gameData = gameData,
        .numberOfCardsToAutoDaub = 0,
        .bingoedWinPatternDataSource = nullptr,
        .autoStartEnabled = false,
        .autoStartSelected = false,
        .roomParentTransform = _parentTransform,
        .ballTrainModel = ballTrain,
        .caller = caller,
        .rewardDataSource = New<BingoGameRewardDataSource>(_room),
    });
  } catch (...) {
    game->Dispose();
    EndConnectionErrorHold();
    throw;
  }
  _bingoGame = game;
  _gameHUDSubviewControllerDataProvider = game;
  // The tutorial's caller ignores the start: balls wait for the script.
  game->StartGame(true);
}

void TutorialBingoRoomController::HandleGameEnded() {
  const bool hadRound = IBingoGameExtensions::IsValid(_bingoGame);
  DisposeRound();
  if (hadRound) EndConnectionErrorHold();
}

// What a real room's way out of its round does: a connection error held back during the round
// shows now, and errors are no longer held.
void TutorialBingoRoomController::EndConnectionErrorHold() {
  ConnectionError::AppConnectionErrorHandler::HandleDelayedConnectionError();
  Events::EventManager::Broadcast(Events::DelayedConnectionErrorHandledEvent{});
}

void TutorialBingoRoomController::HandleHUDShowBegin() {
  if (_hudViewController) _hudViewController->GoToCardSelection();
}

void TutorialBingoRoomController::HandleCardTapped(int cardCount, int) {
  if (cardCount != 1) return;
  if (_handleCardSelectionComplete) _handleCardSelectionComplete();
  if (_hudViewController) _hudViewController->LeaveCardSelection();
}

void TutorialBingoRoomController::HandleCardSelectionFinishedLoading() {
  if (_gameBackground) _gameBackground->PrepareBackground();
  if (_handleCardSelectionFinishedLoading) _handleCardSelectionFinishedLoading();
  // A picker that couldn't be made leaves nothing to tap, and the practice round has one card to
  // offer: it takes that card itself rather than wait for a tap that can't come.
  if (_cardSelectViewController && !_cardSelectViewController->View()) {
    Log::Warning("The practice room has no card picker; it plays its one card.");
    HandleCardTapped(1, 0);
  }
}

std::vector<int> TutorialBingoRoomController::TileIndicesForWinPatternId(int winPatternId) const {
  return WinPatternList::Instance()
      ->LoadById(winPatternId, WinPatternType::StandardBingo)
      .TileIndices();
}

std::vector<int> TutorialBingoRoomController::WinPatternForGroup(int groupIndex) const {
  return _room->WinPatternForGroup(groupIndex);
}

int TutorialBingoRoomController::WinPatternGroupCount() const {
  return _room->WinPatternGroupCount();
}

}  // namespace Tarnix::Game::Bingo

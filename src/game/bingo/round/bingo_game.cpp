#include "game/bingo/round/bingo_game.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/context/shared_constants.h"
#include "core/routines/coroutine_helper.h"
#include "core/time/served_pacing.h"
#include "core/time/time_utils.h"
#include "features/collections/collectible_chest_payouts.h"
#include "features/cosmetics/room_customization.h"
#include "features/economy/chests/mystery_chest_manager.h"
#include "features/events/bingo_events_mystery_chest_payout_modifier.h"
#include "game/bingo/audio/round_audio.h"
#include "game/bingo/balls/ball_caller_controller.h"
#include "game/bingo/balls/ball_train.h"
#include "game/bingo/cards/bingo_tile.h"
#include "game/bingo/cards/card_auto_daub_controller.h"
#include "game/bingo/cards/card_collection.h"
#include "game/bingo/cards/special_tile.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/opponents/simulated_players.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/round/bingo_game_reward_data_source.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/round/round_view_makers.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/null_instance.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_game_stats.h"

namespace Tarnix::Game::Bingo {
namespace {

/// The chests that the cards' tiles can give: one for each chest on a tile, dealt there or put
/// down by a power-up, since a tile is collected once.
int ChestTilesOf(const CardCollection& cards) {
  int64_t chests = 0;
  for (int card = 0; card < cards.CardCount(); ++card) {
    const Ref<IBingoCardController> controller = cards.GetCardForIndex(card);
    for (int index = 0; index < controller->TileCount(); ++index) {
      for (const auto& [layer, specialTiles] :
           controller->GetTileDataAtIndex(index)->SpecialTiles()) {
        chests += std::ranges::count_if(specialTiles, [](const Ref<ISpecialBingoTile>& tile) {
          return Is<SpecialBingoTileChest>(tile);
        });
      }
    }
  }
  return SaturateToInt(chests);
}

}  // namespace

Core::HookList<IBingoGame, std::vector<Ref<GameCard>>>& BingoGame::PreGameSetupHooks() {
  return *_preGameSetupHooks;
}
BingoGame::Event& BingoGame::GameSetupEnded() {
  return *_gameSetupEnded;
}
BingoGame::Event& BingoGame::GameStartedEvent() {
  return *_gameStartedEvent;
}
BingoGame::Event& BingoGame::GameStoppedEvent() {
  return *_gameStoppedEvent;
}
BingoGame::Event& BingoGame::GameWillBeDisposed() {
  return *_gameWillBeDisposed;
}

BingoGame::BingoGame()
    : _room(NullRoom::Instance()), _simulatedPlayers(New<NullSimulatedPlayers>()) {}

void BingoGame::Configure(const BingoGameConfig& config) {
  _room = config.room ? config.room : NullRoom::Instance();
  _powerUpController = config.powerUpController;
  _powerUpChargeMultiplier = config.powerUpChargeMultiplier;
  _gameData = config.gameData;
  _numberOfCardsToAutoDaub = config.numberOfCardsToAutoDaub;
  _bingoedWinPatternDataSource = config.bingoedWinPatternDataSource;
  _autoStartEnabled = config.autoStartEnabled;
  _roomParentTransform = config.roomParentTransform;
  _ballTrainModel = config.ballTrainModel;
  _caller = config.caller;
  _rewardDataSource = config.rewardDataSource;
  _gameStopped = false;
  _advanceToGameEndInterceptor->ClearCriteriaNotifiers();
  const GameData& gameData = *_gameData;

  // The plain card, tile and tile view; a game type's hook in the next step may put in its own.
  if (const auto& plainViews = RoundViewMakers::Current().plainCardViews) plainViews();
  BingoTileFactoryLocator::SetBingoTileFactory(New<BingoTileFactory>());
  const std::vector<Ref<GameCard>> cards = PreGameSetupHooks().Apply(*this, gameData.Cards());

  BingoGameStats& stats = BingoGameStats::CurrentInstance();
  stats.RoomId = _room->RoomId();
  stats.CardCount = static_cast<int>(cards.size());
  stats.StartTime = Core::TimeUtils::Now();
  stats.InstantBoostPurchaseCount = 0;
  stats.NumberOfAutoDaubedCards = _numberOfCardsToAutoDaub;

  _gameType = IRoomExtensions::GetGameType(_room);
  if (!_gameType) _gameType = New<GameType>(New<GameTypeMessage>());
  _invalidDaubEnabled = _gameType->InvalidDaubEnabled();
  _hasMultipleCards = gameData.Cards().size() > 1;
  SetAutoStartSelected(config.autoStartSelected);

  _cardCollection = New<Bingo::CardCollection>(cards, this, _room->WinPatternIds(), _gameType,
                                               _roomParentTransform, _bingoedWinPatternDataSource);
  _ballTrain = New<BallTrain>(_room, *_gameType, _cardCollection, _ballTrainModel, _caller,
                              gameData.FiniteBallCount());

  AutoDaubControllerFactory autoDaub(_ballTrainModel);
  try {
    _cardCollection->StartAutoDaubingLastNCards(autoDaub, _numberOfCardsToAutoDaub);
  } catch (...) {
    autoDaub.Dispose();
    throw;
  }
  autoDaub.Dispose();

  const SimulatedPlayersInformation& opponents = gameData.GetSimulatedPlayersInformation();
  _simulatedPlayers =
      New<SimulatedPlayers>(opponents.BingoCount(), opponents.BingoTimes(), _cardCollection,
                            &SimulatedPlayersModel::CreateUpdateEveryFrameModel);
  _playerBingoPlaced = _simulatedPlayers->PlayerBingoed.Subscribe(
      BindWeak(this, &BingoGame::HandlePlayerBingoPlaced));

  const std::string voicePrefix = IRoomExtensions::GetCurrentVoicePrefix(_room);
  _simulatedPlayersSoundController = New<SimulatedPlayersSoundController>(
      voicePrefix, _gameType->GameTypeId(), _simulatedPlayers, _ballTrainModel);
  _cardCollectionSoundController = New<CardBingoSoundController>(_cardCollection, _cardCollection,
                                                                 _simulatedPlayers, voicePrefix);

  if (const auto& makePanels = RoundViewMakers::Current().hudPanels) {
    _hudSubviewControllers = makePanels({
        .ballTrain = _ballTrain,
        .ballsPerRelease = _gameType->BallsPerRelease(),
        .simulatedPlayers = _simulatedPlayers,
        .simulatedPlayersInformation = opponents,
        .showWinPattern = _gameType->ShowWinPattern(),
        .showBingoPopup = gameData.FiniteBallCount() < 1,
        .wheelViewController = _cardCollection->MakeWheelViewController(),
    });
  }

  _powerUpBehaviourContext.BallCaller = _ballTrainModel;
  _powerUpBehaviourContext.CardCollection = _cardCollection;

  GameSetupEnded().Invoke(this);
}

void BingoGame::StartGame(bool startCalling) {
  CancelInitialDelay();
  _hasStarted = true;
  _isActive = true;
  _gameStopped = false;
  SubscribeEndRelays();
  if (_cardCollection) _cardCollection->StartGame();
  if (_powerUpController) {
    _powerUpController->HandleGameStarted(this, _powerUpBehaviourContext, _powerUpChargeMultiplier);
  }
  // The first ball waits for what follows: a listener that fails is reported and holds no ball.
  GameStartedEvent().InvokeEach(
      [](const std::exception& error) { Log::Exception(error, "a listener to a round's start"); },
      this);
  if (!startCalling) return;
  const float delay = Core::ServedPacingSeconds(AppConstants::Instance()->GameInitialDelay(),
                                                "before the first ball");
  _startGameCoroutine =
      SimulatedTimeUtil::DoAfterDelay(delay, BindWeak(this, &BingoGame::HandleInitialDelayEnded));
}

void BingoGame::HandleInitialDelayEnded(bool stopped) {
  _startGameCoroutine = nullptr;
  if (stopped || !_ballTrain) return;
  if (SimulatedTime::SimulatedTimeLeftThisFrame() > 0) {
    StartGameAndSimulateUpTillNow();
    return;
  }
  const float now = ScaledRealtimeManager::Time();
  _ballTrain->StartCallingBalls(now, true);
  // A round with a count of balls ends with its last ball; its opponents never call.
  if (_ballTrain->FiniteBallCount() < 0) _simulatedPlayers->StartSimulatingPlayers(now, true);
}

void BingoGame::StartGameAndSimulateUpTillNow() {
  const float now = ScaledRealtimeManager::Time();
  const float start = now - SimulatedTime::SimulatedTimeLeftThisFrame();
  // The same test as the plain start: catching up must not let the opponents end a round whose
  // end is its last ball.
  const bool withOpponents = _ballTrain->FiniteBallCount() < 0;
  _ballTrain->StartCallingBalls(start, false);
  if (withOpponents) _simulatedPlayers->StartSimulatingPlayers(start, false);
  // Slices counted, each time taken from the start: added up in single precision, a slice far from
  // zero would add nothing, and the catch-up would never reach the present.
  const double span = static_cast<double>(now) - start;
  const int64_t slices =
      span > 0 ? TruncateToInt64(std::ceil(span / kFastSimulationTimeSliceAmount)) : 0;
  // A stop from within the replay (a maze's last bearer reaching its lamp stops the round as it
  // walks) clears the end that was decided: it ends the replay too, which would otherwise drive
  // the stopped round to the present and set its balls and opponents going again.
  const int64_t stops = _stops;
  for (int64_t slice = 0;; ++slice) {
    const float t =
        static_cast<float>(start + static_cast<double>(slice) * kFastSimulationTimeSliceAmount);
    if (slice < slices && t < now) {
      _ballTrain->UpdateTime(t);
      // As in a frame of play, whose opponents a call that stopped the round has stopped.
      if (withOpponents && _stops == stops) _simulatedPlayers->UpdateTime(t);
    }
    if (GameWillStop() || _stops != stops || !_ballTrain) return;
    if (slice >= slices) break;
  }
  _ballTrain->StartCallingBallsCoroutine();
  if (withOpponents) _simulatedPlayers->StartUpdateCoroutine();
}

void BingoGame::ContinueGame() {
  _isActive = true;
  _gameStopped = false;
  const float t = ScaledRealtimeManager::Time() - SimulatedTime::SimulatedTimeLeftThisFrame();
  SubscribeEndRelays();
  if (_powerUpController) _powerUpController->HandleGameResumed();
  if (!_ballTrain) return;
  _ballTrain->StartCallingBalls(t, true);
  if (_ballTrain->FiniteBallCount() < 0) _simulatedPlayers->StartSimulatingPlayers(t, true);
}

void BingoGame::BoughtExtraBalls(int numberOfExtraBalls) {
  if (_ballTrain) _ballTrain->AddBalls(numberOfExtraBalls, true);
}

void BingoGame::StopGame() {
  CancelInitialDelay();
  _isActive = false;
  _gameStopped = true;
  ++_stops;
  SetGameWillStop(false);
  if (!HasPartsToStop()) return;
  _simulatedPlayers->StopSimulatingPlayers();
  _ballTrain->StopCallingBalls();
  _powerUpController->HandleGameStopped();
  _endRelays.Clear();
  UpdateGameResult();
  GameStoppedEvent().Invoke(this);
}

void BingoGame::CancelInitialDelay() {
  if (!_startGameCoroutine) return;
  const Ref<Core::ICoroutineHelper> delay = std::move(_startGameCoroutine);
  _startGameCoroutine = nullptr;
  delay->Stop();
}

void BingoGame::SubscribeEndRelays() {
  _endRelays.Clear();
  if (_ballTrain) {
    _endRelays +=
        _ballTrain->RanOutOfBallsToCall.Subscribe(BindWeak(this, &BingoGame::RelayRanOutOfBalls));
  }
  _endRelays +=
      _simulatedPlayers->NoBingosLeft.Subscribe(BindWeak(this, &BingoGame::RelayNoBingosLeft));
  if (_cardCollection) {
    _endRelays += _cardCollection->PlayerBingoedAllCards.Subscribe(
        BindWeak(this, &BingoGame::RelayBingoedAllCards));
  }
}

// The bingo that ends a round can be placed after the round has stopped: a maze's last bearer
// reaching its lamp stops the round before its card's bingo is told to the opponents' pool. The
// result shares that pool's places, so it takes the late one too.
void BingoGame::HandlePlayerBingoPlaced(int) {
  if (_gameStopped && HasPartsToStop()) UpdateGameResult();
}

bool BingoGame::HasPartsToStop() const {
  return _cardCollection && _simulatedPlayers && _ballTrain && _powerUpController;
}

void BingoGame::UpdateGameResult() {
  BingoGameResult& result = *_result;
  result.cardsPlayed = _cardCollection->CardCount();
  result.autoDaubPurchaseCardCount = _gameType->AutoPlayEnabled() ? 0 : _numberOfCardsToAutoDaub;
  result.numberOfDaubs = _cardCollection->NumberOfCorrectlyDaubedTiles();
  result.numberOfCardsBingoed = _cardCollection->GetBingoedCardCount();
  result.numberOfBingos = _cardCollection->GetBingoCount();
  // Copies rather than the lists themselves, which the opponents and the ball train own: each is
  // taken again at every stop and at a bingo placed after one (`HandlePlayerBingoPlaced`), the
  // only moments at which they grow with the round stopped, so the result always holds them
  // whole, and it outlives their owners, which the round's end disposes of.
  result.bingoWinCalledNumbers = _simulatedPlayers->PlayerBingosCalledNumbers();
  result.bingoBallsCalledCounts = _ballTrain->BingoBallsCalledCounts();
  result.usedPowerUpList = _powerUpController->UsedPowerUps();
  result.freeUsedPowerUpList = _powerUpController->UsedPowerUpsForFree();
  for (const auto& [id, count] : _cardCollection->DaubedBonusTileMap()) {
    result.daubedBonusTileList[id] = count;
  }
  for (const auto& [id, count] : _cardCollection->GetWinPatternList()) {
    result.winPatternList[id] = count;
  }
  const Ref<IBingoGameRewardDataSource> rewards =
      _rewardDataSource ? _rewardDataSource
                        : Ref<IBingoGameRewardDataSource>(New<BingoGameRewardDataSource>(_room));
  result.energyBetPayoutCounts = rewards->GetEnergyBetPayoutCounts(*_cardCollection);
  result.bingoPerCard = _cardCollection->GetBingosPerCard();
  result.bingoWinCalledCardIndices = _simulatedPlayers->PlayerBingosCalledIndices();

  result.rewards = GetRewards(*_cardCollection, *rewards);

  // The round's record counts its chests as the tiles are collected, and opening them draws one
  // payout each, so it holds no more than the cards carry: a record that says more would set the
  // length of the draw. The extra chests are the pre-game option's count, and both are multiplied
  // by the bet's multiplier, as the server counts the chests that it lets the round open.
  auto& stats = BingoGameStats::CurrentInstance();
  stats.ChestCount = std::clamp(stats.ChestCount, 0, ChestTilesOf(*_cardCollection));
  // The bought chests are the room's count and the multiplier the bet's, both from the server: the
  // round leaves no more than its ceiling to open, however large they are.
  const int extra = std::clamp(rewards->GetExtraChestCount(), 0, kMostChestsOfARound);
  const int chests = std::clamp(rewards->GetChestCount(), 0, kMostChestsOfARound);
  const int multiplier = rewards->GetEventChestMultiplier();
  const Ref<AppConstants> constants = AppConstants::Instance();
  const auto manager = New<MysteryChest::MysteryChestManager>(
      std::min(chests + extra, kMostChestsOfARound), extra, _room->RoomId(),
      _gameData->MysteryChestPayouts(), constants->KeysCurrencyId(),
      Core::SharedConstants::Instance()->FavorCurrencyId(), constants->FavorPerMysteryChestKey(),
      nullptr, nullptr, multiplier);
  manager->SeedDrawsWithDeal(_gameData->BallTrain());
  manager->AddPayoutPoolModifier(New<Collectibles::CollectibleMysteryChestPayoutPoolModifier>(
      _room->RoomId(), _gameData->MysteryChestCollectibleWeightOverrides()));
  manager->AddPayoutModifier(
      New<BingoEvents::BingoEventsMysteryChestPayoutModifier>(nullptr, multiplier));
  result.mysteryChestManager = manager;
  result.gameRewardMultiplier = rewards->GetGameRewardMultiplier();
}

// Experience, coins and energy first, then what the tiles gave, card by card; a reward of nothing
// stays an entry of its own.
Rewards::RewardList BingoGame::GetRewards(const Bingo::CardCollection& cardCollection,
                                          const IBingoGameRewardDataSource& rewards) {
  Rewards::RewardList list{rewards.GetExperienceReward(cardCollection),
                           rewards.GetCashReward(cardCollection),
                           rewards.GetEnergyReward(cardCollection)};
  for (const auto& reward : rewards.GetCardCollectionRewards(cardCollection)) {
    list.push_back(reward);
  }
  return Rewards::CombineRewards(list);
}

void BingoGame::Dispose() {
  // What the round holds goes whatever a listener does: one that fails is logged.
  GameWillBeDisposed().InvokeEach(
      [](const std::exception& error) { Log::Exception(error, "a listener to a round's end"); },
      this);
  _endRelays.Clear();
  if (_cardCollection) {
    _cardCollection->Dispose();
    _cardCollection = nullptr;
  }
  _playerBingoPlaced.Reset();
  if (_simulatedPlayers) {
    _simulatedPlayers->Dispose();
    _simulatedPlayers = New<NullSimulatedPlayers>();
  }
  if (_simulatedPlayersSoundController) {
    _simulatedPlayersSoundController->Dispose();
    _simulatedPlayersSoundController = nullptr;
  }
  if (_ballTrain) {
    _ballTrain->Dispose();
    _ballTrain = nullptr;
  }
  if (_cardCollectionSoundController) {
    _cardCollectionSoundController->Dispose();
    _cardCollectionSoundController = nullptr;
  }
  _powerUpBehaviourContext = {};
  _hudSubviewControllers = {};
  _advanceToGameEndInterceptor->ClearCriteriaNotifiers();
  // The power-up controller outlives the round and holds it while the round runs: let go of it
  // and of the rest, so that a room left in mid-round keeps nothing alive.
  _powerUpController = nullptr;
  _ballTrainModel = nullptr;
  _caller = nullptr;
  _rewardDataSource = nullptr;
  _bingoedWinPatternDataSource = nullptr;
  _roomParentTransform = nullptr;
}

Ref<ICardCollectionData> BingoGame::CardCollection() const {
  if (_cardCollection) return _cardCollection;
  return NullCardCollection::Instance();
}

Ref<IPlayerBingoedDataSource> BingoGame::PlayerBingoedDataSource() const {
  return _cardCollection;
}

bool BingoGame::IsFiniteBallGame() const {
  return _gameData && _gameData->FiniteBallCount() > 0;
}

bool BingoGame::HasBallBeenCalledOrRevealed(int number) const {
  return _ballTrain && _ballTrain->HasBallBeenCalledOrRevealed(number);
}

Ref<IBallCallerViewDataSource> BingoGame::BallCaller() const {
  if (_ballTrain) return _ballTrain;
  return NullBallTrain::Instance();
}

std::string BingoGame::VoicePrefix() const {
  return IRoomExtensions::GetCurrentVoicePrefix(_room);
}

Ref<IBingoGame> NullBingoGame::Instance() {
  return BingoNullInstanceHelper<NullBingoGame>::Instance();
}

Ref<ICardCollectionData> NullBingoGame::CardCollection() const {
  return New<NullCardCollection>();
}

Ref<IRoom> NullBingoGame::Room() const {
  return NullRoom::Instance();
}

bool IBingoGameExtensions::IsValid(const Ref<IBingoGame>& game) {
  return game && !Is<NullBingoGame>(game);
}

}  // namespace Tarnix::Game::Bingo

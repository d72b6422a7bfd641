/*
 * Builds bingo rounds for tests from deals made up on the spot, and runs them against a logged-in
 * client. A seeded deal becomes a message, the message becomes game data, and from that come the
 * ball train model and the caller which the configured game shares. The fixture starts the clocks
 * and the client before a test and keeps the games it made, so that it can dispose of them
 * afterwards. A test makes its game first, then may attach the attentive player to it or put the
 * app to sleep.
 */
#pragma once

#include <vector>

#include "client/context/game_context_controller.h"
#include "core/collections/list_extensions.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/random/subtractive_generator.h"
#include "engine/runtime/time.h"
#include "features/economy/currency/user_currency_manager.h"
#include "game/bingo/balls/ball_caller_controller.h"
#include "game/bingo/balls/ball_train.h"
#include "game/bingo/cards/card_collection.h"
#include "game/bingo/cards/special_tile_manager.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/power_ups/power_up_queue.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/bingo_game_reward_data_source.h"
#include "game/bingo/round/game_data.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "game_data/sound_definitions.h"
#include "game_data/user/app_user_info.h"
#include "game_data/user/app_user_items.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::Bingo::Testing {

/// A deal that the server could have made: distinct numbers column by column, the balls in a
/// shuffled order, and the opponents' times latest first.
struct Deal {
  int seed = 1;
  int cards = 1;
  // Copied into the message separately from the times below, so a test that changes one has to
  // keep the other in step.
  int bingoCount = 3;
  std::vector<float> bingoTimes{90, 60, 40};
  int estimatedGameEndTime = 300;
  // Only passed on in the message; it does not shorten the ball order, which the count below does.
  int finiteBallCount = 0;
  /// When set, the ball order is cut to this many.
  int ballCount = 75;
};

// One generator, seeded once, shuffles the cards first and then the balls, so equal deals give
// equal messages. Changing the number of cards also changes the ball order, even under the same
// seed.
Ref<GameDataMessage> MakeDeal(const Deal& deal);

/// The client logged in to the local server, with the models that a round reads, and the round
/// clock started as the game starts it.
class RoundTest : public Tarnix::Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override;
  void SetUp() override;
  void TearDown() override;

  /// Configures a round in room 1 (lines, one ball every 3.5 s) or another room, with the room's
  /// plain rewards unless it is given others.
  Ref<BingoGame> MakeGame(const Ref<GameDataMessage>& deal, int roomId = 1,
                          int numberOfCardsToAutoDaub = 0,
                          Ref<IBingoedWinPatternDataSource> bingoedWinPatternDataSource = nullptr,
                          Ref<IBingoGameRewardDataSource> rewardDataSource = nullptr);

  /// Daubs every called number on every card, and claims as soon as a card can win.
  void PlayAttentively(const Ref<BingoGame>& game);

  /// Leaves the app for `seconds` of real time, as a phone does when it sleeps.
  void PauseApp(double seconds);

  // One controller serves all the games that a test makes, so they share its meter, queue and
  // cooldown.
  Ref<PowerUps::PowerUpController> powerUps;
  std::vector<Ref<BingoGame>> games;
};

inline Ref<GameDataMessage> MakeDeal(const Deal& deal) {
  Core::SubtractiveGenerator random(deal.seed);
  const auto message = New<GameDataMessage>();
  for (int card = 0; card < deal.cards; ++card) {
    const auto numbers = New<GameCardMessage>();
    for (int column = 0; column < 5; ++column) {
      std::vector<int> pool;
      // Each column draws from its own fifteen numbers: column 0 from 1 to 15, column 4 from 61 to
      // 75.
      for (int n = 1; n <= 15; ++n) pool.push_back(column * 15 + n);
      Core::ListExtensions::Shuffle(pool, random);
      // The first five of a shuffled pool cannot repeat. They are appended column by column, so a
      // card holds 25 numbers, the middle one included, and the number at index 7 is the third of
      // column 1.
      numbers->numbers.insert(numbers->numbers.end(), pool.begin(), pool.begin() + 5);
    }
    message->cards.push_back(numbers);
  }
  for (int n = 1; n <= 75; ++n) message->ballTrain.push_back(n);
  Core::ListExtensions::Shuffle(message->ballTrain, random);
  // The cut follows the shuffle, so a short train is a random pick rather than the lowest numbers.
  // The count must not exceed 75, as resizing upwards would add entries that were never drawn.
  message->ballTrain.resize(deal.ballCount);
  message->simulatedPlayersInformation = New<SimulatedPlayersInformationMessage>();
  message->simulatedPlayersInformation->bingoCount = deal.bingoCount;
  message->simulatedPlayersInformation->bingoTimes = deal.bingoTimes;
  message->simulatedPlayersInformation->estimatedGameEndTime = deal.estimatedGameEndTime;
  message->finiteBallCount = deal.finiteBallCount;
  return message;
}

inline void RoundTest::LoadModels(Core::GameContextController& context) {
  using enum Core::CacheDataType;
  AppConstants::Instance()->InitGameContextModel(context, "AppConstants", System, false);
  AppUserInfo::Instance()->InitGameContextModel(context, "UserInfo", User, false);
  RoomList::Instance()->InitGameContextModel(context, "RoomList", SDV, false);
  GameTypeList::Instance()->InitGameContextModel(context, "GameTypeList", SDV, false);
  WinPatternList::Instance()->InitGameContextModel(context, "WinPatternList", System, false);
  SoundDefinitionList::Instance()->InitGameContextModel(context, "SoundDefinitionList", System,
                                                        false);
  // This manager and the currency one are new on each call and are installed through their
  // factories, while the other models are loaded into their shared instances.
  const auto specialTiles = New<SpecialTileManager>();
  specialTiles->InitGameContextModel(context);
  SpecialTileManagerFactory::SetManager(specialTiles);
  BingoGameData::Instance()->InitGameContextModel(context, "BingoGameData", User, false);
  const auto currencies = New<Currency::CurrencyManager>();
  currencies->InitGameContextModel(context);
  Currency::CurrencyManagerFactory::SetCurrencyManager(currencies);
  AppUserItemManager::Instance()->InitGameContextModel(context);
  PowerUps::PowerUpManager::Instance()->InitGameContextModel(context);
}

inline void RoundTest::SetUp() {
  Core::ApplicationLifecycleUtils::Initialize();
  ScaledRealtimeManager::Initialize();
  SimulatedTime::Initialize();
  DisableSFXDuringSimulatedTimeManager::Initialize();
  StartClient();
  // These delays are written into the shared constants once the client has started, so they hold
  // for games made later in the test.
  const auto constants = AppConstants::Instance()->Data();
  constants->invalidBingoDelay = 5;
  constants->gameInitialDelay = 3;
  powerUps = New<PowerUps::PowerUpController>(PowerUps::PowerUpControllerConfig{
      .powerUpMeter = New<PowerUps::PowerUpMeter>(),
      .powerUpQueue = New<PowerUps::PowerUpQueue>(PowerUps::PowerUpManager::Instance()),
      .powerUpCooldown = New<PowerUps::PowerUpCooldown>(),
  });
}

inline void RoundTest::TearDown() {
  // The games go before the power-up controller, because each was configured with it, and the
  // client goes last.
  for (const auto& game : games) game->Dispose();
  games.clear();
  powerUps->Dispose();
  powerUps = nullptr;
  ClientTest::TearDown();
}

inline Ref<BingoGame> RoundTest::MakeGame(
    const Ref<GameDataMessage>& deal, int roomId, int numberOfCardsToAutoDaub,
    Ref<IBingoedWinPatternDataSource> bingoedWinPatternDataSource,
    Ref<IBingoGameRewardDataSource> rewardDataSource) {
  const Ref<IRoom> room = RoomList::Instance()->LoadById(roomId);
  const Ref<GameType> gameType = IRoomExtensions::GetGameType(room);
  const auto gameData = New<GameData>(deal);
  // The caller and the game must be given this same model, so that both work on one train.
  const auto model = New<BallTrainModel>(gameData->BallTrain(), gameType, nullptr);
  const auto caller = New<BallCallerController>(
      gameType->BallsPerRelease(), gameType->SecondsPerRelease(), model,
      static_cast<float>(gameData->GetSimulatedPlayersInformation().EstimatedGameEndTime()));
  const auto game = New<BingoGame>();
  game->Configure({
      .room = room,
      .powerUpController = powerUps,
      .gameData = gameData,
      .numberOfCardsToAutoDaub = numberOfCardsToAutoDaub,
      .bingoedWinPatternDataSource = std::move(bingoedWinPatternDataSource),
      .ballTrainModel = model,
      .caller = caller,
      .rewardDataSource =
          rewardDataSource ? std::move(rewardDataSource) : New<BingoGameRewardDataSource>(room),
  });
  // Kept for the teardown, which disposes of it; a test need not do so itself.
  games.push_back(game);
  return game;
}

inline void RoundTest::PlayAttentively(const Ref<BingoGame>& game) {
  // Reacts only to releases after this call, so attach it before the first ball is due.
  game->GetBallTrain()->BallsCalled += Closure([game](const BallList& balls, int) {
    const Ref<ICardCollectionData> cards = game->CardCollection();
    for (const int index : cards->GetCardIndices()) {
      const Ref<IBingoCardController> card = cards->GetCardForIndex(index);
      // All balls of a release are daubed before the claim is tried, so a card claims at most once
      // per release, even if two balls each complete a pattern.
      for (const auto& ball : balls) card->DaubTile(ball->Number());
      if (card->CanBingo()) card->Bingo();
    }
  });
}

inline void RoundTest::PauseApp(double seconds) {
  engine->SetPaused(true);
  // The skip has to fall between pausing and resuming, so that the time passes while the engine is
  // paused.
  Time::Skip(seconds);
  engine->SetPaused(false);
}

}  // namespace Tarnix::Game::Bingo::Testing

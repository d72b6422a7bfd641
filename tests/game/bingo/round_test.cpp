#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "base/errors.h"
#include "core/events/event_manager.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/type_info.h"
#include "engine/ui/controls/button.h"
#include "features/cosmetics/game_customization.h"
#include "features/economy/rewards/core_rewards.h"
#include "game/bingo/audio/round_audio.h"
#include "game/bingo/balls/ball_caller_sound_controller.h"
#include "game/bingo/cards/card_collection_paging_model.h"
#include "game/bingo/opponents/simulated_players.h"
#include "game/bingo/setup/bet_modes.h"
#include "game/bingo/setup/extra_balls_counts.h"
#include "game_data/events/bingo_called_event.h"
#include "game_data/round/player_bingoed.h"
#include "game_data/sound_definitions.h"
#include "game_data/user/app_user_info.h"
#include "input/audio/audio_controller.h"
#include "input/audio/audio_node.h"
#include "tests/game/bingo/round_fixture.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Game::Bingo::Testing {
namespace {

using Tarnix::Testing::ExpectLoggedError;
using Tarnix::Testing::RunFrames;
using Tarnix::Testing::RunSeconds;
using Tarnix::Testing::RunUntil;

struct Ends {
  int noBingosLeft = 0;
  int bingoedAllCards = 0;
  int ranOutOfBalls = 0;

  void Watch(const Ref<BingoGame>& game) {
    game->NoBingosLeft += Closure([this](const Ref<IBingoGame>&) { ++noBingosLeft; });
    game->BingoedAllCards += Closure([this](const Ref<IBingoGame>&) { ++bingoedAllCards; });
    game->RanOutOfBallsToCall += Closure([this](const Ref<IBingoGame>&) { ++ranOutOfBalls; });
  }
  int Total() const { return noBingosLeft + bingoedAllCards + ranOutOfBalls; }
};

/// A round's voice that keeps what it was asked to play, and with what delay.
struct RecordingVoice final : Core::IAudioController {
  std::vector<std::string> files;
  std::vector<float> delays;
  Ref<Core::IAudioNode> PlaySFX(const std::string& file, float volume, float delay) override {
    EXPECT_EQ(volume, 1) << file;
    files.push_back(file);
    delays.push_back(delay);
    return nullptr;
  }
};

// A whole round from a seed: the first ball after the initial delay, one every 3.5 s, the player
// daubing each call and claiming at once, the opponents on their dealt times.
TEST_F(RoundTest, ASeededRoundPlaysThroughAndIsTheSameEachTime) {
  const auto play = [&](int seed) {
    const auto game = MakeGame(MakeDeal(
        {.seed = seed, .cards = 4, .bingoCount = 6, .bingoTimes = {200, 150, 120, 100, 80}}));
    Ends ends;
    ends.Watch(game);
    PlayAttentively(game);
    game->StartGame(true);
    RunSeconds(2.9);
    EXPECT_TRUE(game->GetBallTrain()->GetAllCalledBallNumbers().empty());
    RunSeconds(0.2);
    EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), 1u);
    EXPECT_TRUE(RunUntil([&] { return ends.Total() > 0; }, 300));
    game->StopGame();
    return std::pair(ends, game->Result());
  };

  const auto [ends, result] = play(7);
  EXPECT_EQ(ends.noBingosLeft + ends.bingoedAllCards, 1);
  EXPECT_EQ(result->cardsPlayed, 4);
  EXPECT_GT(result->numberOfBingos, 0);
  EXPECT_EQ(result->numberOfBingos, static_cast<int>(result->bingoWinCalledNumbers.size()));
  EXPECT_EQ(result->bingoWinCalledCardIndices.size(), result->bingoBallsCalledCounts.size());
  EXPECT_GT(result->numberOfDaubs, 0);
  ASSERT_GE(result->rewards.size(), 2u);  // experience and coins at least

  const auto [againEnds, again] = play(7);
  EXPECT_EQ(again->bingoWinCalledNumbers, result->bingoWinCalledNumbers);
  EXPECT_EQ(again->bingoWinCalledCardIndices, result->bingoWinCalledCardIndices);
  EXPECT_EQ(again->bingoBallsCalledCounts, result->bingoBallsCalledCounts);
  EXPECT_EQ(again->numberOfDaubs, result->numberOfDaubs);
}

// A listener to the round's start that fails is logged, and the balls come all the same, where
// the failure left the round waiting for a first ball that never came.
TEST_F(RoundTest, AListenerToTheStartThatFailsHoldsNoBall) {
  ExpectLoggedError("The listener failed");
  const Subscription failing = BingoGame::GameStartedEvent().Subscribe(
      Closure([](const Ref<IBingoGame>&) { throw Error("The listener failed"); }));
  const auto game = MakeGame(MakeDeal({.cards = 1, .bingoCount = 2, .bingoTimes = {100}}));
  EXPECT_NO_THROW(game->StartGame(true));
  RunSeconds(3.1);
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), 1u);
  game->StopGame();
}

// A listener to the called balls that fails, of the round's HUD or of its sounds and auto-daub
// (which hear the model itself), is logged, and the balls go on coming and the listeners after it
// still hear each call, where the failure ended the ball caller's clock: no ball came again for the
// rest of the round.
TEST_F(RoundTest, AListenerToTheBallsThatFailsHoldsNoBall) {
  for (const bool ofTheModel : {false, true}) {
    SCOPED_TRACE(ofTheModel ? "a listener to the model" : "a listener to the train");
    ExpectLoggedError("The listener failed");
    const auto game = MakeGame(MakeDeal({.cards = 1, .bingoCount = 2, .bingoTimes = {100}}));
    const auto& train = game->GetBallTrain();
    const auto fail = [](const BallList&, int) { throw Error("The listener failed"); };
    if (ofTheModel) {
      train->DebugModel()->BallsCalled += Closure(fail);
    } else {
      train->BallsCalled += Closure(fail);
    }
    int heard = 0;
    train->BallsCalled +=
        Closure([&heard](const BallList& balls, int) { heard += static_cast<int>(balls.size()); });
    game->StartGame(true);
    RunSeconds(3.1 + 3.5 * 2);
    EXPECT_EQ(train->GetAllCalledBallNumbers().size(), 3u);
    EXPECT_EQ(heard, 3);
    game->StopGame();
  }
}

// A listener to the round's end that fails is logged, and the round lets go of its cards, balls
// and opponents all the same, where the failure left them held, with all that they hold.
TEST_F(RoundTest, AListenerToTheEndThatFailsLeavesTheRoundToLetGo) {
  ExpectLoggedError("The listener failed");
  const Subscription failing = BingoGame::GameWillBeDisposed().Subscribe(
      Closure([](const Ref<IBingoGame>&) { throw Error("The listener failed"); }));
  const auto game = MakeGame(MakeDeal({.cards = 1, .bingoCount = 2, .bingoTimes = {100}}));
  EXPECT_NO_THROW(game->Dispose());
  EXPECT_FALSE(game->GetBallTrain());
}

/// Pays a round what it is given, whatever its cards did.
struct FixedRewards final : IBingoGameRewardDataSource {
  Ref<Rewards::IReward> experience = Rewards::NullReward::Instance();
  Ref<Rewards::IReward> cash = Rewards::NullReward::Instance();
  Ref<Rewards::IReward> energy = Rewards::NullReward::Instance();
  Rewards::RewardList tiles;

  Ref<Rewards::IReward> GetExperienceReward(const CardCollection&) const override {
    return experience;
  }
  Ref<Rewards::IReward> GetCashReward(const CardCollection&) const override { return cash; }
  Ref<Rewards::IReward> GetEnergyReward(const CardCollection&) const override { return energy; }
  Rewards::RewardList GetCardCollectionRewards(const CardCollection&) const override {
    return tiles;
  }
  OrderedMap<int, int> GetEnergyBetPayoutCounts(const CardCollection&) const override { return {}; }
  int GetChestCount() const override { return 0; }
  int GetExtraChestCount() const override { return 0; }
  int GetEventChestMultiplier() const override { return 1; }
  int GetGameRewardMultiplier() const override { return 1; }
};

// A round that earned no experience and no coins keeps the two rewards of nothing as entries of
// their own, before its energy and what its tiles gave, which merge by currency.
TEST_F(RoundTest, TheRewardsOfNothingStayApartAndTheTilesMergeAfterTheEnergy) {
  const auto rewards = New<FixedRewards>();
  rewards->energy = New<Rewards::CurrencyReward>(7, 5);
  rewards->tiles = {New<Rewards::CurrencyReward>(3, 2), New<Rewards::CurrencyReward>(3, 4),
                    New<Rewards::CurrencyReward>(7, 1)};
  const auto game = MakeGame(MakeDeal({.cards = 1, .bingoCount = 2, .bingoTimes = {100}}), 1, 0,
                             nullptr, rewards);
  game->StartGame(false);
  game->StopGame();
  const Rewards::RewardList& got = game->Result()->rewards;
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], Rewards::NullReward::Instance());
  EXPECT_EQ(got[1], Rewards::NullReward::Instance());
  const auto energy = As<Rewards::CurrencyReward>(got[2]);
  const auto coins = As<Rewards::CurrencyReward>(got[3]);
  ASSERT_TRUE(energy && coins);
  EXPECT_EQ(std::pair(energy->CurrencyId(), energy->Amount()), std::pair(7, int64_t{6}));
  EXPECT_EQ(std::pair(coins->CurrencyId(), coins->Amount()), std::pair(3, int64_t{6}));
}

/// The opponents' pool as the bus and its own events tell it, in one line.
class PoolLog final : public Events::IEventListener<BingoCalledEvent>,
                      public Events::IEventListener<PlayerBingoCalledEvent> {
 public:
  void Watch(const Ref<ISimulatedPlayers>& pool) {
    pool->NumberOfBingosLeftChanged += Closure([this](int left) { Add("left", left); });
    pool->NoBingosLeft += Closure([this] { Add("none"); });
    pool->SimulatedPlayerBingoed += Closure([this](int place) { Add("them", place); });
    pool->PlayerBingoed += Closure([this](int place) { Add("me", place); });
  }
  void AttachToEvents() override {}
  void DetachFromEvents() override {}
  void OnEventReceived(const BingoCalledEvent& event) override {
    Add("bus them", event.BingoIndex(), event.BingosLeft());
  }
  void OnEventReceived(const PlayerBingoCalledEvent& event) override {
    Add("bus me", event.BingoIndex(), event.BingosLeft());
  }
  std::string Take() { return std::exchange(line, ""); }

  template <class... Numbers>
  void Add(const std::string& what, Numbers... numbers) {
    if (!line.empty()) line += ", ";
    line += what;
    ((line += " " + std::to_string(numbers)), ...);
  }

 private:
  std::string line;
};

// The times come latest first, so the last is the next one due, and a time that is due waits
// behind one above it that isn't; the player's bingos take places from the same pool; a start
// again counts what is left from its own time.
TEST_F(RoundTest, TheOpponentsCallOnTheirTimesFromTheStartAndShareThePlacesWithThePlayer) {
  const auto cards = New<IPlayerBingoedDelegate>();
  const auto pool = New<SimulatedPlayers>(5, std::vector<float>{42, 30.5f, 12}, cards,
                                          &SimulatedPlayersModel::CreateUpdateEveryFrameModel);
  const auto log = New<PoolLog>();
  log->Watch(pool);
  Events::EventManager::AttachListener<BingoCalledEvent>(log);
  Events::EventManager::AttachListener<PlayerBingoCalledEvent>(log);
  pool->StartSimulatingPlayers(100, false);
  pool->UpdateTime(111.9f);
  EXPECT_EQ(log->Take(), "");
  pool->UpdateTime(112);
  EXPECT_EQ(log->Take(), "left 4, them 1, bus them 1 4");
  cards->PlayerBingoedCard(3);
  EXPECT_EQ(log->Take(), "left 3, me 2, bus me 2 3");
  EXPECT_EQ(pool->PlayerBingosCalledNumbers(), std::vector<int>{2});
  EXPECT_EQ(pool->PlayerBingosCalledIndices(), std::vector<int>{3});

  // Stopped at 120 and started again at 400: 30.5 is due at 430.5, and a jump over both gives
  // them one after the other.
  pool->StopSimulatingPlayers();
  pool->StartSimulatingPlayers(400, false);
  pool->UpdateTime(430);
  EXPECT_EQ(log->Take(), "");
  pool->UpdateTime(500);
  EXPECT_EQ(log->Take(), "left 2, them 3, bus them 3 2, left 1, them 4, bus them 4 1");
  EXPECT_EQ(pool->NumberOfBingosCalled(), 4);

  // The last bingo empties the pool before it is told; none is taken from an empty pool.
  cards->PlayerBingoedCard(0);
  EXPECT_EQ(log->Take(), "left 0, none, me 5, bus me 5 0");
  cards->PlayerBingoedCard(1);
  EXPECT_EQ(log->Take(), "me 5, bus me 5 0");

  // Times dealt earliest first wait behind the later one on top.
  const auto early = New<SimulatedPlayers>(5, std::vector<float>{12, 30.5f}, cards,
                                           &SimulatedPlayersModel::CreateUpdateEveryFrameModel);
  log->Watch(early);
  early->StartSimulatingPlayers(0, false);
  early->UpdateTime(29);
  EXPECT_EQ(log->Take(), "");
  early->UpdateTime(31);
  EXPECT_EQ(log->Take(), "left 4, them 1, bus them 1 4, left 3, them 2, bus them 2 3");
  pool->Dispose();
  early->Dispose();
  Events::EventManager::DetachListener<BingoCalledEvent>(log);
  Events::EventManager::DetachListener<PlayerBingoCalledEvent>(log);
}

// The update goes through the model's provider: started with the simulation, and stopped, with
// its handle let go, at a stop or a restart.
TEST_F(RoundTest, TheOpponentsUpdateIsStartedThroughItsProviderAndStoppedWithThem) {
  std::vector<Ref<Core::ICoroutineHelper>> started;
  const auto model =
      New<SimulatedPlayersModel>(std::vector<float>{1}, Closure([&](Delegate<void(float)> onTick) {
                                   started.push_back(StartRoundTicks(std::move(onTick)));
                                   return started.back();
                                 }));
  model->StartSimulatingPlayers(0, true);
  model->StartSimulatingPlayers(0, true);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_FALSE(started[0]->IsRunning());
  EXPECT_TRUE(started[1]->IsRunning());
  model->StopSimulatingPlayers();
  EXPECT_FALSE(started[1]->IsRunning());

  // A pool that has ended lets its model go: a start after the end starts nothing, and tells of
  // no start.
  const auto pool = New<SimulatedPlayers>(
      1, std::vector<float>{1}, New<IPlayerBingoedDelegate>(),
      Closure([&](const std::vector<float>&) -> Ref<ISimulatedPlayersModel> { return model; }));
  int starts = 0;
  pool->StartSimulating += Closure([&] { ++starts; });
  pool->StartSimulatingPlayers(0, true);
  ASSERT_EQ(started.size(), 3u);
  pool->Dispose();
  EXPECT_FALSE(started[2]->IsRunning());
  pool->StartSimulatingPlayers(0, true);
  pool->StartUpdateCoroutine();
  EXPECT_EQ(started.size(), 3u);
  EXPECT_EQ(starts, 1);
}

// The round holds its count of bingos in all: a longer list of times, as a spoiled reply may deal,
// gives no more of them, and no frame tells of more than the count.
TEST_F(RoundTest, TheOpponentsTakeNoMoreBingosThanTheRoundHolds) {
  const auto cards = New<IPlayerBingoedDelegate>();
  std::vector<float> times(100000, 5);
  times.insert(times.end(), {3, 2, 1});
  const auto pool =
      New<SimulatedPlayers>(2, times, cards, &SimulatedPlayersModel::CreateUpdateEveryFrameModel);
  int told = 0;
  pool->SimulatedPlayerBingoed += Closure([&](int) { ++told; });
  pool->StartSimulatingPlayers(0, false);
  pool->UpdateTime(10);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(pool->NumberOfBingosLeft(), 0);
  pool->Dispose();

  // None held, none taken; a count below none, as a spoiled deal gives, holds none either, rather
  // than a round whose bingos left stay below 0 whatever is called.
  const auto none = New<SimulatedPlayers>(-1, std::vector<float>{1}, cards,
                                          &SimulatedPlayersModel::CreateUpdateEveryFrameModel);
  none->SimulatedPlayerBingoed += Closure([&](int) { ++told; });
  none->StartSimulatingPlayers(0, false);
  none->UpdateTime(10);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(none->NumberOfBingosLeft(), 0);
  EXPECT_EQ(none->NumberOfBingosCalled(), 0);
  none->Dispose();
}

// A time that a spoiled reply makes no number is greater than no time, so it falls due at the
// first check, as one of 0 does, and the times behind it come on theirs: it held every opponent's
// bingo of the round behind it for good.
TEST_F(RoundTest, AnOpponentsTimeThatIsNoNumberHoldsNoneBehindIt) {
  const auto cards = New<IPlayerBingoedDelegate>();
  const auto pool = New<SimulatedPlayers>(
      5, std::vector<float>{42, 30.5f, std::numeric_limits<float>::quiet_NaN()}, cards,
      &SimulatedPlayersModel::CreateUpdateEveryFrameModel);
  const auto log = New<PoolLog>();
  log->Watch(pool);
  pool->StartSimulatingPlayers(100, false);
  pool->UpdateTime(100);
  EXPECT_EQ(log->Take(), "left 4, them 1");
  pool->UpdateTime(131);
  EXPECT_EQ(log->Take(), "left 3, them 2");
  pool->Dispose();
}

// A stop heard from one opponent's bingo ends the times that a jump made due with it: the rest
// were told into the stopped round. Started again, they count from the new start. The model's
// dispose, heard there as the round is torn down, is a stop all the same.
TEST_F(RoundTest, OpponentsStoppedByOneOfTheirBingosTakeNoMoreOfTheJump) {
  for (const bool dispose : {false, true}) {
    SCOPED_TRACE(dispose ? "disposed" : "stopped");
    const auto cards = New<IPlayerBingoedDelegate>();
    Ref<ISimulatedPlayersModel> model;
    const auto pool = New<SimulatedPlayers>(
        3, std::vector<float>{30, 20, 10}, cards, Closure([&](const std::vector<float>& times) {
          return model = SimulatedPlayersModel::CreateUpdateEveryFrameModel(times);
        }));
    int told = 0;
    pool->SimulatedPlayerBingoed += Closure([&](int) {
      if (++told != 1) return;
      if (dispose) {
        model->Dispose();
      } else {
        pool->StopSimulatingPlayers();
      }
    });
    pool->StartSimulatingPlayers(0, false);
    pool->UpdateTime(100);
    EXPECT_EQ(told, 1);
    pool->StartSimulatingPlayers(200, false);
    pool->UpdateTime(225);
    EXPECT_EQ(told, 2);
    pool->UpdateTime(230);
    EXPECT_EQ(told, 3);
    pool->Dispose();
  }
}

TEST_F(RoundTest, ARoundEndsWhenTheOpponentsTakeTheLastBingo) {
  const auto game = MakeGame(MakeDeal({.bingoCount = 2, .bingoTimes = {20, 10}}));
  Ends ends;
  ends.Watch(game);
  std::vector<int> bingosLeft;
  game->Opponents()->NumberOfBingosLeftChanged +=
      Closure([&](int left) { bingosLeft.push_back(left); });
  game->StartGame(true);
  RunSeconds(3 + 19.9);
  EXPECT_EQ(ends.noBingosLeft, 0);
  RunSeconds(0.2);
  EXPECT_EQ(ends.noBingosLeft, 1);
  EXPECT_EQ(bingosLeft, (std::vector<int>{1, 0}));
}

/// Fails at every opponent's bingo that the bus carries.
class FailingBusListener final : public Events::IEventListener<BingoCalledEvent> {
 public:
  void AttachToEvents() override {}
  void DetachFromEvents() override {}
  void OnEventReceived(const BingoCalledEvent&) override { throw Error("The listener failed"); }
};

// A listener to the opponents' bingos that fails, of the HUD's opponents panel or on the game-event
// bus (the bingo button, the wheel's tabs), is logged, and the opponents go on calling theirs and
// the listeners after it still hear each, where the failure ended the opponents' clock and the
// round never ended.
TEST_F(RoundTest, AListenerToTheOpponentsBingosThatFailsHoldsNoEnd) {
  for (const bool onTheBus : {false, true}) {
    SCOPED_TRACE(onTheBus ? "a listener on the bus" : "a listener to the opponents");
    ExpectLoggedError("The listener failed");
    const auto game = MakeGame(MakeDeal({.bingoCount = 2, .bingoTimes = {20, 10}}));
    Ends ends;
    ends.Watch(game);
    const auto failing = New<FailingBusListener>();
    if (onTheBus) {
      Events::EventManager::AttachListener<BingoCalledEvent>(failing);
    } else {
      game->Opponents()->SimulatedPlayerBingoed +=
          Closure([](int) { throw Error("The listener failed"); });
    }
    std::vector<int> places;
    game->Opponents()->SimulatedPlayerBingoed +=
        Closure([&places](int place) { places.push_back(place); });
    game->StartGame(true);
    RunSeconds(3 + 20.1);
    EXPECT_EQ(ends.noBingosLeft, 1);
    EXPECT_EQ(places, (std::vector<int>{1, 2}));
    game->StopGame();
    Events::EventManager::DetachListener<BingoCalledEvent>(failing);
  }
}

// A listener to the count of bingos left that fails is logged, and the round still ends with the
// opponents' last bingo, where the failure kept the end from being heard.
TEST_F(RoundTest, AListenerToTheBingosLeftThatFailsHoldsNoEnd) {
  ExpectLoggedError("The listener failed");
  const auto game = MakeGame(MakeDeal({.bingoCount = 1, .bingoTimes = {10}}));
  Ends ends;
  ends.Watch(game);
  game->Opponents()->NumberOfBingosLeftChanged +=
      Closure([](int) { throw Error("The listener failed"); });
  game->StartGame(true);
  RunSeconds(3 + 10.2);
  EXPECT_EQ(ends.noBingosLeft, 1);
}

// A listener to a card's bingo that fails is logged, and the others, the bus and the round's end
// when every card has won still hear of it, where the failure kept the end from being heard.
TEST_F(RoundTest, AListenerToACardsBingoThatFailsHoldsNoEnd) {
  ExpectLoggedError("The listener failed");
  const auto game = MakeGame(MakeDeal({.cards = 1, .bingoCount = 50, .bingoTimes = {}}));
  Ends ends;
  ends.Watch(game);
  As<CardCollection>(game->CardCollection())->PlayerBingoedCard +=
      Closure([](int) { throw Error("The listener failed"); });
  PlayAttentively(game);
  game->StartGame(true);
  EXPECT_TRUE(RunUntil([&] { return ends.bingoedAllCards > 0; }, 300));
  EXPECT_EQ(game->Opponents()->PlayerBingosCalledNumbers().size(), 1u);
}

// Each card's bingo reaches the game-event bus once, from the pool as it gives the bingo its
// place, before the listeners to the cards that came after the pool (the card's bingo sounds) hear
// of it.
TEST_F(RoundTest, ARoundEndsWhenEveryCardHasWon) {
  const auto game = MakeGame(MakeDeal({.cards = 2, .bingoCount = 50, .bingoTimes = {}}));
  Ends ends;
  ends.Watch(game);
  const auto bus = New<PoolLog>();
  Events::EventManager::AttachListener<PlayerBingoCalledEvent>(bus);
  const Subscription afterThePool =
      Cast<CardCollection>(game->CardCollection())
          ->PlayerBingoedCard.Subscribe(Closure([&bus](int) { bus->Add("heard"); }));
  PlayAttentively(game);
  game->StartGame(true);
  ASSERT_TRUE(RunUntil([&] { return ends.bingoedAllCards > 0; }, 300));
  EXPECT_EQ(bus->Take(), "bus me 1 49, heard, bus me 2 48, heard");
  Events::EventManager::DetachListener<PlayerBingoCalledEvent>(bus);
  const Ref<ICardCollectionData> cards = game->CardCollection();
  for (const int index : cards->GetCardIndices()) {
    EXPECT_TRUE(cards->GetCardForIndex(index)->IsLockedByBingo());
  }
  // It says so once, however long the balls go on before the round's screens end it.
  RunSeconds(20);
  EXPECT_EQ(ends.bingoedAllCards, 1);
  EXPECT_EQ(ends.noBingosLeft, 0);
}

// The last ball of the dealt order, whose daub bingos the one card (auto-daubed, so its claim
// comes inside the call) and takes the pool's last bingo, is told in one order: the order ran out,
// before the ball is daubed; then the claim empties the pool, which ends it for the opponents,
// places the player's bingo, and last says that every card has won. So the race for bingo, which
// takes the player's win over a loss offered in the same frame, and the extra balls' state, which
// takes it over the order's end, both see the win before the frame ends.
TEST_F(RoundTest, TheLastBallsBingoIsToldAfterTheOrderEndsAndBeforeEveryCardHasWon) {
  size_t ballsToBingo = 0;
  {
    const auto probe = MakeGame(MakeDeal({.bingoCount = 50, .bingoTimes = {}}), 1, 1);
    Ends ends;
    ends.Watch(probe);
    probe->StartGame(true);
    ASSERT_TRUE(RunUntil([&] { return ends.bingoedAllCards > 0; }, 300));
    ballsToBingo = probe->GetBallTrain()->GetAllCalledBallNumbers().size();
    probe->StopGame();
  }
  const auto game = MakeGame(
      MakeDeal({.bingoCount = 1, .bingoTimes = {}, .ballCount = static_cast<int>(ballsToBingo)}), 1,
      1);
  std::vector<std::string> told;
  const auto tell = [&told](std::string what) {
    return Closure([&told, what](const Ref<IBingoGame>&) { told.push_back(what); });
  };
  game->RanOutOfBallsToCall += tell("ran out");
  game->NoBingosLeft += tell("no bingos left");
  game->BingoedAllCards += tell("every card won");
  game->Opponents()->NumberOfBingosLeftChanged +=
      Closure([&told](int left) { told.push_back("left " + std::to_string(left)); });
  game->Opponents()->PlayerBingoed +=
      Closure([&told](int place) { told.push_back("player's place " + std::to_string(place)); });
  game->StartGame(true);
  ASSERT_TRUE(RunUntil([&] { return told.size() >= 5; }, 300));
  RunFrames(3);
  EXPECT_THAT(told, ::testing::ElementsAre("ran out", "left 0", "no bingos left",
                                           "player's place 1", "every card won"));
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), ballsToBingo);
}

TEST_F(RoundTest, AFiniteRoundEndsWithItsLastBallAndItsOpponentsNeverCall) {
  const auto game = MakeGame(
      MakeDeal({.bingoCount = 1, .bingoTimes = {1}, .finiteBallCount = 10, .ballCount = 10}));
  Ends ends;
  ends.Watch(game);
  EXPECT_TRUE(game->IsFiniteBallGame());
  game->StartGame(true);
  ASSERT_TRUE(RunUntil([&] { return ends.ranOutOfBalls > 0; }, 60));
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), 10u);
  EXPECT_EQ(game->Opponents()->NumberOfBingosLeft(), 1);
  EXPECT_EQ(ends.noBingosLeft, 0);
}

// The opponents must not end a finite round from the catch-up either: a pause across the initial
// delay starts the round inside the resume frame.
TEST_F(RoundTest, CatchingUpAFiniteRoundLeavesItsOpponentsAlone) {
  const auto game = MakeGame(
      MakeDeal({.bingoCount = 1, .bingoTimes = {2}, .finiteBallCount = 20, .ballCount = 20}));
  Ends ends;
  ends.Watch(game);
  game->StartGame(true);
  RunSeconds(1);
  PauseApp(30);
  RunFrames(3);
  EXPECT_EQ(ends.noBingosLeft, 0);
  EXPECT_EQ(game->Opponents()->NumberOfBingosLeft(), 1);
  // 3 s of delay, then 28 s of releases at 3.5 s: the catch-up made the first nine at once.
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), 9u);
}

// A round started inside the frame that a resume catches up, on an initial delay that a spoiled
// answer left below none: the delay counts as none, and only the pause is caught up.
TEST_F(RoundTest, AnInitialDelayBelowNoneStartsTheRoundAtOnceInACatchUp) {
  AppConstants::Instance()->Data()->gameInitialDelay = std::numeric_limits<int>::min();
  const auto game = MakeGame(MakeDeal({}));
  PauseApp(5);
  game->StartGame(true);
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), 2u)
      << "releases at 0 and 3.5 s of the 5 s caught up";
  RunFrames(3);
}

// An initial delay of the server's that is longer than any pause the game takes (here 68 years)
// is refused and logged: the first ball comes at once, as with none.
TEST_F(RoundTest, AnInitialDelayLongerThanAnyPauseIsRefusedAndTheBallsStart) {
  AppConstants::Instance()->Data()->gameInitialDelay = std::numeric_limits<int>::max();
  const auto game = MakeGame(MakeDeal({}));
  game->StartGame(true);
  RunFrames(3);
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), 1u);
  EXPECT_EQ(::Tarnix::Testing::CountLogged("before the first ball"), 1);
}

// An estimated end that a spoiled deal put below zero is none, which still has the first release
// at the start: the round went without a ball for good.
TEST_F(RoundTest, AnEstimatedEndBelowZeroStillHasTheFirstRelease) {
  AppConstants::Instance()->Data()->gameInitialDelay = 0;
  for (const int end : {0, -5, std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(end);
    const auto game = MakeGame(MakeDeal({.estimatedGameEndTime = end}));
    game->StartGame(true);
    RunSeconds(5);
    EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), 1u);
    game->Dispose();
  }
}

/// A step of a chain that arms the next from its own callback, as the waiting countdown's check
/// every 0.1 s does.
struct DelayChain {
  std::vector<int> steps;
  int depth = 0;
  int deepest = 0;
  bool ended = false;
};

void ArmStep(const std::shared_ptr<DelayChain>& chain, int step) {
  SimulatedTimeUtil::DoAfterDelay(0.1f, Closure([chain, step](bool stopped) {
                                    if (stopped || chain->ended) return;
                                    chain->deepest = std::max(chain->deepest, ++chain->depth);
                                    chain->steps.push_back(step);
                                    ArmStep(chain, step + 1);
                                    --chain->depth;
                                  }));
}

// The steps that a catch-up pays for run inside the return one after another, in order, never one
// inside the other: an absence as long as the longest countdown would nest ten calls a second and
// run out of stack. One that throws lets go of those waiting behind it.
TEST_F(RoundTest, ACatchUpRunsAChainOfDelaysOneStepAfterAnotherNeverOneInsideAnother) {
  PauseApp(5);
  const auto chain = std::make_shared<DelayChain>();
  ArmStep(chain, 0);
  EXPECT_EQ(chain->deepest, 1);
  ASSERT_GE(chain->steps.size(), 45u) << "about 5 s of 0.1 s steps";
  EXPECT_LE(chain->steps.size(), 50u);
  for (size_t i = 0; i < chain->steps.size(); ++i) EXPECT_EQ(chain->steps[i], static_cast<int>(i));
  chain->ended = true;

  // A step that fails still reaches its caller, as it did inside the one before, and what it armed
  // before it failed runs, as it would have run inside it.
  PauseApp(1);
  int strays = 0;
  EXPECT_THROW(SimulatedTimeUtil::DoAfterDelay(0.1f, Closure([&strays](bool) {
                                                 SimulatedTimeUtil::DoAfterDelay(
                                                     0.1f, Closure([&strays](bool) { ++strays; }));
                                                 throw InvalidOperationError("a step that fails");
                                               })),
               InvalidOperationError);
  int later = 0;
  SimulatedTimeUtil::DoAfterDelay(0.1f, Closure([&later](bool) { ++later; }));
  EXPECT_EQ(later, 1);
  EXPECT_EQ(strays, 1);
  RunFrames(3);
}

// Steps of two owners that one catch-up pays for wait in one line: one owner's step that fails is
// logged, and the other's chain goes on to the end of the absence, where the failure let go of
// every step behind it and the other, a countdown's check say, stood still for good.
TEST_F(RoundTest, AStepThatFailsInACatchUpLetsTheOtherStepsOfTheLineRun) {
  ExpectLoggedError("a step that fails");
  PauseApp(1);
  const auto chain = std::make_shared<DelayChain>();
  SimulatedTimeUtil::DoAfterDelay(
      0.1f, Closure([chain](bool) {
        ArmStep(chain, 0);
        SimulatedTimeUtil::DoAfterDelay(
            0.1f, Closure([](bool) { throw InvalidOperationError("a step that fails"); }));
      }));
  EXPECT_GE(chain->steps.size(), 7u) << "about 0.9 s of 0.1 s steps";
  chain->ended = true;
  RunFrames(3);
}

// A step that waits in a catch-up's line behind the one that armed it is stopped by its handle, as
// an owner that ends in the meantime stops it: it comes with true, and the step it had called off
// no longer runs as due.
TEST_F(RoundTest, AStepWaitingInACatchUpsLineIsStoppedByItsHandle) {
  PauseApp(1);
  std::vector<bool> heard;
  Ref<Core::ICoroutineHelper> waiting;
  SimulatedTimeUtil::DoAfterDelay(0.1f, Closure([&](bool) {
                                    waiting = SimulatedTimeUtil::DoAfterDelay(
                                        0.1f,
                                        Closure([&](bool stopped) { heard.push_back(stopped); }));
                                    EXPECT_TRUE(waiting->IsRunning());
                                    waiting->Stop();
                                    EXPECT_FALSE(waiting->IsRunning());
                                  }));
  EXPECT_THAT(heard, ::testing::ElementsAre(true));
  EXPECT_FALSE(waiting->IsRunning());
  RunFrames(3);
}

// A served delay that is no number, below none or without end is none: the round goes on at once
// rather than wait for good.
TEST_F(RoundTest, ADelayWithoutEndOrNumberIsNone) {
  for (const float delay :
       {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
    bool called = false;
    SimulatedTimeUtil::DoAfterDelay(delay, Closure([&called](bool) { called = true; }));
    RunFrames(2);
    EXPECT_TRUE(called) << delay;
  }
}

// Five seconds a release: a 30 s pause gives six releases at once on return, and none is read out.
TEST_F(RoundTest, APauseGivesItsReleasesAtOnceAndInSilence) {
  const auto model = New<BallTrainModel>(MakeDeal({})->ballTrain, nullptr, nullptr);
  const auto caller = New<BallCallerController>(1, 5.0f, model, 300.0f);
  const auto voice = New<BallCallerSoundController>(1.0f, "", "female", model, true);
  BallCallerSoundControllerSimulatedTimeManager::Manage(voice);
  std::vector<bool> silent;
  model->BallsCalled +=
      Closure([&](BallList&, int) { silent.push_back(voice->IgnoreBallsCalled); });
  caller->StartCallingBalls(ScaledRealtimeManager::Time(), true);
  RunSeconds(20.1);
  ASSERT_EQ(silent.size(), 5u);
  PauseApp(30);
  RunFrames(1);
  EXPECT_EQ(silent.size(), 11u);
  EXPECT_EQ(std::count(silent.begin() + 5, silent.end(), true), 6);
  RunSeconds(5);
  EXPECT_EQ(silent.back(), false);
  BallCallerSoundControllerSimulatedTimeManager::Unmanage(voice);
  voice->Dispose();
  caller->Dispose();
}

// The ball train keeps its announcer; the list of those to hush during a catch-up doesn't.
TEST_F(RoundTest, AnAnnouncerLetGoWithoutItsEndGoes) {
  const auto model = New<BallTrainModel>(MakeDeal({})->ballTrain, nullptr, nullptr);
  auto voice = New<BallCallerSoundController>(1.0f, "", "female", model, false);
  const Weak<BallCallerSoundController> heard = voice;
  BallCallerSoundControllerSimulatedTimeManager::Manage(voice);
  voice = nullptr;
  RunFrames(1);
  EXPECT_FALSE(heard.Lock()) << "the list of announcers kept it alive";
  PauseApp(30);
  RunFrames(1);
}

// A button that says a line of the server's sound definitions cuts off the take it said last.
TEST_F(RoundTest, ASoundButtonCutsOffItsLastTakeWhenTappedAgain) {
  const auto audio = Core::AudioController::Instance();
  const auto saying = [&](const std::string& file) {
    int count = 0;
    for (const Ref<Core::AudioNode>& node :
         audio->Owner().GetComponentsInChildren<Core::AudioNode>())
      count += node->FileName() == file && !node->IsFinished();
    return count;
  };
  SceneObject& object = *SceneObject::Create("Say bingo");
  object.SetActive(false);
  const auto button = object.AddComponent<Button>();
  const auto sound = object.AddComponent<SoundDefinitionButtonClick>();
  const TypeInfo* type = TypeInfo::Find(typeid(SoundDefinitionButtonClick));
  *static_cast<std::string*>(type->FindField("soundDefinitionKey")->Address(*sound)) =
      "callValidBingo";
  *static_cast<std::string*>(type->FindField("soundDefinitionPrefix")->Address(*sound)) = "female";
  object.SetActive(true);

  button->onClick.Invoke();
  RunFrames(2);
  EXPECT_EQ(saying("female_bingo"), 1);
  button->onClick.Invoke();
  RunFrames(2);
  EXPECT_EQ(saying("female_bingo"), 1) << "the first take still plays";
  Destroy(object);
}

TEST_F(RoundTest, AStoppedRoundContinuesWithBoughtBalls) {
  const auto game = MakeGame(MakeDeal({.finiteBallCount = 3}));
  game->StartGame(true);
  RunSeconds(3 + 3.5 * 3 + 1);
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), 3u);
  game->StopGame();
  EXPECT_TRUE(game->GameStopped());
  EXPECT_EQ(game->GetBallTrain()->FiniteBallCount(), -1);
  game->BoughtExtraBalls(5);
  EXPECT_EQ(game->GetBallTrain()->ExtraBallCount(), 5);
  game->ContinueGame();
  RunFrames(1);
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), 4u);
  RunSeconds(3.5 * 5);
  // The bought balls are spent; the next due release finds the budget empty and calls nothing.
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), 8u);
  EXPECT_EQ(game->GetBallTrain()->FiniteBallCount(), 0);
  RunSeconds(3.5 * 2);
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), 8u);
}

// Balls bought while some are still to come are called first: with 3 left and 5 bought, the five
// calls after the purchase use up the bought ones, and the sixth ends the extra-ball phase.
TEST_F(RoundTest, BoughtBallsAreCalledBeforeTheRest) {
  const auto game = MakeGame(MakeDeal({.finiteBallCount = 6}));
  game->StartGame(true);
  const Ref<BallTrain> train = game->GetBallTrain();
  ASSERT_TRUE(Tarnix::Testing::RunUntil([&] { return train->FiniteBallCount() == 3; }, 60));
  EXPECT_FALSE(train->IsCallingExtraBalls());
  game->BoughtExtraBalls(5);
  EXPECT_EQ(train->FiniteBallCount(), 8);
  EXPECT_EQ(train->ExtraBallCount(), 5);
  std::vector<std::pair<int, int>> counts;
  train->FiniteBallCountChanged +=
      Closure([&](int) { counts.emplace_back(train->FiniteBallCount(), train->ExtraBallCount()); });
  ASSERT_TRUE(Tarnix::Testing::RunUntil([&] { return train->FiniteBallCount() == 2; }, 60));
  EXPECT_EQ(counts,
            (std::vector<std::pair<int, int>>{{7, 4}, {6, 3}, {5, 2}, {4, 1}, {3, 0}, {2, -1}}));
  EXPECT_FALSE(train->IsCallingExtraBalls());
  // A second purchase adds to what is left of both counts.
  game->BoughtExtraBalls(2);
  game->BoughtExtraBalls(3);
  EXPECT_EQ(train->FiniteBallCount(), 7);
  EXPECT_EQ(train->ExtraBallCount(), 5);
  // However many a purchase brings, the counts stay at the most they can hold, and so does the
  // number that a room's settings make one purchase bring.
  const Ref<IRoom> room = RoomList::Instance()->LoadById(1);
  for (const auto& gameType : GameTypeList::Instance()->Data()->gameTypeMessages) {
    if (gameType->gameTypeId != room->GameTypeId()) continue;
    gameType->extraBallsReleaseCount = 2;
    gameType->ballsPerRelease = std::numeric_limits<int>::max();
    gameType->extraBallsCountForExtraBallsCurrency = -5;
  }
  EXPECT_EQ(ExtraBallsCounts::ForPurchase(room), std::numeric_limits<int>::max());
  EXPECT_EQ(ExtraBallsCounts::ForExtraBallsCurrency(room), 0) << "a count below none is none";
  game->BoughtExtraBalls(std::numeric_limits<int>::max());
  EXPECT_EQ(train->FiniteBallCount(), std::numeric_limits<int>::max());
  EXPECT_EQ(train->ExtraBallCount(), std::numeric_limits<int>::max());
  // The next call comes out of the bought ones, counted without passing an int's end.
  ASSERT_TRUE(Tarnix::Testing::RunUntil(
      [&] { return train->FiniteBallCount() < std::numeric_limits<int>::max(); }, 60));
  EXPECT_EQ(train->ExtraBallCount(), std::numeric_limits<int>::max() - 1);
}

// The caller speaks through whichever controller the locator gives, and silences each call before
// the next one.
TEST_F(RoundTest, TheCallerSpeaksThroughTheLocatedControllerOneCallAtATime) {
  struct Line final : Core::IAudioNode {
    int stops = 0;
    void Stop() override { ++stops; }
  };
  struct Voice final : Core::IAudioController {
    std::vector<std::string> files;
    std::vector<Ref<Line>> lines;
    Ref<Core::IAudioNode> PlaySFX(const std::string& file, float volume, float delay) override {
      EXPECT_EQ(volume, 1);
      EXPECT_EQ(delay, 0);
      files.push_back(file);
      return lines.emplace_back(New<Line>());
    }
  };
  const auto fake = New<Voice>();
  Core::AudioControllerLocator::Provide(fake);
  const auto model = New<BallTrainModel>(std::vector<int>{12, 47, 63, 5}, nullptr, nullptr);
  const auto voice = New<BallCallerSoundController>(1.0f, "ball_", "female", model, true);
  model->CallNBalls(2);
  RunSeconds(2.5);
  Core::AudioControllerLocator::Provide(nullptr);
  EXPECT_EQ(fake->files, (std::vector<std::string>{"ball_female_47.wav", "ball_female_12.wav"}));
  ASSERT_EQ(fake->lines.size(), 2u);
  EXPECT_EQ(fake->lines[0]->stops, 1);
  voice->Dispose();
  EXPECT_EQ(fake->lines[1]->stops, 1);

  // The prefixes are names, never patterns: braces in them, or a placeholder, stay as they are,
  // where they were read as a pattern that failed, and the line played was the pattern itself.
  fake->files.clear();
  Core::AudioControllerLocator::Provide(fake);
  const auto odd = New<BallCallerSoundController>(1.0f, "ball{", "x}{0}", model, true);
  model->CallNBalls(1);
  RunSeconds(0.5);
  Core::AudioControllerLocator::Provide(nullptr);
  odd->Dispose();
  EXPECT_EQ(fake->files, std::vector<std::string>{"ball{x}{0}_63.wav"});
}

// The caller reads a release from its last ball, and those who hear it later hear that order.
TEST_F(RoundTest, TheCallerReadsAReleaseBackwards) {
  const auto model = New<BallTrainModel>(std::vector<int>{12, 47, 63, 5}, nullptr, nullptr);
  const auto voice = New<BallCallerSoundController>(1.5f, "", "female", model, false);
  std::vector<int> heard;
  model->BallsCalled += Closure([&](BallList& balls, int) {
    for (const auto& ball : balls) heard.push_back(ball->Number());
  });
  model->CallNBalls(3);
  EXPECT_EQ(heard, (std::vector<int>{63, 47, 12}));
  voice->Dispose();
}

// The last three bingos of a round each ring the countdown; the few-left notice comes once, after
// the last call has been voiced and not running into the next release (3.5 s apart, a notice of
// 2 s, 1 s after a call).
TEST_F(RoundTest, TheLastBingosRingTheCountdownAndTheFewLeftNoticeWaitsForAQuietMoment) {
  struct Case {
    float sinceRelease;
    float delay;
  };
  for (const Case c : {Case{0.5f, 0.5f}, Case{1.2f, 0}, Case{2.5f, 2}}) {
    const auto voice = New<RecordingVoice>();
    Core::AudioControllerLocator::Provide(voice);
    CardCollection none({}, nullptr, {}, New<GameType>(New<GameTypeMessage>()), nullptr, nullptr);
    const auto players = New<SimulatedPlayers>(5, std::vector<float>{1, 2, 3, 4, 5},
                                               Ref<IPlayerBingoedDelegate>(&none),
                                               &SimulatedPlayersModel::CreateUpdateEveryFrameModel);
    const auto model = New<BallTrainModel>(std::vector<int>{12, 47, 63}, nullptr, nullptr);
    const auto announcer = New<SimulatedPlayersSoundController>("female", 1, players, model);
    players->StartSimulatingPlayers(0, false);
    players->UpdateTime(1);  // four left: not yet
    model->CallNBalls(1);
    RunSeconds(c.sinceRelease);
    for (int t = 2; t <= 5; ++t) players->UpdateTime(static_cast<float>(t));  // three left to none
    Core::AudioControllerLocator::Provide(nullptr);

    EXPECT_EQ(voice->files,
              (std::vector<std::string>{"final_bingos_countdown", "female_few_left",
                                        "final_bingos_countdown", "final_bingos_countdown"}))
        << c.sinceRelease;
    ASSERT_EQ(voice->delays.size(), 4u);
    EXPECT_NEAR(voice->delays[1], c.delay, 0.05f) << c.sinceRelease;
    EXPECT_EQ(voice->delays[0], 0);
    announcer->Dispose();
    players->Dispose();
  }
}

// A few-left notice that still waits for its moment when the round ends, as a server's gap of
// years would have it wait, ends with the round rather than holding its node for the rest of the
// run and speaking in a later screen.
TEST_F(RoundTest, AFewLeftNoticeStillWaitingEndsWithItsRound) {
  AppConstants::Instance()->Data()->fewBingosRemainingNoticeGap = 2'000'000'000;
  CardCollection none({}, nullptr, {}, New<GameType>(New<GameTypeMessage>()), nullptr, nullptr);
  const auto players = New<SimulatedPlayers>(5, std::vector<float>{5, 4, 3, 2, 1},
                                             Ref<IPlayerBingoedDelegate>(&none),
                                             &SimulatedPlayersModel::CreateUpdateEveryFrameModel);
  const auto model = New<BallTrainModel>(std::vector<int>{12, 47, 63}, nullptr, nullptr);
  const auto announcer = New<SimulatedPlayersSoundController>("female", 1, players, model);
  players->StartSimulatingPlayers(0, false);
  players->UpdateTime(1);  // four left
  model->CallNBalls(1);
  RunSeconds(0.5);
  players->UpdateTime(2);  // three left: the notice is asked for
  RunFrames(2);
  const Ref<Core::AudioController> audio = Core::AudioController::Instance();
  ASSERT_TRUE(audio->IsPlayingSFX("female_few_left")) << "the notice waits";
  announcer->Dispose();
  RunFrames(2);
  EXPECT_FALSE(audio->IsPlayingSFX("female_few_left"));
  players->Dispose();
}

// A player's bingo is announced by its place in the round when there is a line for that place,
// else by how many of the player's cards have bingoed, else with the plain bingo line.
TEST_F(RoundTest, APlayersBingoIsAnnouncedByItsPlaceWhenThereIsALineForIt) {
  const auto voice = New<RecordingVoice>();
  Core::AudioControllerLocator::Provide(voice);
  CardCollection none({}, nullptr, {}, New<GameType>(New<GameTypeMessage>()), nullptr, nullptr);
  const auto players =
      New<SimulatedPlayers>(5, std::vector<float>{1, 2, 3, 4}, Ref<IPlayerBingoedDelegate>(&none),
                            &SimulatedPlayersModel::CreateUpdateEveryFrameModel);
  const auto announcer = New<CardBingoSoundController>(&none, &none, players, "female");
  players->StartSimulatingPlayers(0, false);
  none.PlayerBingoedCard(0);  // the first place has a line of its own
  players->UpdateTime(1);
  none.PlayerBingoedCard(1);  // the third has none, nor has a count of no cards
  announcer->Dispose();
  none.PlayerBingoedCard(2);
  Core::AudioControllerLocator::Provide(nullptr);
  EXPECT_EQ(voice->files, (std::vector<std::string>{"female_bingo_first", "female_bingo"}));
  players->Dispose();
}

TEST_F(RoundTest, OpponentsCallOnTheirDealtTimesAndShareThePoolWithThePlayer) {
  CardCollection none({}, nullptr, {}, New<GameType>(New<GameTypeMessage>()), nullptr, nullptr);
  const auto players = New<SimulatedPlayers>(5, std::vector<float>{42, 30.5f, 12},
                                             Ref<IPlayerBingoedDelegate>(&none),
                                             &SimulatedPlayersModel::CreateUpdateEveryFrameModel);
  std::vector<int> places;
  players->SimulatedPlayerBingoed += Closure([&](int place) { places.push_back(place); });
  players->StartSimulatingPlayers(100, false);
  players->UpdateTime(111.9f);
  EXPECT_TRUE(places.empty());
  players->UpdateTime(112);
  EXPECT_EQ(places, std::vector<int>{1});
  EXPECT_EQ(players->NumberOfBingosLeft(), 4);
  none.PlayerBingoedCard(0);  // the player's bingo takes the second place
  EXPECT_EQ(players->PlayerBingosCalledNumbers(), std::vector<int>{2});
  players->UpdateTime(200);
  EXPECT_EQ(places, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(players->NumberOfBingosLeft(), 1);
  players->Dispose();
}

// Four cards a page: six cards make two pages, and every count plays to its end.
TEST_F(RoundTest, OneTwoFourAndMoreThanAPageOfCardsAllPlay) {
  AppUserInfo::Instance()->SetCardsShownPerPage(4);
  for (const int count : {1, 2, 4, 6}) {
    const auto game = MakeGame(
        MakeDeal({.seed = count, .cards = count, .bingoCount = 3, .bingoTimes = {60, 45, 30}}));
    Ends ends;
    ends.Watch(game);
    PlayAttentively(game);
    game->StartGame(true);
    const auto collection = Cast<CardCollection>(game->CardCollection());
    EXPECT_EQ(collection->PagingModel()->PageCount(), count > 4 ? 2 : 1);
    EXPECT_EQ(collection->IsCardIndexInActivePage(4), false);
    ASSERT_TRUE(RunUntil([&] { return ends.Total() > 0; }, 120)) << count;
    game->StopGame();
    EXPECT_EQ(game->Result()->cardsPlayed, count);
    EXPECT_EQ(game->Result()->bingoPerCard.size(), static_cast<size_t>(count));
    EXPECT_GT(game->Result()->numberOfDaubs, 0);
  }
}

// A player's record of no cards a page, or fewer, as a spoiled answer may bring, still shows a
// page: the round's cards are shown one a page, as before the record has come, not left out of
// every page.
TEST_F(RoundTest, ARecordOfNoCardsAPageStillShowsTheCardsOneAPage) {
  for (const int spoiled : {0, -3, std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(spoiled);
    AppUserInfo::Instance()->SetCardsShownPerPage(spoiled);
    const auto game = MakeGame(MakeDeal({.cards = 2}));
    game->StartGame(true);
    const auto collection = Cast<CardCollection>(game->CardCollection());
    EXPECT_EQ(collection->PagingModel()->PageCount(), 2);
    EXPECT_TRUE(collection->IsCardIndexInActivePage(0));
    game->StopGame();
  }
}

// A pause across the initial delay: the resume frame starts the round where it would be and
// replays it in tenths of a second, until an end is decided.
TEST_F(RoundTest, TheCatchUpReplaysTheRoundUntilItsEndIsDecided) {
  const auto game = MakeGame(MakeDeal({.cards = 6, .bingoCount = 2, .bingoTimes = {40, 20}}), 1, 6);
  Ends ends;
  ends.Watch(game);
  game->NoBingosLeft += Closure([](const Ref<IBingoGame>& ended) { ended->SetGameWillStop(true); });
  game->StartGame(true);
  RunSeconds(1);
  PauseApp(200);
  RunFrames(1);
  EXPECT_EQ(ends.noBingosLeft, 1);
  // The opponents' last bingo came 40 s after the first ball, itself 3 s after the start.
  const size_t called = game->GetBallTrain()->GetAllCalledBallNumbers().size();
  EXPECT_EQ(called, 12u);
  RunSeconds(10);
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), called);
  game->StopGame();
  EXPECT_EQ(game->Result()->autoDaubPurchaseCardCount, 6);
}

// A round stopped from inside the catch-up, as a maze's last bearer reaching its lamp stops it,
// ends the replay there: the stop clears the end that was decided, and the replay went on to the
// present and then set the stopped round's balls and opponents going again.
TEST_F(RoundTest, ARoundStoppedDuringTheCatchUpStaysStopped) {
  const auto game = MakeGame(MakeDeal({.cards = 6, .bingoCount = 2, .bingoTimes = {40, 20}}), 1, 6);
  Ends ends;
  ends.Watch(game);
  game->NoBingosLeft += Closure([](const Ref<IBingoGame>& ended) { ended->StopGame(); });
  game->StartGame(true);
  RunSeconds(1);
  PauseApp(200);
  RunFrames(1);
  EXPECT_EQ(ends.noBingosLeft, 1);
  EXPECT_TRUE(game->GameStopped());
  const size_t called = game->GetBallTrain()->GetAllCalledBallNumbers().size();
  EXPECT_EQ(called, 12u);
  RunSeconds(10);
  EXPECT_EQ(game->GetBallTrain()->GetAllCalledBallNumbers().size(), called);
  EXPECT_EQ(ends.Total(), 1);
}

// A stop that one of the catch-up's calls brings ends that moment of the replay too: an opponent's
// bingo due with that call is not told into the stopped round, as a frame of play tells none once
// the call before it has stopped the opponents.
TEST_F(RoundTest, AStopThatACallOfTheCatchUpBringsTellsNoOpponentsBingoOfThatMoment) {
  const auto game = MakeGame(MakeDeal({.cards = 1, .bingoCount = 5, .bingoTimes = {7}}));
  int opponentBingos = 0;
  game->Opponents()->SimulatedPlayerBingoed += Closure([&](int) { ++opponentBingos; });
  const auto& train = game->GetBallTrain();
  // The third call comes at 7 s, with the opponent's bingo.
  train->BallsCalled += Closure([&](const BallList&, int) {
    if (train->GetAllCalledBallNumbers().size() == 3) game->StopGame();
  });
  game->StartGame(true);
  RunSeconds(1);
  PauseApp(200);
  RunFrames(1);
  EXPECT_TRUE(game->GameStopped());
  EXPECT_EQ(train->GetAllCalledBallNumbers().size(), 3u);
  EXPECT_EQ(opponentBingos, 0);
}

// A round set up without a power-up controller stops without a result, as its stop says; a bingo
// placed after that stop leaves the result alone too, where it filled it and found no controller.
TEST_F(RoundTest, ABingoPlacedAfterTheStopOfARoundWithoutPowerUpsLeavesItsResultAlone) {
  const Ref<PowerUps::PowerUpController> kept = std::exchange(powerUps, nullptr);
  const auto game = MakeGame(MakeDeal({.bingoCount = 3}));
  powerUps = kept;
  game->StartGame(false);
  game->StopGame();
  ASSERT_TRUE(game->GameStopped());
  As<IPlayerBingoedDelegate>(game->CardCollection())->PlayerBingoedCard(0);
  EXPECT_EQ(game->Opponents()->NumberOfBingosLeft(), 2);
  EXPECT_EQ(game->Result()->cardsPlayed, 0);
}

// The room's experience for each card, summed wide, was cut to an int and came out a debt; a bet
// mode's multiple of it overflowed.
TEST_F(RoundTest, ARoundsExperienceAndABetModesMultipleOfItStayAtTheEndOfTheRange) {
  for (const auto& room : RoomList::Instance()->Data()->values) {
    if (room->roomId == 1) room->roomReward->experiencePerGame = std::numeric_limits<int>::max();
  }
  const auto game = MakeGame(MakeDeal({.cards = 2}));
  const auto cards = Cast<CardCollection>(game->CardCollection());
  const auto room = RoomList::Instance()->LoadById(1);
  const auto plain =
      As<Rewards::ExperienceReward>(BingoGameRewardDataSource(room).GetExperienceReward(*cards));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Count(), std::numeric_limits<int>::max());
  const auto tripled = As<Rewards::ExperienceReward>(
      BetModes::BetModesBingoGameRewardDataSource(room, 3).GetExperienceReward(*cards));
  ASSERT_TRUE(tripled);
  EXPECT_EQ(tripled->Count(), std::numeric_limits<int>::max());
}

// Before any daub a round has earned each card's experience and the room's cash once, however many
// cards it plays; a room that gives nothing per game gives nothing, and no bingoed card no tickets.
TEST_F(RoundTest, ARoundsCashComesOnceAndItsExperienceForEachCard) {
  struct Case {
    int experiencePerGame, cashPerGame;
    int64_t experience, cash;  // 0 for the null reward
  };
  for (const Case& c : {Case{10, 100, 30, 100}, Case{0, 0, 0, 0}}) {
    for (const auto& room : RoomList::Instance()->Data()->values) {
      if (room->roomId != 1) continue;
      room->roomReward->experiencePerGame = c.experiencePerGame;
      room->roomReward->cashPerGame = c.cashPerGame;
    }
    const auto game = MakeGame(MakeDeal({.cards = 3}));
    const auto cards = Cast<CardCollection>(game->CardCollection());
    ASSERT_EQ(cards->CardCount(), 3);
    ASSERT_EQ(cards->NumberOfCorrectlyDaubedTiles(), 0);
    const BingoGameRewardDataSource rewards(RoomList::Instance()->LoadById(1));
    const auto experience = rewards.GetExperienceReward(*cards);
    const auto cash = rewards.GetCashReward(*cards);
    if (c.experience == 0) {
      EXPECT_TRUE(Is<Rewards::NullReward>(experience));
      EXPECT_TRUE(Is<Rewards::NullReward>(cash));
    } else {
      ASSERT_TRUE(As<Rewards::ExperienceReward>(experience));
      EXPECT_EQ(As<Rewards::ExperienceReward>(experience)->Count(), c.experience);
      ASSERT_TRUE(As<Rewards::CurrencyReward>(cash));
      EXPECT_EQ(As<Rewards::CurrencyReward>(cash)->Amount(), c.cash);
    }
    EXPECT_TRUE(Is<Rewards::NullReward>(rewards.GetEnergyReward(*cards)));
    EXPECT_TRUE(rewards.GetEnergyBetPayoutCounts(*cards).empty());
    EXPECT_EQ(rewards.GetEventChestMultiplier(), 1);
    EXPECT_EQ(rewards.GetGameRewardMultiplier(), 1);
  }
}

// No balls a release gives no spacing between calls, rather than a division by nothing.
TEST_F(RoundTest, AGameTypeWithoutBallsPerReleaseHasNoSpacing) {
  const auto message = New<GameTypeMessage>();
  message->secondsPerRelease = 3;
  EXPECT_EQ(GameType(message).SecondsPerBall(), 0);
  const auto model = New<BallTrainModel>(std::vector<int>{1, 2, 3}, nullptr, nullptr);
  const auto voice = New<BallCallerSoundController>(0, "", "female", model, false);
  model->CallNBalls(3);
  voice->UpdateTime(ScaledRealtimeManager::Time() + 1);
  voice->Dispose();
}

// One room, one power-up controller, twenty rounds: each ends, is stopped and goes, and the test's
// leak check finds nothing left of them.
TEST_F(RoundTest, TwentyRoundsInARowEndAndLeaveNothingBehind) {
  for (int round = 0; round < 20; ++round) {
    const auto game =
        MakeGame(MakeDeal({.seed = round, .cards = 4, .bingoCount = 1, .bingoTimes = {2}}));
    Ends ends;
    ends.Watch(game);
    PlayAttentively(game);
    game->StartGame(true);
    ASSERT_TRUE(RunUntil([&] { return ends.Total() > 0; }, 30)) << round;
    game->StopGame();
    powerUps->HandleGameEnded();
    game->Dispose();
    games.clear();
  }
}

/// A ball cosmetic with letters and two colours.
class TwoColourBalls final : public IBallGameCustomization {
 public:
  int Id() const override { return 1; }
  int DisplayPriority() const override { return 0; }
  std::string DisplayImage() const override { return {}; }
  std::string Name() const override { return {}; }
  std::string Description() const override { return {}; }
  int Category() const override { return 1; }
  bool FreeToUse() const override { return true; }
  bool HideIfUnowned() const override { return false; }
  std::string PackageName() const override { return {}; }
  std::string PrefabName() const override { return "ball_glass"; }
  bool UseDynamicLetter() const override { return true; }
  const std::vector<Color32>& Colors() const override { return _colors; }
  std::string GetImageName(const GameType&, int index) const override {
    return "glass_" + std::to_string(index);
  }

 private:
  std::vector<Color32> _colors{{255, 0, 0, 255}, {0, 0, 255, 255}};
};

// 75 balls on five columns: 1 to 15 are B, 61 to 75 are O; colours run out before the columns do.
TEST_F(RoundTest, BallsWearTheirCosmeticByColumn) {
  const Ref<GameType> gameType = IRoomExtensions::GetGameType(RoomList::Instance()->LoadById(1));
  std::vector<int> numbers;
  for (int n = 1; n <= 75; ++n) numbers.push_back(n);
  BallTrainModel dressed(numbers, gameType, New<TwoColourBalls>());
  const Ref<Ball> b = dressed.GetBallAtIndex(14);
  const Ref<Ball> o = dressed.GetBallAtIndex(74);
  EXPECT_EQ(b->Letter(), "B");
  EXPECT_EQ(o->Letter(), "O");
  EXPECT_EQ(b->Color(), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(o->Color(), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(o->ImageName(), "glass_4");
  EXPECT_EQ(o->ContainerPrefabName(), "ball_glass");

  BallTrainModel plain(numbers, gameType, nullptr);
  EXPECT_EQ(plain.GetBallAtIndex(0)->Letter(), "");
  EXPECT_EQ(plain.GetBallAtIndex(0)->Color(), (Color32{255, 255, 255, 255}));
}

}  // namespace
}  // namespace Tarnix::Game::Bingo::Testing

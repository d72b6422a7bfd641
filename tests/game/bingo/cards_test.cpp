#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <numeric>

#include "base/errors.h"
#include "features/economy/chests/mystery_chest_manager.h"
#include "game/bingo/cards/bingo_card_model.h"
#include "game/bingo/cards/card_auto_daub_controller.h"
#include "game/bingo/cards/card_collection_paging_model.h"
#include "game/bingo/cards/special_tile_manager.h"
#include "game/bingo/opponents/simulated_players.h"
#include "game/bingo/room/waiting_countdown.h"
#include "game/bingo/setup/bet_modes.h"
#include "game_data/game_types/win_pattern_model.h"
#include "game_data/round/bingo_game_stats.h"
#include "protocol/messages/core/collections.gen.h"
#include "server/features/round.h"
#include "server/features/wallet.h"
#include "tests/features/economy/feature_managers.h"
#include "tests/game/bingo/round_fixture.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/kept_handlers.h"
#include "tests/support/base/work_clock.h"

namespace Tarnix::Game::Bingo::Testing {
namespace {

using Tarnix::Testing::RunFrames;
using Tarnix::Testing::RunSeconds;
using ::testing::ElementsAre;

// Column by column, so that tile 12 is the centre and 0, 4, 20 and 24 are the corners.
std::vector<int> Numbers() {
  std::vector<int> numbers;
  for (int i = 0; i < 25; ++i) numbers.push_back((i / 5) * 15 + i % 5 + 1);
  return numbers;
}

DealtSpecialTiles Dealt(int id, std::vector<int> positions, int group = 0) {
  DealtSpecialTiles tiles;
  for (const int position : positions) {
    tiles[0][position] = SpecialTileManagerFactory::GetManager()->MakeSpecialBingoTile(id, group);
  }
  return tiles;
}

/// A room that allows three patterns a card.
class ThreePatternsACard final : public IBingoedWinPatternDataSource {
 public:
  int BingoLockThreshold() const override { return 3; }
  std::string GetOverlayPrefabName(int) const override { return {}; }
  std::string GetOverlayMainText(int) const override { return {}; }
  std::string GetBingoButtonHeaderText(int) const override { return {}; }
  std::string GetLockedByBingoButtonText(int) const override { return {}; }
  std::string GetTabAnimationPrefabName(int) const override { return {}; }
};

using CardTest = RoundTest;

TEST_F(CardTest, TheModelKeepsTheGridAndTheDealtDaubs) {
  BingoCardModel card(Numbers(), 0, 5, 5, Dealt(SpecialTileType::FreeDaub, {12}));
  int raised = 0;
  const Subscription heard =
      card.TileCorrectlyDaubed.Subscribe(Closure([&](const Ref<IBingoTileData>&) { ++raised; }));
  EXPECT_EQ(card.GetCorrectlyDaubedTileIndices(), std::vector<int>{12});
  EXPECT_EQ(card.NumberOfCorrectlyDaubedTiles(), 0);

  const auto adjacent = card.GetAdjacentTiles(0);
  ASSERT_EQ(adjacent.size(), 4u);
  EXPECT_FALSE(BingoTileDataExtensions::IsValid(adjacent[0]));
  EXPECT_EQ(adjacent[1]->Index(), 1);
  EXPECT_FALSE(BingoTileDataExtensions::IsValid(adjacent[2]));
  EXPECT_EQ(adjacent[3]->Index(), 5);
  EXPECT_FALSE(BingoTileDataExtensions::IsValid(card.GetTileWithCoordinates({5, 0})));

  // A wrong daub comes off; a right one stays.
  const int number = Numbers()[3];
  EXPECT_TRUE(card.DaubTile(number, false));
  EXPECT_TRUE(card.UndaubTile(number));
  EXPECT_TRUE(card.DaubTile(number, true));
  EXPECT_FALSE(card.UndaubTile(number));
  EXPECT_TRUE(card.IsDaubCorrect(number));
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(card.NumberOfCorrectlyDaubedTiles(), 1);
  card.Dispose();
}

TEST_F(CardTest, ADisposedCardNoLongerPassesOnItsTilesDaubs) {
  // A tile can outlive its card in a view that is on its way out, and still be daubed there.
  BingoCardModel card(Numbers(), 0, 5, 5);
  int raised = 0;
  const Subscription heard =
      card.TileCorrectlyDaubed.Subscribe(Closure([&](const Ref<IBingoTileData>&) { ++raised; }));
  EXPECT_TRUE(card.GetTileAtIndex(0)->Daub(true));
  card.Dispose();
  EXPECT_TRUE(card.GetTileAtIndex(1)->Daub(true));
  EXPECT_TRUE(card.GetTileAtIndex(2)->ForceDaub());
  EXPECT_EQ(raised, 1);
}

TEST_F(CardTest, ARoundsCardsPassOnNoDaubAfterTheirEnd) {
  const auto game = MakeGame(MakeDeal({}));
  game->StartGame(true);
  const Ref<ICardCollectionData> cards = game->CardCollection();
  const Ref<IBingoCardController> card = cards->GetCardForIndex(0);
  const Ref<IBingoTileData> tile = card->GetTileDataAtIndex(0);
  int heard = 0;
  const auto count =
      Closure([&](const Ref<IBingoCardController>&, const Ref<IBingoTileData>&) { ++heard; });
  const Subscription byCard = card->TileCorrectlyDaubed.Subscribe(count);
  const Subscription byRound = cards->TileCorrectlyDaubed.Subscribe(count);
  game->StopGame();
  game->Dispose();
  // A tile's view on its way out may still daub it.
  EXPECT_TRUE(dynamic_cast<IBingoTile&>(*tile).ForceDaub());
  EXPECT_EQ(heard, 0);
}

TEST_F(CardTest, ACardWithARepeatedNumberIsRefused) {
  std::vector<int> numbers = Numbers();
  numbers[7] = numbers[2];
  EXPECT_THROW(BingoCardModel(numbers, 0, 5, 5), ArgumentError);
}

// A card dealt more numbers than its grid has tiles is played with the grid's, the first of them:
// the rest would make tiles that no view shows and no pattern takes, yet that calls could daub.
TEST_F(CardTest, ACardDealtMoreNumbersThanItsGridHoldsOnlyTheGrids) {
  std::vector<int> numbers(10000);
  std::iota(numbers.begin(), numbers.end(), 1);
  const BingoCardModel card(numbers, 0, 5, 5);
  EXPECT_EQ(card.TileCount(), 25);
  EXPECT_EQ(card.Numbers(), std::vector<int>(numbers.begin(), numbers.begin() + 25));
  EXPECT_EQ(::Tarnix::Testing::CountLogged("Card 0 was dealt 10000 numbers for its 25 tiles"), 1);
}

TEST_F(CardTest, ABombFillsTheNearestRingFirst) {
  // With 30 it stops once the rings reach the card's edge: 8 + 16 tiles.
  for (const auto& [count, ring1, ring2] : {std::tuple{3, 3, 0}, {10, 8, 2}, {30, 8, 16}}) {
    BingoCardModel card(Numbers(), 0, 5, 5);
    card.AddSpecialTilesAroundTile(*card.GetTileAtIndex(12), SpecialTileType::FreeDaub, count);
    int near = 0;
    int far = 0;
    for (const int index : card.GetCorrectlyDaubedTileIndices()) {
      const auto at = card.GetTileCoordinates(index);
      (std::max(std::abs(at.x - 2), std::abs(at.y - 2)) == 1 ? near : far) += 1;
    }
    EXPECT_EQ(near, ring1) << count;
    EXPECT_EQ(far, ring2) << count;
    EXPECT_FALSE(card.IsDaubCorrect(Numbers()[12]));
    card.Dispose();
  }
}

TEST_F(CardTest, ABombOnAGridFarWiderThanItsCardStopsAtTheTilesEdge) {
  // A game type whose grid is far larger than the dealt card: the search ends with the tiles, and
  // a neighbour beyond an int's worth of tiles is off the card.
  for (const auto& [width, height] : {std::pair{INT_MAX, 5}, {5, INT_MAX}, {INT_MAX, INT_MAX}}) {
    BingoCardModel card(Numbers(), 0, width, height);
    card.AddSpecialTilesAroundTile(*card.GetTileAtIndex(12), SpecialTileType::FreeDaub, 30);
    EXPECT_EQ(card.NumberOfCorrectlyDaubedTiles(), 24) << width << "x" << height;
    EXPECT_FALSE(card.IsDaubCorrect(Numbers()[12]));
    EXPECT_EQ(BingoTileDataExtensions::IsValid(card.GetTileWithCoordinates({1, 1})), height == 5);
    card.Dispose();
  }
}

// A card one tile wide and many long, as a reply may deal it, is searched ring by ring only where
// the rings meet its tiles: each ring there is one tile, where the search walked the whole ring
// round, eight times its distance, and so took the square of the card's length.
TEST_F(CardTest, ABombOnALongNarrowCardTakesTheTimeOfItsTiles) {
  constexpr int kLength = 20000;
  std::vector<int> numbers(kLength);
  std::iota(numbers.begin(), numbers.end(), 1);
  BingoCardModel card(numbers, 0, 1, kLength);
  const auto started = Tarnix::Testing::WorkClock::now();
  card.AddSpecialTilesAroundTile(*card.GetTileAtIndex(0), SpecialTileType::FreeDaub, kLength);
  const auto took = Tarnix::Testing::WorkClock::now() - started;
  EXPECT_EQ(card.NumberOfCorrectlyDaubedTiles(), kLength - 1);
  EXPECT_FALSE(card.IsDaubCorrect(1));
  EXPECT_LT(took, std::chrono::seconds(2));
  card.Dispose();
}

// A chain of bombs as long as a reply may deal, each set off by the free daub of the one before,
// daubs the whole card, where it nested one daub in another until the stack overflowed.
TEST_F(CardTest, AChainOfBombsAsLongAsTheCardDaubsItAll) {
  constexpr int kLength = 20000;
  std::vector<int> numbers(kLength);
  std::iota(numbers.begin(), numbers.end(), 1);
  const auto message = New<SpecialTileMessage>();
  message->specialTileId = SpecialTileType::BombLow;
  message->effectAmount = 1;
  DealtSpecialTiles bombs;
  for (int index = 0; index < kLength; ++index) {
    bombs[0][index] = New<SpecialBingoTileBomb>(New<SpecialTileData>(message), 0);
  }
  BingoCardModel card(numbers, 0, 1, kLength, bombs);
  int heard = 0;
  const Subscription daubs =
      card.TileCorrectlyDaubed.Subscribe(Closure([&](const Ref<IBingoTileData>&) { ++heard; }));
  EXPECT_TRUE(card.ForceDaubTile(1));
  EXPECT_EQ(card.NumberOfCorrectlyDaubedTiles(), kLength);
  EXPECT_EQ(heard, kLength) << "each daub heard once";
  card.Dispose();
}

// A free daub of a bomb lands on a tile not yet daubed, even where another bomb's daubs, set off by
// the first of them, have just daubed the tile that it had picked: that one was lost, and the card
// got fewer daubs than its bombs give. Eight free daubs round the centre, each on a bomb of two,
// daub 24 tiles in all, whatever the draws.
TEST_F(CardTest, EveryFreeDaubOfAChainOfBombsLandsOnATileNotYetDaubed) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    BingoCardModel card(Numbers(), 0, 5, 5,
                        Dealt(SpecialTileType::BombLow, {6, 7, 8, 11, 13, 16, 17, 18}));
    card.AddSpecialTilesAroundTile(*card.GetTileAtIndex(12), SpecialTileType::FreeDaub, 8);
    EXPECT_EQ(card.GetCorrectlyDaubedTileIndices().size(), 24u) << attempt;
    card.Dispose();
  }
}

TEST_F(CardTest, AFalseClaimLocksTheCardForTheDelayAndATrueOneWins) {
  const auto game = MakeGame(MakeDeal({.bingoCount = 10, .bingoTimes = {}}));
  game->StartGame(true);
  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  int locked = 0;
  int unlocked = 0;
  int bingoed = 0;
  card->CardLocked += Closure([&] { ++locked; });
  card->CardUnlocked += Closure([&] { ++unlocked; });
  card->CardBingoed += Closure([&](int) { ++bingoed; });

  EXPECT_FALSE(card->CanBingo());
  card->Bingo();
  EXPECT_TRUE(card->IsLocked());
  EXPECT_EQ(locked, 1);
  EXPECT_EQ(card->InvalidBingoDelayRemaining(), 5);
  RunSeconds(3.2);  // the first ball is out; the card refuses it
  const int first = game->GetBallTrain()->GetAllCalledBallNumbers().front();
  EXPECT_FALSE(card->DaubTile(first));
  RunSeconds(1.7);
  EXPECT_TRUE(card->IsLocked());
  RunSeconds(0.2);
  EXPECT_FALSE(card->IsLocked());
  EXPECT_EQ(unlocked, 1);

  // An uncalled number is refused and said so; the card allows no wrong daubs.
  const std::vector<int> numbers = card->Numbers();
  int prevented = 0;
  card->InvalidDaubPrevented +=
      Closure([&](const Ref<IBingoCardController>&, const Ref<IBingoTileData>&) { ++prevented; });
  for (const int number : numbers) {
    if (!card->IsNumberCalled(number)) {
      EXPECT_FALSE(card->DaubTile(number));
      break;
    }
  }
  EXPECT_EQ(prevented, 1);

  // A right daub is the tile's: its card and the round hear it from the tile, once each.
  std::vector<std::string> heard;
  const Subscription onTheCard = card->TileCorrectlyDaubed.Subscribe(
      Closure([&](const Ref<IBingoCardController>& daubed, const Ref<IBingoTileData>& tile) {
        heard.push_back(Format("card {0}: {1}", daubed->CardIndex(), tile->Number()));
      }));
  const Subscription inTheRound = game->CardCollection()->TileCorrectlyDaubed.Subscribe(
      Closure([&](const Ref<IBingoCardController>& daubed, const Ref<IBingoTileData>& tile) {
        heard.push_back(Format("round, card {0}: {1}", daubed->CardIndex(), tile->Number()));
      }));
  EXPECT_TRUE(card->DaubTile(first));
  EXPECT_FALSE(card->DaubTile(first));
  EXPECT_THAT(heard,
              ElementsAre(Format("card 0: {0}", first), Format("round, card 0: {0}", first)));

  PlayAttentively(game);
  ASSERT_TRUE(Tarnix::Testing::RunUntil([&] { return card->IsBingoed(); }, 300));
  EXPECT_EQ(bingoed, 1);
  EXPECT_EQ(locked, 1);
  EXPECT_TRUE(card->IsLockedByBingo());
  EXPECT_TRUE(card->IsInteractionDisabled());
  EXPECT_GE(card->BingoedWinPatternCount(), 1);
}

// A listener to a card's lock that fails is logged, and the lockout still ends, where the failure
// left the card locked, refusing every daub, for the rest of the round.
TEST_F(CardTest, AListenerToTheLockThatFailsHoldsNoLockout) {
  ::Tarnix::Testing::ExpectLoggedError("The listener failed");
  const auto game = MakeGame(MakeDeal({.bingoCount = 10, .bingoTimes = {}}));
  game->StartGame(true);
  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  card->CardLocked += Closure([] { throw Error("The listener failed"); });
  EXPECT_NO_THROW(card->Bingo());
  RunSeconds(5.2);
  EXPECT_FALSE(card->IsLocked());
}

TEST_F(CardTest, DisposingALockedCardNeverUnlocksIt) {
  const auto game = MakeGame(MakeDeal({}));
  game->StartGame(true);
  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  int unlocked = 0;
  card->CardUnlocked += Closure([&] { ++unlocked; });
  card->Bingo();
  game->StopGame();
  game->Dispose();
  RunSeconds(6);
  EXPECT_EQ(unlocked, 0);
}

TEST_F(CardTest, ALockoutAsLongAsTheServerCanSayStaysAheadOfTheClock) {
  // The server's delay is added to the start of the lockout: the end of time stays the end of time,
  // and a delay far below nothing leaves nothing to wait.
  for (const int64_t delay :
       {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
    AppConstants::Instance()->Data()->invalidBingoDelay = delay;
    const auto game = MakeGame(MakeDeal({}));
    game->StartGame(true);
    const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
    card->Bingo();
    RunSeconds(1.5);
    if (delay > 0) {
      EXPECT_TRUE(card->IsLocked());
      EXPECT_GT(card->InvalidBingoDelayRemaining(), std::numeric_limits<int64_t>::max() / 2);
    } else {
      EXPECT_FALSE(card->IsLocked());
      EXPECT_LT(card->InvalidBingoDelayRemaining(), 0);
    }
    game->StopGame();
    game->Dispose();
  }
}

// Room 1 offers rows, columns and both diagonals; tile 12 is on four of them.
TEST_F(CardTest, AMultiBingoCardCountsItsPatternsUpToItsThreshold) {
  const auto deal = MakeDeal({.bingoCount = 10, .bingoTimes = {}});
  const std::vector<int> card0 = deal->cards[0]->numbers;
  // Call the first row's and the first column's numbers first, then the second row's.
  std::vector<int> order;
  for (const int index : {0, 5, 10, 15, 20, 1, 2, 3, 4, 6, 11, 16, 21})
    order.push_back(card0[index]);
  for (const int ball : deal->ballTrain) {
    if (std::find(order.begin(), order.end(), ball) == order.end()) order.push_back(ball);
  }
  deal->ballTrain = order;
  const auto game = MakeGame(deal, 1, 0, New<ThreePatternsACard>());
  game->StartGame(true);
  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  int bingoed = 0;
  card->CardBingoed += Closure([&](int) { ++bingoed; });
  EXPECT_TRUE(card->CanBingoMultipleTimes());

  const auto callAndDaub = [&](int balls) {
    RunSeconds(balls == 9 ? 3 + 3.5 * 8 + 0.1 : 3.5 * balls);
    for (const int number : game->GetBallTrain()->GetAllCalledBallNumbers()) card->DaubTile(number);
  };
  callAndDaub(9);  // row 0 and column 0 at once
  card->Bingo();
  EXPECT_EQ(card->BingoedWinPatternCount(), 2);
  EXPECT_EQ(bingoed, 1);
  EXPECT_FALSE(card->IsLockedByBingo());
  card->Bingo();  // nothing new: no event, no lockout
  EXPECT_EQ(bingoed, 1);
  EXPECT_FALSE(card->IsLocked());

  callAndDaub(4);  // row 1
  card->Bingo();
  EXPECT_EQ(card->BingoedWinPatternCount(), 3);
  EXPECT_EQ(bingoed, 2);
  EXPECT_TRUE(card->IsLockedByBingo());
  EXPECT_TRUE(card->ShowTileAsPartOfBingoedWinPattern(0, card0[0]));
}

TEST_F(CardTest, AnInstantBingoWinsWithoutAPattern) {
  const auto deal = MakeDeal({.bingoCount = 10, .bingoTimes = {}});
  const auto distribution = New<SpecialTileDistributionMessage>();
  distribution->specialTileId = SpecialTileType::InstantBingo;
  distribution->positions = {7};
  deal->cards[0]->specialTileDistributionList.push_back(distribution);
  const int number = deal->cards[0]->numbers[7];
  std::erase(deal->ballTrain, number);
  deal->ballTrain.insert(deal->ballTrain.begin(), number);
  const auto game = MakeGame(deal);
  game->StartGame(true);
  RunSeconds(3.1);
  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  EXPECT_TRUE(card->DaubTile(number));
  EXPECT_TRUE(card->IsBingoed());
  EXPECT_EQ(card->BingoedWinPatternCount(), 1);
}

/// A caller whose calls and reveals the test makes.
class HandCaller final : public IBallCaller {
 public:
  std::vector<int> GetAllCalledBallNumbers() const override { return {}; }
  std::vector<int> CallNBalls(int) override { return {}; }
  std::vector<int> RevealNBalls(int) override { return {}; }
  bool HasBallBeenCalledOrRevealed(int) const override { return false; }
  static BallList Of(std::initializer_list<int> numbers) {
    BallList balls;
    for (const int number : numbers) balls.push_back(New<Ball>(number, 0, nullptr, nullptr));
    return balls;
  }
};

/// Each complete column of the card is a win.
class Columns final : public IAutoDaubWinPatternContext {
 public:
  int CountWinningPatternsForIndices(std::span<const int> tileIndices) const override {
    int wins = 0;
    for (int column = 0; column < 5; ++column) {
      wins += std::ranges::count_if(tileIndices, [&](int i) { return i / 5 == column; }) == 5;
    }
    return wins;
  }
};

// Each number called or revealed is daubed at once, in the order of its list as it arrives; a daub
// that completes a new win claims inside the call, and a card that bingos once daubs no more.
// Revealed numbers are not daubed again when called. A card of two wins claims each, once for a
// daub that completes two.
TEST_F(CardTest, AutoDaubDaubsEachCallInItsOrderAndClaimsEachNewWinOnce) {
  const std::vector<int> numbers = Numbers();  // column 0 holds 1 to 5, column 1 holds 16 to 20
  for (const int threshold : {0, 2}) {
    SCOPED_TRACE(threshold);
    const auto caller = New<HandCaller>();
    const auto card = New<BingoCardModel>(numbers, 0, 5, 5, DealtSpecialTiles{});
    std::vector<std::string> heard;
    const Subscription daubs = card->TileCorrectlyDaubed.Subscribe(Closure(
        [&](const Ref<IBingoTileData>& tile) { heard.push_back(Format("{0}", tile->Number())); }));
    card->CardBingoed += Closure([&] { heard.push_back("bingo"); });
    const auto controller = New<CardAutoDaubController>(caller, card, New<Columns>(), threshold);

    BallList reveal = HandCaller::Of({4, 2});
    caller->BallsRevealed(reveal, 1);
    BallList release = HandCaller::Of({7, 2, 1, 3, 5, 16});
    caller->BallsCalled(release, 5);
    if (threshold < 1) {
      EXPECT_THAT(heard, ElementsAre("4", "2", "1", "3", "5", "bingo")) << "not the 16 after it";
    } else {
      EXPECT_THAT(heard, ElementsAre("4", "2", "1", "3", "5", "bingo", "16")) << "one win of two";
    }
    EXPECT_EQ(controller->IsLockedByBingo(), threshold < 1);
    heard.clear();
    release = HandCaller::Of({16, 17, 18, 19, 20});
    caller->BallsCalled(release, 10);
    if (threshold < 1) {
      EXPECT_TRUE(heard.empty());
    } else {
      EXPECT_THAT(heard, ElementsAre("17", "18", "19", "20", "bingo"));
      EXPECT_TRUE(controller->IsLockedByBingo());
    }
    controller->Dispose();
  }
}

TEST_F(CardTest, AutoDaubPlaysTheLastCardsAndClaimsForThem) {
  const auto game = MakeGame(MakeDeal({.cards = 3, .bingoCount = 10, .bingoTimes = {}}), 1, 2);
  const Ref<ICardCollectionData> cards = game->CardCollection();
  EXPECT_FALSE(cards->GetCardForIndex(0)->IsAutoDaubOn());
  EXPECT_TRUE(cards->GetCardForIndex(1)->IsAutoDaubOn());
  EXPECT_TRUE(cards->GetCardForIndex(2)->IsAutoDaubOn());
  game->StartGame(true);
  ASSERT_TRUE(Tarnix::Testing::RunUntil(
      [&] {
        return cards->GetCardForIndex(1)->IsBingoed() && cards->GetCardForIndex(2)->IsBingoed();
      },
      300));
  EXPECT_FALSE(cards->GetCardForIndex(0)->IsBingoed());
  EXPECT_FALSE(cards->GetCardForIndex(1)->DaubTile(cards->GetCardForIndex(1)->Numbers()[0]));
  game->StopGame();
  EXPECT_EQ(game->Result()->numberOfCardsBingoed, 2);
  EXPECT_EQ(game->Result()->autoDaubPurchaseCardCount, 2);
}

TEST_F(CardTest, ADealWithoutCardsOrWithRepeatedNumbersIsNoDeal) {
  EXPECT_TRUE(GameData(MakeDeal({.cards = 2})).IsPlayable());
  EXPECT_FALSE(GameData(MakeDeal({.cards = 0})).IsPlayable());
  const auto repeated = MakeDeal({.cards = 2});
  repeated->cards[1]->numbers[4] = repeated->cards[1]->numbers[3];
  EXPECT_FALSE(GameData(repeated).IsPlayable());
  EXPECT_FALSE(GameData(New<GameDataMessage>()).IsPlayable());
}

// The deal is read once, as it is made: a change to its record afterwards changes none of it.
TEST_F(CardTest, TheDealsChestWeightsAreThoseItWasMadeWith) {
  const auto deal = MakeDeal({.cards = 1});
  deal->mysteryChestCollectibleWeightOverrides = New<IntToIntDictionaryMessage>();
  deal->mysteryChestCollectibleWeightOverrides->data.Add(7, 3);
  const GameData game(deal);
  deal->mysteryChestCollectibleWeightOverrides->data.Add(8, 5);
  deal->mysteryChestCollectibleWeightOverrides = nullptr;
  EXPECT_EQ(game.MysteryChestCollectibleWeightOverrides().size(), 1u);
  EXPECT_EQ(game.MysteryChestCollectibleWeightOverrides().GetOr(7), 3);
  EXPECT_TRUE(GameData(New<GameDataMessage>()).MysteryChestCollectibleWeightOverrides().empty());
}

TEST_F(CardTest, PagesSplitTheCardsAndTurnRound) {
  const auto game = MakeGame(MakeDeal({.cards = 5}));
  const auto collection = Cast<CardCollection>(game->CardCollection());
  CardCollectionPagingModel pages(2, collection);
  EXPECT_EQ(pages.PageCount(), 3);
  pages.SwitchToNextPage();
  EXPECT_EQ(pages.ActivePageId(), 0);
  pages.SwitchToPreviousPage();
  EXPECT_EQ(pages.ActivePageId(), 2);
  EXPECT_EQ(pages.GetCardsIndicesForActivePage(), std::vector<int>{4});
  EXPECT_EQ(pages.GetPageIdForCardIndex(9), 0);

  // No cards a page: no pages, and turning does nothing.
  CardCollectionPagingModel none(0, collection);
  EXPECT_EQ(none.PageCount(), 0);
  none.SwitchToNextPage();
  EXPECT_EQ(none.ActivePageId(), -1);

  // As many a page as the record can say: one page, which holds every card.
  CardCollectionPagingModel all(std::numeric_limits<int>::max(), collection);
  EXPECT_EQ(all.PageCount(), 1);
  all.SetActivePage(0);
  EXPECT_EQ(all.GetCardsIndicesForActivePage(), (std::vector<int>{0, 1, 2, 3, 4}));
}

// The round's cards ask their pages whether a card shows, whatever count a page the player's
// record says: a count of -2^31 was multiplied by the page before the start. A count of none, or
// fewer, shows one card a page, as before the record has come.
TEST_F(CardTest, ACardIsOnTheActivePageWhateverCountAPageTheRecordSays) {
  const int kept = AppUserInfo::Instance()->CardsShownPerPage();
  for (const int perPage :
       {std::numeric_limits<int>::min(), -1, 0, 2, std::numeric_limits<int>::max()}) {
    AppUserInfo::Instance()->SetCardsShownPerPage(perPage);
    const auto game = MakeGame(MakeDeal({.cards = 3}));
    const auto collection = Cast<CardCollection>(game->CardCollection());
    EXPECT_FALSE(collection->IsCardIndexInActivePage(0)) << perPage << ": no page before the start";
    game->StartGame(true);
    EXPECT_TRUE(collection->IsCardIndexInActivePage(0)) << perPage;
    EXPECT_EQ(collection->IsCardIndexInActivePage(2), perPage > 2) << perPage;
    game->StopGame();
  }
  AppUserInfo::Instance()->SetCardsShownPerPage(kept);
}

// The catalogue gives the bomb its strength: two free daubs for id 5.
TEST_F(CardTest, ChestsAndBombsActOnTheirCardAndCountForTheRound) {
  const auto deal = MakeDeal({.bingoCount = 10, .bingoTimes = {}});
  for (const auto& [id, position] :
       {std::pair{SpecialTileType::Chest, 0}, {SpecialTileType::BombLow, 12}}) {
    const auto distribution = New<SpecialTileDistributionMessage>();
    distribution->specialTileId = id;
    distribution->positions = {position};
    deal->cards[0]->specialTileDistributionList.push_back(distribution);
    const int number = deal->cards[0]->numbers[position];
    std::erase(deal->ballTrain, number);
    deal->ballTrain.insert(deal->ballTrain.begin(), number);
  }
  const auto game = MakeGame(deal);
  game->StartGame(true);
  RunSeconds(3 + 3.5 + 0.1);
  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  const int chest = deal->cards[0]->numbers[0];
  const int bomb = deal->cards[0]->numbers[12];
  EXPECT_TRUE(card->TileHasSpecialTileType(chest, SpecialTileType::Chest));
  EXPECT_TRUE(card->DaubTile(chest));
  EXPECT_EQ(BingoGameStats::CurrentInstance().ChestCount, 1);
  EXPECT_TRUE(card->DaubTile(bomb));
  int daubed = 0;
  for (const int number : card->Numbers()) daubed += card->IsTileCorrectlyDaubed(number);
  EXPECT_EQ(daubed, 4);
  game->StopGame();
  const auto result = game->Result();
  EXPECT_EQ(result->daubedBonusTileList.GetOr(SpecialTileType::Chest), 1);
  EXPECT_EQ(result->daubedBonusTileList.GetOr(SpecialTileType::BombLow), 1);
  EXPECT_EQ(result->daubedBonusTileList.GetOr(SpecialTileType::FreeDaub), 2);
  EXPECT_EQ(result->mysteryChestManager->UnopenedChests(), 1);
  EXPECT_EQ(result->numberOfDaubs, 4);
}

// Opening chests draws one payout a chest, so the record's count sets the draw's length: a record
// that says more chests than the cards carry opens the cards' two, however many keys the player
// holds. The extra chests are the pre-game option's, and the round leaves no more than its
// ceiling to open.
TEST_F(CardTest, ARoundOpensNoMoreChestsThanItsCardsCarry) {
  const int keys = AppConstants::Instance()->KeysCurrencyId();
  server.WithPlayer(
      [&](Server::Call& call) { Server::Wallet::Grant(call, keys, int64_t{1} << 40); });
  RestartClient();
  const auto deal = MakeDeal({.bingoCount = 10, .bingoTimes = {}});
  const auto distribution = New<SpecialTileDistributionMessage>();
  distribution->specialTileId = SpecialTileType::Chest;
  distribution->positions = {0, 7};
  deal->cards[0]->specialTileDistributionList.push_back(distribution);
  struct Case {
    int recorded;
    int extra;
    int unopened;
  };
  constexpr int kMost = std::numeric_limits<int>::max();
  for (const Case& c :
       {Case{kMost, 0, 2}, Case{kMost, kMost, kMostChestsOfARound}, Case{1, 3, 4}}) {
    const auto game = MakeGame(deal);
    game->StartGame(true);
    RunSeconds(3 + 3.5 + 0.1);
    BingoGameStats::CurrentInstance().ChestCount = c.recorded;
    BingoGameStats::CurrentInstance().ExtraChestsCount = c.extra;
    game->StopGame();
    const auto chests = game->Result()->mysteryChestManager;
    EXPECT_EQ(chests->UnopenedChests(), c.unopened) << c.recorded << " + " << c.extra;
    EXPECT_EQ(chests->InitialExtraChests(), std::min(c.extra, kMostChestsOfARound));
    // The keys open as many chests as the round has, and no more.
    EXPECT_EQ(chests->GetKeysMysteryChestPackage().Quantity(), c.unopened);
  }
}

// The bought chests are the room's count and the bet's multiplier multiplies them and the cards'
// own, all from the server: with each at an int's end the round's chests once took 2^31 draws,
// in one frame that never ended. Now the round leaves its ceiling of them, and the keys open them
// all at once, well within the time limit of this test.
class ChestsOfARoundTest : public RoundTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    RoundTest::LoadModels(context);
    collections = Tarnix::Testing::InstallCollectibleManager(context);
  }
  void TearDown() override {
    RoundTest::TearDown();
    Collectibles::CollectibleManagerFactory::SetManager(nullptr);
  }
  Tarnix::Testing::CollectionModels collections;
};

TEST_F(ChestsOfARoundTest, OpenInBoundedTimeWhateverTheServersCountsAndMultiplier) {
  const int keys = AppConstants::Instance()->KeysCurrencyId();
  server.WithPlayer(
      [&](Server::Call& call) { Server::Wallet::Grant(call, keys, int64_t{1} << 40); });
  RestartClient();
  const auto deal = MakeDeal({.bingoCount = 10, .bingoTimes = {}});
  const auto distribution = New<SpecialTileDistributionMessage>();
  distribution->specialTileId = SpecialTileType::Chest;
  distribution->positions = {0};
  deal->cards[0]->specialTileDistributionList.push_back(distribution);
  // Coins never run out, so every chest pays.
  deal->mysteryChestPayoutList = New<MysteryChestPayoutListMessage>();
  deal->mysteryChestPayoutList->values.push_back(New<MysteryChestPayoutMessage>());
  deal->mysteryChestPayoutList->values[0]->weight = 1;
  deal->mysteryChestPayoutList->values[0]->rewardMessage = New<MysteryChestPayoutRewardMessage>();
  deal->mysteryChestPayoutList->values[0]->rewardMessage->rewardedCurrencyGroupMessage =
      New<GameCurrencyAmountGroupMessage>();
  deal->mysteryChestPayoutList->values[0]
      ->rewardMessage->rewardedCurrencyGroupMessage->currencyAmounts.push_back(
          New<GameCurrencyAmountMessage>(1, 100));
  constexpr int kMost = std::numeric_limits<int>::max();
  struct Case {
    int recorded;
    int extra;
    int multiplier;
    int unopened;
  };
  for (const Case& c : {Case{1, kMost, kMost, kMostChestsOfARound},
                        Case{1, 0, kMost, kMostChestsOfARound}, Case{1, 2, 3, 9}}) {
    const Ref<IRoom> room = RoomList::Instance()->LoadById(1);
    const auto game = MakeGame(
        deal, 1, 0, nullptr, New<BetModes::BetModesBingoGameRewardDataSource>(room, c.multiplier));
    game->StartGame(true);
    RunSeconds(3 + 3.5 + 0.1);
    BingoGameStats::CurrentInstance().ChestCount = c.recorded;
    BingoGameStats::CurrentInstance().ExtraChestsCount = c.extra;
    game->StopGame();
    const auto chests = game->Result()->mysteryChestManager;
    // Checked first, so that a count past the ceiling fails here rather than in an endless draw.
    ASSERT_EQ(chests->UnopenedChests(), c.unopened) << c.extra << " x " << c.multiplier;
    const auto started = Tarnix::Testing::WorkClock::now();
    const auto opened = chests->OpenChestPackage(chests->GetKeysMysteryChestPackage());
    const auto took = Tarnix::Testing::WorkClock::now() - started;
    EXPECT_EQ(chests->UnopenedChests(), 0);
    EXPECT_EQ(opened.RewardCount(), c.unopened);
    EXPECT_LT(took, std::chrono::seconds(2)) << c.unopened << " chests";
  }
}

// A deal may dress its special tiles its own way; the overrides must be in before its cards are
// read, which the order of binding ensures.
TEST_F(CardTest, ADealsOverridesDressItsOwnSpecialTiles) {
  const auto deal = MakeDeal({});
  const auto distribution = New<SpecialTileDistributionMessage>();
  distribution->specialTileId = SpecialTileType::Chest;
  distribution->positions = {3};
  deal->cards[0]->specialTileDistributionList.push_back(distribution);
  const auto chest = New<SpecialTileMessage>();
  chest->specialTileId = SpecialTileType::Chest;
  chest->tilePrefabName = "golden_chest";
  deal->specialTileOverrideList = New<SpecialTileListMessage>();
  deal->specialTileOverrideList->values.push_back(chest);
  server.WithPlayer([&](Server::Call& call) { call.Edit(Server::kBingoGameData) = *deal; });
  RestartClient();

  ASSERT_TRUE(BingoGameData::Instance()->HasPlayableDeal());
  const auto& tiles = BingoGameData::Instance()->GetGameData()->Cards()[0]->SpecialTiles();
  EXPECT_EQ(tiles.At(0).At(3)->TilePrefabName(), "golden_chest");
  EXPECT_EQ(SpecialTileManagerFactory::GetManager()->MakeSpecialBingoTile(5, 0)->TilePrefabName(),
            "special_tile_bomb");
}

// The id chooses what a special tile does, the catalogue what it looks like and pays: gems (3) only
// pay, an id nobody knows makes a tile of no look and no reward, and a round without a manager is
// a start-up fault that says what to call.
TEST_F(CardTest, ASpecialTilesIdChoosesItsKindAndTheCatalogueItsLookAndReward) {
  const Ref<ISpecialTileManager> manager = SpecialTileManagerFactory::GetManager();
  const auto kindOf = [&](int id) -> std::string {
    const Ref<ISpecialBingoTile> tile = manager->MakeSpecialBingoTile(id, 4);
    if (Is<SpecialBingoTileChest>(tile)) return "chest";
    if (Is<SpecialBingoTileBomb>(tile)) return "bomb";
    if (Is<SpecialBingoTileFreeDaub>(tile)) return "free daub";
    if (Is<SpecialBingoTileInstantBingo>(tile)) return "instant bingo";
    return "plain";
  };
  const std::vector<std::pair<int, std::string>> kinds = {
      {2, "chest"},     {5, "bomb"},       {6, "bomb"},           {7, "bomb"},
      {8, "free daub"}, {12, "free daub"}, {10, "instant bingo"}, {11, "plain"},
      {3, "plain"},     {1, "plain"},      {0, "plain"},          {99, "plain"}};
  for (const auto& [id, kind] : kinds) {
    EXPECT_EQ(kindOf(id), kind) << id;
  }

  const Ref<ISpecialBingoTile> gems = manager->MakeSpecialBingoTile(3, 4);
  EXPECT_EQ(gems->SpecialTileId(), 3);
  EXPECT_EQ(gems->Group(), 4);
  EXPECT_EQ(gems->TilePrefabName(), "special_tile_gems");
  ASSERT_EQ(gems->Rewards().size(), 1u);
  const Ref<ISpecialBingoTile> unknown = manager->MakeSpecialBingoTile(99, 0);
  EXPECT_EQ(unknown->SpecialTileId(), 0);
  EXPECT_EQ(unknown->TilePrefabName(), "");
  EXPECT_EQ(unknown->CollectedPrefabName(), "");
  EXPECT_TRUE(unknown->Rewards().empty());

  // At its end it lets go of its catalogue, and no longer answers from what it last held.
  Cast<SpecialTileManager>(manager)->Dispose();
  const Ref<ISpecialBingoTile> afterEnd = manager->MakeSpecialBingoTile(3, 4);
  EXPECT_TRUE(Is<SpecialBingoTile>(afterEnd));
  EXPECT_EQ(afterEnd->TilePrefabName(), "");
  EXPECT_TRUE(afterEnd->Rewards().empty());

  SpecialTileManagerFactory::SetManager(nullptr);
  try {
    SpecialTileManagerFactory::GetManager();
    ADD_FAILURE() << "no manager, and no fault";
  } catch (const std::exception& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("Manager not set for SpecialTileManagerFactory. "
                                                   "Please make sure to call SetManager on "
                                                   "initialization."));
  }
  SpecialTileManagerFactory::SetManager(manager);
}

// A second false claim during a lockout starts a new one; the first timer cannot cut it short.
TEST_F(CardTest, ASecondFalseClaimLocksAfreshForTheWholeDelay) {
  const auto game = MakeGame(MakeDeal({}));
  game->StartGame(false);
  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  int unlocked = 0;
  card->CardUnlocked += Closure([&] { ++unlocked; });
  card->Bingo();
  RunSeconds(3);
  card->Bingo();
  RunSeconds(2.5);
  EXPECT_TRUE(card->IsLocked());
  RunSeconds(2.7);
  EXPECT_FALSE(card->IsLocked());
  EXPECT_EQ(unlocked, 1);
}

// The null objects of a round are shared by everyone who finds nothing, and nothing raises their
// events: a view that listens to one and goes must not be kept by it.
TEST_F(CardTest, TheRoundsNullObjectsKeepNoListener) {
  using Tarnix::Testing::KeepsHandlers;
  const auto card = NullBingoCardController::Instance();
  const auto tile = NullBingoTile::Instance();
  const auto cards = NullCardCollection::Instance();
  const auto balls = As<NullBallTrain>(NullBallTrain::Instance());
  const auto game = NullBingoGame::Instance();
  const auto opponents = New<NullSimulatedPlayers>();
  const auto countdown = New<NullWaitingCountdown>();
  const std::vector<std::pair<const char*, bool>> kept = {
      {"card bingoed", KeepsHandlers(card->CardBingoed)},
      {"card locked", KeepsHandlers(card->CardLocked)},
      {"card unlocked", KeepsHandlers(card->CardUnlocked)},
      {"auto-daub started", KeepsHandlers(card->AutoDaubStarted)},
      {"game started", KeepsHandlers(card->GameStarted)},
      {"invalid daub", KeepsHandlers(card->InvalidDaubPrevented)},
      {"tile daubed", KeepsHandlers(tile->TileCorrectlyDaubed)},
      {"tile daubed wrongly", KeepsHandlers(tile->TileIncorrectlyDaubed)},
      {"tile undaubed", KeepsHandlers(tile->TileUndaubed)},
      {"special tile activated", KeepsHandlers(tile->SpecialTileActivated)},
      {"special tile collected", KeepsHandlers(tile->SpecialTileCollected)},
      {"page turned", KeepsHandlers(cards->ActivePageUpdated)},
      {"balls called", KeepsHandlers(balls->BallsCalled)},
      {"balls revealed", KeepsHandlers(balls->BallsRevealed)},
      {"ball count", KeepsHandlers(balls->FiniteBallCountChanged)},
      {"extra balls", KeepsHandlers(balls->ExtraBallsCalled)},
      {"no bingos left", KeepsHandlers(game->NoBingosLeft)},
      {"all cards bingoed", KeepsHandlers(game->BingoedAllCards)},
      {"out of balls", KeepsHandlers(game->RanOutOfBallsToCall)},
      {"opponent bingoed", KeepsHandlers(opponents->SimulatedPlayerBingoed)},
      {"bingos left", KeepsHandlers(opponents->NumberOfBingosLeftChanged)},
      {"player bingoed", KeepsHandlers(opponents->PlayerBingoed)},
      {"opponents done", KeepsHandlers(opponents->NoBingosLeft)},
      {"opponents start", KeepsHandlers(opponents->StartSimulating)},
      {"countdown finished", KeepsHandlers(countdown->FinishedCountdown)},
      {"countdown time", KeepsHandlers(countdown->WaitTimeUpdated)},
      {"countdown paused", KeepsHandlers(countdown->Paused)},
  };
  for (const auto& [event, keeps] : kept) EXPECT_FALSE(keeps) << event;
}

}  // namespace
}  // namespace Tarnix::Game::Bingo::Testing

#include "features/economy/rewards/core_rewards.h"
#include "game/bingo/energy_bets/energy_bet_data_sources.h"
#include "game/bingo/energy_bets/energy_bet_payouts.h"
#include "game/bingo/energy_bets/energy_bet_rewards.h"
#include "tests/game/bingo/round_fixture.h"

namespace Tarnix::Game::Bingo::Testing {
namespace {

constexpr int kBet = 10;

/// The first room turned into one that pays by the patterns of each card: a card may go on
/// bingoing up to three patterns, one ticket a bet for the first, two for the second, four for
/// the third.
class EnergyBetRoundTest : public RoundTest {
 protected:
  EnergyBetRoundTest() {
    for (const auto& type :
         server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages) {
      if (type->gameTypeId != 1) continue;
      type->energyBetPerCardMin = 5;
      type->energyBetPerCardMax = 50;
      type->energyBetStepValue = 5;
      type->energyBetPayoutType = 2;
    }
    for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
      if (room->roomId != 1) continue;
      room->roomReward->energyBetPayouts = New<EnergyBetPayoutDictionaryMessage>();
      for (const auto& [key, multiplier] : {std::pair{1, 1.f}, {2, 2.f}, {3, 4.f}}) {
        auto payout = New<EnergyBetPayoutMessage>();
        payout->betPayoutMultiplier = multiplier;
        room->roomReward->energyBetPayouts->data[key] = payout;
      }
    }
  }
};

TEST_F(EnergyBetRoundTest, ACardBingoesUpToItsThresholdAndEachCardIsPaidForItsOwnPatterns) {
  const Ref<IRoom> room = RoomList::Instance()->LoadById(1);
  const auto patterns = EnergyBetDataSourceFactory::MakeBingoedWinPatternDataSource(room, kBet);
  ASSERT_TRUE(patterns);
  ASSERT_EQ(patterns->BingoLockThreshold(), 3);
  const auto game = MakeGame(MakeDeal({.seed = 4, .cards = 4, .bingoCount = 40, .bingoTimes = {}}),
                             1, 0, patterns);
  PlayAttentively(game);
  game->StartGame(true);
  ASSERT_TRUE(Tarnix::Testing::RunUntil(
      [&] {
        const auto cards = game->CardCollection();
        for (const int index : cards->GetCardIndices()) {
          if (!cards->GetCardForIndex(index)->IsLockedByBingo()) return false;
        }
        return true;
      },
      400));

  const auto cards = As<CardCollection>(game->CardCollection());
  ASSERT_TRUE(cards);
  int64_t expected = 0;
  for (const int count : cards->GetBingosPerCard()) {
    // A claim that completes two patterns at once may take a card past its threshold; the
    // highest tier still pays it.
    EXPECT_GE(count, 3) << "every card goes on bingoing until its third pattern";
    expected += std::vector<int64_t>{0, 10, 20, 40}[std::min(count, 3)];
  }
  const auto payouts = EnergyBetDataSourceFactory::MakeEnergyBetPayoutDataSource(room);
  EXPECT_EQ(payouts->GetTotalEnergyBetPayoutAmount(*cards, kBet), expected);
  EXPECT_EQ(payouts->GetEnergyBetPayoutCounts(*cards, kBet).GetOr(3), 4);

  const auto rewards = EnergyBetDataSourceFactory::MakeBingoGameRewardDataSource(room, kBet);
  const auto tickets = As<Rewards::CurrencyReward>(rewards->GetEnergyReward(*cards));
  ASSERT_TRUE(tickets);
  EXPECT_EQ(tickets->Amount(), 160);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo::Testing

/*
 * Looks up whether and how a room bets energy, and picks from that the objects that step, table,
 * pay and report the bet. Each factory function asks the same private lookup, which yields a
 * payout type, or nothing for a room that doesn't bet. Some need only know that there is a type,
 * while others branch on which one it is. What matches neither type falls through to the last
 * return: a shared null object, the ordinary round's source, or none. Nothing is kept between
 * calls, so they may come in any order.
 */
#include "game/bingo/energy_bets/energy_bet_data_sources.h"

#include "game/bingo/energy_bets/energy_bet_payouts.h"
#include "game/bingo/energy_bets/energy_bet_rewards.h"
#include "game/bingo/energy_bets/energy_bet_steppers.h"
#include "game/bingo/round/bingo_called_data_sources.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::Bingo {
namespace {

using PayoutType = GameTypeEnergyBetPayoutType;

/// The payout type of a room that bets; empty for one that doesn't.
std::optional<PayoutType> BettingPayoutType(const Ref<IRoom>& room) {
  // A room without a game type counts as one that doesn't bet, just like a game type that forbids
  // it.
  const auto gameType = IRoomExtensions::GetGameType(room);
  if (!gameType || !gameType->CanBetEnergy()) return std::nullopt;
  return gameType->EnergyBetPayoutType();
}

}  // namespace

Ref<ICardSelectStepperDataSource> EnergyBetDataSourceFactory::MakeCardSelectStepperDataSource(
    const Ref<IRoom>& room, int previousBetPerCard) {
  // Only the presence of a payout type matters here, so both kinds of betting room get a stepper;
  // which kind it is shows in the pay table handed to it.
  if (!BettingPayoutType(room)) return nullptr;
  const auto payTable = MakeEnergyBetPayTableDataSource(room, previousBetPerCard, true);
  if (room->HasFixedCardCount()) {
    return New<EnergyBetFixedCardCountCardSelectStepperDataSource>(room, payTable);
  }
  return New<EnergyBetCardSelectStepperDataSource>(room, payTable);
}

Ref<IEnergyBetPayTableDataSource> EnergyBetDataSourceFactory::MakeEnergyBetPayTableDataSource(
    const Ref<IRoom>& room, int previousBetPerCard, bool inCardSelect) {
  const auto type = BettingPayoutType(room);
  // An empty optional equals no value, so a room that doesn't bet fails both tests and needs no
  // check of its own.
  if (type == PayoutType::WinPatternsPerCard) {
    return New<EnergyBetWinPatternsPerCardPayTableDataSource>(
        room, inCardSelect, MakeEnergyBetPayoutDataSource(room), previousBetPerCard);
  }
  if (type == PayoutType::BingoedCards) {
    // This kind always starts from the player's tickets, never from the last round's bet.
    return New<EnergyBetBingoedCardsPayTableDataSource>(room, inCardSelect,
                                                        MakeEnergyBetPayoutDataSource(room));
  }
  return NullEnergyBetDataSource::Instance();
}

Ref<IEnergyBetPayoutDataSource> EnergyBetDataSourceFactory::MakeEnergyBetPayoutDataSource(
    const Ref<IRoom>& room) {
  const auto type = BettingPayoutType(room);
  if (type == PayoutType::WinPatternsPerCard) {
    return New<EnergyBetWinPatternsPerCardPayoutDataSource>(room);
  }
  if (type == PayoutType::BingoedCards) return New<EnergyBetBingoedCardsPayoutDataSource>(room);
  return NullEnergyBetDataSource::Instance();
}

Ref<IBingoedWinPatternDataSource> EnergyBetDataSourceFactory::MakeBingoedWinPatternDataSource(
    const Ref<IRoom>& room, int betPerCard) {
  // The same comparison turned round: an empty optional differs from every value, so this also
  // returns none for a room that doesn't bet.
  if (BettingPayoutType(room) != PayoutType::WinPatternsPerCard) return nullptr;
  return New<EnergyBetBingoedWinPatternDataSource>(room, betPerCard);
}

Ref<IBingoGameRewardDataSource> EnergyBetDataSourceFactory::MakeBingoGameRewardDataSource(
    const Ref<IRoom>& room, int energyBetPerCard) {
  if (!BettingPayoutType(room)) return New<BingoGameRewardDataSource>(room);
  return New<EnergyBetBingoGameRewardDataSource>(room, energyBetPerCard,
                                                 MakeEnergyBetPayoutDataSource(room));
}

Ref<IPostGameRewardBingoCalledDataSource>
EnergyBetDataSourceFactory::MakePostGameRewardBingoCalledDataSource(
    const Ref<IRoom>& room, int betPerCard, const Ref<BingoGameResult>& gameResult,
    bool finiteBallGame) {
  // The payout type is asked before the ball count: with win patterns paid per card,
  // `finiteBallGame` has no effect. Rooms that pay by bingoed cards go on to the ordinary sources
  // below, as rooms without a bet do.
  if (BettingPayoutType(room) == PayoutType::WinPatternsPerCard) {
    return New<EnergyBetWinPatternsPerCardPostGameRewardBingoCalledDataSource>(room, betPerCard,
                                                                               gameResult);
  }
  if (finiteBallGame) return New<PostGameRewardFiniteBallBingoCalledDataSource>(gameResult);
  return New<PostGameRewardBingoCalledDataSource>(gameResult);
}

Ref<IPostGameRewardSpecialInfoDataSource>
EnergyBetDataSourceFactory::MakePostGameRewardSpecialInfoDataSource(
    const Ref<IRoom>& room, const Ref<BingoGameResult>& gameResult, int betPerCard) {
  const auto type = BettingPayoutType(room);
  if (type == PayoutType::WinPatternsPerCard) {
    return New<EnergyBetWinPatternsPerCardPostGameRewardSpecialInfoDataSource>(room, betPerCard);
  }
  if (type == PayoutType::BingoedCards) {
    // Without a result the count is 0, and the room's threshold is still asked with it.
    const int bingoed = gameResult ? gameResult->numberOfCardsBingoed : 0;
    return New<EnergyBetBingoedCardsPostGameRewardSpecialInfoDataSource>(
        room, room->MeetsHighestEnergyBetPayoutThreshold(bingoed));
  }
  return nullptr;
}

}  // namespace Tarnix::Game::Bingo

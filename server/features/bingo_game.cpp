// The start of a round: the deal, its price, and the refund of a start that was paid for but never
// reached the player.

#include <algorithm>
#include <numeric>

#include "base/format.h"
#include "protocol/messages/bingo/lobby/schedules.gen.h"
#include "protocol/messages/bingo/round/game_data.gen.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/setup/bet_modes.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/bingo/setup/waiting_tips.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "server/features/auto_daub.h"
#include "server/features/chests.h"
#include "server/features/collections.h"
#include "server/features/core.h"
#include "server/features/energy_bets.h"
#include "server/features/game_options.h"
#include "server/features/pre_game_options.h"
#include "server/features/rooms.h"
#include "server/features/round.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

const GameModel<CardCapScheduleMessage> kCardCaps{"CardCapSchedule", "card_cap_schedule.yaml"};
const GameModel<WaitingTipListMessage> kWaitingTips{"WaitingTipList", "waiting_tips.yaml"};
const GameModel<BetModesDataMessage> kBetModes{"BetModesData", "bet_modes.yaml"};

constexpr int kCardWidth = 5;
constexpr int kCardHeight = 5;
constexpr int kCentreTile = 12;
constexpr int kNumbersPerColumn = 15;
constexpr int kFullBallCount = 75;
/// The free centre: daubed from the start and drawn with the daub's centre picture, no number.
constexpr int kFreeCentreTileId = 12;
constexpr int kChestTileId = 2;
/// How long an attentive player takes to see a call and daub it.
constexpr float kReactionSeconds = 1.5f;
/// The shadow hand against which a round is timed: a player with this many cards wins about half.
constexpr int kShadowCardCount = 4;
/// A player below this level who plays in a room open from the first level is still learning the
/// game: their rooms are quieter, and the round lasts until the slowest of a smaller shadow hand
/// has a line, so that one card that is daubed at once gets a bingo in about three rounds of four.
constexpr int kFirstSeasonedLevel = 3;
constexpr int kLearnersShadowCardCount = 3;

// What the last start charged, so that a refund can give back exactly that, once.
constexpr char kLastStartTime[] = "BingoGame.LastStartRequestTime";
constexpr char kLastStartCharge[] = "BingoGame.LastStartCharge";
constexpr char kBetModeMultiplier[] = "BingoGame.BetModeMultiplier";
constexpr char kDealtRoom[] = "BingoGame.DealtRoom";
constexpr char kDealtTournamentKind[] = "BingoGame.DealtTournamentKind";
constexpr char kDealtTournamentId[] = "BingoGame.DealtTournamentId";
constexpr char kDealtTournamentMatch[] = "BingoGame.DealtTournamentMatch";
/// The rounds that were paid for and may be completed; the completion takes one.
constexpr char kRoundsInPlay[] = "RoundsInPlay";
constexpr char kDealsMade[] = "BingoGame.DealsMade";

int CardCap(Call& call) {
  const auto& schedule = call.Get(kCardCaps).cardCapSchedule;
  if (!schedule) return 0;
  int cap = 0;
  int bestLevel = -1;
  const int level = call.User().level;
  for (const auto& [fromLevel, value] : schedule->data) {
    if (fromLevel <= level && fromLevel > bestLevel) {
      bestLevel = fromLevel;
      cap = value;
    }
  }
  return cap;
}

bool IsBetMode(Call& call, int multiplier) {
  if (multiplier < 1) return false;
  const auto& modes = call.Get(kBetModes).betModes;
  return std::ranges::any_of(modes,
                             [&](const auto& mode) { return mode->multiplier == multiplier; });
}

/// The price of the cards, by the client's own rules: tickets for a bet on each card, the table's
/// row times a bet-mode multiplier, or the row itself.
Ref<GameCurrencyAmountGroupMessage> PriceOfCards(Call& call, const RoomMessage& room,
                                                 const GameTypeMessage& gameType,
                                                 const GenerateAndStartBingoGameMessage& request) {
  if (EnergyBets::CanBet(gameType) && request.energyBetPerCard >= 1) {
    auto price = New<GameCurrencyAmountGroupMessage>();
    price->requireAll = true;
    auto amount = New<GameCurrencyAmountMessage>();
    amount->currencyId = call.Get(kAppConstants).ticketsCurrencyId;
    amount->amount = static_cast<int64_t>(request.cardCount) * request.energyBetPerCard;
    price->currencyAmounts.push_back(amount);
    return price;
  }
  for (const auto& row : room.cardCostMessages) {
    if (row->cardCount != request.cardCount) continue;
    auto price = CopyOf(*row->currencyCostGroup);
    const int multiplier = request.betModeMultiplier;
    if (gameType.betModesEnabled && IsBetMode(call, multiplier)) {
      for (auto& amount : price->currencyAmounts) amount->amount *= multiplier;
    }
    return price;
  }
  throw Refusal(Format("Room {0} sells no {1} cards.", room.roomId, request.cardCount));
}

/// Numbers column by column: each column draws from its own fifteen, all different.
Ref<GameCardMessage> DealCard(Call& call) {
  auto card = New<GameCardMessage>();
  for (int column = 0; column < kCardWidth; ++column) {
    std::vector<int32_t> pool(kNumbersPerColumn);
    std::iota(pool.begin(), pool.end(), column * kNumbersPerColumn + 1);
    std::shuffle(pool.begin(), pool.end(), call.Random());
    card->numbers.insert(card->numbers.end(), pool.begin(), pool.begin() + kCardHeight);
  }
  auto centre = New<SpecialTileDistributionMessage>();
  centre->specialTileId = kFreeCentreTileId;
  centre->positions = {kCentreTile};
  card->specialTileDistributionList.push_back(centre);

  std::uniform_int_distribution<int> tiles(0, kCardWidth * kCardHeight - 1);
  int chestTile = kCentreTile;
  while (chestTile == kCentreTile) chestTile = tiles(call.Random());
  auto chest = New<SpecialTileDistributionMessage>();
  chest->specialTileId = kChestTileId;
  chest->positions = {chestTile};
  chest->layer = 1;
  card->specialTileDistributionList.push_back(chest);
  return card;
}

std::vector<uint32_t> PatternMasks(Call& call, const RoomMessage& room) {
  std::vector<uint32_t> masks;
  for (const auto& pattern : call.Get(kWinPatterns).bingoStandardWinPatterns) {
    if (std::ranges::find(room.winPatternIds, pattern->winPatternId) == room.winPatternIds.end()) {
      continue;
    }
    uint32_t mask = 0;
    for (const int32_t tile : pattern->tileIndices) {
      if (tile >= 0 && tile < 32) mask |= 1u << tile;
    }
    if (mask != 0) masks.push_back(mask);
  }
  return masks;
}

/// The index into the ball order at which the card first has a line, or the order's length.
int BingoBall(const GameCardMessage& card, const std::vector<int32_t>& balls,
              const std::vector<uint32_t>& masks) {
  uint32_t daubed = 1u << kCentreTile;
  for (size_t ball = 0; ball < balls.size(); ++ball) {
    const auto found = std::ranges::find(card.numbers, balls[ball]);
    if (found == card.numbers.end()) continue;
    daubed |= 1u << (found - card.numbers.begin());
    for (const uint32_t mask : masks) {
      if ((daubed & mask) == mask) return static_cast<int>(ball);
    }
  }
  return static_cast<int>(balls.size());
}

/// The opponents race a shadow hand of random cards on the same balls. Against four cards, the
/// first of which to have a line ends the round, a player with four cards who daubs at once beats
/// the last opponent about half the time. A learner's shadow hand is three cards, and the round
/// lasts until the last of them has a line, among fewer players.
Ref<SimulatedPlayersInformationMessage> DealOpponents(Call& call, const RoomMessage& room,
                                                      const GameTypeMessage& gameType,
                                                      const std::vector<int32_t>& balls,
                                                      const std::vector<uint32_t>& masks) {
  const bool learner = call.User().level < kFirstSeasonedLevel && room.minLevel <= 1;
  std::vector<int> shadowBalls;
  for (int i = 0; i < (learner ? kLearnersShadowCardCount : kShadowCardCount); ++i)
    shadowBalls.push_back(BingoBall(*DealCard(call), balls, masks));
  const int ballsPerRelease = std::max(gameType.ballsPerRelease, 1);
  const float secondsPerRelease = std::max(gameType.secondsPerRelease, 0.5f);
  const int shadowBall = learner ? std::ranges::max(shadowBalls) : std::ranges::min(shadowBalls);
  const float lastRelease =
      static_cast<float>((static_cast<int>(balls.size()) - 1) / ballsPerRelease) *
      secondsPerRelease;
  const float end = std::min(
      static_cast<float>(shadowBall / ballsPerRelease) * secondsPerRelease + kReactionSeconds,
      lastRelease + kReactionSeconds);

  auto opponents = New<SimulatedPlayersInformationMessage>();
  std::uniform_int_distribution<int> players(learner ? 12 : 40, learner ? 30 : 160);
  std::uniform_int_distribution<int> bingos(3, 5);
  opponents->playerCount = players(call.Random());
  opponents->cardsInPlay = opponents->playerCount * 3;
  opponents->bingoCount = bingos(call.Random());
  // The last bingo ends the round; the others come before it.
  std::uniform_real_distribution<float> earlier(0.55f, 1.0f);
  opponents->bingoTimes.push_back(end);
  for (int i = 1; i < opponents->bingoCount; ++i)
    opponents->bingoTimes.push_back(end * earlier(call.Random()));
  std::ranges::sort(opponents->bingoTimes, std::greater<>());
  opponents->estimatedGameEndTime =
      static_cast<int32_t>(std::ceil(opponents->bingoTimes.front() + 3 * secondsPerRelease));
  return opponents;
}

Ref<GameDataMessage> Deal(Call& call, const RoomMessage& room, const GameTypeMessage& gameType,
                          int cardCount, int chestMultiplier) {
  auto deal = New<GameDataMessage>();
  for (int i = 0; i < cardCount; ++i) deal->cards.push_back(DealCard(call));
  std::vector<int32_t> balls(kFullBallCount);
  std::iota(balls.begin(), balls.end(), 1);
  std::shuffle(balls.begin(), balls.end(), call.Random());
  // A round of few balls still gets the whole train: balls bought when those run out come from it.
  if (gameType.ballCount > 0 && gameType.ballCount < kFullBallCount) {
    deal->finiteBallCount = gameType.ballCount;
  }
  deal->ballTrain = balls;
  deal->simulatedPlayersInformation =
      DealOpponents(call, room, gameType, balls, PatternMasks(call, room));
  deal->mysteryChestPayoutList = Chests::MakePayoutPool(call, chestMultiplier);
  deal->collectionLevelRewards = Collections::MakeLevelRewards(call, room.roomId);
  deal->mysteryChestCollectibleWeightOverrides = Collections::MakeCollectibleWeightOverrides(call);
  return deal;
}

void GenerateAndStartBingoGame(Call& call, const GenerateAndStartBingoGameMessage& request) {
  const RoomMessage& room = FindRoom(call, request.roomId);
  const GameTypeMessage& gameType = FindGameType(call, room.gameTypeId);
  if (call.User().level < room.minLevel) throw Refusal("The room isn't open to the player yet.");
  if (request.cardCount < 1 || request.cardCount > CardCap(call)) {
    throw Refusal(Format("{0} cards are more than the player may play.", request.cardCount));
  }
  EnergyBets::OpenRound(call, room, gameType, request.energyBetPerCard);
  // The price is the server's own; what the client says it spent must agree with it.
  const auto price = PriceOfCards(call, room, gameType, request);
  AutoDaub::AddPrice(call, room, request, *price);
  GameOptions::AddPrice(room, gameType, request, *price);
  PreGameOptions::AddPrice(call, room, gameType, request, *price);
  if (request.cost && !request.cost->currencyAmounts.empty() &&
      !Wallet::SameAmounts(request.cost, price)) {
    throw Refusal("The client's price of the round is not the room's.");
  }
  Wallet::Charge(call, price);

  call.Counter(kLastStartTime) = request.requestMessage ? request.requestMessage->requestTime : 0;
  call.Record<GameCurrencyAmountGroupMessage>(kLastStartCharge) = *price;
  ++call.Counter(kRoundsInPlay);

  const int chestMultiplier = gameType.betModesEnabled && IsBetMode(call, request.betModeMultiplier)
                                  ? request.betModeMultiplier
                                  : 1;
  call.Counter(kBetModeMultiplier) = chestMultiplier;
  call.Counter(kDealtRoom) = room.roomId;
  ++call.Counter(kDealsMade);
  RoundStart::ForgetTournamentDeal(call);
  call.Edit(kBingoGameData) = *Deal(call, room, gameType, request.cardCount, chestMultiplier);
  call.Send(kBingoGameData);
  call.Send(kBalances);
}
const Method<GenerateAndStartBingoGameMessage> kStart{"generateAndStartBingoGame",
                                                      GenerateAndStartBingoGame};

/// A start that the client paid for and never got: given back once, and only the one that was
/// charged under that request's time. The event names no amount, so the charge is the server's.
void Refund(Call& call, const BingoGameConnectionErrorRefundChangeEventMessage& event) {
  auto& startTime = call.Counter(kLastStartTime);
  auto& charge = call.Record<GameCurrencyAmountGroupMessage>(kLastStartCharge);
  if (startTime == 0 || event.gameRequestTime != startTime || charge.currencyAmounts.empty())
    return;
  Wallet::Grant(call, CopyOf(charge));
  charge.currencyAmounts.clear();
  startTime = 0;
  // The round that was dealt can't be completed any more.
  auto& inPlay = call.Counter(kRoundsInPlay);
  if (inPlay > 0) --inPlay;
  call.Edit(kBingoGameData) = GameDataMessage();
  call.Counter(kDealtRoom) = 0;
  RoundStart::ForgetTournamentDeal(call);
}
const EventHandler<BingoGameConnectionErrorRefundChangeEventMessage> kRefund{Refund};

}  // namespace

int RoundStart::BetModeMultiplier(Call& call) {
  return static_cast<int>(std::max<int64_t>(call.Counter(kBetModeMultiplier), 1));
}

void RoundStart::Start(Call& call, const GenerateAndStartBingoGameMessage& request) {
  GenerateAndStartBingoGame(call, request);
}

int64_t RoundStart::DealNumber(Call& call) {
  return call.Counter(kDealsMade);
}

int RoundStart::DealtRoom(Call& call) {
  return static_cast<int>(call.Counter(kDealtRoom));
}

void RoundStart::MarkTournamentDeal(Call& call, const TournamentDeal& deal) {
  call.Counter(kDealtTournamentKind) = static_cast<int64_t>(deal.kind);
  call.Counter(kDealtTournamentId) = deal.id;
  call.Counter(kDealtTournamentMatch) = deal.match;
}

RoundStart::TournamentDeal RoundStart::DealtTournament(Call& call) {
  return {static_cast<TournamentDeal::Kind>(call.Counter(kDealtTournamentKind)),
          static_cast<int>(call.Counter(kDealtTournamentId)),
          static_cast<int>(call.Counter(kDealtTournamentMatch))};
}

void RoundStart::ForgetTournamentDeal(Call& call) {
  MarkTournamentDeal(call, {});
}

void RoundStart::ForgetCharge(Call& call) {
  call.Counter(kLastStartTime) = 0;
  call.Record<GameCurrencyAmountGroupMessage>(kLastStartCharge).currencyAmounts.clear();
}

}  // namespace Tarnix::Server

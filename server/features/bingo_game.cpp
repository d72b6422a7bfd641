// The start of a round: the deal, its price, and the refund of a start that was paid for but never
// reached the player.

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>

#include "base/format.h"
#include "base/numbers.h"
#include "protocol/messages/bingo/lobby/schedules.gen.h"
#include "protocol/messages/bingo/round/game_data.gen.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/setup/bet_modes.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/bingo/setup/waiting_tips.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "server/core.h"
#include "server/features/auto_daub.h"
#include "server/features/chests.h"
#include "server/features/collections.h"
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
/// The shadow hand against which a round is timed has as many cards as the player, and two at
/// least: whatever their number of cards, a player who daubs at once wins about half the rounds,
/// and one with a single card about a third.
constexpr int kLeastShadowCardCount = 2;
/// A player below this level who plays in a room open from the first level is still learning the
/// game: their rooms are quieter, and the round lasts until the slowest of a smaller shadow hand
/// has a line, so that one card that is daubed at once gets a bingo in about three rounds of four.
constexpr int kFirstSeasonedLevel = 3;
constexpr int kLearnersShadowCardCount = 3;

/// The deals that are open, each in a slot of its own; a slot whose number is 0 is free. When all
/// are taken, a new deal takes the slot of the oldest, which a client that honestly plays its
/// rounds one after another never comes back to.
constexpr int kDealSlots = 8;
constexpr char kDealsMade[] = "BingoGame.DealsMade";
/// A start repeated within this long of its deal is taken for a retry of the same request: a lost
/// answer is sent again at once, and the transport gives up within a few minutes.
constexpr int64_t kRetryWindowSeconds = 600;
/// What a player dealt before every open deal was kept may still have open: the one last deal.
constexpr char kLegacyRoundsInPlay[] = "RoundsInPlay";
constexpr char kLegacyDealtRoom[] = "BingoGame.DealtRoom";
constexpr char kLegacyBetModeMultiplier[] = "BingoGame.BetModeMultiplier";
constexpr char kLegacyStartTime[] = "BingoGame.LastStartRequestTime";
constexpr char kLegacyStartCharge[] = "BingoGame.LastStartCharge";
constexpr char kLegacyBet[] = "EnergyBets.RoundBetPerCard";

enum PreGameOption { kPreGamePowerUp = 7, kFreePreGamePowerUp = 8 };

/// One slot's state, by name.
struct Slot {
  int index;

  std::string Name(const char* field) const {
    return Format("BingoGame.Deal{0}.{1}", index, field);
  }
  int64_t& Number(Call& call) const { return call.Counter(Name("Number")); }
  int64_t& Field(Call& call, const char* field) const { return call.Counter(Name(field)); }
  GameDataMessage& Game(Call& call) const {
    return call.Record<GameDataMessage>(Format("BingoGame.Deal{0}", index));
  }
  GameCurrencyAmountGroupMessage& Charge(Call& call) const {
    return call.Record<GameCurrencyAmountGroupMessage>(Name("Charge"));
  }
  /// The instant purchases of the round, by the power-up that each fired.
  IntToIntDictionaryMessage& InstantPowerUpIds(Call& call) const {
    return call.Record<IntToIntDictionaryMessage>(Name("InstantPowerUpIds"));
  }
};

uint64_t Fingerprint(const ProtobufMessage& request, const RoundStart::TournamentDeal& tournament) {
  const Bytes bytes = request.Serialize();
  uint64_t hash = 14695981039346656037ull;
  const auto mix = [&](uint8_t byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  for (const uint8_t byte : bytes) mix(byte);
  for (const int64_t part :
       {static_cast<int64_t>(tournament.kind), int64_t{tournament.id}, int64_t{tournament.match}}) {
    for (int shift = 0; shift < 64; shift += 8) mix(static_cast<uint8_t>(part >> shift));
  }
  return hash;
}

void Free(Call& call, const Slot& slot) {
  for (const char* field : {"Number",
                            "Room",
                            "Bet",
                            "BetMode",
                            "TournamentKind",
                            "TournamentId",
                            "TournamentMatch",
                            "DealtAt",
                            "StartedAt",
                            "Print",
                            "Stake",
                            "RequestTime",
                            "RetryTime",
                            "ExtraBalls",
                            "BallsSold",
                            "ChestsSold",
                            "InstantPowerUps",
                            "PreGamePowerUps",
                            "FreePreGamePowerUps",
                            "Counted",
                            "ChargeMultiplier",
                            "Stretches"}) {
    slot.Field(call, field) = 0;
  }
  slot.InstantPowerUpIds(call).data.Clear();
  slot.Game(call) = GameDataMessage();
  slot.Charge(call) = GameCurrencyAmountGroupMessage();
}

RoundStart::OpenDeal Read(Call& call, const Slot& slot) {
  RoundStart::OpenDeal deal;
  deal.number = slot.Number(call);
  deal.roomId = static_cast<int>(slot.Field(call, "Room"));
  deal.betPerCard = static_cast<int>(slot.Field(call, "Bet"));
  deal.betModeMultiplier = static_cast<int>(std::max<int64_t>(slot.Field(call, "BetMode"), 1));
  deal.tournament = {
      static_cast<RoundStart::TournamentDeal::Kind>(slot.Field(call, "TournamentKind")),
      static_cast<int>(slot.Field(call, "TournamentId")),
      static_cast<int>(slot.Field(call, "TournamentMatch"))};
  deal.dealtAt = slot.Field(call, "DealtAt");
  deal.startedAt = slot.Field(call, "StartedAt");
  // A deal kept from before the balls sold were counted says only that some were: the whole train.
  deal.extraBalls =
      slot.Field(call, "BallsSold") + (slot.Field(call, "ExtraBalls") != 0 ? kFullBallCount : 0);
  deal.extraChests = slot.Field(call, "ChestsSold");
  int64_t named = 0;
  for (const auto& [powerUpId, count] : slot.InstantPowerUpIds(call).data) {
    deal.instantPowerUpsById[powerUpId] += count;
    named += count;
  }
  deal.instantPowerUps = std::max<int64_t>(slot.Field(call, "InstantPowerUps") - named, 0);
  deal.chargeMultiplier = static_cast<int>(slot.Field(call, "ChargeMultiplier"));
  deal.stretches = slot.Field(call, "Stretches");
  deal.preGamePowerUps = slot.Field(call, "PreGamePowerUps");
  deal.freePreGamePowerUps = slot.Field(call, "FreePreGamePowerUps");
  deal.game = CopyOf(slot.Game(call));
  return deal;
}

/// A free slot, or the oldest deal's.
Slot TakeSlot(Call& call) {
  Slot oldest{0};
  for (int i = 0; i < kDealSlots; ++i) {
    const Slot slot{i};
    if (slot.Number(call) == 0) return slot;
    if (slot.Number(call) < oldest.Number(call)) oldest = slot;
  }
  Free(call, oldest);
  return oldest;
}

std::optional<Slot> SlotOf(Call& call, int64_t number) {
  if (number == 0) return std::nullopt;
  for (int i = 0; i < kDealSlots; ++i) {
    if (Slot{i}.Number(call) == number) return Slot{i};
  }
  return std::nullopt;
}

/// The open deal made last.
std::optional<Slot> LatestSlot(Call& call) {
  std::optional<Slot> latest;
  for (int i = 0; i < kDealSlots; ++i) {
    const Slot slot{i};
    if (slot.Number(call) != 0 && (!latest || slot.Number(call) > latest->Number(call)))
      latest = slot;
  }
  return latest;
}

/// The one round that a player's record may hold from before the deals were kept each in a slot:
/// its deal is the player's last, in the room and at the bet that were noted for it.
void MoveLegacyRound(Call& call) {
  int64_t& inPlay = call.Counter(kLegacyRoundsInPlay);
  if (inPlay <= 0) return;
  inPlay = 0;
  const GameDataMessage& last = call.Edit(kBingoGameData);
  if (last.cards.empty()) return;
  const Slot slot = TakeSlot(call);
  slot.Number(call) = ++call.Counter(kDealsMade);
  slot.Game(call) = last;
  slot.Field(call, "Room") = call.Counter(kLegacyDealtRoom);
  slot.Field(call, "Bet") = call.Counter(kLegacyBet);
  slot.Field(call, "BetMode") = std::max<int64_t>(call.Counter(kLegacyBetModeMultiplier), 1);
  slot.Field(call, "DealtAt") = call.Now();
  slot.Field(call, "RequestTime") = call.Counter(kLegacyStartTime);
  slot.Charge(call) = call.Record<GameCurrencyAmountGroupMessage>(kLegacyStartCharge);
}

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

/// The opponents race a shadow hand of random cards on the same balls. Against as many cards as
/// the player's (two at least), the first of which to have a line ends the round, a player who
/// daubs at once beats the last opponent about half the time, and with one card about a third:
/// a close race whatever the room and the cards. A learner's shadow hand is three cards, and the
/// round lasts until the last of them has a line, among fewer players. The room's players and
/// cards are as many as a race of that length makes believable.
Ref<SimulatedPlayersInformationMessage> DealOpponents(Call& call, const RoomMessage& room,
                                                      const GameTypeMessage& gameType,
                                                      const std::vector<int32_t>& balls,
                                                      const std::vector<uint32_t>& masks,
                                                      int cardCount) {
  const bool learner = call.User().level < kFirstSeasonedLevel && room.minLevel <= 1;
  const int shadowCards =
      learner ? kLearnersShadowCardCount : std::max(kLeastShadowCardCount, cardCount);
  std::vector<int> shadowBalls;
  for (int i = 0; i < shadowCards; ++i)
    shadowBalls.push_back(BingoBall(*DealCard(call), balls, masks));
  const int ballsPerRelease = std::max(gameType.ballsPerRelease, 1);
  // A pace that makes no number is the quickest one.
  const float secondsPerRelease =
      std::isnan(gameType.secondsPerRelease) ? 0.5f : std::max(gameType.secondsPerRelease, 0.5f);
  const int shadowBall = learner ? std::ranges::max(shadowBalls) : std::ranges::min(shadowBalls);
  const float lastRelease =
      static_cast<float>((static_cast<int>(balls.size()) - 1) / ballsPerRelease) *
      secondsPerRelease;
  const float end = std::min(
      static_cast<float>(shadowBall / ballsPerRelease) * secondsPerRelease + kReactionSeconds,
      lastRelease + kReactionSeconds);

  auto opponents = New<SimulatedPlayersInformationMessage>();
  std::uniform_int_distribution<int> players(learner ? 12 : 16, learner ? 30 : 48);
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
  // A pace too slow for an int's seconds ends at the end of the range.
  opponents->estimatedGameEndTime =
      CeilToInt(opponents->bingoTimes.front() + 3.0 * secondsPerRelease);
  return opponents;
}

Ref<GameDataMessage> Deal(Call& call, const RoomMessage& room, const GameTypeMessage& gameType,
                          int cardCount) {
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
      DealOpponents(call, room, gameType, balls, PatternMasks(call, room), cardCount);
  deal->mysteryChestPayoutList = Chests::MakePayoutPool(call);
  deal->collectionLevelRewards = Collections::MakeLevelRewards(call, room.roomId);
  deal->mysteryChestCollectibleWeightOverrides = Collections::MakeCollectibleWeightOverrides(call);
  return deal;
}

/// The open deal that this request made already, if it is a retry of that request: the same
/// request (its envelope aside, which is stamped again at each send), for the same match, while
/// the deal it made is the last one and still open.
std::optional<Slot> RepeatedStart(Call& call, const GenerateAndStartBingoGameMessage& request,
                                  uint64_t print) {
  // The balances that the client held after paying tell a retry (the same ones) from a new start
  // of the same round (lower by the price again); a request without them is never taken for one.
  if (!request.clientCurrency || request.clientCurrency->currencyAmounts.empty())
    return std::nullopt;
  const std::optional<Slot> latest = LatestSlot(call);
  if (!latest || static_cast<uint64_t>(latest->Field(call, "Print")) != print) return std::nullopt;
  if (call.Now() - latest->Field(call, "DealtAt") > kRetryWindowSeconds) return std::nullopt;
  return latest;
}

/// A refunded deal is kept for the next starts in its room with as many cards at the same stake,
/// the last refunded first: the server can't tell a start whose answer was lost from one whose deal
/// the client read and didn't like, so calling a deal lost must not trade it for a fresh one, nor
/// for the same deal at a stake picked once its balls are known. A client that never had it loses
/// nothing by meeting it again. Its cards, balls and opponents come back; what the start's options
/// and the player's collections give it is dealt anew. A deal kept before stakes were told apart
/// (stake 0) comes back to a start at any stake.
std::string RefundedName(int roomId, int64_t cards, int64_t stake, int index) {
  if (stake == 0) return Format("BingoGame.Refunded.{0}.{1}.{2}", roomId, cards, index);
  return Format("BingoGame.Refunded.{0}.{1}.{2}.{3}", roomId, cards, stake, index);
}
int64_t& RefundedCount(Call& call, int roomId, int64_t cards, int64_t stake) {
  if (stake == 0) return call.Counter(Format("BingoGame.Refunded.{0}.{1}.Count", roomId, cards));
  return call.Counter(Format("BingoGame.Refunded.{0}.{1}.{2}.Count", roomId, cards, stake));
}

/// What a start stakes on its deal, which an honest client picks before it sees the deal: the bet
/// on each card, the bet mode and the options that it buys, as a number that is never 0.
int64_t StakeOf(int bet, int betMode, std::vector<int32_t> options) {
  std::ranges::sort(options);
  std::string text = Format("{0}:{1}", bet, betMode);
  for (const int32_t option : options) text += Format(":{0}", option);
  uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 1099511628211ull;
  }
  return static_cast<int64_t>(hash >> 2) | 1;
}

/// The deals of the room and cards kept at every stake but 0, whose own count is the legacy one's.
int64_t& KeptAtStakes(Call& call, int roomId, int64_t cards) {
  return call.Counter(Format("BingoGame.Refunded.{0}.{1}.Kept", roomId, cards));
}

/// As many are kept of a room and cards, at every stake together, as deals can be open: a start
/// takes one back before it is dealt afresh, so an honest client never gives back more, and a
/// client that gave back more than it had open would see a fresh deal for each.
bool CanKeepRefunded(Call& call, int roomId, int64_t cards) {
  return KeptAtStakes(call, roomId, cards) + RefundedCount(call, roomId, cards, 0) < kDealSlots;
}

void KeepRefunded(Call& call, int roomId, int64_t stake, const GameDataMessage& game) {
  const auto cards = std::ssize(game.cards);
  if (cards == 0) return;
  if (stake != 0) ++KeptAtStakes(call, roomId, cards);
  int64_t& count = RefundedCount(call, roomId, cards, stake);
  // A start takes a kept deal before any fresh one, so no more are kept than deals are open.
  const int64_t index = std::min<int64_t>(count, kDealSlots - 1);
  call.Record<GameDataMessage>(RefundedName(roomId, cards, stake, static_cast<int>(index))) = game;
  count = index + 1;
}

void TakeRefunded(Call& call, int roomId, int64_t stake, GameDataMessage& game) {
  const auto cards = std::ssize(game.cards);
  if (stake != 0 && RefundedCount(call, roomId, cards, stake) <= 0) stake = 0;
  int64_t& count = RefundedCount(call, roomId, cards, stake);
  if (count <= 0) return;
  --count;
  if (stake != 0)
    KeptAtStakes(call, roomId, cards) = std::max<int64_t>(KeptAtStakes(call, roomId, cards) - 1, 0);
  GameDataMessage& kept =
      call.Record<GameDataMessage>(RefundedName(roomId, cards, stake, static_cast<int>(count)));
  if (std::ssize(kept.cards) == cards) {
    game.cards = kept.cards;
    game.ballTrain = kept.ballTrain;
    game.finiteBallCount = kept.finiteBallCount;
    game.simulatedPlayersInformation = kept.simulatedPlayersInformation;
  }
  kept = GameDataMessage();
}

int CountOf(const std::vector<int32_t>& options, std::initializer_list<int> wanted) {
  return static_cast<int>(std::ranges::count_if(
      options, [&](int option) { return std::ranges::find(wanted, option) != wanted.end(); }));
}

void GenerateAndStartBingoGame(Call& call, const GenerateAndStartBingoGameMessage& request,
                               const RoundStart::TournamentDeal& tournament) {
  MoveLegacyRound(call);
  auto bare = CopyOf(request);
  bare->requestMessage = nullptr;
  const uint64_t print = Fingerprint(*bare, tournament);
  const int64_t requestTime = request.requestMessage ? request.requestMessage->requestTime : 0;
  if (const std::optional<Slot> repeated = RepeatedStart(call, request, print)) {
    // Its answer was lost: the same deal goes again, charged once. The refund may name this send.
    repeated->Field(call, "RetryTime") = requestTime;
    call.Edit(kBingoGameData) = repeated->Game(call);
    call.Send(kBingoGameData);
    call.Send(kBalances);
    return;
  }

  const RoomMessage& room = FindRoom(call, request.roomId);
  const GameTypeMessage& gameType = FindGameType(call, room.gameTypeId);
  if (call.User().level < room.minLevel) throw Refusal("The room isn't open to the player yet.");
  if (request.cardCount < 1 || request.cardCount > CardCap(call)) {
    throw Refusal(Format("{0} cards are more than the player may play.", request.cardCount));
  }
  const int bet = EnergyBets::BetOfRound(room, gameType, request.energyBetPerCard);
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

  const int multiplier = gameType.betModesEnabled && IsBetMode(call, request.betModeMultiplier)
                             ? request.betModeMultiplier
                             : 1;
  const Ref<GameDataMessage> game = Deal(call, room, gameType, request.cardCount);
  const int64_t stake = StakeOf(bet, multiplier, request.selectedGameOptions);
  TakeRefunded(call, room.roomId, stake, *game);
  RoundStart::Open(call, *game, room.roomId, bet, multiplier, tournament);
  const Slot slot = *LatestSlot(call);
  slot.Field(call, "Print") = static_cast<int64_t>(print);
  slot.Field(call, "Stake") = stake;
  slot.Field(call, "RequestTime") = requestTime;
  slot.Charge(call) = *price;
  const int64_t preGameBalls = PreGameOptions::ExtraBalls(room, gameType, request);
  const int64_t paidAhead = GameOptions::PrePurchasedBalls(room, gameType, request);
  slot.Field(call, "BallsSold") = preGameBalls + paidAhead;
  // A round of the whole train calls the balls bought before it first, and then starts its race;
  // a round of few balls just has more of them.
  if (preGameBalls > 0 && game->finiteBallCount <= 0) ++slot.Field(call, "Stretches");
  // The balls paid ahead come when the round's own have run out, and play goes on with them.
  if (paidAhead > 0) ++slot.Field(call, "Stretches");
  slot.Field(call, "ChestsSold") = PreGameOptions::ExtraChests(room, gameType, request);
  RoundStart::NoteChargeMultiplier(call, GameOptions::ChargeMultiplier(room, gameType, request));
  slot.Field(call, "PreGamePowerUps") = CountOf(request.selectedGameOptions, {kPreGamePowerUp});
  slot.Field(call, "FreePreGamePowerUps") =
      CountOf(request.selectedGameOptions, {kFreePreGamePowerUp});
  call.Send(kBingoGameData);
  call.Send(kBalances);
}
const Method<GenerateAndStartBingoGameMessage> kStart{
    [](Call& call, const GenerateAndStartBingoGameMessage& request) {
      GenerateAndStartBingoGame(call, request, {});
    }};

/// The open deal that a refund names: the start sent at that time, or, when the send that the
/// client gave up on never reached the server, the last open deal of the same room and cards
/// that began at most the retry window before it.
std::optional<Slot> RefundedSlot(Call& call,
                                 const BingoGameConnectionErrorRefundChangeEventMessage& event) {
  if (event.gameRequestTime == 0) return std::nullopt;
  std::optional<Slot> near;
  for (int i = 0; i < kDealSlots; ++i) {
    const Slot slot{i};
    if (slot.Number(call) == 0) continue;
    if (slot.Field(call, "RequestTime") == event.gameRequestTime ||
        slot.Field(call, "RetryTime") == event.gameRequestTime) {
      return slot;
    }
    const int64_t sent = slot.Field(call, "RequestTime");
    if (sent == 0 || sent > event.gameRequestTime ||
        event.gameRequestTime - sent > kRetryWindowSeconds ||
        slot.Field(call, "Room") != event.roomId ||
        std::ssize(slot.Game(call).cards) != event.cardCount) {
      continue;
    }
    if (!near || slot.Number(call) > near->Number(call)) near = slot;
  }
  return near;
}

/// A start that the client paid for and never got: given back once, the whole charge of its deal,
/// and the deal can't be completed any more, but is kept for the next start of its room and cards.
/// The event names no amount, so the charge is the server's.
void Refund(Call& call, const BingoGameConnectionErrorRefundChangeEventMessage& event) {
  MoveLegacyRound(call);
  const std::optional<Slot> slot = RefundedSlot(call, event);
  if (!slot) return;
  if (slot->Field(call, "Counted") != 0) {
    // Its round began on the client, which a quest counted: its start wasn't lost.
    TakeWithoutPay(event, "a quest counted the cards of its round");
    return;
  }
  const int room = static_cast<int>(slot->Field(call, "Room"));
  if (!CanKeepRefunded(call, room, std::ssize(slot->Game(call).cards))) {
    // As many of its room and cards are kept already as deals can be open: this start wasn't lost,
    // and its deal stays open for its completion.
    TakeWithoutPay(event, "as many deals of its room and cards were given back as can be open");
    return;
  }
  const bool last = LatestSlot(call)->index == slot->index;
  Wallet::Grant(call, CopyOf(slot->Charge(call)));
  KeepRefunded(call, room, slot->Field(call, "Stake"), slot->Game(call));
  Free(call, *slot);
  if (last) call.Edit(kBingoGameData) = GameDataMessage();
}
const EventHandler<BingoGameConnectionErrorRefundChangeEventMessage> kRefund{Refund};

}  // namespace

std::vector<RoundStart::OpenDeal> RoundStart::OpenDeals(Call& call) {
  MoveLegacyRound(call);
  std::vector<OpenDeal> deals;
  for (int i = 0; i < kDealSlots; ++i) {
    if (Slot{i}.Number(call) != 0) deals.push_back(Read(call, Slot{i}));
  }
  std::ranges::sort(deals, {}, &OpenDeal::number);
  return deals;
}

void RoundStart::Close(Call& call, int64_t number) {
  if (const std::optional<Slot> slot = SlotOf(call, number)) Free(call, *slot);
}

void RoundStart::Open(Call& call, const GameDataMessage& game, int roomId, int betPerCard,
                      int betModeMultiplier, const TournamentDeal& tournament) {
  MoveLegacyRound(call);
  const Slot slot = TakeSlot(call);
  slot.Number(call) = ++call.Counter(kDealsMade);
  slot.Game(call) = game;
  slot.Field(call, "Room") = roomId;
  slot.Field(call, "Bet") = betPerCard;
  slot.Field(call, "BetMode") = std::max(betModeMultiplier, 1);
  slot.Field(call, "TournamentKind") = static_cast<int64_t>(tournament.kind);
  slot.Field(call, "TournamentId") = tournament.id;
  slot.Field(call, "TournamentMatch") = tournament.match;
  slot.Field(call, "DealtAt") = call.Now();
  slot.Field(call, "StartedAt") = call.Now();
  slot.Field(call, "ChargeMultiplier") = 1;
  slot.Field(call, "Stretches") = 1;
  call.Edit(kBingoGameData) = game;
}

void RoundStart::Start(Call& call, const GenerateAndStartBingoGameMessage& request,
                       const TournamentDeal& tournament) {
  GenerateAndStartBingoGame(call, request, tournament);
}

int64_t RoundStart::DealNumber(Call& call) {
  return call.Counter(kDealsMade);
}

int RoundStart::DealtRoom(Call& call) {
  const std::optional<Slot> latest = LatestSlot(call);
  return latest ? static_cast<int>(latest->Field(call, "Room")) : 0;
}

void RoundStart::NoteInstantPowerUp(Call& call, int powerUpId) {
  const std::optional<Slot> latest = LatestSlot(call);
  if (!latest) return;
  ++latest->Field(call, "InstantPowerUps");
  auto& ids = latest->InstantPowerUpIds(call).data;
  ids[powerUpId] = ids.GetOr(powerUpId) + 1;
}

void RoundStart::NoteCountedByQuest(Call& call, int64_t cards) {
  MoveLegacyRound(call);
  std::vector<Slot> open;
  for (int i = 0; i < kDealSlots; ++i) {
    if (Slot{i}.Number(call) != 0) open.push_back(Slot{i});
  }
  std::ranges::sort(open, std::greater<>(), [&](const Slot& slot) { return slot.Number(call); });
  for (const Slot& slot : open) {
    if (cards <= 0) break;
    slot.Field(call, "Counted") = 1;
    cards -= std::ssize(slot.Game(call).cards);
  }
}

void RoundStart::NoteChargeMultiplier(Call& call, int multiplier) {
  if (const std::optional<Slot> latest = LatestSlot(call))
    latest->Field(call, "ChargeMultiplier") = std::max(multiplier, 1);
}

void RoundStart::NoteExtraBalls(Call& call, int64_t balls, bool newStretch) {
  if (const std::optional<Slot> latest = LatestSlot(call)) {
    latest->Field(call, "BallsSold") += balls;
    // The round stopped for the offer and goes on with what it bought; an offer that brings no
    // balls (which the client never makes) ends the round there, and opens no stretch of play.
    if (newStretch && balls > 0 && latest->Field(call, "Stretches") > 0)
      ++latest->Field(call, "Stretches");
  }
}

}  // namespace Tarnix::Server

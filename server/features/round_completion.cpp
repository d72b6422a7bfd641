#include "server/features/round_completion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/numbers.h"
#include "protocol/messages/bingo/achievements.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/round/special_tile.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/core.h"
#include "server/features/energy_bets.h"
#include "server/features/game_options.h"
#include "server/features/pathfinding.h"
#include "server/features/player.h"
#include "server/features/power_ups.h"
#include "server/features/pre_game_options.h"
#include "server/features/rooms.h"
#include "server/features/round.h"
#include "server/features/tutorials.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {

const UserModel<BingoUserAchievementsMessage> kAchievements{"BingoUserAchievements"};

namespace {

/// The lifetime record's counts are kept in ints and may already stand at the end of the range:
/// they stay there, as the client's own record of them does, rather than wrap round to a debt.
void AddTo(int32_t& counter, int64_t amount) {
  counter = SaturateToInt(SaturatingAdd(counter, amount));
}

void AddTo(Ref<IntToIntDictionaryMessage>& record, int key, int amount) {
  if (!record) record = New<IntToIntDictionaryMessage>();
  AddTo(record->data[key], amount);
}

void CheckCount(int64_t value, const char* what) {
  if (value < 0) throw Refusal(std::string("A round can't have a negative ") + what + ".");
}

/// What the round's bound says of the counts that the record adds up.
struct MadeInRound {
  /// For each reported power-up use, how many of it the player could have made.
  std::vector<int64_t> usesMade;
  /// The fewest balls called by which each bingo could have come, soonest first.
  std::vector<int64_t> soonestBingos;
  /// For each standard pattern, the cards that can complete it; none for a room without them.
  std::optional<std::map<int, int64_t>> cardsByPattern;
  /// The places that the room's bingos take, the deal's count of them; 0 when it names none.
  int64_t places = 0;
};

/// The places that the room's bingos take in a round of the deal: its count of them, or 0.
int64_t PlacesOf(const GameDataMessage& game) {
  return game.simulatedPlayersInformation
             ? std::max<int64_t>(game.simulatedPlayersInformation->bingoCount, 0)
             : 0;
}

/// The same counters that the client's model adds to as the round's events are announced. Of the
/// power-up uses, only those that the player could have made count (`usesMade`, for each reported
/// use in its order): a use that nothing could have fired was never made, and completes no quest.
/// A bingo counts at the balls called when it came, but no sooner than the deal's cards could have
/// made it: the soonest reported goes with the soonest that the cards allow, and so on. A pattern
/// counts on no more cards than can complete it. Every bingo called in the room takes the next
/// place until the deal's count of them runs out, the player's among them, so the player's n-th
/// best rank is the n-th place or a later one (the last, once the count has run out).
void CountRound(Call& call, const CompleteBingoGameChangeEventMessage& round, int cashCurrencyId,
                const MadeInRound& made) {
  const std::vector<int64_t>& usesMade = made.usesMade;
  BingoUserAchievementsMessage& lifetime = call.Edit(kAchievements);
  AddTo(lifetime.cardsBingoed, round.cardsBingoed);
  AddTo(lifetime.userDaubs, round.userDaubs);
  AddTo(lifetime.cardsPlayed, round.cardsPlayed);

  if (round.usedPowerUpMessage) {
    if (!lifetime.powerUpsUsed) lifetime.powerUpsUsed = New<PowerUpUseListMessage>();
    const auto& reported = round.usedPowerUpMessage->values;
    for (size_t i = 0; i < reported.size(); ++i) {
      const auto& use = reported[i];
      const int64_t made = i < usesMade.size() ? usesMade[i] : 0;
      if (!use || made <= 0) continue;
      AddTo(lifetime.boostsUsed, made);
      auto& uses = lifetime.powerUpsUsed->values;
      const auto same = std::ranges::find_if(uses, [&](const auto& known) {
        return known->powerUpId == use->powerUpId && known->level == use->level;
      });
      if (same != uses.end()) {
        AddTo((*same)->useCount, made);
      } else {
        uses.push_back(New<PowerUpUseMessage>(use->powerUpId, use->level,
                                              static_cast<int32_t>(made), use->free));
      }
    }
  }
  if (round.bonusDaubByType) {
    for (const auto& [tile, count] : round.bonusDaubByType->data)
      AddTo(lifetime.bonusDaubs, tile, count);
  }
  if (round.bingoWinPatternList) {
    for (const auto& [pattern, count] : round.bingoWinPatternList->data) {
      int64_t most = count;
      if (made.cardsByPattern) {
        const auto found = made.cardsByPattern->find(pattern);
        most = found == made.cardsByPattern->end() ? 0 : found->second;
      }
      const auto counted = static_cast<int>(std::clamp<int64_t>(count, 0, most));
      if (counted > 0) AddTo(lifetime.winPatternGainedList, pattern, counted);
    }
  }
  std::vector<int32_t> ranks;
  for (const int rank : round.bingoWinRankList)
    if (rank > 0) ranks.push_back(rank);
  std::ranges::sort(ranks);
  for (size_t i = 0; i < ranks.size(); ++i) {
    const int64_t place =
        made.places > 0 ? std::min(static_cast<int64_t>(i) + 1, made.places) : int64_t{1};
    AddTo(lifetime.winRanks, static_cast<int>(std::max<int64_t>(ranks[i], place)), 1);
  }
  std::vector<int32_t> ballsCalled = round.bingosByBallsCalledList;
  std::ranges::sort(ballsCalled);
  for (size_t i = 0; i < ballsCalled.size(); ++i) {
    const int64_t soonest = i < made.soonestBingos.size() ? made.soonestBingos[i] : 0;
    AddTo(lifetime.bingosAtNumberOfBallsCalledMap,
          static_cast<int>(std::max<int64_t>(ballsCalled[i], soonest)), 1);
  }

  // Summed wide and held within an int, as the client sums the round's cash for its record.
  int64_t cash = 0;
  if (round.rewardedCurrencyAmountGroup) {
    for (const auto& amount : round.rewardedCurrencyAmountGroup->currencyAmounts) {
      if (amount->currencyId == cashCurrencyId) cash = SaturatingAdd(cash, amount->amount);
    }
  }
  lifetime.maxCashPerGame = std::max(lifetime.maxCashPerGame, SaturateToInt(cash));
}

int64_t Positive(int64_t value) {
  return std::max<int64_t>(value, 0);
}

/// What the server knows of the round that a completion may report: its deal and what it sold in
/// it.
struct DealFacts {
  const GameDataMessage& game;
  int betPerCard = 0;
  int betModeMultiplier = 1;
  /// The balls that the deal sold besides its own.
  int64_t extraBalls = 0;
  /// The chests that the pre-game option added.
  int64_t extraChests = 0;
  /// Power-ups that the round was given besides the stock: instant purchases, each of the power-up
  /// that it fired (and those of a deal kept from before that was noted, of any), and the pre-game
  /// option's, of its own power-up at no more than its level.
  std::map<int, int64_t> instantPowerUpsById;
  int64_t instantPowerUps = 0;
  struct PreGamePowerUp {
    int powerUpId = 0;
    int level = 0;
    int64_t count = 0;
  };
  std::vector<PreGamePowerUp> preGamePowerUps;
  int64_t dealtAt = 0;
  /// What the meter's charge per daub was multiplied by.
  int chargeMultiplier = 1;
  /// The seconds after each use of the meter before it takes the next use, and the stretches of
  /// play that the round's balls were called in; 0 where neither bounds the uses (the tutorial's
  /// round, which has no cool-down; a testing user's; a deal kept from before the stretches were
  /// counted).
  float coolDownSeconds = 0;
  int64_t stretches = 0;
};

/// The most that an honest client can report of a round of that deal: what its cards can reach
/// with the balls that the deal calls and the power-ups that the player could use in it.
struct RoundBound {
  std::map<int, int64_t> currencies;
  int64_t experience = 0;
  /// The most patterns that each card can bingo, each card with every free daub of the round.
  std::vector<int64_t> bingosOnCard;
  /// The most bingos of the round, the free daubs of a use only on the cards that it reaches.
  int64_t bingos = 0;
  /// The patterns that each card can bingo, before the instant bingos: with every free daub of
  /// the round, and with only those that reach every card; the cards that the others reach, and
  /// the instant bingos that the round's tiles may give each card and all of them together.
  std::vector<int64_t> mostPatternsOnCard;
  std::vector<int64_t> fewestPatternsOnCard;
  int64_t reachedCards = 0;
  int64_t instantBingos = 0;
  int64_t instantBingoTiles = 0;
  int64_t bingoedCards = 0;
  int64_t daubs = 0;
  /// The most power-up uses that the round could make.
  int64_t mostUses = 0;
  /// The special tiles that can be daubed, by type.
  std::map<int, int64_t> specialTiles;
  /// And of every type together: a free daub reaches one tile, whichever type lies there.
  int64_t specialTilesInAll = 0;
  int64_t uses = 0;
  /// For each reported use, how many of it the player could have made.
  std::vector<int64_t> usesMade;
  /// The fewest balls called by which each bingo that the deal's cards can make could have come,
  /// soonest first.
  std::vector<int64_t> soonestBingos;
  /// For each of the room's standard patterns, the cards that can complete it; none for a room
  /// without them.
  std::optional<std::map<int, int64_t>> cardsByPattern;
  /// The chests that the round can win, by the bet's multiplier: no more chest tiles than it
  /// reports daubed.
  int64_t chests = 0;
  /// A card of the room bingos once, and is locked by that bingo: only a betting room that pays
  /// each card's own patterns lets its cards bingo again, up to its lock.
  bool cardsBingoOnce = true;
};

/// The special tile that wins a chest when it is daubed.
constexpr int kChestTileId = 2;
/// The special tile that daubs the tile that it lands on: a Free Daub's, and a bomb's scattered
/// ones.
constexpr int kFreeDaubTileId = 8;

const SpecialTileMessage* FindTile(Call& call, const GameDataMessage& game, int id) {
  const auto find = [id](const SpecialTileListMessage& list) -> const SpecialTileMessage* {
    for (const auto& tile : list.values) {
      if (tile && tile->specialTileId == id) return tile.Get();
    }
    return nullptr;
  };
  if (game.specialTileOverrideList) {
    if (const auto* tile = find(*game.specialTileOverrideList)) return tile;
  }
  return find(call.Get(kSpecialTiles));
}

void AddReward(std::map<int, int64_t>& currencies, const SpecialTileMessage* tile, int64_t times) {
  if (!tile || !tile->rewardCurrencyAmountGroup || times <= 0) return;
  for (const auto& amount : tile->rewardCurrencyAmountGroup->currencyAmounts) {
    if (amount) currencies[amount->currencyId] += Positive(amount->amount) * times;
  }
}

/// The special tiles that the round reports daubed, by type; a count below 0 is none.
std::map<int, int64_t> ReportedSpecialDaubs(const CompleteBingoGameChangeEventMessage& round) {
  std::map<int, int64_t> daubed;
  if (!round.bonusDaubByType) return daubed;
  for (const auto& [tileId, count] : round.bonusDaubByType->data) daubed[tileId] += Positive(count);
  return daubed;
}

/// What the power-ups of the round can add: daubs that no ball called, instant bingos, balls seen
/// ahead, and special tiles put on the cards.
struct PowerUpEffects {
  /// The free daubs that the uses may put on one card.
  int64_t freeDaubs = 0;
  /// Of those, the ones that may charge the meter for a later use. A Free Daub's own daubs land as
  /// it fires, before the meter starts again from empty (or while it is full, for an instant
  /// purchase), so they charge it only where the game type fires a use by itself as the meter
  /// fills, or where the pre-game option put them down before the first ball; a bomb's go off
  /// when its tile is daubed, at any time later.
  int64_t chargingFreeDaubs = 0;
  /// Of those, the ones of uses that reach only some of the cards, and how many cards those uses
  /// reach in all, one for each card of each use.
  int64_t someCardsFreeDaubs = 0;
  int64_t someCardsReached = 0;
  int64_t instantBingos = 0;
  int64_t revealedBalls = 0;
  /// The special tiles that the power-ups put down, by type, on all the cards together.
  std::map<int, int64_t> placedTiles;
  /// The free-daub tiles that the bombs put down around them once daubed, on all the cards.
  int64_t scatteredFreeDaubs = 0;
  /// The instant bingo tiles put down on all the cards; `instantBingos` is the most on one.
  int64_t instantBingoTiles = 0;
  /// The most uses that the round could make: one each time the meter charges to its first level,
  /// and those of what the deal sold.
  int64_t mostUses = 0;
  /// For each reported use, in the report's order, how many of it something could have fired:
  /// the stock, the free power-ups, the deal's option or its purchases.
  std::vector<int64_t> usesMade;
};

/// The behaviour of that charge level: the entry of the highest level at or below it, else the
/// lowest.
const PowerUpBehaviourMessage* BehaviourAt(Call& call, int powerUpId, int level) {
  for (const auto& powerUp : call.Get(kPowerUps).values) {
    if (!powerUp || powerUp->powerUpId != powerUpId || !powerUp->powerUpBehavioursPerLevel)
      continue;
    const PowerUpBehaviourMessage* below = nullptr;
    const PowerUpBehaviourMessage* lowest = nullptr;
    int belowLevel = std::numeric_limits<int>::min();
    int lowestLevel = std::numeric_limits<int>::max();
    for (const auto& [from, behaviour] : powerUp->powerUpBehavioursPerLevel->data) {
      if (!behaviour) continue;
      if (from <= level && from > belowLevel) {
        below = behaviour.Get();
        belowLevel = from;
      }
      if (from < lowestLevel) {
        lowest = behaviour.Get();
        lowestLevel = from;
      }
    }
    return below ? below : lowest;
  }
  return nullptr;
}

/// The meter charges by daubs and fires at the level that they reached, then starts again from
/// empty; so a use from it at a level takes that many correct daubs of the round's own. Only a daub
/// moves the meter, so even a level that needs no charge takes one.
class Meter {
 public:
  static constexpr int kMaxLevel = 3;

  Meter(const AppConstantsMessage& constants, int chargeMultiplier) {
    constexpr int64_t kDefaultChargePerDaub = 112000;
    constexpr int64_t kDefaultThresholds[] = {112000, 448000, 896000};
    constexpr int64_t kCapacityPastTable = 896000;
    const int64_t perDaub =
        (constants.powerUpChargeAmountPerDaub > 0 ? int64_t{constants.powerUpChargeAmountPerDaub}
                                                  : kDefaultChargePerDaub) *
        std::max(chargeMultiplier, 1);
    for (int level = 1; level <= kMaxLevel; ++level) {
      const auto index = static_cast<size_t>(level - 1);
      const auto& table = constants.powerUpChargeRequiredPerLevel;
      const int64_t threshold = table.empty()          ? kDefaultThresholds[index]
                                : index < table.size() ? int64_t{table[index]}
                                                       : kCapacityPastTable;
      _daubs[index] =
          std::max<int64_t>((std::max<int64_t>(threshold, 0) + perDaub - 1) / perDaub, 1);
    }
  }

  /// The highest level, up to `level`, that `charge` daubs reach; 0 when they reach none.
  int LevelWithin(int level, int64_t charge) const {
    for (int reached = std::min(level, kMaxLevel); reached >= 1; --reached) {
      if (DaubsFor(reached) <= charge) return reached;
    }
    return 0;
  }
  int64_t DaubsFor(int level) const {
    return _daubs[static_cast<size_t>(std::clamp(level, 1, kMaxLevel) - 1)];
  }

 private:
  int64_t _daubs[kMaxLevel] = {};
};

/// The most uses that the meter can make in a round that calls that many balls, one cool-down
/// after another: a round's balls come a release at a time, every `secondsPerRelease` from its
/// first, and each stretch of play ends a release after its last ball at the latest (the next
/// offer, or the results), so the round is active for no longer than its releases and two more in
/// each stretch; a use can come at the start of each stretch (a cool-down runs on while the round
/// waits on an offer) and then once every cool-down. No bound where the deal doesn't say.
int64_t UsesWithinCoolDowns(const DealFacts& facts, const GameTypeMessage& gameType,
                            int64_t balls) {
  constexpr int64_t kUnbound = std::numeric_limits<int64_t>::max() / 4;
  // Frames, and a claim's moment, at the end of each stretch.
  constexpr double kSlackSeconds = 5;
  if (facts.coolDownSeconds <= 0 || facts.stretches <= 0 || gameType.secondsPerRelease <= 0)
    return kUnbound;
  const int64_t perRelease = std::max(gameType.ballsPerRelease, 1);
  const int64_t releases = (Positive(balls) + perRelease - 1) / perRelease;
  const double seconds =
      static_cast<double>(releases) * gameType.secondsPerRelease +
      static_cast<double>(facts.stretches) * (2.0 * gameType.secondsPerRelease + kSlackSeconds);
  // Times of the game type's that make no number, or more uses than any round holds, bound none.
  const double uses = std::floor(seconds / facts.coolDownSeconds);
  if (!(uses < static_cast<double>(kUnbound))) return kUnbound;
  return SaturatingAdd(facts.stretches, static_cast<int64_t>(uses));
}

/// The reported uses, each counted only as far as the player could have made it. A pre-game
/// option's power-up is itself at no more than the option's level; an instant purchase fires its
/// own power-up at the top level; every other use comes from the meter, at the level that the
/// round's daubs could charge it to (`chargingDaubs` in all), and is paid from the stock held or
/// free while the round's game type or the calendar gives power-ups free (at most one a ball).
/// The option's and the purchases' go first to the uses that they fit best, so that an honest
/// round's own uses from the meter are left for the charge.
PowerUpEffects EffectsOfUses(Call& call, const DealFacts& facts, const GameTypeMessage& gameType,
                             const CompleteBingoGameChangeEventMessage& round, int64_t cards,
                             int64_t balls, int64_t chargingDaubs, int64_t& counted) {
  PowerUpEffects effects;
  counted = 0;
  const AppConstantsMessage& constants = call.Get(kAppConstants);
  const Meter meter(constants, facts.chargeMultiplier);
  // The meter fires a use at each charge of its first level, and each instant purchase fills it;
  // both wait out the cool-down after every use. The option's power-ups go on at the start.
  // Summed at the end of the range: the strongest reckoning passes the most daubs there are.
  int64_t fired = SaturatingAdd(chargingDaubs / meter.DaubsFor(1), Positive(facts.instantPowerUps));
  for (const auto& [powerUpId, count] : facts.instantPowerUpsById)
    fired = SaturatingAdd(fired, count);
  effects.mostUses = std::min(fired, UsesWithinCoolDowns(facts, gameType, balls));
  for (const auto& option : facts.preGamePowerUps)
    effects.mostUses = SaturatingAdd(effects.mostUses, Positive(option.count));
  if (!round.usedPowerUpMessage) return effects;
  const bool freeTime = constants.freePowerUpStartTime > 0 &&
                        constants.freePowerUpStartTime < facts.dealtAt &&
                        facts.dealtAt < constants.freePowerUpEndTime;
  const bool powerUpsFree = gameType.freePowerUpsEnabled || freeTime;
  int64_t freeLeft = powerUpsFree ? balls : 0;
  int64_t chargeLeft = chargingDaubs;
  int64_t anyInstantLeft = facts.instantPowerUps;
  std::map<int, int64_t> instantLeft = facts.instantPowerUpsById;
  std::vector<DealFacts::PreGamePowerUp> preGameLeft = facts.preGamePowerUps;
  std::map<int, int64_t> heldLeft;
  const auto held = [&](int powerUpId) -> int64_t& {
    if (!heldLeft.contains(powerUpId)) heldLeft[powerUpId] = PowerUpStock::Held(call, powerUpId);
    return heldLeft[powerUpId];
  };
  // Counts `taken` uses of the power-up at that level, the pre-game option's `fromOption`.
  const auto apply = [&](int powerUpId, int level, int64_t taken, bool fromOption) {
    counted += taken;
    if (taken <= 0 || level < 1) return;
    const PowerUpBehaviourMessage* behaviour = BehaviourAt(call, powerUpId, level);
    if (!behaviour) return;
    const int64_t amount = Positive(behaviour->amount) * taken;
    int64_t reached = cards;
    if (behaviour->cardCount > 0) {
      reached = std::min<int64_t>(behaviour->cardCount, cards);
    } else if (behaviour->cardMultiplier > 0) {
      reached = std::max<int64_t>(
          1, TruncateToInt64(std::ceil(behaviour->cardMultiplier * static_cast<float>(cards))));
    }
    reached = std::min(reached, cards);
    const std::string& kind = behaviour->behaviour;
    if (kind == "CrystalBall") {
      effects.revealedBalls += amount;
      return;
    }
    // Every other behaviour puts its tile on each card that it reaches.
    if (behaviour->specialTileId >= 1)
      effects.placedTiles[behaviour->specialTileId] += amount * reached;
    const auto addFreeDaubs = [&](int64_t daubs) {
      effects.freeDaubs += daubs;
      if (kind != "FreeDaub" || fromOption || gameType.autoApplyPowerUpsEnabled)
        effects.chargingFreeDaubs += daubs;
      if (reached >= cards || daubs <= 0) return;
      effects.someCardsFreeDaubs += daubs;
      effects.someCardsReached += reached * taken;
    };
    if (kind == "FreeDaub") {
      addFreeDaubs(amount);
    } else if (kind == "Bomb") {
      const SpecialTileMessage* tile = FindTile(call, facts.game, behaviour->specialTileId);
      const int64_t scattered = amount * Positive(tile ? tile->effectAmount : 0);
      addFreeDaubs(scattered);
      effects.scatteredFreeDaubs += scattered * reached;
    } else if (kind == "InstantBingo") {
      effects.instantBingos += amount;
      effects.instantBingoTiles += amount * reached;
      addFreeDaubs(amount);
    }
  };

  struct Left {
    int powerUpId;
    int level;
    bool free;
    int64_t count;
    size_t reported;  // its place in the report
  };
  std::vector<Left> uses;
  const auto& reported = round.usedPowerUpMessage->values;
  effects.usesMade.assign(reported.size(), 0);
  // The client's queue never fires a power-up that the game type disables: such a use was never
  // made.
  const auto disabled = [&](int powerUpId) {
    return std::ranges::find(gameType.disabledPowerUps, powerUpId) !=
           gameType.disabledPowerUps.end();
  };
  for (size_t i = 0; i < reported.size(); ++i) {
    if (reported[i] && reported[i]->useCount > 0 && !disabled(reported[i]->powerUpId))
      uses.push_back({reported[i]->powerUpId, reported[i]->level, reported[i]->free,
                      reported[i]->useCount, i});
  }
  // Those of the uses that fit, highest level first, at no more than `most`. What an instant
  // purchase fires is the meter's power-up, which is one that the stock holds (and leaves it), or
  // any while power-ups are free: a purchase that names one that the stock lacks fires nothing
  // that counts.
  const auto takeFitting = [&](int powerUpId, int most, bool freeOnly, bool fired,
                               int64_t& allowance) {
    std::vector<Left*> fitting;
    for (auto& use : uses) {
      if (use.powerUpId == powerUpId && use.count > 0 && (use.free || !freeOnly) &&
          use.level <= most)
        fitting.push_back(&use);
    }
    std::ranges::stable_sort(fitting, std::greater<>(), &Left::level);
    for (Left* use : fitting) {
      int64_t given = std::min(use->count, allowance);
      if (fired && use->free && !powerUpsFree) given = 0;
      if (fired && !use->free) given = std::min(given, std::max<int64_t>(held(powerUpId), 0));
      allowance -= given;
      use->count -= given;
      apply(powerUpId, use->level, given, !fired);
      // A paid purchase took its power-up from the stock as it fired.
      if (!use->free) held(powerUpId) -= std::min(given, std::max<int64_t>(held(powerUpId), 0));
    }
  };
  // The option's power-up was applied at its own level and counted as free.
  for (auto& option : preGameLeft)
    takeFitting(option.powerUpId, option.level, true, false, option.count);
  // An instant purchase fills the meter and fires its power-up at the top level.
  for (auto& [powerUpId, count] : instantLeft)
    takeFitting(powerUpId, Meter::kMaxLevel, false, true, count);

  for (auto& use : uses) {
    if (use.count <= 0) continue;
    // From the meter: paid from the stock, or free while power-ups are.
    int64_t& source = use.free ? freeLeft : held(use.powerUpId);
    int64_t fromMeter = std::min(use.count, std::max<int64_t>(source, 0));
    source -= fromMeter;
    use.count -= fromMeter;
    while (fromMeter > 0) {
      const int level = meter.LevelWithin(use.level, chargeLeft);
      if (level < 1) {
        apply(use.powerUpId, 0, fromMeter, false);
        break;
      }
      const int64_t atLevel = std::min(fromMeter, chargeLeft / meter.DaubsFor(level));
      chargeLeft -= atLevel * meter.DaubsFor(level);
      fromMeter -= atLevel;
      apply(use.powerUpId, level, atLevel, false);
    }
    // What is left can only be what the deal sold: the option's power-up beyond its level, or a
    // purchase of a deal that didn't note its power-up.
    for (auto& option : preGameLeft) {
      if (option.powerUpId != use.powerUpId || use.count <= 0) continue;
      const int64_t given = std::min(use.count, option.count);
      option.count -= given;
      use.count -= given;
      apply(use.powerUpId, std::min(use.level, option.level), given, true);
    }
    const int64_t instant = std::min(use.count, anyInstantLeft);
    anyInstantLeft -= instant;
    use.count -= instant;
    apply(use.powerUpId, std::min(use.level, int{Meter::kMaxLevel}), instant, false);
  }
  for (const Left& use : uses)
    effects.usesMade[use.reported] = reported[use.reported]->useCount - use.count;
  return effects;
}

/// The balls that the round calls: a fixed count for a round of few balls, to the end of its last
/// release, else those released up to the opponents' last claim, where the calling stops (one at
/// the start and one every release's seconds, on the deal's own times, whatever either clock
/// says); and as many more as the deal sold. A round of the whole train calls the balls that it
/// sold after its own (those bought before it, then the race; or those bought once the race was
/// over), so they add to the race's count, not to the train.
int64_t BallsCalled(const DealFacts& facts, const GameTypeMessage& gameType) {
  const GameDataMessage& game = facts.game;
  const int64_t train = std::ssize(game.ballTrain);
  const int64_t sold = std::min(Positive(facts.extraBalls), train);
  const int64_t perRelease = std::max(gameType.ballsPerRelease, 1);
  if (game.finiteBallCount > 0) {
    // Balls come a release at a time, so the last release of a round's own may pass its count.
    const int64_t own = (game.finiteBallCount + perRelease - 1) / perRelease * perRelease;
    return std::min<int64_t>(train, own + sold);
  }
  const auto& opponents = game.simulatedPlayersInformation;
  if (!opponents || opponents->estimatedGameEndTime <= 0 || gameType.secondsPerRelease <= 0)
    return train;
  // A pace that makes no number, or more releases than the train holds balls, bounds nothing
  // short of the train.
  const double before =
      std::floor(static_cast<float>(opponents->estimatedGameEndTime) / gameType.secondsPerRelease);
  if (!(before < static_cast<double>(train))) return train;
  const int64_t releases = static_cast<int64_t>(before) + 1;
  return std::min(train, releases * perRelease + sold);
}

/// The most that the pay table gives a count of at most `most` at that bet: a tier that the bet
/// leaves locked may make a higher count pay less than a lower one.
int64_t MostPayout(const RoomMessage& room, int64_t most, int betPerCard) {
  int64_t best = 0;
  for (int count = 1; count <= most; ++count)
    best = std::max(best, EnergyBets::Payout(room, count, betPerCard));
  return best;
}

/// The most that the pay table gives for each card's own bingos: each card its patterns with the
/// free daubs that reach every card (`fewest`), or, on no more than `reached` cards, with those of
/// the uses that reach only some cards as well (`most`); and the round's instant bingo tiles
/// shared among the cards as they pay best, no more on a card than its uses put on each.
int64_t MostPayoutOfCards(const RoomMessage& room, const std::vector<int64_t>& most,
                          const std::vector<int64_t>& fewest, int64_t reached,
                          const std::vector<const GameCardMessage*>& dealt,
                          const PowerUpEffects& effects, int betPerCard) {
  const int64_t tiles = std::max<int64_t>(effects.instantBingoTiles, 0);
  const auto reachable = static_cast<size_t>(std::max<int64_t>(reached, 0));
  const auto width = static_cast<size_t>(tiles) + 1;
  // best[r * width + t]: the most that the cards so far pay with t of the tiles on them and r of
  // them reached; -1 where no choice gets there.
  std::vector<int64_t> best((reachable + 1) * width, -1);
  best[0] = 0;
  for (size_t card = 0; card < most.size(); ++card) {
    const int64_t extras = dealt[card] ? std::min(effects.instantBingos, tiles) : 0;
    std::vector<int64_t> next(best.size(), -1);
    for (const bool isReached : {false, true}) {
      if (isReached && (reachable == 0 || most[card] == fewest[card])) continue;
      const int64_t patterns = isReached ? most[card] : fewest[card];
      std::vector<int64_t> payouts;
      for (int64_t extra = 0; extra <= extras; ++extra)
        payouts.push_back(MostPayout(room, patterns + extra, betPerCard));
      for (size_t r = 0; r <= reachable; ++r) {
        const size_t to = r + (isReached ? 1 : 0);
        if (to > reachable) continue;
        for (int64_t used = 0; used <= tiles; ++used) {
          const int64_t from = best[r * width + static_cast<size_t>(used)];
          if (from < 0) continue;
          for (int64_t extra = 0; extra <= extras && used + extra <= tiles; ++extra) {
            auto& slot = next[to * width + static_cast<size_t>(used + extra)];
            slot = std::max(slot, from + payouts[static_cast<size_t>(extra)]);
          }
        }
      }
    }
    best = std::move(next);
  }
  return std::max<int64_t>(std::ranges::max(best), 0);
}

/// The card's tiles that the deal daubs from the start: those under special tiles that hide their
/// numbers.
uint32_t DaubedAtTheStart(Call& call, const GameDataMessage& game, const GameCardMessage& card) {
  uint32_t daubed = 0;
  for (const auto& special : card.specialTileDistributionList) {
    const SpecialTileMessage* tile =
        special ? FindTile(call, game, special->specialTileId) : nullptr;
    if (!tile || !tile->hidesNumber) continue;
    for (const int32_t position : special->positions) {
      if (position >= 0 && position < 32) daubed |= 1u << position;
    }
  }
  return daubed;
}

/// The tiles of a card that the round can daub: those that its balls call (and the free centre),
/// and as many more as the power-ups daub for nothing.
struct CardDaubs {
  uint32_t called = 0;
  int64_t daubs = 0;
};

CardDaubs DaubsOfCard(Call& call, const GameDataMessage& game, const GameCardMessage& card,
                      int64_t balls, const PowerUpEffects& effects) {
  const int64_t calledCount =
      std::min<int64_t>(std::ssize(game.ballTrain), balls + effects.revealedBalls);
  const auto end = game.ballTrain.begin() + calledCount;
  const int64_t tiles = std::ssize(card.numbers);
  CardDaubs reach;
  for (int64_t i = 0; i < tiles && i < 32; ++i) {
    if (std::find(game.ballTrain.begin(), end, card.numbers[i]) != end) reach.called |= 1u << i;
  }
  // A tile that the deal daubs from the start (the free centre) counts as daubed for the patterns,
  // but not as a daub of the round, which counts those made while it plays; nor does a free daub
  // land on it.
  const uint32_t daubedAtTheStart = DaubedAtTheStart(call, game, card);
  reach.called |= daubedAtTheStart;
  const int64_t atTheStart = std::popcount(daubedAtTheStart);
  reach.daubs = std::min<int64_t>(tiles - atTheStart,
                                  std::popcount(reach.called) - atTheStart + effects.freeDaubs);
  return reach;
}

/// Adds to `daubed` the card's tiles that the train's balls from `added` up to `end` call, and
/// moves `added` on to `end`.
void DaubBallsUpTo(const GameDataMessage& game, const GameCardMessage& card, int64_t end,
                   int64_t& added, uint32_t& daubed) {
  const int64_t tiles = std::min<int64_t>(std::ssize(card.numbers), 32);
  for (; added < end; ++added) {
    const auto found =
        std::find(card.numbers.begin(), card.numbers.begin() + tiles, game.ballTrain[added]);
    if (found != card.numbers.begin() + tiles) daubed |= 1u << (found - card.numbers.begin());
  }
}

/// The most of the patterns that the card completes together, with the tiles `daubed` and
/// `freeDaubs` more of its tiles, wherever they fall: a pattern is complete once the free daubs
/// cover the tiles that it still lacks, and the same free daubs must cover those of every pattern
/// counted with it. Past as many patterns in reach as are worth trying together, each takes the
/// free daubs alone.
int64_t MostPatternsTogether(const std::vector<uint32_t>& masks, uint32_t daubed,
                             int64_t freeDaubs) {
  constexpr size_t kMostPatternsTried = 16;
  std::vector<uint32_t> lacking;
  for (const uint32_t mask : masks) {
    if (std::popcount(mask & ~daubed) <= freeDaubs) lacking.push_back(mask & ~daubed);
  }
  if (lacking.size() > kMostPatternsTried) return std::ssize(lacking);
  std::ranges::sort(lacking, {}, [](uint32_t tiles) { return std::popcount(tiles); });
  int64_t best = 0;
  const auto next = [&](auto& self, size_t from, uint32_t covered, int64_t counted) -> void {
    best = std::max(best, counted);
    for (size_t i = from; i < lacking.size(); ++i) {
      if (counted + std::ssize(lacking) - static_cast<int64_t>(i) <= best) return;
      const uint32_t together = covered | lacking[i];
      if (std::popcount(together) <= freeDaubs) self(self, i + 1, together, counted + 1);
    }
  };
  next(next, 0, 0, 0);
  return best;
}

/// For each pattern that the card can complete in the round, the fewest balls called by which it
/// could be complete: with the tiles that those balls call, and the balls that the power-ups
/// reveal beyond them, the tiles that the deal daubs from the start and the free daubs anywhere.
std::vector<int64_t> SoonestBingosOfCard(Call& call, const GameDataMessage& game,
                                         const GameCardMessage& card, int64_t balls,
                                         const PowerUpEffects& effects,
                                         const std::vector<uint32_t>& masks) {
  uint32_t daubed = DaubedAtTheStart(call, game, card);
  const int64_t train = std::ssize(game.ballTrain);
  std::vector<int64_t> soonest(masks.size(), -1);
  int64_t added = 0;
  for (int64_t called = 0;; ++called) {
    DaubBallsUpTo(game, card, std::min(train, called + effects.revealedBalls), added, daubed);
    for (size_t i = 0; i < masks.size(); ++i) {
      if (soonest[i] < 0 && std::popcount(masks[i] & ~daubed) <= effects.freeDaubs)
        soonest[i] = called;
    }
    if (called >= balls) break;
  }
  std::erase(soonest, -1);
  return soonest;
}

/// For a card of the paths' rooms, the fewest balls called by which as many characters of its
/// layout as it needs could each have walked to a target of their own: over the tiles that those
/// balls and the ones that the power-ups reveal call, the tiles daubed from the start and as many
/// more as the free daubs put down (each character's walk alone within them, so that no honest walk
/// is missed where the characters share tiles), no target taking more than it has places for. None
/// when the round's balls open too few ways; a card that no layout covers, or one without a
/// character or a target, may bingo at any ball, as the server can't tell what its client lays out.
std::optional<int64_t> SoonestWalkOfCard(Call& call, const GameDataMessage& game,
                                         const GameCardMessage& card, int cardIndex,
                                         const RoomMessage& room, const GameTypeMessage& gameType,
                                         int64_t balls, const PowerUpEffects& effects) {
  const std::optional<Pathfinding::Walk> walk =
      Pathfinding::WalkOf(call, room.roomId, cardIndex, gameType.cardWidth, gameType.cardHeight);
  if (!walk || !Pathfinding::TilesShort(*walk, ~0u)) return 0;
  const int64_t needed = std::max(walk->arrivals, 1);
  uint32_t daubed = DaubedAtTheStart(call, game, card);
  const int64_t train = std::ssize(game.ballTrain);
  int64_t added = 0;
  for (int64_t called = 0; called <= balls; ++called) {
    DaubBallsUpTo(game, card, std::min(train, called + effects.revealedBalls), added, daubed);
    if (needed == 1) {
      const std::optional<int64_t> missing = Pathfinding::TilesShort(*walk, daubed);
      if (missing && *missing <= effects.freeDaubs) return called;
    } else if (Pathfinding::ArriveTogether(*walk, daubed, effects.freeDaubs, needed)) {
      return called;
    }
  }
  return std::nullopt;
}

/// The fewest balls called by which each bingo of the round could have come, soonest first, where
/// the free daubs of the uses that reach only some cards lie on no more than `reached` of them:
/// each card's own with the daubs that reach every card (`least`), or with all of them (`most`) on
/// the cards of a choice of `reached`. The n-th soonest is the soonest that any choice gives it, so
/// that no honest round's bingo is counted later than it came. A round of more cards than are worth
/// trying each way for is taken with every free daub on every card.
std::vector<int64_t> SoonestOverChoices(const std::vector<std::vector<int64_t>>& most,
                                        const std::vector<std::vector<int64_t>>& least,
                                        size_t reached) {
  const auto everyCard = [](const std::vector<std::vector<int64_t>>& cards) {
    std::vector<int64_t> all;
    for (const auto& card : cards) all.insert(all.end(), card.begin(), card.end());
    std::ranges::sort(all);
    return all;
  };
  constexpr size_t kMostCardsTried = 16;
  const size_t cards = most.size();
  if (reached >= cards || most == least || cards > kMostCardsTried) return everyCard(most);
  std::vector<int64_t> soonest;
  for (uint32_t chosen = 0; chosen < (1u << cards); ++chosen) {
    if (static_cast<size_t>(std::popcount(chosen)) != reached) continue;
    std::vector<int64_t> choice;
    for (size_t card = 0; card < cards; ++card) {
      const auto& from = (chosen >> card & 1u) ? most[card] : least[card];
      choice.insert(choice.end(), from.begin(), from.end());
    }
    std::ranges::sort(choice);
    for (size_t i = 0; i < choice.size(); ++i) {
      if (i < soonest.size()) {
        soonest[i] = std::min(soonest[i], choice[i]);
      } else {
        soonest.push_back(choice[i]);
      }
    }
  }
  return soonest;
}

/// The client scores the round, so the server can't know its sum; but it dealt the cards, the
/// balls and the special tiles, and knows the bet and the room's table. Each card daubs at most its
/// tiles that the round's balls call, and as many more as the power-ups daub for nothing; it
/// bingos the room's patterns that those daubs can complete; its special tiles pay where they can
/// be daubed. The room's table pays that at the deal's own bet.
RoundBound BoundOfRound(Call& call, const DealFacts& facts, const RoomMessage& room,
                        const CompleteBingoGameChangeEventMessage& round) {
  const GameDataMessage& game = facts.game;
  const GameTypeMessage& gameType = FindGameType(call, room.gameTypeId);
  const auto cards = std::ssize(game.cards);
  const int64_t balls = BallsCalled(facts, gameType);
  RoundBound bound;
  // The meter charges on the round's correct daubs, which are at most those that its cards make
  // with every reported use as strong as the catalogue's top level makes it, of those uses' free
  // daubs only the ones that can charge it.
  int64_t ignored = 0;
  PowerUpEffects strongest = EffectsOfUses(call, facts, gameType, round, cards, balls,
                                           std::numeric_limits<int64_t>::max(), ignored);
  strongest.freeDaubs = strongest.chargingFreeDaubs;
  int64_t chargingDaubs = 0;
  for (const auto& card : game.cards) {
    if (card) chargingDaubs += DaubsOfCard(call, game, *card, balls, strongest).daubs;
  }
  const PowerUpEffects effects =
      EffectsOfUses(call, facts, gameType, round, cards, balls, chargingDaubs, bound.uses);
  bound.mostUses = effects.mostUses;
  bound.usesMade = effects.usesMade;
  const std::vector<uint32_t> masks = PatternMasks(call, room);
  const std::vector<PatternMask> patternsById = PatternMasksById(call, room);
  if (!masks.empty()) bound.cardsByPattern.emplace();

  // What a card yields of the sums that the round's rewards are counted from, with those free
  // daubs on it.
  struct CardYield {
    int64_t daubs = 0;
    int64_t patterns = 0;
    int64_t chests = 0;
    std::map<int, int64_t> specialTiles;
    int64_t specialTilesInAll = 0;
    std::map<int, int64_t> currencies;
    /// The standard patterns that the card can complete.
    std::map<int, int64_t> byPattern;
    /// The fewest balls called by which each of its bingos could have come.
    std::vector<int64_t> soonest;
    /// The tiles on which a special tile that a power-up puts down can be daubed: a power-up puts
    /// its tiles on tiles not yet daubed, one a tile, so only a ball called later or a free daub
    /// daubs them.
    int64_t placeable = 0;
  };
  const auto yieldOf = [&](size_t index, const PowerUpEffects& fx) {
    const GameCardMessage& card = *game.cards[index];
    CardYield yield;
    const CardDaubs reach = DaubsOfCard(call, game, card, balls, fx);
    const uint32_t daubed = reach.called;
    yield.daubs = reach.daubs;
    yield.placeable = std::min<int64_t>(
        std::ssize(card.numbers),
        std::popcount(daubed & ~DaubedAtTheStart(call, game, card)) + fx.freeDaubs);
    if (masks.empty()) {
      // A room without standard patterns (the paths' rooms) bingos a card once, when a character
      // reaches a target.
      if (const std::optional<int64_t> soonest = SoonestWalkOfCard(
              call, game, card, static_cast<int>(index), room, gameType, balls, fx)) {
        yield.patterns = 1;
        yield.soonest.push_back(*soonest);
      }
    } else {
      for (const PatternMask& pattern : patternsById) {
        if (std::popcount(pattern.mask & ~daubed) <= fx.freeDaubs)
          ++yield.byPattern[pattern.patternId];
      }
      // The card's free daubs fall on one set of its tiles, which completes no more patterns
      // together than they cover, and its bingos come no sooner than the soonest of those.
      yield.patterns = MostPatternsTogether(masks, daubed, fx.freeDaubs);
      yield.soonest = SoonestBingosOfCard(call, game, card, balls, fx, masks);
      std::ranges::sort(yield.soonest);
      yield.soonest.resize(std::min(yield.soonest.size(),
                                    static_cast<size_t>(std::max<int64_t>(yield.patterns, 0))));
    }
    // The deal's own special tiles count where a ball or the free centre daubs them, and of those
    // that no ball reaches, no more than the card's free daubs can reach: each sum takes the ones
    // that give it the most, as its daubs and patterns do.
    std::map<int, int64_t> unreached;
    std::map<int, std::vector<int64_t>> unreachedRewards;
    int64_t unreachedChests = 0;
    for (const auto& special : card.specialTileDistributionList) {
      if (!special) continue;
      const SpecialTileMessage* tile = FindTile(call, game, special->specialTileId);
      for (const int32_t position : special->positions) {
        const bool called = position >= 0 && position < 32 && (daubed >> position & 1u);
        const bool chest = special->specialTileId == kChestTileId;
        if (called) {
          ++yield.specialTiles[special->specialTileId];
          ++yield.specialTilesInAll;
          AddReward(yield.currencies, tile, 1);
          if (chest) ++yield.chests;
          continue;
        }
        ++unreached[special->specialTileId];
        if (chest) ++unreachedChests;
        std::map<int, int64_t> reward;
        AddReward(reward, tile, 1);
        for (const auto& [currency, amount] : reward) unreachedRewards[currency].push_back(amount);
      }
    }
    const int64_t freeDaubs = std::max<int64_t>(fx.freeDaubs, 0);
    for (const auto& [tileId, count] : unreached)
      yield.specialTiles[tileId] += std::min(count, freeDaubs);
    yield.chests += std::min(unreachedChests, freeDaubs);
    int64_t unreachedInAll = 0;
    for (const auto& [tileId, count] : unreached) unreachedInAll += count;
    yield.specialTilesInAll += std::min(unreachedInAll, freeDaubs);
    for (auto& [currency, amounts] : unreachedRewards) {
      std::ranges::sort(amounts, std::greater<>());
      const auto taken = static_cast<size_t>(std::min<int64_t>(std::ssize(amounts), freeDaubs));
      for (size_t i = 0; i < taken; ++i) yield.currencies[currency] += amounts[i];
    }
    return yield;
  };

  // The free daubs of the uses that reach only some cards (an Instant Bingo's tile at its first
  // levels) lie on as many cards as they reach, not on every card: the most that those cards
  // yield is the cards' own with the daubs that reach every card, and, on as many cards as those
  // uses reach, what those daubs add at most, taken where each sum gains the most.
  PowerUpEffects everyCard = effects;
  everyCard.freeDaubs = effects.freeDaubs - effects.someCardsFreeDaubs;
  std::vector<const GameCardMessage*> dealt;
  std::vector<CardYield> most, least;
  for (size_t index = 0; index < game.cards.size(); ++index) {
    const auto& card = game.cards[index];
    dealt.push_back(card.Get());
    if (!card) {
      bound.bingosOnCard.push_back(0);
      bound.fewestPatternsOnCard.push_back(0);
      continue;
    }
    most.push_back(yieldOf(index, effects));
    least.push_back(effects.someCardsFreeDaubs > 0 ? yieldOf(index, everyCard) : most.back());
    bound.bingosOnCard.push_back(most.back().patterns);
    bound.fewestPatternsOnCard.push_back(least.back().patterns);
  }
  bound.mostPatternsOnCard = bound.bingosOnCard;
  const auto reachedCards =
      static_cast<size_t>(std::clamp<int64_t>(effects.someCardsReached, 0, std::ssize(least)));
  const auto sumOf = [&](const auto& field) {
    int64_t sum = 0;
    std::vector<int64_t> gains;
    for (size_t card = 0; card < least.size(); ++card) {
      sum += field(least[card]);
      gains.push_back(field(most[card]) - field(least[card]));
    }
    std::ranges::sort(gains, std::greater<>());
    for (size_t card = 0; card < reachedCards; ++card) sum += gains[card];
    return sum;
  };
  {
    std::vector<std::vector<int64_t>> soonestMost, soonestLeast;
    for (size_t card = 0; card < most.size(); ++card) {
      soonestMost.push_back(most[card].soonest);
      soonestLeast.push_back(least[card].soonest);
    }
    bound.soonestBingos = SoonestOverChoices(soonestMost, soonestLeast, reachedCards);
  }
  bound.daubs = sumOf([](const CardYield& yield) { return yield.daubs; });
  bound.chests = sumOf([](const CardYield& yield) { return yield.chests; });
  const int64_t patternsMade = sumOf([](const CardYield& yield) { return yield.patterns; });
  const int64_t cardsWithPatterns =
      sumOf([](const CardYield& yield) { return int64_t{yield.patterns > 0}; });
  std::set<int> tileIds, currencyIds;
  for (const CardYield& yield : most) {
    for (const auto& [tileId, count] : yield.specialTiles) tileIds.insert(tileId);
    for (const auto& [currency, amount] : yield.currencies) currencyIds.insert(currency);
  }
  const auto valueIn = [](const std::map<int, int64_t>& values, int id) {
    const auto found = values.find(id);
    return found == values.end() ? int64_t{0} : found->second;
  };
  for (const int tileId : tileIds)
    bound.specialTiles[tileId] +=
        sumOf([&](const CardYield& yield) { return valueIn(yield.specialTiles, tileId); });
  for (const int currency : currencyIds)
    bound.currencies[currency] +=
        sumOf([&](const CardYield& yield) { return valueIn(yield.currencies, currency); });
  if (bound.cardsByPattern) {
    for (const PatternMask& pattern : patternsById) {
      if (bound.cardsByPattern->contains(pattern.patternId)) continue;
      const int64_t made = sumOf(
          [&](const CardYield& yield) { return valueIn(yield.byPattern, pattern.patternId); });
      if (made > 0) (*bound.cardsByPattern)[pattern.patternId] = made;
    }
  }
  // What the power-ups put down is daubed no more often than the cards' tiles that a ball called
  // later or a free daub reaches.
  const int64_t placeable = sumOf([](const CardYield& yield) { return yield.placeable; });
  bound.specialTilesInAll = sumOf([](const CardYield& yield) { return yield.specialTilesInAll; });
  int64_t placedInAll = 0;
  for (auto [tileId, count] : effects.placedTiles) {
    count = std::min(count, placeable);
    placedInAll += count;
    bound.specialTiles[tileId] += count;
    if (tileId == kChestTileId) bound.chests += count;
    AddReward(bound.currencies, FindTile(call, game, tileId), count);
  }
  bound.specialTiles[kFreeDaubTileId] += effects.scatteredFreeDaubs;
  bound.specialTilesInAll += std::min(placedInAll, placeable) + effects.scatteredFreeDaubs;
  // The sums above each take the free daubs where they give it the most, but a free daub lands on
  // one tile: the client pays a special tile and counts it by its type as it is daubed, and wins a
  // chest for each chest tile daubed, so what the tiles pay and the chests are those of the tiles
  // that it reports daubed (which the counts below bound, together), never more.
  const std::map<int, int64_t> reported = ReportedSpecialDaubs(round);
  std::map<int, int64_t> paidByReported;
  for (const auto& [tileId, count] : reported)
    AddReward(paidByReported, FindTile(call, game, tileId), count);
  for (auto& [currency, most] : bound.currencies)
    most = std::min(most, valueIn(paidByReported, currency));
  bound.chests = std::min(bound.chests, valueIn(reported, kChestTileId));

  // An instant bingo tile bingos the card that it lies on once more, pattern or not: no more of
  // them on a card than its uses put on each card, nor in all than they put down. Given first to
  // the cards with the most patterns, they make the most bingos and the largest squares of them;
  // given to the cards without any, the most bingoed cards.
  const std::vector<int64_t> patterns = bound.bingosOnCard;
  bound.bingoedCards = cardsWithPatterns;
  if (effects.instantBingos > 0)
    bound.bingoedCards += std::min(std::ssize(most) - cardsWithPatterns, effects.instantBingoTiles);
  std::vector<size_t> order;
  for (size_t card = 0; card < dealt.size(); ++card) {
    if (dealt[card]) order.push_back(card);
  }
  std::ranges::stable_sort(order, std::greater<>(), [&](size_t card) { return patterns[card]; });
  int64_t instantLeft = effects.instantBingoTiles;
  int64_t bingos = patternsMade;
  for (const size_t card : order) {
    const int64_t given = std::min(effects.instantBingos, instantLeft);
    bound.bingosOnCard[card] += given;
    bingos += given;
    instantLeft -= given;
    // An instant bingo may come at any ball.
    bound.soonestBingos.insert(bound.soonestBingos.end(), given, 0);
  }
  std::ranges::sort(bound.soonestBingos);
  bound.bingos = bingos;
  bound.reachedCards = static_cast<int64_t>(reachedCards);
  bound.instantBingos = effects.instantBingos;
  bound.instantBingoTiles = effects.instantBingoTiles;

  const AppConstantsMessage& constants = call.Get(kAppConstants);
  const int cash = constants.sharedConstants->cashCurrencyId;
  const int tickets = constants.ticketsCurrencyId;
  int64_t payTable = 0;
  bound.cardsBingoOnce =
      masks.empty() || !EnergyBets::CanBet(gameType) || gameType.energyBetPayoutType != 2;
  if (const auto& reward = room.roomReward) {
    bound.currencies[cash] += Positive(reward->cashPerGame) +
                              bound.daubs * Positive(reward->cashPerValidDaub) +
                              bingos * Positive(reward->cashPerBingoedWinPattern);
    bound.experience = bound.daubs * Positive(reward->experiencePerValidDaub) +
                       cards * Positive(reward->experiencePerGame);
    if (!EnergyBets::CanBet(gameType)) {
      bound.currencies[tickets] += bound.bingoedCards * Positive(reward->energyPerBingoedCard);
    } else if (gameType.energyBetPayoutType == 2) {
      payTable = MostPayoutOfCards(room, bound.mostPatternsOnCard, bound.fewestPatternsOnCard,
                                   bound.reachedCards, dealt, effects, facts.betPerCard);
    } else {
      payTable = MostPayout(room, bound.bingoedCards, facts.betPerCard);
    }
  }
  // A betting room multiplies all but its pay table by the bet's multiplier; a bet mode, all.
  const int64_t multiplier = EnergyBets::CanBet(gameType)
                                 ? EnergyBets::RewardMultiplier(room, facts.betPerCard)
                                 : facts.betModeMultiplier;
  // The room's multiplier and the options' counts are the game's data, and may be as large as an
  // int: the products stop at the end of the range rather than wrap.
  const int64_t times = std::max<int64_t>(multiplier, 1);
  for (auto& [currency, most] : bound.currencies) most = SaturatingMultiply(most, times);
  bound.experience = SaturatingMultiply(bound.experience, times);
  // The client multiplies the chests, its own and the pre-game option's, by the bet's multiplier.
  bound.chests =
      SaturatingMultiply(SaturatingAdd(bound.chests, Positive(facts.extraChests)), times);
  bound.currencies[tickets] = SaturatingAdd(bound.currencies[tickets], Positive(payTable));
  return bound;
}

/// A `Refusal` for a round that reports more than its deal could pay.
void CheckRewards(const RoundBound& bound, const CompleteBingoGameChangeEventMessage& round) {
  if (round.rewardedExperience > bound.experience) {
    throw Refusal(Format("A round of this deal pays at most {0} experience, not {1}.",
                         bound.experience, round.rewardedExperience));
  }
  std::map<int, int64_t> paid;
  if (round.rewardedCurrencyAmountGroup) {
    for (const auto& amount : round.rewardedCurrencyAmountGroup->currencyAmounts) {
      if (amount) paid[amount->currencyId] += Positive(amount->amount);
    }
  }
  for (const auto& [currency, amount] : paid) {
    const auto most = bound.currencies.find(currency);
    const int64_t allowed = most == bound.currencies.end() ? 0 : most->second;
    if (amount > allowed) {
      throw Refusal(Format("A round of this deal pays at most {0} of currency {1}, not {2}.",
                           allowed, currency, amount));
    }
  }
}

int64_t SumOf(const Ref<IntToIntDictionaryMessage>& counts, const char* what) {
  int64_t sum = 0;
  if (!counts) return sum;
  for (const auto& [key, count] : counts->data) {
    CheckCount(count, what);
    sum += count;
  }
  return sum;
}

/// A `Refusal` for counts that the deal can't hold. They are the lifetime figures that quests are
/// bounded by, so a round may report no more cards than were dealt, no more daubs than its cards
/// can make, no more daubs of special tiles of each type than the deal and the power-ups put on
/// them where they can be daubed, no more bingos than its cards can make, and no more uses of
/// power-ups than the meter could charge for and the deal sold.
void CheckCounts(const GameDataMessage& deal, const RoundBound& bound,
                 const CompleteBingoGameChangeEventMessage& round) {
  const int64_t cards = std::ssize(deal.cards);
  const int64_t bingos = bound.bingos;

  int64_t used = 0;
  if (round.usedPowerUpMessage) {
    for (const auto& use : round.usedPowerUpMessage->values) {
      if (!use) continue;
      CheckCount(use->useCount, "count of power-up uses");
      used += use->useCount;
    }
  }
  CheckCount(round.numberBingos, "count of bingos");
  const struct {
    const char* what;
    int64_t reported;
    int64_t most;
  } kCounts[] = {
      {"cards played", round.cardsPlayed, cards},
      {"bingoed cards", round.cardsBingoed, bound.bingoedCards},
      {"daubs", round.userDaubs, bound.daubs},
      {"bingos", round.numberBingos, bingos},
      {"bingos by pattern", SumOf(round.bingoWinPatternList, "count of patterns"), bingos},
      {"bingos by rank", std::ssize(round.bingoWinRankList), bingos},
      {"bingos by the balls called", std::ssize(round.bingosByBallsCalledList), bingos},
      {"power-up uses", used, bound.mostUses},
  };
  for (const auto& count : kCounts) {
    if (count.reported > count.most) {
      throw Refusal(Format("A round of this deal has at most {0} {1}, not {2}.", count.most,
                           count.what, count.reported));
    }
  }
  if (const int64_t daubed = SumOf(round.bonusDaubByType, "count of special daubs");
      daubed > bound.specialTilesInAll) {
    throw Refusal(Format("A round of this deal daubs at most {0} special tiles in all, not {1}.",
                         bound.specialTilesInAll, daubed));
  }
  if (round.bonusDaubByType) {
    for (const auto& [tileId, count] : round.bonusDaubByType->data) {
      const auto most = bound.specialTiles.find(tileId);
      const int64_t allowed = most == bound.specialTiles.end() ? 0 : most->second;
      if (count > allowed) {
        throw Refusal(Format("A round of this deal daubs at most {0} special tiles {1}, not {2}.",
                             allowed, tileId, count));
      }
    }
  }
}

/// The round's own uses of the player's power-ups leave the stock, as they left the client's. A
/// free use takes nothing; a use of one that the client no longer held took nothing there either.
void SpendUsedPowerUps(Call& call, const CompleteBingoGameChangeEventMessage& round) {
  if (!round.usedPowerUpMessage) return;
  for (const auto& use : round.usedPowerUpMessage->values) {
    if (!use || use->free || use->useCount <= 0) continue;
    PowerUpStock::Spend(call, use->powerUpId,
                        std::min(use->useCount, PowerUpStock::Held(call, use->powerUpId)));
  }
}

constexpr char kCompletedCards[] = "BingoGame.CompletedCards";
constexpr char kCompletedStartedAt[] = "BingoGame.CompletedStartedAt";
constexpr char kCompletedBingos[] = "BingoGame.CompletedBingosOnCards";
/// What the ways that the round's bingos could lie on its cards are worked out from; the last
/// marks a round completed since they are kept.
constexpr char kCompletedPatterns[] = "BingoGame.CompletedPatternsOnCards";
constexpr char kCompletedFewestPatterns[] = "BingoGame.CompletedFewestPatternsOnCards";
constexpr char kCompletedReachedCards[] = "BingoGame.CompletedReachedCards";
constexpr char kCompletedInstantBingos[] = "BingoGame.CompletedInstantBingos";
constexpr char kCompletedInstantBingoTiles[] = "BingoGame.CompletedInstantBingoTiles";
constexpr char kCompletedChoicesKept[] = "BingoGame.CompletedChoicesKept";
/// 1 where each card of the room bingos once, 2 where it may bingo again; 0 for a round completed
/// before the server told them apart, which is taken as the second.
constexpr char kCompletedCardsBingoOnce[] = "BingoGame.CompletedCardsBingoOnce";
constexpr char kCompletedTournamentKind[] = "BingoGame.CompletedTournamentKind";
constexpr char kCompletedTournamentId[] = "BingoGame.CompletedTournamentId";
constexpr char kCompletedTournamentMatch[] = "BingoGame.CompletedTournamentMatch";
/// The chests that the last completed round won and that are not yet opened; the second is set
/// once the first is counted.
constexpr char kChestsLeft[] = "BingoGame.ChestsLeft";
constexpr char kChestsCounted[] = "BingoGame.ChestsCounted";
/// The deal of the last completed round, whose chests draw from it.
constexpr char kCompletedDeal[] = "BingoGame.CompletedDeal";

/// The room whose table bounds the round: the one it was dealt in. The tutorial's round is played
/// on the game's own deal in a room of the client's choosing, which must be open to the player; so
/// must the room of a round dealt before the server kept the room.
const RoomMessage& RoomOfRound(Call& call, const CompleteBingoGameChangeEventMessage& round,
                               int dealtRoom) {
  if (dealtRoom != 0 && round.roomId != dealtRoom) {
    throw Refusal(
        Format("The round was dealt in room {0}, not in room {1}.", dealtRoom, round.roomId));
  }
  const RoomMessage& room = FindRoom(call, round.roomId);
  if (dealtRoom == 0 && call.User().level < room.minLevel)
    throw Refusal(Format("Room {0} isn't open to the player yet.", round.roomId));
  return room;
}

/// Every check of a completion against one deal; a `Refusal` if the deal can't have been this
/// round.
RoundBound CheckAgainst(Call& call, const DealFacts& facts, const RoomMessage& room,
                        const CompleteBingoGameChangeEventMessage& round) {
  CheckCount(round.rewardedExperience, "experience");
  CheckCount(round.cardsPlayed, "card count");
  CheckCount(round.cardsBingoed, "count of bingoed cards");
  CheckCount(round.userDaubs, "daub count");
  if (round.cardsBingoed > round.cardsPlayed) throw Refusal("More cards bingoed than played.");
  const RoundBound bound = BoundOfRound(call, facts, room, round);
  CheckCounts(facts.game, bound, round);
  EnergyBets::CheckCompletion(call, round, facts.betPerCard);
  CheckRewards(bound, round);
  return bound;
}

/// Which open deals a completion may be: those of its room with at least its cards. A deal of the
/// round's own count of cards comes first, and among those one of the completion's own tournament
/// and match (none, for an ordinary round), then an unmarked one, then another tournament's: a
/// flash round that outlasted its bracket names the bracket that is open at its end, and an
/// ordinary completion of a tournament's deal ends it as a tournament round. Newest first within
/// each: a client completes the round that it started last, and a round left before its end leaves
/// its deal open behind it, which the next round's chests must not draw from. A tournament's
/// completion is only ever of the newest deal of its match: the client starts a match's next round
/// once the last one's completion is sent, and one left unfinished is started again, so an older
/// deal of the match is one that the client chose to leave; scoring it would let a client deal a
/// match's round over and over and score the best of them.
std::vector<RoundStart::OpenDeal> Candidates(Call& call,
                                             const CompleteBingoGameChangeEventMessage& round,
                                             const RoundStart::TournamentDeal& tournament) {
  std::vector<RoundStart::OpenDeal> open = RoundStart::OpenDeals(call);
  std::ranges::reverse(open);
  const bool isTournament = tournament.kind != RoundStart::TournamentDeal::Kind::None;
  const auto newestOfMatch = std::ranges::find(open, tournament, &RoundStart::OpenDeal::tournament);
  std::vector<std::pair<int, RoundStart::OpenDeal>> ranked;
  for (auto& deal : open) {
    if (deal.roomId != 0 && deal.roomId != round.roomId) continue;
    if (isTournament && deal.tournament == tournament && deal.number != newestOfMatch->number)
      continue;
    const auto cards = std::ssize(deal.game->cards);
    if (cards < round.cardsPlayed) continue;
    const int mark = deal.tournament == tournament                                    ? 0
                     : deal.tournament.kind == RoundStart::TournamentDeal::Kind::None ? 1
                                                                                      : 2;
    ranked.emplace_back((cards == round.cardsPlayed ? 0 : 3) + mark, std::move(deal));
  }
  std::ranges::stable_sort(ranked, {}, &std::pair<int, RoundStart::OpenDeal>::first);
  std::vector<RoundStart::OpenDeal> candidates;
  for (auto& [rank, deal] : ranked) candidates.push_back(std::move(deal));
  return candidates;
}

void NoteCompleted(Call& call, const GameDataMessage& game, const RoundBound& bound,
                   const RoundStart::TournamentDeal& tournament, int64_t startedAt) {
  call.Counter(kCompletedCards) = std::ssize(game.cards);
  call.Counter(kCompletedStartedAt) = startedAt;
  auto& bingos = call.Record<IntToIntDictionaryMessage>(kCompletedBingos);
  bingos.data.Clear();
  for (size_t card = 0; card < bound.bingosOnCard.size(); ++card)
    bingos.data[static_cast<int>(card)] = static_cast<int>(bound.bingosOnCard[card]);
  const auto keep = [&](const char* name, const std::vector<int64_t>& values) {
    auto& record = call.Record<IntToIntDictionaryMessage>(name);
    record.data.Clear();
    for (size_t card = 0; card < values.size(); ++card)
      record.data[static_cast<int>(card)] = static_cast<int>(values[card]);
  };
  keep(kCompletedPatterns, bound.mostPatternsOnCard);
  keep(kCompletedFewestPatterns, bound.fewestPatternsOnCard);
  call.Counter(kCompletedReachedCards) = bound.reachedCards;
  call.Counter(kCompletedInstantBingos) = bound.instantBingos;
  call.Counter(kCompletedInstantBingoTiles) = bound.instantBingoTiles;
  call.Counter(kCompletedChoicesKept) = 1;
  call.Counter(kCompletedCardsBingoOnce) = bound.cardsBingoOnce ? 1 : 2;
  call.Counter(kCompletedTournamentKind) = static_cast<int64_t>(tournament.kind);
  call.Counter(kCompletedTournamentId) = tournament.id;
  call.Counter(kCompletedTournamentMatch) = tournament.match;
  call.Record<GameDataMessage>(kCompletedDeal) = game;
  CompletedRound::KeepChests(call, bound.chests);
}

/// The power-ups that the deal's pre-game options gave, each its own at its own level.
std::vector<DealFacts::PreGamePowerUp> PreGamePowerUps(Call& call,
                                                       const RoundStart::OpenDeal& deal) {
  std::vector<DealFacts::PreGamePowerUp> given;
  if (deal.roomId == 0 || (deal.preGamePowerUps <= 0 && deal.freePreGamePowerUps <= 0))
    return given;
  const RoomMessage& room = FindRoom(call, deal.roomId);
  const GameTypeMessage& gameType = FindGameType(call, room.gameTypeId);
  for (const bool free : {false, true}) {
    const int64_t count = free ? deal.freePreGamePowerUps : deal.preGamePowerUps;
    if (count <= 0) continue;
    const PreGameOptions::PowerUp powerUp = PreGameOptions::PowerUpOf(room, gameType, free);
    given.push_back({powerUp.powerUpId, powerUp.level, count});
  }
  return given;
}

/// The meter's cool-down in the room for a round of the deal's cards, as the client reads the
/// room's schedule (the entry of the most cards at or below its count, none below the first), at
/// the least that any count up to the deal's could give: a round may be played on fewer of its
/// cards than were dealt.
float CoolDownOf(const RoomMessage& room, int64_t cards) {
  if (!room.powerUpCooldownSchedule) return 0;
  const auto& schedule = room.powerUpCooldownSchedule->data;
  std::optional<float> least;
  bool fromOneCard = false;
  for (const auto& [from, value] : schedule) {
    if (from > cards) continue;
    fromOneCard = fromOneCard || from <= 1;
    least = least ? std::min(*least, value) : value;
  }
  return fromOneCard && least ? std::max(*least, 0.0f) : 0;
}

/// What the deal's options multiplied the meter's charge by; for a deal kept from before that was
/// noted, the most that its room's option gives.
int ChargeMultiplierOf(Call& call, const RoundStart::OpenDeal& deal) {
  if (deal.chargeMultiplier >= 1) return deal.chargeMultiplier;
  if (deal.roomId == 0) return 1;
  const RoomMessage& room = FindRoom(call, deal.roomId);
  return std::max(GameOptions::RoomChargeMultiplier(room, FindGameType(call, room.gameTypeId)), 1);
}

/// Pays the round once, and only a round that was dealt, by that deal's own bound; or the first
/// tutorial's round, which is played on the game's own deal and paid once.
void Complete(Call& call, const CompleteBingoGameChangeEventMessage& round,
              const RoundStart::TournamentDeal& tournament) {
  const std::vector<RoundStart::OpenDeal> open = RoundStart::OpenDeals(call);
  const bool isTutorialRound = open.empty() && FirstTutorial::TakeRound(call);
  if (open.empty() && !isTutorialRound) throw Refusal("No round is in play to complete.");
  MadeInRound made;
  if (isTutorialRound) {
    const Ref<GameDataMessage>& tutorialDeal = call.Get(kAppConstants).FTUEGameData;
    if (!tutorialDeal) throw Refusal("The tutorial has no round to complete.");
    const RoomMessage& room = RoomOfRound(call, round, FirstTutorial::kRoomId);
    // Its balls come only when its script calls them, and the round ends with the player's
    // bingo: the balls that the script calls are all that it can daub.
    GameDataMessage practice = *CopyOf(*tutorialDeal);
    if (const int balls = FirstTutorial::BallsCalled(call); balls > 0)
      practice.finiteBallCount = balls;
    const RoundBound bound = CheckAgainst(call, DealFacts{.game = practice}, room, round);
    NoteCompleted(call, practice, bound, {}, 0);
    made = {bound.usesMade, bound.soonestBingos, bound.cardsByPattern, PlacesOf(practice)};
  } else {
    const std::vector<RoundStart::OpenDeal> candidates = Candidates(call, round, tournament);
    if (candidates.empty()) {
      throw Refusal(Format("No open round of {0} cards or more was dealt in room {1}.",
                           round.cardsPlayed, round.roomId));
    }
    std::optional<Refusal> refusal;
    bool taken = false;
    for (const auto& deal : candidates) {
      try {
        const RoomMessage& room = RoomOfRound(call, round, deal.roomId);
        const DealFacts facts{
            .game = *deal.game,
            .betPerCard = deal.betPerCard,
            .betModeMultiplier = deal.betModeMultiplier,
            .extraBalls = deal.extraBalls,
            .extraChests = deal.extraChests,
            .instantPowerUpsById = deal.instantPowerUpsById,
            .instantPowerUps = deal.instantPowerUps,
            .preGamePowerUps = PreGamePowerUps(call, deal),
            .dealtAt = deal.dealtAt,
            .chargeMultiplier = ChargeMultiplierOf(call, deal),
            .coolDownSeconds =
                call.IsTestingUser() ? 0.0f : CoolDownOf(room, std::ssize(deal.game->cards)),
            .stretches = deal.stretches};
        const RoundBound bound = CheckAgainst(call, facts, room, round);
        RoundStart::Close(call, deal.number);
        NoteCompleted(call, *deal.game, bound, deal.tournament, deal.startedAt);
        made = {bound.usesMade, bound.soonestBingos, bound.cardsByPattern, PlacesOf(*deal.game)};
        taken = true;
        break;
      } catch (const Refusal& reason) {
        refusal.emplace(reason);
      }
    }
    if (!taken) throw *refusal;
  }

  Wallet::Grant(call, round.rewardedCurrencyAmountGroup);
  SpendUsedPowerUps(call, round);
  if (round.rewardedExperience > 0) GainExperience(call, round.rewardedExperience);
  CountRound(call, round, call.Get(kAppConstants).sharedConstants->cashCurrencyId, made);
}

void CompleteGame(Call& call, const CompleteBingoGameChangeEventMessage& event) {
  Complete(call, event, {});
}

void CompleteTournamentRound(Call& call, const CompleteTournamentRoundChangeEventMessage& event) {
  if (!event.completeGameMessage) throw Refusal("A tournament round reports its game.");
  Complete(call, *event.completeGameMessage,
           {RoundStart::TournamentDeal::Kind::Regular, event.tournamentId, event.matchNumber});
}

void CompleteFlashRound(Call& call, const CompleteFlashTournamentRoundChangeEventMessage& event) {
  if (!event.completeGameMessage) throw Refusal("A flash tournament round reports its game.");
  Complete(call, *event.completeGameMessage,
           {RoundStart::TournamentDeal::Kind::Flash, event.bracketId, event.matchNumber});
}

/// Runs after the chests' own handler has charged and paid. The client counts the payouts that
/// aren't an event's drop, one a chest; an empty payout fits any draw, so no more are counted than
/// the chests that the opening paid for.
void CountOpenedChests(Call& call, const OpenChestsChangeEventMessage& event) {
  const auto payouts = std::ranges::count_if(event.payoutRewards, [](const auto& payout) {
    return !payout->eventRewards || payout->eventRewards->payoutsEarned.empty();
  });
  const int64_t chests = std::clamp<int64_t>(payouts, 0, std::max(event.chestCount, 0));
  AddTo(call.Edit(kAchievements).openedChestsCount, chests);
}

const EventHandler<CompleteBingoGameChangeEventMessage> kCompleteGame{CompleteGame};
const EventHandler<CompleteTournamentRoundChangeEventMessage> kCompleteTournament{
    CompleteTournamentRound};
const EventHandler<CompleteFlashTournamentRoundChangeEventMessage> kCompleteFlash{
    CompleteFlashRound};
const EventHandler<OpenChestsChangeEventMessage> kCountChests{CountOpenedChests, 1};

}  // namespace

namespace RoundsInPlay {

int64_t Count(Call& call) {
  return std::ssize(RoundStart::OpenDeals(call));
}
int64_t CardsInPlay(Call& call) {
  int64_t cards = 0;
  for (const auto& deal : RoundStart::OpenDeals(call)) cards += std::ssize(deal.game->cards);
  return cards;
}

}  // namespace RoundsInPlay

namespace CompletedRound {

int64_t Cards(Call& call) {
  return call.Counter(kCompletedCards);
}
int64_t MostBingos(Call& call) {
  int64_t most = 0;
  for (const std::vector<int64_t>& choice : BingosOnCards(call)) {
    int64_t sum = 0;
    for (const int64_t bingos : choice) sum += bingos;
    most = std::max(most, sum);
  }
  return most;
}
int64_t MostBingoScore(Call& call) {
  int64_t most = 0;
  for (const std::vector<int64_t>& choice : BingosOnCards(call)) {
    int64_t sum = 0;
    for (const int64_t bingos : choice) sum += bingos * ClaimsOfCard(call, bingos);
    most = std::max(most, sum);
  }
  return most;
}
std::vector<std::vector<int64_t>> BingosOnCards(Call& call) {
  const auto read = [&](const char* name) {
    std::vector<int64_t> values;
    for (const auto& [card, value] : call.Record<IntToIntDictionaryMessage>(name).data)
      values.push_back(value);
    return values;
  };
  const std::vector<int64_t> most = read(kCompletedPatterns);
  const std::vector<int64_t> fewest = read(kCompletedFewestPatterns);
  const auto cards = std::ssize(most);
  // A round completed before these were kept, or one of more cards than are worth trying each
  // way for, is taken with every free daub on every card.
  constexpr int64_t kMostCardsTried = 16;
  if (call.Counter(kCompletedChoicesKept) == 0 || std::ssize(fewest) != cards ||
      cards > kMostCardsTried)
    return {read(kCompletedBingos)};
  const int64_t reached = std::clamp<int64_t>(call.Counter(kCompletedReachedCards), 0, cards);
  const int64_t perCard = call.Counter(kCompletedInstantBingos);
  const int64_t tiles = call.Counter(kCompletedInstantBingoTiles);
  std::vector<std::vector<int64_t>> choices;
  for (uint32_t chosen = 0; chosen < (1u << cards); ++chosen) {
    if (std::popcount(chosen) != reached) continue;
    std::vector<int64_t> patterns(static_cast<size_t>(cards));
    for (int64_t card = 0; card < cards; ++card) {
      const auto at = static_cast<size_t>(card);
      patterns[at] = (chosen >> card & 1u) ? most[at] : fewest[at];
    }
    // The instant bingo tiles go first to the cards with the most patterns, as the bound gives
    // them.
    std::vector<size_t> order(patterns.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::ranges::stable_sort(order, std::greater<>(), [&](size_t card) { return patterns[card]; });
    std::vector<int64_t> bingos = patterns;
    int64_t left = std::max<int64_t>(tiles, 0);
    for (const size_t card : order) {
      const int64_t given = std::min(std::max<int64_t>(perCard, 0), left);
      bingos[card] += given;
      left -= given;
    }
    choices.push_back(std::move(bingos));
  }
  return choices;
}
int64_t StartedAt(Call& call) {
  return call.Counter(kCompletedStartedAt);
}
int64_t ClaimsOfCard(Call& call, int64_t bingos) {
  if (call.Counter(kCompletedCardsBingoOnce) == 1) return std::min<int64_t>(bingos, 1);
  return bingos;
}
RoundStart::TournamentDeal Tournament(Call& call) {
  return {static_cast<RoundStart::TournamentDeal::Kind>(call.Counter(kCompletedTournamentKind)),
          static_cast<int>(call.Counter(kCompletedTournamentId)),
          static_cast<int>(call.Counter(kCompletedTournamentMatch))};
}
const GameDataMessage& Deal(Call& call) {
  return call.Record<GameDataMessage>(kCompletedDeal);
}
bool TakeChests(Call& call, int64_t count) {
  int64_t& left = call.Counter(kChestsLeft);
  if (call.Counter(kChestsCounted) == 0) {
    // A player who completed rounds before their chests were counted may open the last one's
    // once; a player who has completed none has won none.
    call.Counter(kChestsCounted) = 1;
    left = 0;
    return call.Edit(kAchievements).cardsPlayed > 0;
  }
  if (count > left) return false;
  left -= count;
  return true;
}
void KeepChests(Call& call, int64_t chests) {
  call.Counter(kChestsLeft) = chests;
  call.Counter(kChestsCounted) = 1;
}
void ForgetTournament(Call& call) {
  call.Counter(kCompletedTournamentKind) = 0;
  call.Counter(kCompletedTournamentId) = 0;
  call.Counter(kCompletedTournamentMatch) = 0;
}

}  // namespace CompletedRound
}  // namespace Tarnix::Server

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

#include "base/format.h"
#include "base/numbers.h"
#include "protocol/messages/core/collections.gen.h"
#include "server/core.h"
#include "server/features/power_ups.h"
#include "server/features/round_completion.h"
#include "server/features/tournaments.h"
#include "server/features/wallet.h"

namespace Tarnix::Server::Tournaments {
namespace {

constexpr const char* kNames[] = {"Mabel",    "Otis",   "Juniper",  "Rosalind", "Felix",  "Imogen",
                                  "Barnaby",  "Clover", "Dashiell", "Esme",     "Gideon", "Hazel",
                                  "Ignatius", "Lark",   "Marigold", "Nettie",   "Orla",   "Percy",
                                  "Quill",    "Rue",    "Silas",    "Tansy",    "Wren",   "Zinnia"};

}  // namespace

std::vector<Rival> MakeRivals(uint64_t seed, int count, int highestScore) {
  // A generator of our own over the seed, and no library distribution: the same seed invents the
  // same rivals on every build.
  uint64_t state = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  };
  std::vector<Rival> rivals;
  constexpr int kNameCount = static_cast<int>(std::size(kNames));
  // Each rival of a board has a name of its own while there are names enough: a name drawn
  // already gives way to the next one free. The draws stay as they were, so a board's rivals keep
  // their levels and scores.
  std::array<bool, kNameCount> taken{};
  for (int i = 0; i < count; ++i) {
    Rival rival;
    rival.userId = 100000000 + i;
    int name = static_cast<int>((next() + static_cast<uint32_t>(i)) % kNameCount);
    if (i < kNameCount) {
      while (taken[static_cast<size_t>(name)]) name = (name + 1) % kNameCount;
      taken[static_cast<size_t>(name)] = true;
    }
    rival.name = Format("{0} {1}", kNames[name], 10 + next() % 90);
    rival.level = 1 + static_cast<int>(next() % 40);
    rival.team = 1 + i % 2;
    rival.finalScore = highestScore / 10 + static_cast<int>(next() % std::max(1, highestScore));
    rivals.push_back(rival);
  }
  return rivals;
}

int ScoreAt(const Rival& rival, int64_t start, int64_t end, int64_t now) {
  if (end <= start) return rival.finalScore;
  const double done =
      std::clamp(static_cast<double>(now - start) / static_cast<double>(end - start), 0.0, 1.0);
  return static_cast<int>(rival.finalScore * done);
}

int RankAmong(const std::vector<Rival>& rivals, int score, int64_t start, int64_t end,
              int64_t now) {
  int rank = 1;
  for (const auto& rival : rivals) {
    if (ScoreAt(rival, start, end, now) > score) ++rank;
  }
  return rank;
}

Ref<AppRewardMessage> RewardForRank(const Ref<TournamentRewardScheduleMessage>& schedule,
                                    int rank) {
  Ref<AppRewardMessage> reward;
  int best = 0;
  if (!schedule || rank <= 0) return reward;
  for (const auto& [key, value] : schedule->data) {
    if (key <= rank && (!reward || key > best)) {
      reward = value;
      best = key;
    }
  }
  return reward;
}

Ref<GameCurrencyAmountGroupMessage> CostOfMatch(const Ref<TournamentCostScheduleMessage>& schedule,
                                                int match) {
  Ref<GameCurrencyAmountGroupMessage> cost;
  int best = 0;
  if (!schedule) return cost;
  for (const auto& [key, value] : schedule->data) {
    if (key <= match && (!cost || key > best)) {
      cost = value;
      best = key;
    }
  }
  return cost;
}

int64_t TotalOf(const std::vector<int32_t>& scores) {
  return std::accumulate(scores.begin(), scores.end(), int64_t{0});
}

int Saturated(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int BestMatchScore(const std::vector<Ref<UserTournamentMatchMessage>>& matches) {
  int64_t best = 0;
  for (const auto& match : matches) {
    if (match) best = std::max(best, TotalOf(match->scores));
  }
  return Saturated(best);
}

void CheckRoundScore(Call& call, const CompleteBingoGameChangeEventMessage& round,
                     const Ref<TournamentScoreMultiplierDataMessage>& multipliers, int64_t score) {
  if (score < 0) throw Refusal("A score is not negative.");
  const TournamentScoreMultiplierDataMessage none;
  const TournamentScoreMultiplierDataMessage& factors = multipliers ? *multipliers : none;
  const AppConstantsMessage& constants = call.Get(kAppConstants);
  const auto factorOf = [&](int currencyId) -> int64_t {
    if (currencyId == constants.sharedConstants->cashCurrencyId) return factors.cash;
    if (currencyId == constants.sharedConstants->favorCurrencyId) return factors.favor;
    if (currencyId == constants.ticketsCurrencyId) return factors.energy;
    return 0;
  };
  const auto times = [](int64_t a, int64_t b) {
    int64_t product = 0;
    return __builtin_mul_overflow(std::max<int64_t>(a, 0), std::max<int64_t>(b, 0), &product)
               ? std::numeric_limits<int64_t>::max()
               : product;
  };
  const auto plus = [](int64_t a, int64_t b) {
    int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<int64_t>::max() : sum;
  };

  int64_t most = times(round.rewardedExperience, factors.experience);
  if (round.rewardedCurrencyAmountGroup) {
    for (const auto& amount : round.rewardedCurrencyAmountGroup->currencyAmounts) {
      if (amount) most = plus(most, times(amount->amount, factorOf(amount->currencyId)));
    }
  }
  // A card counts its bingos once for each claim of it: the deal's own cards, each with the
  // patterns that its balls and the round's power-ups can complete, each claim by the multiplier
  // of its rank. A card of a room that locks it at its first bingo makes one claim, which counts
  // every pattern complete by then; only a room that lets a card bingo again gives it a claim a
  // bingo. Every bingo called in the room takes the next place until the deal's count of bingos
  // runs out, the player's own among them, so the player's n-th claim takes the n-th place or a
  // later one (the last, once the count has run out): the most is the heaviest claims at the best
  // ranks that are left for them.
  const auto bestFrom = [&](int64_t place) {
    int64_t best = 0;
    if (!factors.rankMultiplierSchedule) return best;
    // A place reads the rank of the largest step at or below it.
    std::optional<int> step;
    int64_t atStep = 0;
    for (const auto& [rank, factor] : factors.rankMultiplierSchedule->data) {
      if (rank > place) {
        best = std::max<int64_t>(best, factor);
      } else if (!step || rank > *step) {
        step = rank;
        atStep = factor;
      }
    }
    return std::max(best, atStep);
  };
  const GameDataMessage& deal = CompletedRound::Deal(call);
  const int64_t places = deal.simulatedPlayersInformation
                             ? std::max(deal.simulatedPlayersInformation->bingoCount, 0)
                             : 0;
  // Of each way that the bingos may lie on the cards, the one that scores most.
  int64_t mostOfBingos = 0;
  for (const std::vector<int64_t>& choice : CompletedRound::BingosOnCards(call)) {
    std::vector<int64_t> weights;
    for (const int64_t bingos : choice) {
      const int64_t claims = CompletedRound::ClaimsOfCard(call, bingos);
      for (int64_t i = 0; i < claims; ++i) weights.push_back(bingos);
    }
    std::ranges::sort(weights, std::greater<>());
    int64_t sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
      const int64_t place = std::min(static_cast<int64_t>(i) + 1, places);
      sum = plus(sum, times(times(weights[i], factors.bingo), bestFrom(place)));
    }
    mostOfBingos = std::max(mostOfBingos, sum);
  }
  most = plus(most, mostOfBingos);
  if (score > most) {
    throw Refusal(Format("A round of this deal scores at most {0} here, not {1}.", most, score));
  }
}

bool PlayedAnyMatch(const std::vector<Ref<UserTournamentMatchMessage>>& matches) {
  return std::ranges::any_of(matches,
                             [](const auto& match) { return match && !match->scores.empty(); });
}

Ref<AppRewardMessage> Combine(const Ref<AppRewardMessage>& a, const Ref<AppRewardMessage>& b) {
  auto sum = New<AppRewardMessage>();
  sum->currencyReward = New<GameCurrencyAmountGroupMessage>();
  for (const auto& part : {a, b}) {
    if (!part) continue;
    // Summed as the client sums the prize that it claims: held at the end of the range.
    sum->powerUpRewardQuantity = SaturateToInt(int64_t{sum->powerUpRewardQuantity} +
                                               std::max(0, part->powerUpRewardQuantity));
    if (!part->currencyReward) continue;
    for (const auto& amount : part->currencyReward->currencyAmounts) {
      if (!amount) continue;
      auto& amounts = sum->currencyReward->currencyAmounts;
      const auto same = std::find_if(amounts.begin(), amounts.end(), [&](const auto& line) {
        return line->currencyId == amount->currencyId;
      });
      if (same == amounts.end()) {
        amounts.push_back(New<GameCurrencyAmountMessage>(amount->currencyId, amount->amount));
      } else {
        (*same)->amount = SaturatingAdd((*same)->amount, amount->amount);
      }
    }
  }
  return sum;
}

void PayClaim(Call& call, const Ref<AppRewardMessage>& reward, Core::PowerUpDraws::PrizeKind kind,
              int prizeId, const Ref<GameCurrencyAmountGroupMessage>& currencyRewarded,
              const Ref<IntToIntDictionaryMessage>& powerUpsRewarded) {
  const auto owed = reward && reward->currencyReward ? reward->currencyReward
                                                     : New<GameCurrencyAmountGroupMessage>();
  if (!Wallet::SameAmounts(owed, currencyRewarded)) {
    throw Refusal("The claim's amounts are not the reward's.");
  }
  // The client seeds the prize's power-ups with the prize's own kind and id, which the claim can't
  // move. A client before that seeded them with the claim's version and time, and may still hold
  // such a claim in its queue: as many power-ups as the prize holds are paid the prize's own draw
  // all the same, and the stock sent back shows it what it got. Another number of them is refused.
  const int quantity = reward ? std::max(0, reward->powerUpRewardQuantity) : 0;
  const auto drawn = PowerUpStock::Draw(call, Core::PowerUpDraws::PrizeText(kind, prizeId),
                                        quantity, PowerUpStock::Odds::PurchaseWeights);
  int64_t claimed = 0;
  if (powerUpsRewarded) {
    for (const auto& [powerUpId, count] : powerUpsRewarded->data) {
      if (count < 0) throw Refusal("The claim's power-ups are not the reward's.");
      claimed += count;
    }
  }
  // The draws stop at their most, on the client as here: a prize of more power-ups pays what they
  // draw, and a claim of its whole number could never be made.
  if (claimed != Core::PowerUpDraws::DrawCount(quantity))
    throw Refusal("The claim's power-ups are not the reward's.");
  Wallet::Grant(call, owed);
  PowerUpStock::Grant(call, drawn);
  const bool same = std::ranges::all_of(drawn, [&](const auto& line) {
    return powerUpsRewarded && powerUpsRewarded->data.Find(line.first) &&
           *powerUpsRewarded->data.Find(line.first) == line.second;
  });
  if (!same) call.Send(kUserItems);
}

namespace {

UserTournamentMatchMessage& PaidMatch(const std::vector<Ref<UserTournamentMatchMessage>>* matches,
                                      int match, const char* kind) {
  if (!matches || match < 1 || match > static_cast<int>(matches->size()) ||
      !(*matches)[match - 1]->isPaid) {
    throw Refusal(Format("A {0} round is played in a paid match.", kind));
  }
  return *(*matches)[match - 1];
}

}  // namespace

void PayForMatch(Call& call, std::vector<Ref<UserTournamentMatchMessage>>& matches, int match,
                 const Ref<TournamentCostScheduleMessage>& schedule,
                 const Ref<GameCurrencyAmountGroupMessage>& claimedCost) {
  const int played = static_cast<int>(matches.size());
  if (match < 1 || match > played + 1) throw Refusal("Matches are entered in order.");
  if (match <= played && matches[match - 1]->isPaid) {
    throw Refusal("That match is paid for already.");
  }
  const auto cost = CostOfMatch(schedule, match);
  if (cost && claimedCost && !claimedCost->currencyAmounts.empty() &&
      !Wallet::SameAmounts(cost, claimedCost)) {
    throw Refusal("The entry's cost is not the schedule's.");
  }
  Wallet::Charge(call, cost);
  if (match > played) matches.push_back(New<UserTournamentMatchMessage>());
  matches[match - 1]->isPaid = true;
}

bool GiveBackUnplayedEntries(Call& call, std::vector<Ref<UserTournamentMatchMessage>>& matches,
                             const Ref<TournamentCostScheduleMessage>& schedule,
                             RoundStart::TournamentDeal tournament) {
  const auto deals = RoundStart::OpenDeals(call);
  bool gaveBack = false;
  for (int match = 1; match <= std::ssize(matches); ++match) {
    auto& played = matches[match - 1];
    if (!played || !played->isPaid || !played->scores.empty()) continue;
    // A round still in play as its tournament closed was had, though its score counts nowhere.
    tournament.match = match;
    if (std::ranges::any_of(deals, [&](const auto& deal) { return deal.tournament == tournament; }))
      continue;
    Wallet::Grant(call, CostOfMatch(schedule, match));
    played->isPaid = false;
    gaveBack = true;
  }
  return gaveBack;
}

void StartMatchRound(Call& call, const std::vector<Ref<UserTournamentMatchMessage>>* matches,
                     const Ref<GenerateAndStartBingoGameMessage>& cards,
                     const RoundStart::TournamentDeal& deal, const char* kind) {
  if (std::ssize(PaidMatch(matches, deal.match, kind).scores) >= kRoundsPerMatch)
    throw Refusal("That match has had its three rounds.");
  if (!cards) throw Refusal(Format("A {0} round names its cards.", kind));
  RoundStart::Start(call, *cards, deal);
}

void RecordMatchRound(Call& call, std::vector<Ref<UserTournamentMatchMessage>>* matches, int round,
                      const RoundStart::TournamentDeal& deal,
                      const CompleteBingoGameChangeEventMessage& completion,
                      const Ref<TournamentScoreMultiplierDataMessage>& multipliers, int score,
                      const char* kind) {
  auto& played = PaidMatch(matches, deal.match, kind);
  if (CompletedRound::Tournament(call) != deal)
    throw Refusal("That round was not dealt as a round of this match.");
  // The client counts a round into its match when the round's result comes, as here, so the round
  // that it names is the match's next. Any other number means that its record has parted from
  // this one, and scoring the round anyway would leave the two apart.
  if (round < 1 || round > kRoundsPerMatch || round != std::ssize(played.scores) + 1) {
    throw Refusal(round >= 1 && round <= std::ssize(played.scores)
                      ? "That round of the match has its score already."
                      : "A match has three rounds, played in order.");
  }
  CheckRoundScore(call, completion, multipliers, score);
  played.scores.push_back(score);
  played.cardsPlayed.push_back(completion.cardsPlayed);
  CompletedRound::ForgetTournament(call);
}

}  // namespace Tarnix::Server::Tournaments

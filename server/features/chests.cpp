#include "server/features/chests.h"

#include <map>

#include "base/format.h"
#include "core/random/chest_draws.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/core.h"
#include "server/features/collections.h"
#include "server/features/player.h"
#include "server/features/power_ups.h"
#include "server/features/round.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

const GameModel<MysteryChestPayoutListMessage> kChestPool{kUnpublished, "chest_pool.yaml"};

/// The first-time tutorial's round ends with one chest, which opens for nothing and pays a
/// collectible of the room.
constexpr int kTutorialChests = 1;

/// A `Refusal` for a free opening that is more than the tutorial's: more chests than it has, or a
/// payout of anything but collectibles.
void CheckFreeOpening(const OpenChestsChangeEventMessage& event) {
  if (event.chestCount > kTutorialChests)
    throw Refusal(Format("The free opening is the tutorial's {0} chest.", kTutorialChests));
  for (const auto& payout : event.payoutRewards) {
    if (!payout) continue;
    const bool paysCurrency =
        payout->rewardedCurrencyGroupMessage &&
        std::ranges::any_of(payout->rewardedCurrencyGroupMessage->currencyAmounts,
                            [](const auto& amount) { return amount && amount->amount != 0; });
    if (paysCurrency || !payout->rewardedPowerUps.empty() || payout->rewardedExperience != 0)
      throw Refusal("The tutorial's chest pays a collectible and nothing else.");
  }
}

/// A key or the favor price for each chest. The tutorial opens its chest for nothing, once. True
/// when the chests were the last completed round's and its deal is known, so that their draw can be
/// repeated.
bool ChargeForOpening(Call& call, const OpenChestsChangeEventMessage& event) {
  const AppConstantsMessage& constants = call.Get(kAppConstants);
  const auto costs = [&](int currencyId, int64_t perChest) {
    const auto price = New<GameCurrencyAmountGroupMessage>();
    price->currencyAmounts = {
        New<GameCurrencyAmountMessage>(currencyId, perChest * event.chestCount)};
    return Wallet::SameAmounts(price, event.currencyCostGroupMessage);
  };

  const bool isPaid =
      costs(constants.keysCurrencyId, 1) || costs(constants.sharedConstants->favorCurrencyId,
                                                  std::max(1, constants.favorPerMysteryChestKey));
  if (isPaid) {
    // A tester, who may grant themselves anything, opens chests without a round too.
    const bool ofTheRound = !call.IsTestingUser();
    if (ofTheRound && !CompletedRound::TakeChests(call, event.chestCount))
      throw Refusal(Format("The last round won fewer than {0} chests.", event.chestCount));
    Wallet::Charge(call, event.currencyCostGroupMessage);
    return ofTheRound && !CompletedRound::Deal(call).cards.empty();
  }
  if (!costs(constants.keysCurrencyId, 0) || call.Counter("FreeChestOpenings")++ > 0)
    throw Refusal("That is not the price of those chests.");
  CheckFreeOpening(event);
  return false;
}

/// What one entry of the pool pays when a chest draws it, as the client writes it back: the first
/// of its power-ups, a collectible, its currencies or its experience, whichever it has first, and
/// nothing else of the entry. A chest pays one entry, so every payout must fit inside one of these.
struct EntryPayout {
  std::map<int, int64_t> powerUps;
  std::map<int, int64_t> currencies;
  int64_t experience = 0;
  bool collectible = false;
};

EntryPayout PayoutOfEntry(const MysteryChestPayoutRewardMessage& reward) {
  EntryPayout paid;
  if (!reward.rewardedPowerUps.empty()) {
    for (const auto& powerUp : reward.rewardedPowerUps) {
      if (powerUp) paid.powerUps[powerUp->powerUpId] += std::max(0, powerUp->quantity);
    }
  } else if (reward.rewardedCollectibleQuantity > 0) {
    paid.collectible = true;
  } else if (reward.rewardedCurrencyGroupMessage) {
    for (const auto& amount : reward.rewardedCurrencyGroupMessage->currencyAmounts) {
      if (amount) paid.currencies[amount->currencyId] += std::max<int64_t>(0, amount->amount);
    }
  } else {
    paid.experience = std::max(0, reward.rewardedExperience);
  }
  return paid;
}

/// The entries of the pool that the last round was dealt, or of the plain pool when there is none.
std::vector<EntryPayout> PayoutsOfPool(Call& call) {
  const auto& dealt = call.Edit(kBingoGameData).mysteryChestPayoutList;
  const MysteryChestPayoutListMessage& pool =
      dealt && !dealt->values.empty() ? *dealt : call.Get(kChestPool);
  std::vector<EntryPayout> payouts;
  for (const auto& entry : pool.values) {
    if (entry && entry->rewardMessage) payouts.push_back(PayoutOfEntry(*entry->rewardMessage));
  }
  return payouts;
}

int64_t MostOf(const std::map<int, int64_t>& most, int id) {
  const auto found = most.find(id);
  return found == most.end() ? 0 : found->second;
}

/// A payout may name one thing twice, so its sums are what count.
bool Fits(const MysteryChestPayoutRewardMessage& payout, const EntryPayout& entry) {
  std::map<int, int64_t> powerUps;
  for (const auto& powerUp : payout.rewardedPowerUps) {
    if (powerUp) powerUps[powerUp->powerUpId] += powerUp->quantity;
  }
  std::map<int, int64_t> currencies;
  if (payout.rewardedCurrencyGroupMessage) {
    for (const auto& amount : payout.rewardedCurrencyGroupMessage->currencyAmounts) {
      if (amount) currencies[amount->currencyId] += amount->amount;
    }
  }
  for (const auto& [id, quantity] : powerUps) {
    if (quantity > MostOf(entry.powerUps, id)) return false;
  }
  for (const auto& [id, amount] : currencies) {
    if (amount > MostOf(entry.currencies, id)) return false;
  }
  if (payout.rewardedExperience > entry.experience) return false;
  return payout.rewardedCollectibleIds.empty() ||
         (entry.collectible && payout.rewardedCollectibleIds.size() == 1);
}

/// A `Refusal` for a payout that no single entry of the pool could pay.
void CheckPayout(const std::vector<EntryPayout>& pool,
                 const MysteryChestPayoutRewardMessage& payout) {
  if (std::ranges::none_of(pool, [&](const EntryPayout& entry) { return Fits(payout, entry); }))
    throw Refusal("A chest pays one entry of its pool, and that payout is none of them.");
}

/// What the last completed round's chests draw from: its room, the room's collection level when it
/// was played, and how many of its chests have been opened. The deal itself is the completion's.
constexpr char kRoundRoom[] = "Chests.RoundRoom";
constexpr char kRoundCollectionLevel[] = "Chests.RoundCollectionLevel";
constexpr char kOpenedInRound[] = "Chests.OpenedInRound";
/// The number of the first chest of the opening being handled, or -1 when nothing seeds its draws.
constexpr char kDrawnFrom[] = "Chests.DrawnFrom";

/// A completion, before its own handler pays it (which may level the player up): the round's
/// chests are its deal's, none of them opened yet. Nothing of the collections changes within a
/// round, so the level now is the one that the client read as the round began. A refused
/// completion keeps none of this.
void NoteRound(Call& call, const CompleteBingoGameChangeEventMessage& round) {
  call.Counter(kRoundRoom) = round.roomId;
  call.Counter(kRoundCollectionLevel) = Collections::CurrentLevel(call, round.roomId);
  call.Counter(kOpenedInRound) = 0;
}
const EventHandler<CompleteBingoGameChangeEventMessage> kNoteRound{NoteRound, -1};
const EventHandler<CompleteTournamentRoundChangeEventMessage> kNoteTournamentRound{
    [](Call& call, const CompleteTournamentRoundChangeEventMessage& event) {
      if (event.completeGameMessage) NoteRound(call, *event.completeGameMessage);
    },
    -1};
const EventHandler<CompleteFlashTournamentRoundChangeEventMessage> kNoteFlashRound{
    [](Call& call, const CompleteFlashTournamentRoundChangeEventMessage& event) {
      if (event.completeGameMessage) NoteRound(call, *event.completeGameMessage);
    },
    -1};

/// An entry of the dealt pool, as the client's draw sees it.
struct DrawnEntry final : Core::IWeightedObject {
  DrawnEntry(int weight, Ref<MysteryChestPayoutRewardMessage> reward)
      : weight(weight), reward(std::move(reward)) {}
  int Weight() const override { return weight; }
  /// The client pays the first that a record has of power-ups, a collectible, currencies and
  /// experience; a record with none of them never pays.
  bool IsCollectible() const {
    return reward && reward->rewardedPowerUps.empty() && reward->rewardedCollectibleQuantity > 0;
  }
  bool PaysAnything() const {
    return reward &&
           (!reward->rewardedPowerUps.empty() || reward->rewardedCollectibleQuantity > 0 ||
            reward->rewardedCurrencyGroupMessage || reward->rewardedExperience > 0);
  }

  int weight;
  Ref<MysteryChestPayoutRewardMessage> reward;
};

/// The entries that the chests numbered from `firstChest` draw, as the client draws them: from the
/// deal's pool in order of weight, its collectible entries weighted for the room's current level,
/// each chest by its own seed, passing over an entry that can't pay (a collectible once the copies
/// still missing at the round's level are all promised).
std::vector<Ref<MysteryChestPayoutRewardMessage>> DrawnPayouts(Call& call,
                                                               const GameDataMessage& deal,
                                                               int roomId, int firstChest,
                                                               int chests) {
  std::vector<Ref<DrawnEntry>> candidates;
  if (deal.mysteryChestPayoutList) {
    for (const auto& entry : deal.mysteryChestPayoutList->values) {
      if (entry) candidates.push_back(New<DrawnEntry>(entry->weight, entry->rewardMessage));
    }
  }
  std::ranges::stable_sort(candidates, {}, [](const auto& entry) { return entry->weight; });
  const int override = deal.mysteryChestCollectibleWeightOverrides
                           ? deal.mysteryChestCollectibleWeightOverrides->data.GetOr(
                                 Collections::CurrentLevel(call, roomId), 0)
                           : 0;
  if (override >= 1) {
    for (auto& entry : candidates) {
      if (entry->IsCollectible()) entry = New<DrawnEntry>(override, entry->reward);
    }
  }

  const int missing = Collections::MissingCollectibles(
      call, roomId, static_cast<int>(call.Counter(kRoundCollectionLevel)));
  int promised = 0;
  std::vector<Ref<MysteryChestPayoutRewardMessage>> drawn;
  const Core::ChestDraws::RoundChests round{
      .roomId = roomId, .ballTrain = deal.ballTrain, .userId = call.User().id};
  Core::ChestDraws::Draw(candidates, round, firstChest, chests, [&](const Ref<DrawnEntry>& entry) {
    if (!entry->PaysAnything()) return false;
    if (entry->IsCollectible()) {
      if (missing - promised < entry->reward->rewardedCollectibleQuantity) return false;
      ++promised;
    }
    drawn.push_back(entry->reward);
    return true;
  });
  return drawn;
}

bool IsOnlyAnEventsDrop(const MysteryChestPayoutRewardMessage& payout) {
  return payout.eventRewards && payout.rewardedPowerUps.empty() &&
         !payout.rewardedCurrencyGroupMessage && payout.rewardedExperience == 0 &&
         payout.rewardedCollectibleIds.empty();
}

/// A `Refusal` unless each chest of a paid opening pays what its draw gave, or less (a collectible
/// that could no longer be given is written back empty). The limited-time events' letters and
/// pieces come after the chests' own payouts, and their own handler checks them.
void CheckDraw(Call& call, const OpenChestsChangeEventMessage& event) {
  const int64_t roundRoom = call.Counter(kRoundRoom);
  if (event.roomId != roundRoom)
    throw Refusal(
        Format("The round's chests were won in room {0}, not {1}.", roundRoom, event.roomId));
  int64_t& opened = call.Counter(kOpenedInRound);
  // Only the chests whose payouts the event carries are checked, and each chest's draw is its own,
  // so the draw goes no further than those: the count alone, however many chests the round won,
  // sets no length of work or memory.
  const auto carried = std::ranges::count_if(event.payoutRewards, [](const auto& payout) {
    return payout && !IsOnlyAnEventsDrop(*payout);
  });
  const auto drawn =
      DrawnPayouts(call, CompletedRound::Deal(call), event.roomId, static_cast<int>(opened),
                   static_cast<int>(std::min<int64_t>(event.chestCount, carried)));
  opened += event.chestCount;

  size_t chest = 0;
  for (const auto& payout : event.payoutRewards) {
    if (!payout || IsOnlyAnEventsDrop(*payout)) continue;
    const EntryPayout paid = chest < drawn.size() ? PayoutOfEntry(*drawn[chest]) : EntryPayout{};
    if (!Fits(*payout, paid))
      throw Refusal(Format("Chest {0} of the round pays what its draw gave, and that is not it.",
                           static_cast<int64_t>(chest) + opened - event.chestCount));
    ++chest;
  }
}

void OpenChests(Call& call, const OpenChestsChangeEventMessage& event) {
  const auto chestPayouts = std::ranges::count_if(event.payoutRewards, [](const auto& payout) {
    return payout && (!payout->rewardedPowerUps.empty() || payout->rewardedCurrencyGroupMessage ||
                      payout->rewardedExperience != 0 || !payout->rewardedCollectibleIds.empty());
  });
  if (event.chestCount < 1 || chestPayouts > event.chestCount)
    throw Refusal("A chest holds one payout.");
  const bool isDrawn = ChargeForOpening(call, event);
  call.Counter(kDrawnFrom) = isDrawn ? call.Counter(kOpenedInRound) : -1;
  if (isDrawn) {
    CheckDraw(call, event);
  } else {
    const std::vector<EntryPayout> pool = PayoutsOfPool(call);
    for (const auto& payout : event.payoutRewards) {
      if (payout) CheckPayout(pool, *payout);
    }
  }

  for (const auto& payout : event.payoutRewards) {
    if (!payout) continue;
    for (const auto& powerUp : payout->rewardedPowerUps) {
      if (powerUp) PowerUpStock::Grant(call, powerUp->powerUpId, powerUp->quantity);
    }
    Wallet::Grant(call, payout->rewardedCurrencyGroupMessage);
    if (payout->rewardedExperience > 0) GainExperience(call, payout->rewardedExperience);
  }
}
const EventHandler<OpenChestsChangeEventMessage> kOpenChests{OpenChests};

}  // namespace

std::optional<Chests::DrawnOpening> Chests::LastDrawnOpening(
    Call& call, const OpenChestsChangeEventMessage& event) {
  const int64_t first = call.Counter(kDrawnFrom);
  if (first < 0) return std::nullopt;
  return DrawnOpening{.round = {.roomId = event.roomId,
                                .ballTrain = CompletedRound::Deal(call).ballTrain,
                                .userId = call.User().id},
                      .firstChest = static_cast<int>(first)};
}

Ref<MysteryChestPayoutListMessage> Chests::MakePayoutPool(Call& call) {
  return CopyOf(call.Get(kChestPool));
}

}  // namespace Tarnix::Server

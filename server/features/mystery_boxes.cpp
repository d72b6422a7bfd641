// The scratcher and the slots. The client draws each payout, and the server draws it again.

#include "base/format.h"
#include "base/numbers.h"
#include "core/random/seeded_hash.h"
#include "core/random/weighted_selection.h"
#include "protocol/messages/bingo/shop/slots.gen.h"
#include "protocol/messages/features/mystery_box.gen.h"
#include "protocol/messages/features/mystery_box_events.gen.h"
#include "server/core.h"
#include "server/features/power_ups.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

using Box = Game::MysteryBox::MysteryBoxDataMessage;
using Play = Game::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage;

constexpr int kScratcherId = 1;
constexpr int kSlotsId = 2;
/// The client reads its clock once for the play and again for the event.
constexpr int64_t kClockSlack = 2;

const UserModel<Box> kScratcher{"ScratcherData", "scratcher.yaml"};
const UserModel<Box> kSlots{"SlotsData", "slots.yaml"};
const GameModel<WinningSymbolListMessage> kSymbols{"SlotsWinningSymbols", "slots_symbols.yaml"};
const GameModel<WinningSymbolsForPayoutListMessage> kRows{"SlotsWinningSymbolsForPayout",
                                                          "slots_rows.yaml"};

Box& BoxOf(Call& call, int boxId) {
  if (boxId != kScratcherId && boxId != kSlotsId) throw Refusal("There is no such box.");
  return call.Edit(boxId == kScratcherId ? kScratcher : kSlots);
}

// Summed wide, as the client sums them: two counts near an int's end would wrap round below the
// free trials.
int64_t TimesPlayed(const Box& box) {
  return int64_t{box.numFreeTimesPlayed} + box.numPaidTimesPlayed;
}

std::string NextPlayHash(Call& call, const Box& box) {
  return Format("{0}{1}", call.User().mobId, TimesPlayed(box));
}

bool HasFreePlay(const Box& box, int64_t time) {
  if (TimesPlayed(box) < box.numFreeTrials) return true;
  // An interval that would carry the next free play past the end of time makes it never due.
  return box.supportsPeriodicFreePlay &&
         SaturatingAdd(time, kClockSlack) >= SaturatingAdd(box.lastFreePlay, box.timeInterval);
}

bool IsPriceOf(Call& call, const Box& box, const Ref<GameCurrencyAmountGroupMessage>& paid) {
  if (Wallet::SameAmounts(paid, box.costGroupMessage)) return true;
  const auto ticket = New<GameCurrencyAmountGroupMessage>();
  ticket->currencyAmounts = {
      New<GameCurrencyAmountMessage>(call.Get(kAppConstants).scratcherCurrencyId, 1)};
  return box.mysteryBoxId == kScratcherId && Wallet::SameAmounts(paid, ticket);
}

const int32_t* ScriptedPayoutId(const Box& box, bool isFree) {
  // A play past an int's end has no scripted outcome, since no key can name it.
  const auto find = [](const auto& script, int64_t play) -> const int32_t* {
    return play <= INT32_MAX ? script->data.Find(static_cast<int32_t>(play)) : nullptr;
  };
  if (box.overallScriptedOutcome && !box.overallScriptedOutcome->data.empty()) {
    return find(box.overallScriptedOutcome, TimesPlayed(box) + 1);
  }
  const auto& script = isFree ? box.freeScriptedOutcome : box.paidScriptedOutcome;
  const int64_t playsOfKind = isFree ? box.numFreeTimesPlayed : box.numPaidTimesPlayed;
  return script ? find(script, playsOfKind + 1) : nullptr;
}

/// Empty when the play pays nothing.
Ref<MysteryBoxPayoutMessage> NextPayout(Call& call, const Box& box, bool isFree) {
  const auto& pool = isFree ? box.freePayouts : box.paidPayouts;
  if (const int32_t* scriptedId = ScriptedPayoutId(box, isFree)) {
    const auto payout =
        std::ranges::find(pool, *scriptedId, [](const auto& entry) { return entry->payoutId; });
    return payout == pool.end() ? nullptr : *payout;
  }

  // The client's weighted draw: the weights summed as it sums them, and the roll within the sum.
  using Core::WeightedSelection::AddWeight;
  int total = 0;
  for (const auto& payout : pool) total = AddWeight(total, payout->weight);
  if (total <= 0) return nullptr;

  const int roll = Core::MathUtils::ComputeHash(NextPlayHash(call, box), call.User().id) % total;
  int reached = 0;
  for (const auto& payout : pool) {
    reached = AddWeight(reached, payout->weight);
    if (roll < reached) return payout;
  }
  return nullptr;
}

void PlayBox(Call& call, const Play& event) {
  Box& box = BoxOf(call, event.mysteryBoxId);
  if (call.User().level < box.minLevel) throw Refusal("That box is still locked.");
  // The time is the event's, since a play made offline arrives late; but neither a clock set
  // forward nor one set back before the account or the last free play brings the next one nearer.
  const int64_t time = event.isFree ? CheckEventTime(call, event.changeEventMessage->time,
                                                     box.lastFreePlay, "A free play")
                                    : event.changeEventMessage->time;
  if (event.isFree && !HasFreePlay(box, time)) throw Refusal("No free play is due.");
  // A periodic free play (not one of the trials) at a time when the client's queue doesn't show
  // it running is a backlog: taken without pay, and the reply puts the box and the balances
  // right, so that the next play's draw is the server's.
  if (event.isFree && TimesPlayed(box) >= box.numFreeTrials &&
      !ShowsRunning(call, time, event.changeEventMessage->version)) {
    TakeWithoutPay(event, "nothing shows the client running when it was played");
    call.Send(kBalances);
    call.Send(event.mysteryBoxId == kScratcherId ? kScratcher : kSlots);
    return;
  }
  if (!event.isFree && !IsPriceOf(call, box, event.currencyCostGroupMessage))
    throw Refusal("That is not the price of a play.");

  const Ref<MysteryBoxPayoutMessage> payout = NextPayout(call, box, event.isFree);
  if (event.selectedPayoutId != (payout ? payout->payoutId : 0))
    throw Refusal("That is not the payout of this play.");

  Wallet::Charge(call, event.currencyCostGroupMessage);
  if (payout) {
    Wallet::Grant(call, payout->rewardedCurrencyAmountGroupMessage);
    PowerUpStock::GrantRandom(call, NextPlayHash(call, box),
                              std::max(0, payout->powerupRewardQuantity));
  }

  if (event.isFree) {
    box.numFreeTimesPlayed = SaturateToInt(int64_t{box.numFreeTimesPlayed} + 1);
    box.lastFreePlay = time;
  } else {
    box.numPaidTimesPlayed = SaturateToInt(int64_t{box.numPaidTimesPlayed} + 1);
  }
}
const EventHandler<Play> kPlayBox{PlayBox};

const RewardHandler kBoxPowerUpReward{5, [](Call& call, int boxId, int quantity) {
                                        PowerUpStock::GrantRandom(
                                            call, NextPlayHash(call, BoxOf(call, boxId)), quantity);
                                      }};

}  // namespace
}  // namespace Tarnix::Server

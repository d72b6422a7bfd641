/*
 * Appends event drops to the payouts of a batch of opened chests. For each active event whose
 * current bingo task is unfinished, it works out which names are missing and how many may still
 * drop, then lets each chest roll and, on a hit, pick one of them. The count per event outlives
 * the call, so the same object has to serve all batches of a round for the cap to hold across
 * them.
 */
#include "features/events/bingo_events_mystery_chest_payout_modifier.h"

#include <algorithm>

#include "core/collections/qz_linq.h"
#include "features/events/bingo_event.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"

namespace Tarnix::Game::BingoEvents {

BingoEventsMysteryChestPayoutModifier::BingoEventsMysteryChestPayoutModifier(
    Ref<Core::IRandomProvider> dropRateRandomProvider, int maxChestPayoutMultiplier)
    : _dropRateRandomProvider(std::move(dropRateRandomProvider)),
      _maxChestPayoutMultiplier(maxChestPayoutMultiplier) {}

bool BingoEventsMysteryChestPayoutModifier::CanModifyPayoutsBeforeApply(
    const Ref<LimitedTimeEvents::ILimitedTimeEvent>& e) {
  if (!LimitedTimeEvents::IsValid(e) || !Is<BingoEvent>(e)) return false;
  const auto task = LimitedTimeEvents::GetCurrentTask(*e);
  return LimitedTimeEvents::IsValid(task) && !task->CanCompleteTask() && Is<BingoEventTask>(task);
}

MysteryChest::ChestPayoutRewards BingoEventsMysteryChestPayoutModifier::ModifyPayoutsBeforeApply(
    int chestsOpened, const MysteryChest::ChestPayoutRewards& payoutList,
    const Core::ChestDraws::RoundChests& round, int firstChest) {
  MysteryChest::ChestPayoutRewards payouts = payoutList;
  const auto manager = LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager();
  for (const auto& e : manager->ActiveEventsUserCanParticipateIn()) {
    if (!CanModifyPayoutsBeforeApply(e)) continue;
    const auto event = Cast<BingoEvent>(e);
    const auto task = Cast<BingoEventTask>(LimitedTimeEvents::GetCurrentTask(*e));

    auto candidates = QzLinq::ToList(QzLinq::ExceptNotUnique(std::vector(task->PayoutsNeeded()),
                                                             std::vector(task->PayoutsOwned())));
    int64_t limit = static_cast<int64_t>(candidates.size());
    if (event->MaxChestPayoutPerGame() != -1) {
      // With a cap of 3, a multiplier of 2 and 4 drops already made this round, 3 * 2 - 4 leaves
      // 2. A result of zero or less stops the event at its first chest.
      const int64_t cap = int64_t{event->MaxChestPayoutPerGame()} * _maxChestPayoutMultiplier -
                          _payoutsEarnedSoFarByEventId.GetCount(e->EventId());
      limit = std::min(limit, cap);
    }
    if (chestsOpened < 1) continue;

    int64_t dropped = 0;
    for (int chest = 0; chest < chestsOpened; ++chest) {
      // The limit is at most the number of candidates and each drop erases one, so past this check
      // there is a name left to pick.
      if (dropped >= limit) break;
      // The chest's own draws for the event, so that the server can repeat them.
      const Ref<Core::IRandomProvider> random =
          _dropRateRandomProvider
              ? _dropRateRandomProvider
              : New<Core::UniformlyDistributedSystemRandomProvider>(
                    Core::ChestDraws::SeedOfEventDrop(round, firstChest + chest, e->EventId()));
      // The range's end is excluded: a drop rate of 25 hits on rolls 0 to 24. The roll comes
      // before the pick; swapping them would change what a seed gives.
      const int roll = random->GetRandomIntegerInRange(0, 100);
      if (roll >= task->DropRate()) continue;

      // A copy, since the erase below would invalidate a reference.
      const std::string name =
          candidates[random->GetRandomIntegerInRange(0, static_cast<int>(candidates.size()))];
      candidates.erase(std::find(candidates.begin(), candidates.end(), name));
      payouts.push_back(New<MysteryChest::MysteryChestPayoutRewardEvent>(
          e->EventId(), task->TaskIndex(), std::vector<std::string>{name}));
      _payoutsEarnedSoFarByEventId.Increment(e->EventId());
      ++dropped;
    }
  }
  return payouts;
}

}  // namespace Tarnix::Game::BingoEvents

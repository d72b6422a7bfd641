/*
 * Chooses what a play pays: the payout that the script names for that play's number, or else a
 * draw from the pool of its kind. Callers pass the counts of plays already made, and the script is
 * asked about the next one. Both the numbering and the map depend on whether an overall script
 * exists, so the two choices must always be made by the same test.
 */
#include "features/economy/mystery_boxes/mystery_box_payout_pool_manager.h"

#include "base/numbers.h"

namespace Tarnix::MysteryBox::Internal {

using namespace Payouts;

namespace {

// Throws on any value but the two known ones, whereas SelectPool takes everything that is not Free
// as Paid.
bool IsFree(PayoutPoolType payoutPoolType) {
  if (payoutPoolType != PayoutPoolType::Free && payoutPoolType != PayoutPoolType::Paid) {
    throw NotSupportedError("Unsupported payout pool type");
  }
  return payoutPoolType == PayoutPoolType::Free;
}

}  // namespace

MysteryBoxScriptedOutcome::MysteryBoxScriptedOutcome(const IMysteryBoxData& data)
    : _freeScriptedOutcome(data.FreeScriptedOutcome()),
      _paidScriptedOutcome(data.PaidScriptedOutcome()),
      _overallScriptedOutcome(data.OverallScriptedOutcome()) {}

// With 2 free and 3 paid plays, a free play gets 5 when there is an overall script and 2 when
// there is none.
int64_t MysteryBoxScriptedOutcome::GetTimesPlayed(int freeTimesPlayed, int paidTimesPlayed,
                                                  PayoutPoolType payoutPoolType) const {
  if (!_overallScriptedOutcome.empty()) return int64_t{freeTimesPlayed} + paidTimesPlayed;
  return IsFree(payoutPoolType) ? freeTimesPlayed : paidTimesPlayed;
}

const ScriptedOutcomeMap& MysteryBoxScriptedOutcome::GetScriptedOutcomeMap(
    PayoutPoolType payoutPoolType) const {
  // One entry in the overall script is enough to silence the other two maps, even for plays that
  // the overall script does not name.
  if (!_overallScriptedOutcome.empty()) return _overallScriptedOutcome;
  return IsFree(payoutPoolType) ? _freeScriptedOutcome : _paidScriptedOutcome;
}

bool MysteryBoxScriptedOutcome::HasScriptedOutcome(int freeTimesPlayed, int paidTimesPlayed,
                                                   PayoutPoolType payoutPoolType) const {
  // A play past an int's end has no scripted outcome, since no key can name it.
  const int64_t play = GetTimesPlayed(freeTimesPlayed, paidTimesPlayed, payoutPoolType) + 1;
  return play <= INT32_MAX &&
         GetScriptedOutcomeMap(payoutPoolType).Contains(static_cast<int>(play));
}

// Call only after HasScriptedOutcome has said yes for the same arguments. The key then exists and
// fits an int, so the clamp leaves it unchanged.
int MysteryBoxScriptedOutcome::GetScriptedOutcome(int freeTimesPlayed, int paidTimesPlayed,
                                                  PayoutPoolType payoutPoolType) const {
  const int64_t play = GetTimesPlayed(freeTimesPlayed, paidTimesPlayed, payoutPoolType) + 1;
  return GetScriptedOutcomeMap(payoutPoolType).At(SaturateToInt(play));
}

MysteryBoxPayoutPoolManager::MysteryBoxPayoutPoolManager(
    const IMysteryBoxData& mysteryBoxData, const Weak<Core::IHashProvider>& randomHashProvider)
    : _freePayoutPool(New<PayoutPool>(mysteryBoxData.FreePayouts(), randomHashProvider)),
      _paidPayoutPool(New<PayoutPool>(mysteryBoxData.PaidPayouts(), randomHashProvider)),
      _scriptedOutcome(mysteryBoxData) {}

IPayoutPool& MysteryBoxPayoutPoolManager::SelectPool(PayoutPoolType payoutPoolType) const {
  return payoutPoolType == PayoutPoolType::Free ? *_freePayoutPool : *_paidPayoutPool;
}

PayoutList MysteryBoxPayoutPoolManager::GetPayoutsInPool(PayoutPoolType payoutPoolType) const {
  return SelectPool(payoutPoolType).GetPayoutList();
}

Ref<IPayout> MysteryBoxPayoutPoolManager::SelectMysteryBoxPayout(
    int freeTimesPlayed, int paidTimesPlayed, PayoutPoolType payoutPoolType) const {
  IPayoutPool& pool = SelectPool(payoutPoolType);
  if (!_scriptedOutcome.HasScriptedOutcome(freeTimesPlayed, paidTimesPlayed, payoutPoolType)) {
    // Only this branch draws from the pool; a scripted play looks its payout up by id.
    return pool.SelectPayout();
  }
  const int payoutId =
      _scriptedOutcome.GetScriptedOutcome(freeTimesPlayed, paidTimesPlayed, payoutPoolType);
  return IPayoutPoolExtensions::SelectPayout(pool, payoutId);
}

}  // namespace Tarnix::MysteryBox::Internal

#pragma once

#include "features/economy/mystery_boxes/mystery_box_data.h"
#include "features/economy/payouts/payout_pool.h"

namespace Tarnix::MysteryBox::Internal {

enum class PayoutPoolType { Free = 0, Paid = 1 };

/// The plays whose payout the server has fixed, such as a first prize. An overall script counts
/// all plays and overrides the other two, which each count the plays of their kind.
class MysteryBoxScriptedOutcome {
 public:
  explicit MysteryBoxScriptedOutcome(const IMysteryBoxData& data);

  int64_t GetTimesPlayed(int freeTimesPlayed, int paidTimesPlayed,
                         PayoutPoolType payoutPoolType) const;
  const ScriptedOutcomeMap& GetScriptedOutcomeMap(PayoutPoolType payoutPoolType) const;

  // About the play that comes next.
  bool HasScriptedOutcome(int freeTimesPlayed, int paidTimesPlayed,
                          PayoutPoolType payoutPoolType) const;
  int GetScriptedOutcome(int freeTimesPlayed, int paidTimesPlayed,
                         PayoutPoolType payoutPoolType) const;

 private:
  // Copies of the data's maps: every update of the data builds a new pool manager, and with it
  // new copies, so the copies never differ from the maps they were taken from.
  ScriptedOutcomeMap _freeScriptedOutcome;
  ScriptedOutcomeMap _paidScriptedOutcome;
  ScriptedOutcomeMap _overallScriptedOutcome;
};

/// A box's two pools and its script.
class MysteryBoxPayoutPoolManager final : public Object {
 public:
  MysteryBoxPayoutPoolManager(const IMysteryBoxData& mysteryBoxData,
                              const Weak<Core::IHashProvider>& randomHashProvider);

  Payouts::IPayoutPool& SelectPool(PayoutPoolType payoutPoolType) const;
  Payouts::PayoutList GetPayoutsInPool(PayoutPoolType payoutPoolType) const;
  /// The scripted payout, or else a draw. A scripted id that the pool lacks pays nothing.
  Ref<Payouts::IPayout> SelectMysteryBoxPayout(int freeTimesPlayed, int paidTimesPlayed,
                                               PayoutPoolType payoutPoolType) const;

 private:
  Ref<Payouts::IPayoutPool> _freePayoutPool;
  Ref<Payouts::IPayoutPool> _paidPayoutPool;
  MysteryBoxScriptedOutcome _scriptedOutcome;
};

}  // namespace Tarnix::MysteryBox::Internal

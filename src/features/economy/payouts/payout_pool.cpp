/*
 * Turns the server's pool messages into pools keyed by id and draws payouts from them. Each data
 * update rebuilds the map from nothing. A pool fetched from it yields only the null payout until a
 * hash provider is set; each draw then reseeds from that provider's hash and picks by weight.
 */
#include "features/economy/payouts/payout_pool.h"

#include "protocol/messages/core/payout.gen.h"

namespace Tarnix::Payouts {
namespace {

Ref<IPayoutPool> MakePayoutPool(const PayoutPoolMessage& message) {
  PayoutList payouts;
  for (const auto& payout : message.payoutMessages) payouts.push_back(New<Payout>(payout));
  return New<PayoutPool>(std::move(payouts));
}

}  // namespace

Ref<IPayout> PayoutPool::SelectPayout() {
  if (!_hashProvider) return NullPayout::Instance();

  // Drawing twice while the hash is unchanged gives the same payout twice.
  _randomProvider->SetSeed(Core::IRandomHashProviderExtensions::ComputeHash(*_hashProvider));
  const Ref<IPayout> payout =
      Core::WeightedSelection::SelectRandomElementWith(_payouts, *_randomProvider);
  return payout ? payout : NullPayout::Instance();
}

Ref<IPayoutPool> NullPayoutPool::Instance() {
  Core::QzDebug::LogMethod();
  static Static<Ref<IPayoutPool>> instance;
  if (!*instance) *instance = New<NullPayoutPool>();
  return *instance;
}

Ref<IPayout> IPayoutPoolExtensions::SelectPayout(const IPayoutPool& payoutPool, int payoutId) {
  for (const Ref<IPayout>& payout : payoutPool.GetPayoutList()) {
    if (payout->PayoutId() == payoutId) return payout;
  }
  return NullPayout::Instance();
}

PayoutPoolListModel::PayoutPoolListModel() = default;
PayoutPoolListModel::~PayoutPoolListModel() = default;

Ref<IPayoutPool> PayoutPoolListModel::GetPayoutPool(int payoutPoolId) const {
  return _payoutPoolMap.GetOr(payoutPoolId, NullPayoutPool::Instance());
}

void PayoutPoolListModel::HandleDataUpdated(const Ref<PayoutPoolListMessage>& data) {
  // Cleared before the null test, so a null update leaves no pools and lookups fall to the null
  // pool.
  _payoutPoolMap.Clear();
  if (!data) return;
  for (const auto& pool : data->values) {
    // A message without payouts is not stored, so it doesn't displace an earlier pool of the same
    // id.
    if (!pool->payoutMessages.empty()) _payoutPoolMap[pool->poolId] = MakePayoutPool(*pool);
  }
}

}  // namespace Tarnix::Payouts

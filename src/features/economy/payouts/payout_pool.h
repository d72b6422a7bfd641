#pragma once

#include "client/context/game_context_model.h"
#include "core/debug/method_trace.h"
#include "core/random/seeded_hash.h"
#include "features/economy/payouts/payout.h"

namespace Tarnix {
class PayoutPoolListMessage;
}  // namespace Tarnix

namespace Tarnix::Payouts {

class IPayoutPool : public virtual Object {
 public:
  /// The pool doesn't keep it alive: it is usually the pool's owner.
  virtual void SetHashProvider(Weak<Core::IHashProvider> randomHashProvider) = 0;
  /// The pool's own list, read-only.
  virtual const PayoutList& GetPayoutList() const = 0;
  /// The null payout when there is nothing to draw, or no hash provider.
  virtual Ref<IPayout> SelectPayout() = 0;
};

/// Draws by weight. The outcome depends only on the hash provider's text and seed, the weights and
/// the order of the payouts, so the server can repeat it.
class PayoutPool final : public IPayoutPool {
 public:
  explicit PayoutPool(PayoutList payouts, Weak<Core::IHashProvider> hashProvider = nullptr)
      : _payouts(std::move(payouts)), _hashProvider(std::move(hashProvider)) {}

  void SetHashProvider(Weak<Core::IHashProvider> randomHashProvider) override {
    _hashProvider = std::move(randomHashProvider);
  }
  const PayoutList& GetPayoutList() const override { return _payouts; }
  Ref<IPayout> SelectPayout() override;

 private:
  PayoutList _payouts;
  Weak<Core::IHashProvider> _hashProvider;
  /// Reseeded before every draw, so the seed it starts with never reaches one.
  Ref<Core::IRandomProvider> _randomProvider = New<Core::ModSeedRandomProvider>(0);
};

class NullPayoutPool final : public IPayoutPool {
 public:
  static Ref<IPayoutPool> Instance();

  void SetHashProvider(Weak<Core::IHashProvider>) override { Core::QzDebug::LogMethod(); }
  /// Empty, and read-only: one empty list serves every caller.
  const PayoutList& GetPayoutList() const override {
    Core::QzDebug::LogMethod();
    static const PayoutList kNone;
    return kNone;
  }
  Ref<IPayout> SelectPayout() override {
    Core::QzDebug::LogMethod();
    return NullPayout::Instance();
  }
};

namespace IPayoutPoolExtensions {
/// The first payout of that id, or the null payout.
Ref<IPayout> SelectPayout(const IPayoutPool& payoutPool, int payoutId);
}  // namespace IPayoutPoolExtensions

/// Pools by id, for a feature that binds it to a key. They come without a hash provider.
class PayoutPoolListModel final
    : public Core::SharedModel<PayoutPoolListMessage, PayoutPoolListModel> {
 public:
  PayoutPoolListModel();
  ~PayoutPoolListModel() override;

  /// The null pool for an unknown id.
  Ref<IPayoutPool> GetPayoutPool(int payoutPoolId) const;

 private:
  void HandleDataUpdated(const Ref<PayoutPoolListMessage>& data) override;

  OrderedMap<int, Ref<IPayoutPool>> _payoutPoolMap;
};

}  // namespace Tarnix::Payouts

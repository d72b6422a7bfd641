#pragma once

#include <cstdint>
#include <vector>

#include "base/object.h"
#include "base/ordered_map.h"
#include "core/events/qz_event.h"

// TODO(currency): the manager itself, and the rest of these classes. Until then no currency exists.

namespace Tarnix::Core {

class ICurrency : public virtual Object {
 public:
  virtual int CurrencyId() const = 0;
};

class ICurrencyAmount : public virtual Object {
 public:
  virtual int CurrencyId() const = 0;
  virtual int64_t Amount() const = 0;
};

class ICurrencyReward : public virtual Object {
 public:
  virtual std::vector<Ref<ICurrencyAmount>> CurrencyAmounts() const = 0;
};

class ICurrencyManager : public virtual Object {
 public:
  /// Raised with the ids of the currencies whose amount changed.
  virtual QzEvent<const OrderedSet<int>&>& OnUserCurrencyChanged() = 0;
  virtual std::vector<Ref<ICurrency>> GetAvailableCurrencies() const = 0;
  virtual Ref<ICurrencyAmount> GetUserCurrency(int currencyId) = 0;
};

class NullCurrencyManager final : public ICurrencyManager {
 public:
  QzEvent<const OrderedSet<int>&>& OnUserCurrencyChanged() override { return _changed; }
  std::vector<Ref<ICurrency>> GetAvailableCurrencies() const override { return {}; }
  Ref<ICurrencyAmount> GetUserCurrency(int) override { return nullptr; }

 private:
  QzEvent<const OrderedSet<int>&> _changed;
};

class CurrencyManagerFactory {
 public:
  static Ref<ICurrencyManager> GetCurrencyManager() { return New<NullCurrencyManager>(); }
};

}  // namespace Tarnix::Core

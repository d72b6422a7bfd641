#pragma once

#include <cstdint>
#include <mutex>

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "core/debug/method_trace.h"
#include "game_data/currency/currency_amount.h"
#include "protocol/messages/core/currency.gen.h"

// The most a player may hold of a currency, as the server keeps it per player under
// "UserCurrencyCapList". A cap of 0 means the currency has none. Start-up installs none of this
// yet, so every gain is uncapped until a cap map and a gain hook are set.

namespace Tarnix::Currency {

class ICurrencyReward;

class ICurrencyCap : public virtual Object {
 public:
  virtual int CurrencyId() const = 0;
  virtual int64_t GetCapAmount() const = 0;
  /// Only an amount of this currency, and not a negative one.
  virtual bool CanAddToCapAmount(const ICurrencyAmount& addAmount) const = 0;
  /// Caps only grow here; the server alone lowers them.
  virtual bool AddToCapAmount(const ICurrencyAmount& addAmount) = 0;
};

/// Edits the server's record in place.
class UserGameCurrencyCap final : public ICurrencyCap {
 public:
  explicit UserGameCurrencyCap(Ref<UserGameCurrencyCapMessage> message);
  UserGameCurrencyCap(int currencyId, int64_t capAmount);

  int CurrencyId() const override { return _message->currencyId; }
  int64_t GetCapAmount() const override { return _message->capAmount; }
  bool CanAddToCapAmount(const ICurrencyAmount& addAmount) const override;
  bool AddToCapAmount(const ICurrencyAmount& addAmount) override;

 private:
  Ref<UserGameCurrencyCapMessage> _message;
};

class NullCurrencyCap final : public ICurrencyCap {
 public:
  static Ref<ICurrencyCap> Instance();

  int CurrencyId() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  int64_t GetCapAmount() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  bool CanAddToCapAmount(const ICurrencyAmount&) const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool AddToCapAmount(const ICurrencyAmount&) override {
    Core::QzDebug::LogMethod();
    return false;
  }

 private:
  static inline Static<Ref<ICurrencyCap>> _instance;
  static inline std::mutex _lock;
};

class IUserGameCurrencyCapMap : public virtual Object {
 public:
  /// 0 for a currency without a cap.
  virtual int64_t GetCurrencyCapAmount(int currencyId) const = 0;
  /// Raises the caps of all the reward's currencies, or of none.
  virtual bool AddToCurrencyCapAmount(const ICurrencyReward& addReward) = 0;
};

/// The caps the server sent. Each delivery replaces them all and announces a
/// `UserCurrencyCapChangedEvent` on the game-event bus.
class UserGameCurrencyCapMap final : public Core::GameContextModel<UserGameCurrencyCapListMessage>,
                                     public IUserGameCurrencyCapMap {
 public:
  static constexpr char kUserCurrencyCapListPropertyName[] = "UserCurrencyCapList";

  int64_t GetCurrencyCapAmount(int currencyId) const override;
  /// A currency without a cap gets one of 0 first, kept also when the raise is refused.
  bool AddToCurrencyCapAmount(const ICurrencyReward& addReward) override;

 protected:
  void HandleDataUpdated(const Ref<UserGameCurrencyCapListMessage>& data) override;

 private:
  OrderedMap<int, Ref<ICurrencyCap>> _currencyCapMap;
};

/// The server's caps plus a second map computed on top of them, which nothing sets yet.
class UserGameCurrencyCombinedCapMap final : public IUserGameCurrencyCapMap,
                                             public Core::IGameContextModel {
 public:
  void InitGameContextModel(Core::IGameContextController& gcController) override;

  int64_t GetCurrencyCapAmount(int currencyId) const override;
  /// Only the server's caps are raised.
  bool AddToCurrencyCapAmount(const ICurrencyReward& addReward) override;

  const Ref<UserGameCurrencyCapMap>& GetBaseCapMap() const;
  Ref<IUserGameCurrencyCapMap> GetCalculatedCapMap() const;
  void SetCalculatedCapMap(Ref<IUserGameCurrencyCapMap> calculatedCapMap) {
    _calculatedCapMap = std::move(calculatedCapMap);
  }

 private:
  mutable Ref<UserGameCurrencyCapMap> _baseCapMap;
  Ref<IUserGameCurrencyCapMap> _calculatedCapMap;
};

class NullUserGameCurrencyCapMap final : public IUserGameCurrencyCapMap {
 public:
  static Ref<IUserGameCurrencyCapMap> Instance();

  int64_t GetCurrencyCapAmount(int) const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  bool AddToCurrencyCapAmount(const ICurrencyReward&) override {
    Core::QzDebug::LogMethod();
    return false;
  }

 private:
  static inline Static<Ref<IUserGameCurrencyCapMap>> _instance;
  static inline std::mutex _lock;
};

/// The cap map in use: an empty one, whose caps read 0, until start-up sets another.
class UserGameCurrencyCapMapFactory final {
 public:
  UserGameCurrencyCapMapFactory() = delete;
  /// Keeps the default as the installed map when none was set.
  static Ref<IUserGameCurrencyCapMap> GetCapMap();
  /// A null map of its own, not the shared instance.
  static Ref<IUserGameCurrencyCapMap> GetDefaultCapMap();
  static void SetCapMap(Ref<IUserGameCurrencyCapMap> capMap);

 private:
  /// The installed map.
  static inline Static<Ref<IUserGameCurrencyCapMap>> _capMap;
  /// The fallback, made on first use.
  static inline Static<Ref<IUserGameCurrencyCapMap>> _defaultCapMap;
};

/// A gain that would pass the cap is dropped whole.
class CurrencyCapFullGainHook final : public AmountHook {
 public:
  int64_t GetValue(const ICurrencyAmount& target, int64_t baseValue) override;
};

/// A gain is cut to what still fits under the cap.
class CurrencyCapPartialGainHook final : public AmountHook {
 public:
  int64_t GetValue(const ICurrencyAmount& target, int64_t baseValue) override;
};

}  // namespace Tarnix::Currency

#pragma once

#include "base/static.h"
#include "client/context/game_context_model.h"
#include "core/debug/method_trace.h"
#include "game_data/currency/currency_reward.h"

namespace Tarnix {
class WinningSymbolMessage;
}  // namespace Tarnix

namespace Tarnix::Game::Slots {

/// A picture on the reels, and what a row of it pays.
class IWinningSymbol : public virtual Object {
 public:
  virtual int SymbolId() const = 0;
  virtual std::string Letter() const = 0;
  virtual std::string SymbolImage() const = 0;
  virtual std::string RewardImage() const = 0;
  /// `Get`, as a member is named where its name is also a type's (`CurrencyReward` is one).
  virtual Ref<Currency::ICurrencyReward> GetCurrencyReward() const = 0;
};

using SymbolList = std::vector<Ref<IWinningSymbol>>;

class WinningSymbol final : public IWinningSymbol {
 public:
  /// Its reward is made here, once.
  explicit WinningSymbol(Ref<WinningSymbolMessage> message);

  int SymbolId() const override;
  std::string Letter() const override;
  std::string SymbolImage() const override;
  std::string RewardImage() const override;
  Ref<Currency::ICurrencyReward> GetCurrencyReward() const override { return _currencyReward; }

 private:
  Ref<WinningSymbolMessage> _message;
  Ref<Currency::ICurrencyReward> _currencyReward;
};

class NullWinningSymbol final : public IWinningSymbol {
 public:
  static Ref<IWinningSymbol> Instance();

  int SymbolId() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  std::string Letter() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  std::string SymbolImage() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  std::string RewardImage() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  Ref<Currency::ICurrencyReward> GetCurrencyReward() const override {
    Core::QzDebug::LogMethod();
    return Currency::NullCurrencyReward::Instance();
  }
};

/// The slot machine's symbols, and which of them show each payout. The payout itself is decided by
/// the slots' mystery box.
class SlotsManager final : public Core::IGameContextModel, public virtual Core::IDisposable {
 public:
  static Ref<SlotsManager> Instance();

  SlotsManager();
  void InitGameContextModel(Core::IGameContextController& gcController) override;
  /// The next `Instance` makes a new manager.
  void Dispose() override;

  const SymbolList& GetSymbolList() const;
  /// One symbol for each winning row.
  SymbolList GetWinningSymbolsForPayout(int payoutId) const;
  static bool IsWinningRow(const SymbolList& row);

 private:
  class WinningSymbolList;
  class WinningSymbolsForPayoutMap;

  /// The single manager, made on first use and let go when it is disposed.
  static inline Static<Ref<SlotsManager>> _instance;
  Ref<WinningSymbolList> _symbols;
  Ref<WinningSymbolsForPayoutMap> _symbolsForPayout;
};

}  // namespace Tarnix::Game::Slots

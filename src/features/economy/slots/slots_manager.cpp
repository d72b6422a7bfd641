/*
 * Keeps the slot machine's symbols and the symbol ids that belong to each payout, both filled from
 * game context data. The two models are updated independently and are joined only when a payout is
 * looked up: its ids come from one and are resolved to symbols through the other.
 * InitGameContextModel has to run before either can receive data, and until then lookups work on
 * empty collections.
 */
#include "features/economy/slots/slots_manager.h"

#include <unordered_map>

#include "protocol/messages/bingo/shop/slots.gen.h"

namespace Tarnix::Game::Slots {
// The reward is built from `_message`, not from the parameter, which has already been moved from.
// This relies on `_message` being declared before `_currencyReward` in the class.
WinningSymbol::WinningSymbol(Ref<WinningSymbolMessage> message)
    : _message(std::move(message)),
      _currencyReward(
          Currency::GameCurrencyReward::CreateGameCurrencyReward(_message->rewardGroupMessage)) {}

int WinningSymbol::SymbolId() const {
  return _message->symbolId;
}

std::string WinningSymbol::Letter() const {
  return _message->letter;
}

std::string WinningSymbol::SymbolImage() const {
  return _message->symbolImage;
}

std::string WinningSymbol::RewardImage() const {
  return _message->rewardImage;
}

Ref<IWinningSymbol> NullWinningSymbol::Instance() {
  Core::QzDebug::LogMethod();
  static Static<Ref<IWinningSymbol>> instance;
  if (!*instance) *instance = New<NullWinningSymbol>();
  return *instance;
}

class SlotsManager::WinningSymbolList final
    : public Core::GameContextModel<WinningSymbolListMessage> {
 public:
  const SymbolList& WinningSymbols() const { return _symbols; }

  /// The first symbol of that id. By an index, so that a payout of many ids among many symbols is
  /// looked up in time with its length, not with the product of the two.
  Ref<IWinningSymbol> LoadById(int winningSymbolId) const {
    const auto found = _firstOfId.find(winningSymbolId);
    return found != _firstOfId.end() ? found->second : NullWinningSymbol::Instance();
  }

 private:
  // Each update replaces the list and its index together, so the two stay in step; null data
  // leaves both empty. References to elements of the list do not outlive an update.
  void HandleDataUpdated(const Ref<WinningSymbolListMessage>& data) override {
    _symbols.clear();
    _firstOfId.clear();
    if (!data) return;
    for (const auto& message : data->values) {
      const auto symbol = New<WinningSymbol>(message);
      _symbols.push_back(symbol);
      // try_emplace leaves an existing entry alone: for ids 3, 5, 3 the list holds three symbols,
      // while the index maps 3 to the first of them.
      _firstOfId.try_emplace(symbol->SymbolId(), symbol);
    }
  }

  SymbolList _symbols;
  std::unordered_map<int, Ref<IWinningSymbol>> _firstOfId;
};

class SlotsManager::WinningSymbolsForPayoutMap final
    : public Core::GameContextModel<WinningSymbolsForPayoutListMessage> {
 public:
  std::vector<int> GetWinningSymbolIdsForPayout(int payoutId) const {
    return _symbolIds.GetOr(payoutId);
  }

 private:
  void HandleDataUpdated(const Ref<WinningSymbolsForPayoutListMessage>& data) override {
    _symbolIds.Clear();
    if (!data) return;
    // Here a repeated payout id overwrites, so the last entry counts.
    for (const auto& entry : data->values) _symbolIds[entry->payoutId] = entry->winningSymbolIds;
  }

  OrderedMap<int, std::vector<int>> _symbolIds;
};

Ref<SlotsManager> SlotsManager::Instance() {
  if (!*_instance) *_instance = New<SlotsManager>();
  return *_instance;
}

SlotsManager::SlotsManager()
    : _symbols(New<WinningSymbolList>()), _symbolsForPayout(New<WinningSymbolsForPayoutMap>()) {}

void SlotsManager::InitGameContextModel(Core::IGameContextController& gcController) {
  constexpr auto kCacheType = Core::CacheDataType::System;
  _symbols->InitGameContextModel(gcController, "SlotsWinningSymbols", kCacheType, false);
  _symbolsForPayout->InitGameContextModel(gcController, "SlotsWinningSymbolsForPayout", kCacheType,
                                          false);
}

void SlotsManager::Dispose() {
  _symbols->Dispose();
  _symbolsForPayout->Dispose();
  // Only the shared manager gives up the slot; disposing one that was constructed separately
  // leaves the shared one in place.
  if (*_instance == this) *_instance = nullptr;
}

const SymbolList& SlotsManager::GetSymbolList() const {
  return _symbols->WinningSymbols();
}

SymbolList SlotsManager::GetWinningSymbolsForPayout(int payoutId) const {
  SymbolList symbols;
  // Order and repeats are kept, as each id stands for a row: ids 4, 4, 9 give three symbols, the
  // first two the same. An id without a symbol yields the NullWinningSymbol, so the result is as
  // long as the id list.
  for (const int symbolId : _symbolsForPayout->GetWinningSymbolIdsForPayout(payoutId)) {
    symbols.push_back(_symbols->LoadById(symbolId));
  }
  return symbols;
}

// Compares every id with the first: 2, 2, 2 wins and 2, 2, 5 does not. An empty row also counts as
// winning, because all_of is true for it and never calls the lambda that reads `front`.
bool SlotsManager::IsWinningRow(const SymbolList& row) {
  return std::ranges::all_of(
      row, [&](const auto& symbol) { return symbol->SymbolId() == row.front()->SymbolId(); });
}

}  // namespace Tarnix::Game::Slots

#include "features/economy/slots/slots_reel_view_model.h"

#include <algorithm>

#include "core/collections/list_extensions.h"
#include "engine/runtime/random.h"

namespace Tarnix::Game::Slots {

SlotsReelViewModel::SlotsReelViewModel(const std::vector<int>& stubAmountPerReel) {
  for (const int amount : stubAmountPerReel) _reels.push_back(GenerateStubSymbolList(amount));
  if (_reels.size() < 2 || SlotsManager::IsWinningRow(SlotsManager::Instance()->GetSymbolList()))
    return;
  // Before the first spin each reel rests about its first symbol, its strip wrapping round from its
  // last: a row that looked like a win there would promise a prize that nobody has won. Rows line
  // up from the reels' starts and, across the wrap, from their ends; mending one can make another,
  // so the rows are looked at again until none lines up. Where the reels' lengths differ, one
  // symbol can rest in a row from the starts and in another from the ends; with two kinds no symbol
  // of one reel may break both, so a mend redraws a reel taken by chance, and the passes are
  // bounded: past them a row may still line up, as every row does with a single kind.
  constexpr int kMostPasses = 64;
  const size_t shortest = std::ranges::min(_reels, {}, &SymbolList::size).size();
  const auto symbolAt = [](SymbolList& reel, size_t row, bool fromEnd) -> Ref<IWinningSymbol>& {
    return fromEnd ? reel[reel.size() - 1 - row] : reel[row];
  };
  bool mended = true;
  for (int pass = 0; mended && pass < kMostPasses; ++pass) {
    mended = false;
    for (size_t row = 0; row < shortest; ++row) {
      for (const bool fromEnd : {false, true}) {
        const auto symbols = [&] {
          SymbolList line;
          for (SymbolList& reel : _reels) line.push_back(symbolAt(reel, row, fromEnd));
          return line;
        };
        while (SlotsManager::IsWinningRow(symbols())) {
          symbolAt(_reels[Random::Range(0, NumReels())], row, fromEnd) = RandomSymbolTexture();
          mended = true;
        }
      }
    }
  }
}

const SymbolList& SlotsReelViewModel::GetSymbolsForReel(int reelIndex) const {
  static const SymbolList kNone;
  return IsIndexOf(_reels, reelIndex) ? _reels[reelIndex] : kNone;
}

void SlotsReelViewModel::RefreshWinningResult(int maxColumnSymbolsVisible,
                                              const SymbolList& payoutSymbols) {
  const auto window = GenerateResultWindow(NumReels(), maxColumnSymbolsVisible, payoutSymbols);
  for (int i = 0; i < NumReels(); ++i) {
    SymbolList& reel = _reels[i];
    reel.resize(std::max(0, Count(reel) - maxColumnSymbolsVisible));
    reel.insert(reel.end(), window[i].begin(), window[i].end());
  }
}

Ref<IWinningSymbol> SlotsReelViewModel::RandomSymbolTexture() {
  const auto symbol = Core::ListExtensions::Random(SlotsManager::Instance()->GetSymbolList());
  return symbol ? symbol : NullWinningSymbol::Instance();
}

SymbolList SlotsReelViewModel::GenerateStubSymbolList(int count) {
  SymbolList symbols;
  for (int i = 0; i < count; ++i) symbols.push_back(RandomSymbolTexture());
  return symbols;
}

SymbolList SlotsReelViewModel::GenerateWinningRow(int numReel, const Ref<IWinningSymbol>& symbol) {
  return SymbolList(std::max(numReel, 0), symbol);
}

SymbolList SlotsReelViewModel::GenerateNonwinningRow(int numReel) {
  if (numReel < 2) return {RandomSymbolTexture()};
  const bool canLose = !SlotsManager::IsWinningRow(SlotsManager::Instance()->GetSymbolList());
  SymbolList row = GenerateStubSymbolList(numReel);
  while (canLose && SlotsManager::IsWinningRow(row)) row = GenerateStubSymbolList(numReel);
  return row;
}

std::vector<SymbolList> SlotsReelViewModel::GenerateResultWindow(int numReel,
                                                                 int maxColumnSymbolsVisible,
                                                                 const SymbolList& payoutSymbols) {
  std::vector<SymbolList> rows;
  for (const auto& symbol : payoutSymbols) rows.push_back(GenerateWinningRow(numReel, symbol));
  while (Count(rows) < maxColumnSymbolsVisible) rows.push_back(GenerateNonwinningRow(numReel));
  Core::ListExtensions::Shuffle(rows);

  std::vector<SymbolList> columns(numReel);
  for (const SymbolList& row : rows) {
    for (int reel = 0; reel < numReel; ++reel) columns[reel].push_back(row[reel]);
  }
  return columns;
}

}  // namespace Tarnix::Game::Slots

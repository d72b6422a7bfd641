#pragma once

#include "features/economy/slots/slots_manager.h"

namespace Tarnix::Game::Slots {

/// The strip of symbols on each reel. A strip ends with the window that the reel stops on; what is
/// random here only arranges the picture of a payout that is already decided.
class SlotsReelViewModel {
 public:
  SlotsReelViewModel() = default;
  /// One reel for each entry, of that many random symbols. The window's height plays no part in
  /// the strips until a result is put in (`RefreshWinningResult`), so it isn't asked for here.
  explicit SlotsReelViewModel(const std::vector<int>& stubAmountPerReel);

  int NumReels() const { return static_cast<int>(_reels.size()); }
  /// Empty for a reel that doesn't exist.
  const SymbolList& GetSymbolsForReel(int reelIndex) const;

  /// Replaces the window by one with a winning row for each of the symbols, and no other.
  void RefreshWinningResult(int maxColumnSymbolsVisible, const SymbolList& payoutSymbols);

  /// A symbol of the machine's, drawn evenly; the null symbol while it has none.
  static Ref<IWinningSymbol> RandomSymbolTexture();
  static SymbolList GenerateStubSymbolList(int count);
  static SymbolList GenerateWinningRow(int numReel, const Ref<IWinningSymbol>& symbol);
  /// A row that doesn't line up, where one can be drawn: with one reel, or with only one kind of
  /// symbol, every row looks like a win, and the first drawn is taken.
  static SymbolList GenerateNonwinningRow(int numReel);
  /// The window that the reels stop on, one column for each reel: a winning row for each symbol
  /// paid and rows that win nothing up to the visible rows, shuffled.
  static std::vector<SymbolList> GenerateResultWindow(int numReel, int maxColumnSymbolsVisible,
                                                      const SymbolList& payoutSymbols);

 private:
  std::vector<SymbolList> _reels;
};

}  // namespace Tarnix::Game::Slots

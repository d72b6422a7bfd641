#pragma once

#include <cstdint>
#include <span>

#include "base/delegate.h"
#include "base/static.h"
#include "game_data/game_types/win_pattern.h"

// The ways in which a card can win. The tile indices passed in are those of its correct daubs.
namespace Tarnix::Game::Bingo {

class GameType;
class IBingoCardController;

class IAutoDaubWinPatternContext : public virtual Object {
 public:
  virtual int CountWinningPatternsForIndices(std::span<const int> tileIndices) const = 0;
};

class IBingoCardProgressModel : public virtual Object {
 public:
  virtual int GetCurrentProgress(std::span<const int> daubedTileIndices) const = 0;
  /// 0 for a card that wins by patterns, and so can win more than once.
  virtual int GetMaxProgress() const = 0;
};

class IWinPatternModel : public IAutoDaubWinPatternContext, public IBingoCardProgressModel {
 public:
  virtual bool HasWinningPatternForIndices(std::span<const int> indices) const = 0;
  virtual OrderedSet<int> GetWinningPatternsForIndices(std::span<const int> tileIndices) const = 0;
  virtual bool IsPartOfWinningPattern(int tileIndex,
                                      const OrderedSet<int>& winPatternsToCheck) const = 0;
};

struct SetTileIndexWinPatternResult {
  WinPatternMap WinPatternsCompletedByTile;
  /// With or without the tile.
  int TotalCompletedWinPatterns = 0;
  bool IsCollectionComplete = false;
};

/// Wins with each pattern whose tiles are all daubed.
class WinPatternModel final : public IWinPatternModel {
 public:
  explicit WinPatternModel(WinPatternMap winPatterns);

  bool HasWinningPatternForIndices(std::span<const int> indices) const override {
    return CountWinningPatternsForIndices(indices) > 0;
  }
  OrderedSet<int> GetWinningPatternsForIndices(std::span<const int> tileIndices) const override;
  bool IsPartOfWinningPattern(int tileIndex,
                              const OrderedSet<int>& winPatternsToCheck) const override;
  int CountWinningPatternsForIndices(std::span<const int> tileIndices) const override;
  int GetCurrentProgress(std::span<const int>) const override { return 0; }
  int GetMaxProgress() const override { return 0; }

  SetTileIndexWinPatternResult GetWinningPatternsCompletedByTileIndex(uint32_t tileMask,
                                                                      int tileIndex) const;

 private:
  WinPatternMap _winPatterns;
  OrderedMap<int, uint32_t> _winPatternMasks;
};

/// Wins with a number of daubs, wherever they are.
class WinPatternModelDaubAnyTile final : public IWinPatternModel {
 public:
  explicit WinPatternModelDaubAnyTile(int daubsRequired) : _daubsRequired(daubsRequired) {}

  // It knows no patterns: it wins once, when its progress is full.
  bool HasWinningPatternForIndices(std::span<const int> indices) const override {
    return GetCurrentProgress(indices) >= GetMaxProgress();
  }
  OrderedSet<int> GetWinningPatternsForIndices(std::span<const int>) const override {
    return *_emptySet;
  }
  bool IsPartOfWinningPattern(int, const OrderedSet<int>&) const override { return false; }
  int CountWinningPatternsForIndices(std::span<const int> tileIndices) const override {
    return HasWinningPatternForIndices(tileIndices) ? 1 : 0;
  }
  int GetCurrentProgress(std::span<const int> daubedTileIndices) const override;
  int GetMaxProgress() const override { return _daubsRequired; }

 private:
  int _daubsRequired;
  /// Its winning patterns: none, whatever is daubed.
  static inline Static<OrderedSet<int>> _emptySet;
};

/// Wins when all the marked tiles are daubed, and counts tiles.
class WinPatternModelWhiteList final : public IWinPatternModel {
 public:
  explicit WinPatternModelWhiteList(OrderedSet<int> indices)
      : _whiteListedIndices(std::move(indices)) {}

  // It knows no patterns: it wins once, when its progress is full.
  bool HasWinningPatternForIndices(std::span<const int> indices) const override {
    return GetCurrentProgress(indices) >= GetMaxProgress();
  }
  OrderedSet<int> GetWinningPatternsForIndices(std::span<const int>) const override {
    return *_emptySet;
  }
  bool IsPartOfWinningPattern(int, const OrderedSet<int>&) const override { return false; }
  int CountWinningPatternsForIndices(std::span<const int> tileIndices) const override {
    return HasWinningPatternForIndices(tileIndices) ? 1 : 0;
  }
  int GetCurrentProgress(std::span<const int> daubedTileIndices) const override;
  int GetMaxProgress() const override { return static_cast<int>(_whiteListedIndices.size()); }

 private:
  OrderedSet<int> _whiteListedIndices;
  /// Its winning patterns: none, whatever is daubed.
  static inline Static<OrderedSet<int>> _emptySet;
};

/// Tile indices by group number.
using WinDaubGroups = OrderedMap<int, OrderedSet<int>>;

/// Wins when all the marked tiles are daubed, and counts finished groups.
class WinPatternModelGroupedWhiteList final : public IWinPatternModel {
 public:
  explicit WinPatternModelGroupedWhiteList(WinDaubGroups groups)
      : _whiteListedIndices(std::move(groups)) {}

  // It knows no patterns: it wins once, when its progress is full.
  bool HasWinningPatternForIndices(std::span<const int> indices) const override {
    return GetCurrentProgress(indices) >= GetMaxProgress();
  }
  OrderedSet<int> GetWinningPatternsForIndices(std::span<const int>) const override {
    return *_emptySet;
  }
  bool IsPartOfWinningPattern(int, const OrderedSet<int>&) const override { return false; }
  int CountWinningPatternsForIndices(std::span<const int> tileIndices) const override {
    return HasWinningPatternForIndices(tileIndices) ? 1 : 0;
  }
  int GetCurrentProgress(std::span<const int> daubedTileIndices) const override;
  int GetMaxProgress() const override { return static_cast<int>(_whiteListedIndices.size()); }

 private:
  WinDaubGroups _whiteListedIndices;
  /// Its winning patterns: none, whatever is daubed.
  static inline Static<OrderedSet<int>> _emptySet;
};

namespace WinPatternModelFactory {

inline constexpr int kWinDaubSpecialTileId = 11;

/// The pathfinding game type's own model, which its row registers at start-up.
using PathfindingModelMaker = Ref<IWinPatternModel> (*)(const Ref<IBingoCardController>&);
void SetPathfindingModelMaker(PathfindingModelMaker maker);

Ref<IWinPatternModel> MakeForWinDaubGroups(std::span<const int> winPatternIds, WinDaubGroups groups,
                                           const GameType& gameType,
                                           const Ref<IBingoCardController>& cardController);

/// A card's model. Win-daub tiles come before the game type's daub count, and that before the
/// room's patterns. `specialTiles` maps a layer to a map from tile index to special tile.
template <class SpecialTileLayers>
Ref<IWinPatternModel> MakeWinPatternModel(std::span<const int> winPatternIds,
                                          const SpecialTileLayers& specialTiles,
                                          const GameType& gameType,
                                          const Ref<IBingoCardController>& cardController) {
  WinDaubGroups groups;
  for (const auto& [layer, tiles] : specialTiles) {
    for (const auto& [tileIndex, tile] : tiles) {
      if (static_cast<int>(tile->SpecialTileId()) != kWinDaubSpecialTileId) continue;
      groups[tile->Group()].Add(tileIndex);
    }
  }
  return MakeForWinDaubGroups(winPatternIds, std::move(groups), gameType, cardController);
}

}  // namespace WinPatternModelFactory

namespace BingoCardProgressModelFactory {

template <class SpecialTileLayers>
Ref<IBingoCardProgressModel> MakeBingoCardProgressModel(
    std::span<const int> winPatternIds, const SpecialTileLayers& specialTiles,
    const GameType& gameType, const Ref<IBingoCardController>& cardController) {
  return WinPatternModelFactory::MakeWinPatternModel(winPatternIds, specialTiles, gameType,
                                                     cardController);
}

}  // namespace BingoCardProgressModelFactory
}  // namespace Tarnix::Game::Bingo

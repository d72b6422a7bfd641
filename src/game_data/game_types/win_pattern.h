#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/bingo/win_pattern.gen.h"

namespace Tarnix::Game::Bingo {

/// Tile `i` sets bit `i` mod 32. Tiles are numbered column after column.
uint32_t MaskForTileIndices(std::span<const int> tileIndices);

/// The most tiles that a card's patterns can tell apart, one bit of a mask each.
inline constexpr int kMostMaskedTiles = 32;

/// The tiles that win together.
class WinPattern {
 public:
  WinPattern() = default;
  WinPattern(int winPatternId, std::vector<int> tileIndices)
      : _winPatternId(winPatternId), _tileIndices(std::move(tileIndices)) {}
  explicit WinPattern(const WinPatternMessage& message)
      : WinPattern(message.winPatternId, message.tileIndices) {}

  int WinPatternId() const { return _winPatternId; }
  const std::vector<int>& TileIndices() const { return _tileIndices; }

 private:
  int _winPatternId = 0;
  std::vector<int> _tileIndices;
};

enum class WinPatternType { StandardBingo, Collection };

/// Patterns by id, in the order in which they were added.
class WinPatternMap {
 public:
  WinPatternMap() = default;
  explicit WinPatternMap(const OrderedMap<int, std::vector<int>>& tileIndicesById);

  bool ContainsKey(int winPatternId) const { return _patterns.Contains(winPatternId); }
  /// An unknown id gives the pattern 0, which has no tiles.
  WinPattern LoadById(int winPatternId) const { return _patterns.GetOr(winPatternId); }
  WinPattern& operator[](int winPatternId) { return _patterns[winPatternId]; }
  std::vector<WinPattern> WinPatterns() const { return _patterns.Values(); }
  int Count() const { return static_cast<int>(_patterns.size()); }
  void Clear() { _patterns.Clear(); }

 private:
  OrderedMap<int, WinPattern> _patterns;
};

/// The patterns that complete a line of a collection.
class ICollectionWinPatternDataProvider : public virtual Object {
 public:
  /// With the collection's patterns, whenever they are replaced. The contract's own event, as an
  /// interface here cannot ask for one of its implementations; it starts with no handler: raised to
  /// nobody, an event does nothing.
  Multicast<void(const WinPatternMap&)> CollectionWinPatternsUpdated;

  virtual const WinPatternMap& CollectionWinPatterns() const = 0;
};

/// Model "WinPatternList": the catalogue of patterns.
class WinPatternList final : public Core::SharedModel<WinPatternListMessage, WinPatternList>,
                             public ICollectionWinPatternDataProvider {
 public:
  const WinPatternMap& GetMapForWinPatternType(WinPatternType type) const;
  WinPattern LoadById(int winPatternId, WinPatternType type) const {
    return GetMapForWinPatternType(type).LoadById(winPatternId);
  }
  /// Skips the ids that it doesn't know.
  WinPatternMap LoadByIdList(std::span<const int> winPatternIds, WinPatternType type) const;

  const WinPatternMap& CollectionWinPatterns() const override { return _collectionWinPatternMap; }
  const std::vector<Ref<GroupedWinPatternsMessage>>& GroupedCollectionWinPatterns() const {
    return _groupedCollectionWinPatterns;
  }

 private:
  void HandleDataUpdated(const Ref<WinPatternListMessage>& data) override;
  void HandleOnDispose() override { CollectionWinPatternsUpdated.Clear(); }

  WinPatternMap _standardBingoWinPatternMap;
  WinPatternMap _collectionWinPatternMap;
  std::vector<Ref<GroupedWinPatternsMessage>> _groupedCollectionWinPatterns;
};

}  // namespace Tarnix::Game::Bingo

#pragma once

#include <span>
#include <vector>

#include "base/subscription.h"
#include "game/bingo/cards/card_auto_daub_controller.h"
#include "game/bingo/cards/special_tile.h"

namespace Tarnix::Game::Bingo {

/// The tiles of one card, column after column. It knows nothing of balls or patterns: its
/// controller decides what is a correct daub and what is a bingo.
class BingoCardModel final : public Core::IDisposable,
                             public ISpecialTileCardContext,
                             public ITileCoordinateModel,
                             public IAutoDaubCardContext {
 public:
  /// Throws `ArgumentError` when a number repeats. Daubs made by the dealt special tiles count for
  /// the patterns, but are neither announced nor credited to the player.
  BingoCardModel(std::span<const int> numbers, int cardIndex, int cardWidth, int cardHeight,
                 const DealtSpecialTiles& specialBingoTiles = {});

  /// Starts with no handler: raised with none, it does nothing.
  Multicast<void()> CardBingoed;

  void Dispose() override;

  std::vector<Ref<IBingoTileData>> GetAdjacentTiles(int tileIndex) const override;
  Core::IntVector2 GetTileCoordinates(int tileIndex) const override;
  Ref<IBingoTileData> GetTileWithCoordinates(Core::IntVector2 coords) const override;
  Ref<IBingoTileData> GetTileDataAtIndex(int index) const override { return GetTileAtIndex(index); }

  int CardIndex() const override { return _cardIndex; }
  bool ForceDaubTile(int number) override { return GetTileWithNumber(number)->ForceDaub(); }
  void InstantBingo() override;
  void AddSpecialTilesAroundTile(const IBingoTileData& tile, int specialTileType,
                                 int count) override;

  bool IsTileDaubed(int number) const override { return GetTileWithNumber(number)->IsDaubed(); }
  bool DaubTile(int number, bool correctlyDaubed) override;
  bool HasTileWithNumber(int number) const override { return _numberToTileMap.Contains(number); }
  std::vector<int> GetCorrectlyDaubedTileIndices() const override;
  bool Bingo() override;
  bool HasBingoed() const override { return _hasBingoed; }
  int InstantBingoCount() const override { return _instantBingoCount; }

  std::vector<int> Numbers() const { return _numberToTileMap.Keys(); }
  int TileCount() const { return static_cast<int>(_tiles.size()); }
  Ref<IBingoTile> GetTileAtIndex(int index) const;
  Ref<IBingoTile> GetTileWithNumber(int number) const;
  Ref<IBingoTileData> GetTileDataWithNumber(int number) const { return GetTileWithNumber(number); }
  bool IsDaubCorrect(int number) const { return GetTileWithNumber(number)->IsCorrectlyDaubed(); }
  bool UndaubTile(int number) { return GetTileWithNumber(number)->Undaub(); }
  /// Without those that were daubed at the deal.
  int NumberOfCorrectlyDaubedTiles() const;

  bool AddSpecialTile(int number, int layer, const Ref<ISpecialBingoTile>& specialTile);
  bool TileHasSpecialTile(int number) const;
  bool TileHasSpecialTile(int number, int layer) const;
  bool HasSpecialTileType(int number, int type) const;
  bool HasSpecialTileType(int number, int layer, int type) const;

 private:
  Ref<IBingoTile> TileAt(Core::IntVector2 coords) const;
  /// The columns and rows that hold tiles; a ring can reach no farther and still meet one.
  Core::IntVector2 FilledGrid() const;
  bool Place(const Ref<ISpecialBingoTile>& specialTile, IBingoTile& tile, int layer);

  // The tiles' event, `TileCorrectlyDaubed`, is the auto-daub contract's own member.
  bool _hasBingoed = false;
  int _instantBingoCount = 0;
  OrderedMap<int, Ref<IBingoTile>> _numberToTileMap;
  std::vector<Ref<IBingoTile>> _tiles;  // by index, beside the map, for reads by position
  int _cardWidth;
  int _cardHeight;
  int _cardIndex;
  int _initialCorrectlyDaubedTileCount = 0;
};

}  // namespace Tarnix::Game::Bingo

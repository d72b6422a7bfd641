#pragma once

#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "core/lifecycle/disposable.h"
#include "core/math/int_vector2.h"
#include "game_data/currency/reward.h"

namespace Tarnix::Game::Bingo {

class IBingoTileData;
class ISpecialBingoTile;

using BingoTileEvent = Multicast<void(const Ref<IBingoTileData>&)>;
using SpecialBingoTileEvent =
    Multicast<void(const Ref<IBingoTileData>&, const Ref<ISpecialBingoTile>&)>;

/// The special tiles on one tile, by layer.
using SpecialTilesByLayer = OrderedMap<int, std::vector<Ref<ISpecialBingoTile>>>;

/// One square of a card, for those who only watch it.
class IBingoTileData : public virtual Object {
 public:
  // The tile's events are members of this read side, which every watcher holds: C++ has no events
  // that an interface declares and a class supplies, so every tile, the null one too, carries its
  // own here and `BingoTile` declares no second set. Each starts with no handler, as raising an
  // event with none does nothing.
  /// Raised after the tile's special tiles have been collected and have acted.
  BingoTileEvent TileCorrectlyDaubed;
  BingoTileEvent TileIncorrectlyDaubed;
  BingoTileEvent TileUndaubed;
  SpecialBingoTileEvent SpecialTileActivated;
  SpecialBingoTileEvent SpecialTileCollected;

  /// Column × card height + row.
  virtual int Index() const = 0;
  virtual int Number() const = 0;
  virtual bool IsCorrectlyDaubed() const = 0;
  virtual bool IsDaubed() const = 0;
  virtual bool IsNumberHidden() const = 0;
  virtual bool ShouldShowSpecialTiles() const = 0;
  /// What its special tiles have paid so far.
  virtual Rewards::RewardList Rewards() const = 0;
  virtual SpecialTilesByLayer SpecialTiles() const = 0;
};

/// A tile that can be changed. A correct daub is final. Each operation returns whether it worked.
class IBingoTile : public IBingoTileData, public Core::IDisposable {
 public:
  virtual bool CanDaub() const = 0;
  virtual bool Daub(bool correctlyDaubed) = 0;
  virtual bool CanForceDaub() const = 0;
  /// A correct daub, over a wrong one too.
  virtual bool ForceDaub() = 0;
  virtual bool Undaub() = 0;
  virtual bool AddSpecialTile(const Ref<ISpecialBingoTile>& specialTile, int layer) = 0;
  virtual bool HasSpecialTileType(int specialTileType) const = 0;
  virtual bool HasSpecialTileType(int specialTileType, int layer) const = 0;
};

class BingoTile : public IBingoTile {
 public:
  BingoTile(int index, int number) : _index(index), _number(number) {}

  // The tile's operations first, then its read side, then its disposal.
  bool CanDaub() const override { return !_isDaubed; }
  bool Daub(bool correctlyDaubed) override;
  bool CanForceDaub() const override { return !_isCorrectlyDaubed; }
  bool ForceDaub() override;
  bool Undaub() override;
  bool AddSpecialTile(const Ref<ISpecialBingoTile>& specialTile, int layer) override;
  bool HasSpecialTileType(int specialTileType) const override;
  bool HasSpecialTileType(int specialTileType, int layer) const override;

  int Index() const override { return _index; }
  int Number() const override { return _number; }
  bool IsCorrectlyDaubed() const override { return _isCorrectlyDaubed; }
  bool IsDaubed() const override { return _isDaubed; }
  bool IsNumberHidden() const override;
  bool ShouldShowSpecialTiles() const override { return !_isCorrectlyDaubed; }
  Rewards::RewardList Rewards() const override { return _collectedRewards; }
  SpecialTilesByLayer SpecialTiles() const override { return _specialTiles; }

  void Dispose() override {}

 private:
  void DaubCorrectly();
  /// Its special tiles collected, and its correct daub raised.
  void SettleCorrectDaub();

  int _index;
  int _number;
  /// A correct daub is a daub: never the first without the second.
  bool _isCorrectlyDaubed = false;
  bool _isDaubed = false;
  Rewards::RewardList _collectedRewards;
  SpecialTilesByLayer _specialTiles;
};

/// The answer for a number, index or coordinate that isn't on the card. It refuses everything.
class NullBingoTile {
 public:
  static Ref<IBingoTile> Instance();
};

namespace BingoTileDataExtensions {
bool IsValid(const Ref<IBingoTileData>& tileData);
}

class IBingoTileFactory : public virtual Object {
 public:
  virtual Ref<IBingoTile> MakeBingoTile(int cardIndex, int tileIndex, int number) = 0;
};

class BingoTileFactory final : public IBingoTileFactory {
 public:
  Ref<IBingoTile> MakeBingoTile(int, int tileIndex, int number) override {
    return New<BingoTile>(tileIndex, number);
  }
};

/// Every round starts with the plain factory; a game type may put in its own.
class BingoTileFactoryLocator {
 public:
  static void SetBingoTileFactory(Ref<IBingoTileFactory> factory);
  static Ref<IBingoTileFactory> GetBingoTileFactory();

 private:
  /// A plain tile factory until one is set.
  struct Slot {
    Ref<IBingoTileFactory> factory = New<BingoTileFactory>();
  };
  static inline Static<Slot> _factory;
};

/// A card as a grid: x is the column and y the row. Off the grid lies the null tile.
class ITileCoordinateModel : public virtual Object {
 public:
  /// Those at y - 1, y + 1, x - 1 and x + 1.
  virtual std::vector<Ref<IBingoTileData>> GetAdjacentTiles(int tileIndex) const = 0;
  virtual Core::IntVector2 GetTileCoordinates(int tileIndex) const = 0;
  virtual Ref<IBingoTileData> GetTileWithCoordinates(Core::IntVector2 coords) const = 0;
  virtual Ref<IBingoTileData> GetTileDataAtIndex(int index) const = 0;
};

namespace ITileCoordinateModelExtensions {
bool IsAdjacentTile(const ITileCoordinateModel& coordinateModel, int firstIndex, int secondIndex);
}

}  // namespace Tarnix::Game::Bingo

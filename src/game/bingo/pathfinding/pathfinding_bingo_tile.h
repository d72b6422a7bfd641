#pragma once

#include "game/bingo/cards/special_tile.h"
#include "game/bingo/pathfinding/pathfinding_interfaces.h"

// The tiles of a pathfinding card: an ordinary tile, and a delegate that lets the card's character
// or target take part as the tile is made and just before it is correctly daubed.
namespace Tarnix::Game::Pathfinding {

class IPathfindingBingoTileDelegate : public Core::IDisposable {
 public:
  virtual void HandleTileInstantiated(Bingo::IBingoTile& tile) = 0;
  virtual void HandleTileWillBeCorrectlyDaubed(const Bingo::IBingoTileData& tile) = 0;
};

class PathfindingNormalBingoTileDelegate final : public IPathfindingBingoTileDelegate {
 public:
  void HandleTileInstantiated(Bingo::IBingoTile&) override {}
  void HandleTileWillBeCorrectlyDaubed(const Bingo::IBingoTileData&) override {}
  void Dispose() override {}
};

/// A visible character starts daubed; a hidden one stays inactive until its number is daubed.
class PathfindingCharacterBingoTileDelegate final : public IPathfindingBingoTileDelegate {
 public:
  explicit PathfindingCharacterBingoTileDelegate(Ref<IPathfindingCardCharacterTile> character);
  void HandleTileInstantiated(Bingo::IBingoTile& tile) override;
  void HandleTileWillBeCorrectlyDaubed(const Bingo::IBingoTileData&) override;
  void Dispose() override { _character->Dispose(); }

 private:
  Ref<IPathfindingCardCharacterTile> _character;
};

class PathfindingTargetBingoTileDelegate final : public IPathfindingBingoTileDelegate {
 public:
  explicit PathfindingTargetBingoTileDelegate(Ref<IPathfindingCardTargetTile> target);
  void HandleTileInstantiated(Bingo::IBingoTile& tile) override;
  void HandleTileWillBeCorrectlyDaubed(const Bingo::IBingoTileData&) override;
  void Dispose() override { _target->Dispose(); }

 private:
  Ref<IPathfindingCardTargetTile> _target;
};

/// An ordinary tile that tells its delegate. It passes on the ordinary tile's events: they are the
/// tile contract's own members, not operations that a wrapper could hand its subscribers on
/// through, so it hears each of the ordinary tile's and raises its own at once, with itself, the
/// tile that the card holds, as the tile. Nothing else hears the ordinary tile, so each event is
/// still told once.
class PathfindingBingoTile final : public Bingo::IBingoTile {
 public:
  PathfindingBingoTile(int index, int number, Ref<IPathfindingBingoTileDelegate> delegate);

  int Index() const override { return _tile->Index(); }
  int Number() const override { return _tile->Number(); }
  bool IsCorrectlyDaubed() const override { return _tile->IsCorrectlyDaubed(); }
  bool IsDaubed() const override { return _tile->IsDaubed(); }
  bool IsNumberHidden() const override { return _tile->IsNumberHidden(); }
  bool ShouldShowSpecialTiles() const override { return _tile->ShouldShowSpecialTiles(); }
  Rewards::RewardList Rewards() const override { return _tile->Rewards(); }
  Bingo::SpecialTilesByLayer SpecialTiles() const override { return _tile->SpecialTiles(); }
  bool CanDaub() const override { return _tile->CanDaub(); }
  bool Daub(bool correctlyDaubed) override;
  bool CanForceDaub() const override { return _tile->CanForceDaub(); }
  bool ForceDaub() override;
  bool Undaub() override { return _tile->Undaub(); }
  /// An instant bingo becomes one that walks the characters to their targets.
  bool AddSpecialTile(const Ref<Bingo::ISpecialBingoTile>& specialTile, int layer) override;
  bool HasSpecialTileType(int type) const override { return _tile->HasSpecialTileType(type); }
  bool HasSpecialTileType(int type, int layer) const override {
    return _tile->HasSpecialTileType(type, layer);
  }
  void Dispose() override;

 private:
  void Relay();

  Ref<IPathfindingBingoTileDelegate> _delegate;
  Ref<Bingo::BingoTile> _tile;
  Subscriptions _relays;
};

/// Makes a pathfinding room's tiles: the card of each position, its characters, targets and
/// preset special tiles. A position without a card gets ordinary tiles.
class PathfindingBingoTileFactory final : public Bingo::IBingoTileFactory {
 public:
  explicit PathfindingBingoTileFactory(int roomId);
  Ref<Bingo::IBingoTile> MakeBingoTile(int cardIndex, int tileIndex, int number) override;

 private:
  Ref<IPathfindingRoom> _room;
  Ref<Bingo::BingoTileFactory> _defaultFactory = New<Bingo::BingoTileFactory>();
};

/// On a pathfinding card an instant bingo daubs straight lines that carry every active character
/// to the targets it still has to reach.
class PathfindingSpecialBingoTileInstantBingo final : public Bingo::ISpecialBingoTile {
 public:
  explicit PathfindingSpecialBingoTileInstantBingo(Ref<Bingo::ISpecialBingoTile> wrapped);

  std::string TilePrefabName() const override { return _wrapped->TilePrefabName(); }
  std::string ActivatedPrefabName() const override { return _wrapped->ActivatedPrefabName(); }
  std::string CollectedPrefabName() const override { return _wrapped->CollectedPrefabName(); }
  bool HidesTileNumber() const override { return _wrapped->HidesTileNumber(); }
  const Rewards::RewardList& Rewards() const override { return _wrapped->Rewards(); }
  Ref<Bingo::ISpecialTileCardContext> CardContext() const override { return _cardContext.Lock(); }
  void SetCardContext(const Ref<Bingo::ISpecialTileCardContext>& cardContext) override {
    _cardContext = cardContext;
  }
  Ref<Bingo::ITileCoordinateModel> CoordinateModel() const override {
    return _coordinateModel.Lock();
  }
  void SetCoordinateModel(const Ref<Bingo::ITileCoordinateModel>& coordinateModel) override {
    _coordinateModel = coordinateModel;
  }
  int SpecialTileId() const override { return _wrapped->SpecialTileId(); }
  int Group() const override { return _wrapped->Group(); }
  void HandleSpecialTileActivated(Bingo::IBingoTile&) override {}
  void HandleSpecialTileCollected(Bingo::IBingoTile& tile) override;

 private:
  Ref<Bingo::ISpecialBingoTile> _wrapped;
  Weak<Bingo::ISpecialTileCardContext> _cardContext;
  Weak<Bingo::ITileCoordinateModel> _coordinateModel;
};

}  // namespace Tarnix::Game::Pathfinding

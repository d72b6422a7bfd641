#pragma once

#include <string>

#include "assets/forward.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "game/bingo/pathfinding/pathfinding_character_controller.h"
#include "game/bingo/pathfinding/pathfinding_interfaces.h"
#include "game/bingo/views/cards/bingo_tile_view_controller.h"

// The tiles of a pathfinding card on screen: connected daubs read as one path, and the tiles of
// characters and targets carry their figures once daubed.
namespace Tarnix::Game::Pathfinding {

class IAdjacencyBasedDaubTileImageProvider : public virtual Object {
 public:
  virtual std::string GetDaubTileImageWithAdjacencyMask(
      DirectionFlag adjacentDaubTileMask) const = 0;
};

/// prefix, "_up", "_down", "_left", "_right" for each daubed neighbour ("_solo" for none), suffix.
class InferredAdjacencyBasedDaubTileImageProvider final
    : public IAdjacencyBasedDaubTileImageProvider {
 public:
  explicit InferredAdjacencyBasedDaubTileImageProvider(std::string prefix = "tile_bg",
                                                       std::string suffix = {})
      : _prefix(std::move(prefix)), _suffix(std::move(suffix)) {}
  std::string GetDaubTileImageWithAdjacencyMask(DirectionFlag mask) const override;

 private:
  std::string _prefix;
  std::string _suffix;
};

class SingleTileDaubTileImageProvider final : public IAdjacencyBasedDaubTileImageProvider {
 public:
  explicit SingleTileDaubTileImageProvider(std::string imageName)
      : _imageName(std::move(imageName)) {}
  std::string GetDaubTileImageWithAdjacencyMask(DirectionFlag) const override { return _imageName; }

 private:
  std::string _imageName;
};

/// One image for every daub, or the inferred images with the room's prefix.
class RoomAssetBasedDaubTileImageProvider final : public IAdjacencyBasedDaubTileImageProvider {
 public:
  explicit RoomAssetBasedDaubTileImageProvider(const IPathfindingRoom& room);
  std::string GetDaubTileImageWithAdjacencyMask(DirectionFlag mask) const override {
    return _provider->GetDaubTileImageWithAdjacencyMask(mask);
  }

 private:
  Ref<IAdjacencyBasedDaubTileImageProvider> _provider;
};

/// The tile view controllers of the round's pathfinding cards, by card and tile index.
class BingoTileViewControllerRegistry {
 public:
  static void Register(int cardIndex, int tileIndex,
                       Ref<Bingo::BingoTileViewController> controller);
  static void Unregister(int cardIndex, int tileIndex);
  static void Clear();
  static Ref<Bingo::BingoTileViewController> GetViewController(int cardIndex, int tileIndex);
  static bool HasViewController(int cardIndex, int tileIndex);
  static std::string GetKeyForTile(int cardIndex, int tileIndex);

 private:
  /// By `GetKeyForTile`.
  static inline Static<OrderedMap<std::string, Ref<Bingo::BingoTileViewController>>>
      _viewControllers;
};

/// The ordinary view data, with the daub image chosen by the tile's daubed neighbours.
class PathfindingBingoTileViewDataSource final : public Bingo::IBingoTileViewDataSource,
                                                 public Core::IDisposable {
 public:
  PathfindingBingoTileViewDataSource(Ref<Bingo::IBingoTileData> tile,
                                     Ref<Bingo::IBingoCardController> card,
                                     Ref<IAdjacencyBasedDaubTileImageProvider> imageProvider);

  std::string DaubImage() const override;
  std::string ParticleDaubImage() const override { return {}; }
  std::string ValidDaubParticleName() const override { return _data->ValidDaubParticleName(); }
  std::string InvalidDaubParticleName() const override { return _data->InvalidDaubParticleName(); }
  std::string InvalidDaubPreventedParticleName() const override {
    return _data->InvalidDaubPreventedParticleName();
  }
  std::string UndaubParticleName() const override { return _data->UndaubParticleName(); }
  std::string NumberText() const override { return _data->NumberText(); }
  bool IsNumberVisible() const override { return !IsDaubed(); }
  bool IsDaubed() const override { return _data->IsDaubed(); }
  Bingo::SpecialTilesByLayer SpecialTiles() const override { return _data->SpecialTiles(); }
  bool ShouldShowSpecialTiles() const override { return _data->ShouldShowSpecialTiles(); }
  bool ShouldShowHints() const override { return _data->ShouldShowHints(); }
  bool ShouldShowWinPatternIdentifier() const override { return false; }
  void Dispose() override { _daubs.Reset(); }

  /// The mask of the correctly daubed neighbours.
  DirectionFlag AdjacencyMask() const;

 private:
  void HandleTileCorrectlyDaubed(const Ref<Bingo::IBingoTileData>& tile);

  Ref<Bingo::IBingoTileData> _tile;
  Ref<Bingo::IBingoCardController> _card;
  Ref<Bingo::BingoTileViewData> _data;
  Ref<IAdjacencyBasedDaubTileImageProvider> _imageProvider;
  Subscription _daubs;
};

/// Puts the card tile's figure on a daubed tile while its view is shown.
class PathfindingTileViewController : public Bingo::IBingoTileViewControllerDelegate {
 public:
  PathfindingTileViewController(Ref<Bingo::IBingoTileData> tile,
                                Ref<Bingo::IBingoCardController> card)
      : _tile(std::move(tile)), _card(std::move(card)) {}

  void HandleTileViewPresented(Bingo::BingoTileView& view) override;
  void HandleTileViewWillBeDismissed(Bingo::BingoTileView& view) override;
  /// The tile view controller's own end: the delegate outlives it, until the factory goes.
  void Dispose() override {}
  virtual void HandleTileCorrectlyDaubed(const Ref<Bingo::IBingoTileData>& tile);
  virtual void InstantiatePrefab();
  virtual void HandleTilePrefabInstantiated(const Ref<SceneObject>& object);
  /// The card tile's template could not be made: nothing stands on the tile.
  virtual void HandleTilePrefabFailed();
  /// The factory's end, where the delegates let go of what they hear. It is not `Dispose`, which
  /// each tile view controller calls at its own end, while the pool keeps the delegate for the
  /// tile's next view: a character would no longer hear its arrivals there.
  virtual void Release() {}

  const Ref<SceneObject>& TileObject() const { return _tileObject; }

 protected:
  Ref<IPathfindingCardTile> CardTile() const;
  void DestroyTileObject();

  Ref<Bingo::IBingoTileData> _tile;
  Ref<Bingo::IBingoCardController> _card;
  Ref<Bingo::BingoTileView> _tileView;
  Ref<SceneObject> _tileObject;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  Subscription _daubs;
};

/// The character's figure: shown on its home tile, walking while visible, frozen while not, and
/// gone for good after its last arrival in a room whose characters may not walk on.
class PathfindingCharacterTileViewController final : public PathfindingTileViewController {
 public:
  PathfindingCharacterTileViewController(Ref<Bingo::IBingoTileData> tile,
                                         Ref<Bingo::IBingoCardController> card);
  void HandleTileViewWillBeDismissed(Bingo::BingoTileView& view) override;
  void InstantiatePrefab() override;
  void HandleTilePrefabInstantiated(const Ref<SceneObject>& object) override;
  void HandleTilePrefabFailed() override;
  void Release() override { _arrivals.Reset(); }

 private:
  Ref<IPathfindingCharacterController> Controller() const;
  /// Hands the character this walker, and starts its walk or goes on with it.
  void Walk(const Ref<IPathfindingCharacterMoveHandler>& moveHandler);
  void HandleArrived(const Ref<IPathfindingCharacterController>&,
                     const Ref<IPathfindingCharacterCommand>&);

  bool _hasBeenDestroyed = false;
  Ref<IPathfindingCharacterMoveHandler> _moveHandler;
  Subscription _arrivals;
};

/// The target's figure, until its capacity is used up.
class PathfindingTargetTileViewController final : public PathfindingTileViewController {
 public:
  PathfindingTargetTileViewController(Ref<Bingo::IBingoTileData> tile,
                                      Ref<Bingo::IBingoCardController> card);
  void InstantiatePrefab() override;
  void Release() override { _arrivals.Clear(); }

 private:
  void HandleArrived(const Ref<IPathfindingCharacterController>&,
                     const Ref<IPathfindingCharacterCommand>& command);

  bool _hasReachedCapacity = false;
  Subscriptions _arrivals;
};

/// Makes the tile view controllers of a pathfinding card, each with one delegate for the round.
class PathfindingBingoTileViewControllerFactory final
    : public Bingo::IBingoTileViewControllerFactory {
 public:
  Ref<Bingo::BingoTileViewController> MakeBingoTileViewController(
      const Ref<Bingo::IBingoTileData>& tileData,
      const Ref<Bingo::IBingoCardController>& cardController,
      const Ref<Bingo::BingoTileView>& tileView,
      const Ref<GameCustomization::IDaubGameCustomization>& daubGameCustomization) override;
  Ref<PathfindingTileViewController> MakePathfindingTileViewController(
      const Ref<Bingo::IBingoCardController>& cardController,
      const Ref<Bingo::IBingoTileData>& tileData);
  void Dispose() override;

 private:
  OrderedMap<std::string, Ref<PathfindingTileViewController>> _pool;
  Ref<IAdjacencyBasedDaubTileImageProvider> _imageProvider;
};

}  // namespace Tarnix::Game::Pathfinding

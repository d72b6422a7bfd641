#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "base/geometry.h"
#include "base/multicast.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/init/progress_notifier.h"
#include "core/events/event_manager.h"
#include "core/math/int_vector2.h"
#include "dormant/board/grid/editable_item.h"
#include "dormant/board/grid/tile_switch.h"
#include "dormant/board/model/board.h"
#include "engine/scene/component.h"
#include "game_data/events/game_events.h"
#include "protocol/messages/dormant/board/wall_orientation.gen.h"

namespace Tarnix {
class WallMessage;
class WallDecorationMessage;
}  // namespace Tarnix
namespace Tarnix::Core {
class TappableObject;
}  // namespace Tarnix::Core
namespace Tarnix::Items {
class ItemInstantiator;
}  // namespace Tarnix::Items

// The two walls along the board's back edges, the line z = 0 and the line x = 0: a row of
// one-unit tiles each, every tile an item that the wall edit mode can replace and that can carry
// one decoration. Tiles and decorations load their templates, named after their items, through
// item instantiators.
namespace Tarnix::CellBoard {

class WallBlock;
class WallDecoBlock;
class WallDecoGrid;

class IWallListener : public virtual Object {
 public:
  virtual void WallTileSwitched(WallBlock& oldBlock, WallBlock& newBlock) = 0;
  virtual void WallDecoAdded(const Ref<IEditableGridItem>& deco) = 0;
  virtual void WallDecoRemoved(const Ref<IEditableGridItem>& deco) = 0;
};

class IWallDataSource : public virtual Object {
 public:
  /// What a switched tile's new art loads through.
  virtual Ref<Items::ItemInstantiator> GetItemInstantiator() = 0;
  virtual bool CanSwitchWallTile(int tileId, int originalTileId) = 0;
};

/// The walls as a decoration sees them.
class IWallDecoDataSource : public virtual Object {
 public:
  virtual Ref<WallBlock> GetWallWithCoordinates(Vector3 pos, Quaternion rot) = 0;
  virtual Ref<WallBlock> GetWallWithCoordinates(Core::IntVector2 gridPosition, Quaternion rot) = 0;
  virtual Ref<WallBlock> GetWallWithCoordinates(float x, float z, Quaternion rot) = 0;
  /// Always a wall: the nearer one, clamped into its length.
  virtual Ref<WallBlock> GetProjectedWallWithCoordinates(Vector3 pos, Quaternion rot) = 0;
  virtual bool IsWallDecoPlacementValid(const IGridObject& gridObject) = 0;
};

/// Told when the decoration that it sits on is hung on a tile or taken off one.
class IWallDecoration : public virtual Object {
 public:
  virtual void OnParentDecoration(WallBlock& wall) = 0;
  virtual void OnDeparentDecoration(WallBlock& oldWall) = 0;
};

/// Builds the walls from the board model and rebuilds them when the board grows; finds the tile
/// under a point; switches tiles in the wall edit mode and hangs decorations on them.
class BoardWallFeature final : public BoardFeature,
                               public IWallListener,
                               public IWallDataSource,
                               public IWallDecoDataSource,
                               public Events::IEventListener<Events::InstantiateWallDecoItemEvent>,
                               public Events::IEventListener<Events::EnterWallEditModeEvent>,
                               public Core::IProgressNotifier {
 public:
  static void Describe(Fields<BoardWallFeature>& fields);

  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  static Multicast<void(const Ref<IEditableGridItem>&)>& OnWallDecoAddedToBoard();
  static Multicast<void(const Ref<IEditableGridItem>&)>& OnWallDecoRemovedFromBoard();

  void HandleOnExpansionAdded(int expansionId) { ReloadData(); }
  /// A wrapper with the decoration's art in it, not yet hung; the callback gets its block, or none
  /// when the art fails to load.
  void InstantiateWallDecoItem(const Ref<SceneObject>& parent, int itemId,
                               Delegate<void(const Ref<WallDecoBlock>&)> creationCallback);
  /// Chooses the tile to paint with and enters the wall edit mode.
  void EnterWallEditMode(int itemId);

  // The game-event bus asks for a new decoration, built under the feature, and for the wall edit
  // mode with a tile.
  void AttachToEvents() override;
  void OnEventReceived(const Events::InstantiateWallDecoItemEvent& evt) override;
  void OnEventReceived(const Events::EnterWallEditModeEvent& evt) override;

  float Progress() const override { return WallTileLoadProgress(); }
  float WallTileLoadProgress() const;
  const Ref<SceneObject>& View() const { return _view; }
  const Ref<WallDecoGrid>& DecoGrid() const { return wallDecoGrid; }
  void SetWallDecoPrefab(Ref<SceneObject> prefab) { wallDecoPrefab = std::move(prefab); }

  /// The one on the feature's own object, added when it has none.
  Ref<Items::ItemInstantiator> GetItemInstantiator() override;
  bool CanSwitchWallTile(int tileId, int originalTileId) override;
  void WallTileSwitched(WallBlock& oldBlock, WallBlock& newBlock) override;
  void WallDecoAdded(const Ref<IEditableGridItem>& deco) override;
  void WallDecoRemoved(const Ref<IEditableGridItem>& deco) override;
  void StoreWallBlock(WallBlock& block);

  Ref<WallBlock> GetWallWithCoordinates(Vector3 pos, Quaternion rot) override;
  Ref<WallBlock> GetWallWithCoordinates(Core::IntVector2 gridPosition, Quaternion rot) override;
  Ref<WallBlock> GetWallWithCoordinates(float x, float z, Quaternion rot) override;
  /// The wall and the place along it; none off both wall lines.
  std::optional<std::pair<int, int>> GetWallIndexesWithCoordinates(float x, float z,
                                                                   Quaternion rot) const;
  Ref<WallBlock> GetProjectedWallWithCoordinates(Vector3 pos, Quaternion rot) override;
  bool IsWallDecoPlacementValid(const IGridObject& gridObject) override;

 protected:
  void HandleAwake() override;
  void HandleOnDestroy() override;
  void ReloadData() override;

 private:
  /// Asks for a tile for each record that fills a place of its own, and marks that place claimed.
  void LoadTiles(const WallFeatureMessage& walls, Items::ItemInstantiator& instantiator,
                 std::vector<bool> (&claimed)[2]);
  void WallTileFinishedLoading();
  void WallTilesFinishedLoading(int count);
  Ref<WallBlock> At(int wall, int place) const;

  Ref<WallDecoGrid> wallDecoGrid;
  Ref<SceneObject> wallDecoPrefab;
  Ref<SceneObject> _view;
  std::array<std::vector<Ref<WallBlock>>, 2> _walls;

 public:
  /// The walls of `_walls`: the one along the x axis, and the one along the z axis.
  static constexpr int X_INDEX = 0;
  static constexpr int Z_INDEX = 1;
  static constexpr char kFeatureName[] = "BoardWallFeature";

 private:
  int _numWallTilesToLoad = 0;
  int _numLoadedWallTiles = 0;
  /// The class-wide events, which their accessors give.
  static inline Static<Multicast<void(const Ref<IEditableGridItem>&)>> _onWallDecoAddedToBoard;
  static inline Static<Multicast<void(const Ref<IEditableGridItem>&)>> _onWallDecoRemovedFromBoard;
  Subscription _listening;  // from its waking to its end
};

/// One wall tile: its record, its item, the decoration it carries, and the tap that replaces it in
/// the wall edit mode. It stands half a unit behind the line that it was given.
class WallBlock final : public Behaviour {
 public:
  static constexpr float kWallOffsetMultiplier = -0.5f;

  static void Describe(Fields<WallBlock>& fields);

  void InitWithData(Ref<WallMessage> wallMessage, Vector3 inPosition, Quaternion rotation,
                    int itemId, Ref<IWallListener> listener, Ref<IWallDataSource> dataSource,
                    Ref<IWallDecoDataSource> decoDataSource);
  int TileId() const { return _tileId; }
  /// Z for an unturned tile, on the wall along the x axis; X otherwise.
  WallOrientation Orientation() const;
  const Ref<WallMessage>& Message() const { return _wallMessage; }
  Vector3 UnshiftedPosition() const { return _position; }

  bool WallEditModeOnObjectTapEnded(const Ref<Core::TappableObject>& tapObject);
  /// Loads the new tile through `instantiator`, or through one on this tile's object when none
  /// is given, and puts it in this tile's place.
  /// Nothing while a switch is on its way.
  void SwitchWallTile(int tileId, Ref<Items::ItemInstantiator> instantiator);
  /// A switch is on its way, or the tile is going.
  bool IsSwitching() const;
  void DestroyBlock();

  bool HasDecoration() const { return static_cast<bool>(decorBlock); }
  const Ref<WallDecoBlock>& GetDecoration() const { return decorBlock; }
  void AddDecoration(const Ref<WallDecoBlock>& inDecorBlock);
  void RemoveDecoration(bool destroy);

  void OnWake() override;

 private:
  Ref<IWallListener> _listener;
  Ref<IWallDataSource> _dataSource;
  Ref<IWallDecoDataSource> _decoDataSource;
  Ref<WallMessage> _wallMessage;
  int _tileId = 0;
  Vector3 _position;
  Ref<WallDecoBlock> decorBlock;

 public:
  /// The scene layer of every tile.
  static constexpr char kLayerName[] = "Walls";

 private:
  TileSwitch _switch;
};

}  // namespace Tarnix::CellBoard

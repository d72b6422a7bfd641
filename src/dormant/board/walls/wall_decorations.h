#pragma once

#include "base/geometry.h"
#include "base/multicast.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/math/int_rect.h"
#include "core/math/int_vector2.h"
#include "dormant/board/grid/editable_item.h"
#include "dormant/board/grid/grid.h"
#include "engine/scene/component.h"
#include "protocol/messages/dormant/board/wall_orientation.gen.h"
#include "ui/forward.h"

namespace Tarnix {
class WallDecorationMessage;
}  // namespace Tarnix
namespace Tarnix::Items {
class ICellBoardItem;
}

// Pictures and shelves hung on the wall tiles: two grids, one a wall, keep them apart, and in the
// edit mode the player drags, stores, sells and adds them, which the server hears of.
namespace Tarnix::CellBoard {

class IWallDecoDataSource;
class WallBlock;

/// The grid of each wall: "XWallGrid" along the z axis, one slot wide; "ZWallGrid" along the x
/// axis, one slot deep.
class WallDecoGrid final : public Behaviour {
 public:
  static void Describe(Fields<WallDecoGrid>& fields);

  /// Z for an unturned object, X otherwise.
  static WallOrientation GetWallOrientation(const IGridObject& gridObject);

  void SetupWithBoundingRect(Core::IntRect boundingRect);
  Grid& GetGrid(const IGridObject& gridObject);
  void ObjectPlacedOnGrid(const Ref<IGridObject>& gridObject);
  /// From both grids, so a decoration turned since it was placed is cleared all the same.
  void ObjectRemovedFromGrid(const Ref<IGridObject>& gridObject);
  bool IsObjectPlacementValid(const IGridObject& gridObject);

  Grid& XGrid() { return *_xGrid; }
  Grid& ZGrid() { return *_zGrid; }

  void OnWake() override;

 private:
  Ref<Grid> _xGrid = New<Grid>("XWallGrid");
  Ref<Grid> _zGrid = New<Grid>("ZWallGrid");
};

/// One decoration, as the edit mode and the wall grids handle it. Only items one slot deep fit:
/// their size y is their width along the wall.
class WallDecoBlock final : public Behaviour, public IEditableGridItem {
 public:
  static void Describe(Fields<WallDecoBlock>& fields);

  void InitWithData(int inItemId, Ref<WallDecorationMessage> wallDecoMessage,
                    Ref<IWallDecoDataSource> dataSource);
  void AttachBehaviours(const Items::ICellBoardItem& item);

  // The grid object.
  Core::IntVector2 GridPosition() const override;
  Core::IntVector2 Size() const override;
  int GridRotation() const override;

  const Ref<WallBlock>& Wall() const { return _wall; }
  void SetWall(Ref<WallBlock> block) { _wall = std::move(block); }
  const Ref<WallDecorationMessage>& WallDecorationMessage() const { return _wallDecorationMessage; }

  // The editable item.
  SceneObject& ObjectTransform() const override { return Owner(); }
  int ItemId() const override { return _itemId; }
  bool CanStoreEditableItem() const override;
  bool StoreEditableItem() override;
  bool CanRotateEditableItem() const override { return false; }
  void RotateEditableItem() override {}
  bool CanSellEditableItem() const override;
  bool SellEditableItem() override;
  bool CanSellItemFromStorage() const override { return false; }
  bool SellItemFromStorage() override { return false; }
  bool IsItemPlacementValid() override;
  bool IsPlacedInWorld() const override { return static_cast<bool>(_wall); }
  bool AddItem() override;
  void RemoveItem() override;
  bool IsItemRemoved() const override { return _itemRemoved; }
  bool CommitPosition() override;
  void ResetPosition() override;
  const Ref<UI::MeshMergeControllerBase>& MeshMergeController() const override {
    return _meshMergeController;
  }

  bool CanAddItem();
  void MoveItem(const Ref<WallBlock>& newWall);
  /// Turns to face the wall under it while dragged.
  void OnDragUpdated();
  void DestroyBlock();

  void OnWake() override;

  // Its constants and fields, in the order of its design.
  static constexpr float kWallOffsetMultiplier = -0.5f;

 private:
  int _itemId = 0;
  Core::IntVector2 _size;
  Core::IntVector2 _invertedSize;
  Ref<IWallDecoDataSource> _dataSource;
  Ref<UI::MeshMergeControllerBase> _meshMergeController;
  Ref<WallBlock> _wall;
  Ref<Tarnix::WallDecorationMessage> _wallDecorationMessage;

 public:
  static constexpr char kLayerName[] = "WallDeco";
  static constexpr char kFeatureName[] = "WallDecoBlock";

 private:
  bool _itemRemoved = false;
};

/// Turns the drag, turn and edit messages of one decoration into static events, for listeners
/// such as the wall highlight.
class WallDecoEventManager final : public Behaviour {
 public:
  using WallDecoDragCallback = void(const Ref<IEditableGridItem>& item, Vector3 position);
  using WallDecoRotateCallback = void(const Ref<IEditableGridItem>& item, Quaternion rotation);
  using WallDecoEditCallback = void(const Ref<IEditableGridItem>& item);

  static void Describe(Fields<WallDecoEventManager>& fields);

  // Each starts with no handler: raising an event that has none does nothing, so no shared
  // do-nothing handler is added to make raising it safe.
  static Multicast<WallDecoDragCallback>& OnWallDecoDragStarted();
  static Multicast<WallDecoDragCallback>& OnWallDecoDragUpdated();
  static Multicast<WallDecoDragCallback>& OnWallDecoDragEnded();
  static Multicast<WallDecoRotateCallback>& OnWallDecoRotated();
  static Multicast<WallDecoEditCallback>& OnDidEnterWallDecoEditMode();
  static Multicast<WallDecoEditCallback>& OnWillLeaveWallDecoEditMode();
  static Multicast<WallDecoEditCallback>& OnDidLeaveWallDecoEditMode();

  void OnDragStarted();
  void OnDragUpdated();
  void OnDragEnded();
  void OnObjectRotated();
  void DidEnterCellEditMode();
  void WillLeaveCellEditMode();
  void DidLeaveCellEditMode();

 private:
  /// The class-wide events, which their accessors give.
  static inline Static<Multicast<WallDecoDragCallback>> _onWallDecoDragStarted;
  static inline Static<Multicast<WallDecoDragCallback>> _onWallDecoDragUpdated;
  static inline Static<Multicast<WallDecoDragCallback>> _onWallDecoDragEnded;
  static inline Static<Multicast<WallDecoRotateCallback>> _onWallDecoRotated;
  static inline Static<Multicast<WallDecoEditCallback>> _onDidEnterWallDecoEditMode;
  static inline Static<Multicast<WallDecoEditCallback>> _onWillLeaveWallDecoEditMode;
  static inline Static<Multicast<WallDecoEditCallback>> _onDidLeaveWallDecoEditMode;
  Ref<IEditableGridItem> EditableGridItem();

  Ref<IEditableGridItem> _editableGridItem;
};

/// A wall tile's place in the server's space: its world position with negative x and z taken as
/// 0, converted and rounded.
Core::IntVector2 WallServerPlace(const WallBlock& wall, bool roundFirst = false);

}  // namespace Tarnix::CellBoard

namespace Tarnix::CellBoard {

class GridHighlight;

/// Lights the slots under a dragged or turned decoration on its wall's grid, and puts out the
/// other wall's; leaving the edit mode puts out both. It sits with the wall-decoration grid.
class HighlightGridOnWallDecoDrag final : public Behaviour {
 public:
  static void Describe(Fields<HighlightGridOnWallDecoDrag>& fields);

  void HighlightGridSlot(const IGridObject& gridObject);
  const Ref<GridHighlight>& HighlightX() const { return _gridHighlightX; }
  const Ref<GridHighlight>& HighlightZ() const { return _gridHighlightZ; }

  void OnWake() override;
  void OnDestroy() override;

 private:
  void HandleDragUpdated(const Ref<IEditableGridItem>& item, Vector3 position);
  void HandleRotationUpdated(const Ref<IEditableGridItem>& item, Quaternion rotation);
  void HandleOnDidEnterEditMode(const Ref<IEditableGridItem>& item);
  void HandleOnDidLeaveEditMode(const Ref<IEditableGridItem>& item);

  Ref<GridHighlight> _gridHighlightX;
  Ref<GridHighlight> _gridHighlightZ;
  Subscriptions _events;
};

}  // namespace Tarnix::CellBoard

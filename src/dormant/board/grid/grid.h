#pragma once

#include <string>
#include <vector>

#include "assets/forward.h"
#include "core/events/qz_event.h"
#include "dormant/board/grid/grid_contracts.h"
#include "engine/scene/component.h"

namespace Tarnix::CellBoard {

/// A slot of a dense grid: a scene object of its own, which loads the template "GridSlot" to be
/// seen and passes highlights on to it. Every such slot is valid.
class SimpleGridSlot final : public Behaviour, public IGridSlot {
 public:
  static constexpr char kSlotTemplateName[] = "GridSlot";

  bool ContainsObject() const override { return static_cast<bool>(_objectInSlot); }
  bool IsValid() const override { return true; }
  Vector3 TransformPosition() const override { return Owner().Position(); }
  Ref<IGridObject> ObjectInSlot() const override { return _objectInSlot.Lock(); }
  void SetObjectInSlot(const Ref<IGridObject>& gridObject) override { _objectInSlot = gridObject; }
  /// Sends "HighlightSlot" with the colour to its object and everything below it.
  void Highlight(Color color) override;
  void Unhighlight() override;

  void OnWake() override;
  /// Put away while its art was on its way, it asks for the art again.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void LoadArt();

  // A cell can be destroyed while it still stands here.
  Weak<IGridObject> _objectInSlot;
  Ref<Core::IPrefabLoadRequest> request;
  bool _artStopped = false;  // its load was cancelled before the art came
};

/// A dense grid of scene-object slots over a rectangle from the origin, all valid. Positions
/// index its table directly.
class Grid : public IGrid {
 public:
  Grid() : Grid("Grid") {}
  explicit Grid(std::string name) : _name(std::move(name)) {}

  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  Core::QzEvent<> OnWillConstructGrid;
  Core::QzEvent<> OnDidConstructGrid;
  Core::QzEvent<> OnWillDestroyGrid;
  Core::QzEvent<> OnDidDestoryGrid;

  Core::IntRect Bounds() const { return bounds; }
  int NumSlotsX() const { return static_cast<int>(_slots.size()); }
  int NumSlotsZ() const { return _slots.empty() ? 0 : static_cast<int>(_slots.front().size()); }
  /// The view that holds the slot objects; none before the first setup.
  const Ref<SceneObject>& View() const { return _view; }

  float SlotSize() const override { return 1; }
  void SetParent(SceneObject* parent) override;
  /// Every slot is valid, so `validRects` isn't read.
  void SetupWithBoundingRects(Core::IntRect boundingRect,
                              const std::vector<Core::IntRect>& validRects) override;
  /// Keeps the slots it has and what they hold.
  void ExpandWithBoundingRect(Core::IntRect rect) override;
  void ObjectPlacedOnGrid(const Ref<IGridObject>& gridObject) override;
  void ObjectRemovedFromGrid(const Ref<IGridObject>& gridObject) override;
  /// Off the grid, the nearest slot inside it.
  Vector3 GetObjectPositionInGrid(const IGridObject& gridObject) const override;
  std::vector<Ref<IGridSlot>> GetSlotsOccupiedByObject(
      const IGridObject& gridObject) const override;
  Ref<IGridSlot> GetSlotAtPosition(Core::IntVector2 position) const override;
  /// The position clamped into the bounds; the origin when there is no slot there.
  Vector3 GetClosestPositionInGrid(const IGridObject& gridObject) const;

 private:
  Ref<SimpleGridSlot> MakeSlot(int x, int z) const;

  Core::IntRect bounds;
  Ref<SceneObject> _view;
  std::string _name;
  std::vector<std::vector<Ref<SimpleGridSlot>>> _slots;  // [x][z]
  GridOccupancy _objectsOnGrid;
  Ref<SceneObject> _parent;
};

/// Answers as a grid of no slots.
class NullGrid final : public IGrid {
 public:
  float SlotSize() const override { return 0; }
  void SetParent(SceneObject* parent) override {}
  void SetupWithBoundingRects(Core::IntRect boundingRect,
                              const std::vector<Core::IntRect>& validRects) override {}
  void ExpandWithBoundingRect(Core::IntRect rect) override {}
  void ObjectPlacedOnGrid(const Ref<IGridObject>& gridObject) override {}
  void ObjectRemovedFromGrid(const Ref<IGridObject>& gridObject) override {}
  Vector3 GetObjectPositionInGrid(const IGridObject& gridObject) const override {
    return Vector3(0);
  }
  std::vector<Ref<IGridSlot>> GetSlotsOccupiedByObject(
      const IGridObject& gridObject) const override {
    return {};
  }
  Ref<IGridSlot> GetSlotAtPosition(Core::IntVector2 position) const override { return nullptr; }
};

}  // namespace Tarnix::CellBoard

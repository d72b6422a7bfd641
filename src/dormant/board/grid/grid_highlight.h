#pragma once

#include <optional>

#include "base/color.h"
#include "base/ordered_map.h"
#include "dormant/board/grid/grid_contracts.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::CellBoard {

/// Lights the slots under a grid object: all green where it may stand, all red where it may not,
/// and puts out the ones it has left.
class GridHighlight final : public Object {
 public:
  static constexpr Color kValidColor{0, 1, 0, 1};
  static constexpr Color kInvalidColor{1, 0, 0, 1};

  explicit GridHighlight(Ref<IGrid> grid) : _grid(std::move(grid)) {}

  void HighlightGridSlot(const IGridObject& gridObject);
  void HighlightSlot(const Ref<IGridSlot>& slot, Color color);
  /// Leaves the slot among the lit ones.
  void UnhighlightSlot(const Ref<IGridSlot>& slot);
  void ClearAllHighlights();

  const OrderedSet<Ref<IGridSlot>>& HighlightedSlots() const { return _highlightedSlots; }

 private:
  OrderedSet<Ref<IGridSlot>> _highlightedSlots;
  Ref<IGrid> _grid;
};

/// The drawing of one slot: an outline, and a fill that shows only while the slot is lit. It
/// answers the messages "HighlightSlot" and "UnhighlightSlot" too, which the dense grid's slots
/// send into their art.
class GridSlotHighlight final : public Behaviour {
 public:
  static void Describe(Fields<GridSlotHighlight>& fields);

  /// For a template made in code.
  void SetParts(Ref<MeshRenderer> outline, Ref<SpriteRenderer> fill, Ref<Material> litMaterial) {
    frame = std::move(outline);
    body = std::move(fill);
    frameHighlightMaterial = std::move(litMaterial);
  }
  const Ref<SpriteRenderer>& Body() const { return body; }

  /// The outline takes the lit material and comes one step forward; the fill takes the colour.
  /// Lit again while lit, as at every step of a drag, it takes the new colour and stays where it
  /// is: stepping forward each time, it would climb over the item dragged above it.
  void HighlightSlot(Color color);
  void UnhighlightSlot();

  void OnWake() override;

 private:
  void HighlightFromMessage(const std::string& color);

  Ref<MeshRenderer> frame;
  Ref<SpriteRenderer> body;
  int origSortOrder = 0;
  Ref<Material> frameHighlightMaterial;
  Ref<Material> sharedMaterial;
  bool _lit = false;
};

/// Draws the board grid's valid slots from a template, one drawing per slot under its own object
/// at (x, 0, y), made when the slot first becomes valid and kept until the slots are cleared.
class SpriteGridSlotView final : public Behaviour, public IGridSlotView {
 public:
  static void Describe(Fields<SpriteGridSlotView>& fields);

  void SetSlotTemplate(Ref<GridSlotHighlight> slotTemplate) {
    _gridSlotHighlightPrefab = std::move(slotTemplate);
  }

  bool IsEmpty() const override;
  void SetValid(bool valid, int x, int y) override;
  void HighlightSlot(Color color, int x, int y) override;
  void UnhighlightSlot(int x, int y) override;
  Vector3 SlotTransformPosition(int x, int y) const override;
  /// Only an empty view starts again; an expansion keeps the drawings made.
  void SetDimension(int dimX, int dimY) override;
  void ClearSlots() override;

  /// The drawing of a slot; none before it was first valid.
  Ref<GridSlotHighlight> DrawingAt(int x, int y) const;

  /// Without a template it removes its object.
  void OnWake() override;

 private:
  Ref<GridSlotHighlight> _gridSlotHighlightPrefab;
  std::optional<OrderedMap<Core::IntVector2, Ref<GridSlotHighlight>>> _highlightControllers;
};

}  // namespace Tarnix::CellBoard

/*
 * Lights the slots under an object in one colour that tells whether it may stand there, and draws
 * them lit or dark. GridHighlight remembers which slots it lit, so that a new footprint puts out
 * those it no longer covers. GridSlotHighlight draws one slot, and takes its orders by direct call
 * or as a message with the colour as text. SpriteGridSlotView holds such drawings by position,
 * makes them when a position first becomes valid, and forwards highlights to them.
 */
#include "dormant/board/grid/grid_highlight.h"

#include <utility>

#include "base/format.h"
#include "base/numbers.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::CellBoard {

// The set of lit slots.

void GridHighlight::HighlightGridSlot(const IGridObject& gridObject) {
  const std::vector<Ref<IGridSlot>> slots = _grid->GetSlotsOccupiedByObject(gridObject);
  const bool valid = IGridExtensions::IsObjectPlacementValid(*_grid, gridObject);
  // The old set is taken out whole, so the loop can fill a new one and strike from the old each
  // slot still covered. Going from slots A and B to B and C recolours B, lights C and leaves only
  // A to put out. A footprint wholly off the grid puts out everything.
  OrderedSet<Ref<IGridSlot>> previous = std::exchange(_highlightedSlots, {});
  // The whole footprint takes one colour, even over slots that would be free on their own.
  const Color color = valid ? kValidColor : kInvalidColor;
  for (const Ref<IGridSlot>& slot : slots) {
    HighlightSlot(slot, color);
    previous.Remove(slot);
  }
  for (const Ref<IGridSlot>& slot : previous) UnhighlightSlot(slot);
}

void GridHighlight::HighlightSlot(const Ref<IGridSlot>& slot, Color color) {
  _highlightedSlots.Add(slot);
  slot->Highlight(color);
}

// A grid that is set up again destroys its slots, and a lit one went dark with its art: the set
// still names it, as nothing to put out.
void GridHighlight::UnhighlightSlot(const Ref<IGridSlot>& slot) {
  if (slot) slot->Unhighlight();
}

void GridHighlight::ClearAllHighlights() {
  // The set is emptied before the walk, and the loop keeps the old contents alive until it ends.
  for (const Ref<IGridSlot>& slot : std::exchange(_highlightedSlots, {})) UnhighlightSlot(slot);
}

// One slot's drawing.

REGISTER_TYPE(GridSlotHighlight);

// The method names must match the messages that slots broadcast. The highlight message carries
// text, so it is bound to the parsing method rather than to the one that takes a colour.
void GridSlotHighlight::Describe(Fields<GridSlotHighlight>& fields) {
  fields.Optional("frame", &GridSlotHighlight::frame);
  fields.Optional("body", &GridSlotHighlight::body);
  fields.Optional("frameHighlightMaterial", &GridSlotHighlight::frameHighlightMaterial);
  fields.Method("HighlightSlot", &GridSlotHighlight::HighlightFromMessage);
  fields.Method("UnhighlightSlot", &GridSlotHighlight::UnhighlightSlot);
}

// The outline's look is noted whatever the fill: a drawing without one still goes dark to the
// outline's own material and order, not to none and 0.
void GridSlotHighlight::OnWake() {
  if (!frame) return;
  // Noted before the first highlight changes them, as these are the values that going dark
  // restores.
  origSortOrder = frame->SortingOrder();
  sharedMaterial = frame->SharedMaterial();
}

void GridSlotHighlight::HighlightSlot(Color color) {
  if (frame) {
    if (frameHighlightMaterial) frame->SetSharedMaterial(frameHighlightMaterial);
    // Only the change from dark to lit raises the order. A frame at order 5 goes to 6, and
    // recolouring it while lit leaves it at 6. The sum stops at the largest int instead of
    // overflowing.
    if (!std::exchange(_lit, true)) frame->SetSortingOrder(SaturatingAdd(frame->SortingOrder(), 1));
  }
  if (body) {
    body->SetColor(color);
    body->Owner().SetActive(true);
  }
}

void GridSlotHighlight::UnhighlightSlot() {
  // Cleared so that the next highlight raises the order again from the restored value.
  _lit = false;
  if (frame) {
    frame->SetSharedMaterial(sharedMaterial);
    frame->SetSortingOrder(origSortOrder);
  }
  if (body) body->Owner().SetActive(false);
}

void GridSlotHighlight::HighlightFromMessage(const std::string& color) {
  // Text that can't be read as a colour still lights the slot, in white.
  HighlightSlot(Color::Parse(color).value_or(kWhite));
}

// The drawings of the board grid.

REGISTER_TYPE(SpriteGridSlotView);

void SpriteGridSlotView::Describe(Fields<SpriteGridSlotView>& fields) {
  fields.Optional("gridSlotHighlightPrefab", &SpriteGridSlotView::_gridSlotHighlightPrefab);
}

void SpriteGridSlotView::OnWake() {
  // Without a prefab there is nothing to draw with, so the whole object goes, not just this
  // component.
  if (!_gridSlotHighlightPrefab) Destroy(Owner());
}

bool SpriteGridSlotView::IsEmpty() const {
  return !_highlightControllers || _highlightControllers->empty();
}

void SpriteGridSlotView::SetDimension(int dimX, int dimY) {
  // The sizes aren't needed, since drawings are kept by position. A map that has entries is left
  // alone: replacing it would lose track of drawings still in the scene.
  if (IsEmpty()) _highlightControllers.emplace();
}

Ref<GridSlotHighlight> SpriteGridSlotView::DrawingAt(int x, int y) const {
  if (!_highlightControllers) return nullptr;
  return _highlightControllers->GetOr({x, y});
}

void SpriteGridSlotView::SetValid(bool valid, int x, int y) {
  // A drawing, once made, is shown or hidden rather than made again.
  if (const Ref<GridSlotHighlight> drawing = DrawingAt(x, y)) {
    drawing->Owner().SetActive(valid);
    return;
  }
  // A position that was never valid has nothing to hide, so it costs no object.
  if (!valid || !_gridSlotHighlightPrefab) return;
  if (!_highlightControllers) _highlightControllers.emplace();
  const Ref<SceneObject> object =
      Instantiate(_gridSlotHighlightPrefab->Owner(), &Owner(), Keep::Local);
  // The board's y runs along the scene's z: position (4, 7) is placed at (4, 0, 7) under this
  // object.
  object->SetLocalPosition({static_cast<float>(x), 0, static_cast<float>(y)});
  object->SetName(Format("GridSlot x:{0} z:{1}", x, y));
  (*_highlightControllers)[{x, y}] = object->GetComponent<GridSlotHighlight>();
}

void SpriteGridSlotView::HighlightSlot(Color color, int x, int y) {
  if (const Ref<GridSlotHighlight> drawing = DrawingAt(x, y)) drawing->HighlightSlot(color);
}

void SpriteGridSlotView::UnhighlightSlot(int x, int y) {
  if (const Ref<GridSlotHighlight> drawing = DrawingAt(x, y)) drawing->UnhighlightSlot();
}

Vector3 SpriteGridSlotView::SlotTransformPosition(int x, int y) const {
  const Ref<GridSlotHighlight> drawing = DrawingAt(x, y);
  // The origin also stands for a position that has no drawing, such as one never made valid.
  return drawing ? drawing->Owner().Position() : Vector3(0);
}

void SpriteGridSlotView::ClearSlots() {
  if (_highlightControllers) {
    // The objects are destroyed before the map is dropped, because the map is how this view finds
    // them. Afterwards the view counts as empty, and the next valid slot starts a new map.
    for (const auto& [position, drawing] : *_highlightControllers) {
      if (drawing) Destroy(drawing->Owner());
    }
  }
  _highlightControllers.reset();
}

}  // namespace Tarnix::CellBoard

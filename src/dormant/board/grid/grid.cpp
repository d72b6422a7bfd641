/*
 * Keeps a dense table of slots, each a scene object under one view object, and answers position
 * and occupancy queries from that table. A setup destroys the view and builds view, table and
 * occupancy afresh, while an expansion carries the old slots into a larger table. Slots load their
 * own art and pass highlights down to it as messages, with the colour written as text.
 */
#include "dormant/board/grid/grid.h"

#include <algorithm>
#include <utility>

#include "assets/templates/prefab_load_request.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/log.h"
#include "dormant/board/grid/slot_highlight_message.h"

namespace Tarnix::CellBoard {

// Two hex digits for each channel, alpha last: opaque red becomes #FF0000FF.
std::string SlotHighlightArgument(Color color) {
  const Color32 bytes = Color32::From(color);
  return Format("#{0:X2}{1:X2}{2:X2}{3:X2}", bytes.r, bytes.g, bytes.b, bytes.a);
}

REGISTER_TYPE(SimpleGridSlot);
// A board manager may be configured to make either grid by its name.
REGISTER_TYPE(Grid);

void SimpleGridSlot::OnWake() {
  LoadArt();
}

void SimpleGridSlot::LoadArt() {
  // Whole or not at all: what the loader gives for a template that failed has nothing to show.
  request = Core::PrefabLoader::InstantiateWholeOnObject(&Owner(), kSlotTemplateName);
}

void SimpleGridSlot::OnEnable() {
  // The exchange clears the mark, so one cancelled load is asked for again once, and a plain
  // enable loads nothing.
  if (std::exchange(_artStopped, false)) LoadArt();
}

// The art that has come, or failed, is settled; only a load still on its way is stopped.
void SimpleGridSlot::OnDisable() {
  if (!request || !request->IsLoading()) return;
  request->Cancel();
  _artStopped = true;
}

void SimpleGridSlot::Highlight(Color color) {
  Owner().BroadcastMessage("HighlightSlot", SlotHighlightArgument(color));
}

void SimpleGridSlot::Unhighlight() {
  Owner().BroadcastMessage("UnhighlightSlot");
}

void Grid::SetParent(SceneObject* parent) {
  // Keeping the local position keeps the view's small lift relative to the new parent. The parent
  // is also stored, because each setup makes a new view under it.
  if (_view) _view->SetParent(parent, Keep::Local);
  _parent = parent;
}

Ref<SimpleGridSlot> Grid::MakeSlot(int x, int z) const {
  const Ref<SceneObject> object =
      SceneObject::Create(Format("GridSlot x:{0} z:{1}", x, z), _view.Get());
  // Table indices serve as local coordinates: slot x 3, z 2 stands at (3, 0, 2) under the view.
  object->SetLocalPosition(Vector3(static_cast<float>(x), 0, static_cast<float>(z)));
  return object->AddComponent<SimpleGridSlot>();
}

void Grid::SetupWithBoundingRects(Core::IntRect boundingRect,
                                  const std::vector<Core::IntRect>& validRects) {
  // Tested before anything is sized from it. A refused rectangle shrinks to no size, and the setup
  // still runs to its end, leaving a view without slots.
  if (!IGridExtensions::IsWithinReach(boundingRect)) {
    Log::Error("A grid of {0} x {1} is more than a grid holds; it has no slots",
               boundingRect.width(), boundingRect.height());
    boundingRect = Core::IntRect(boundingRect.x(), boundingRect.y(), 0, 0);
  }
  bounds = boundingRect;
  if (_view) {
    OnWillDestroyGrid.Invoke();
    Destroy(*_view);
    _view = nullptr;
    OnDidDestoryGrid.Invoke();
  }
  OnWillConstructGrid.Invoke();
  _view = SceneObject::Create(_name, _parent.Get());
  _view->SetLocalPosition(Vector3(0, 0.02f, 0));
  const int width = std::max(0, bounds.width());
  const int height = std::max(0, bounds.height());
  // Negative sizes were raised to 0 above, since as a vector's length they would turn into huge
  // numbers.
  _slots.assign(width, std::vector<Ref<SimpleGridSlot>>(height));
  // The records name slots of the old table, so objects have to be placed again after a setup.
  _objectsOnGrid.Clear();
  // The table is indexed by position, so a rectangle away from the origin fills only the part of
  // it that the table reaches.
  for (int z = std::max(0, bounds.yMin()); z < height; ++z) {
    for (int x = std::max(0, bounds.xMin()); x < width; ++x) _slots[x][z] = MakeSlot(x, z);
  }
  OnDidConstructGrid.Invoke();
}

void Grid::ExpandWithBoundingRect(Core::IntRect rect) {
  // Grown on a copy, so a refused expansion leaves bounds, table and slots as they were.
  Core::IntRect grown = bounds;
  grown.Encapsulate(rect);
  if (!IGridExtensions::IsWithinReach(grown)) {
    Log::Error("An expansion would carry the grid to {0} x {1}, more than a grid holds",
               grown.width(), grown.height());
    return;
  }
  bounds = grown;
  const int width = std::max(0, bounds.width());
  const int height = std::max(0, bounds.height());
  std::vector<std::vector<Ref<SimpleGridSlot>>> slots(width,
                                                      std::vector<Ref<SimpleGridSlot>>(height));
  // The old extent comes from the table, because the bounds have already changed.
  const int oldWidth = NumSlotsX();
  const int oldHeight = NumSlotsZ();
  for (int x = 0; x < width; ++x) {
    for (int z = std::max(0, bounds.yMin()); z < height; ++z) {
      // Reusing the slot object keeps its occupant and the occupancy records that point to it.
      // Growing from 3 by 3 to 5 by 3 reuses columns 0 to 2 and makes 3 and 4.
      slots[x][z] = x < oldWidth && z < oldHeight && _slots[x][z] ? _slots[x][z] : MakeSlot(x, z);
    }
  }
  _slots = std::move(slots);
}

std::vector<Ref<IGridSlot>> Grid::GetSlotsOccupiedByObject(const IGridObject& gridObject) const {
  return IGridExtensions::SlotsUnderObject(*this, gridObject);
}

Ref<IGridSlot> Grid::GetSlotAtPosition(Core::IntVector2 position) const {
  // Checked against the table rather than the bounds. A position inside the table can still give
  // none, where setup left an entry unfilled.
  if (position.x < 0 || position.y < 0 || position.x >= NumSlotsX() || position.y >= NumSlotsZ()) {
    return nullptr;
  }
  return _slots[position.x][position.y];
}

void Grid::ObjectPlacedOnGrid(const Ref<IGridObject>& gridObject) {
  // The footprint is read from the object during this call, so its position and rotation must be
  // set beforehand.
  _objectsOnGrid.Place(*this, gridObject);
}

void Grid::ObjectRemovedFromGrid(const Ref<IGridObject>& gridObject) {
  _objectsOnGrid.Remove(gridObject);
}

Vector3 Grid::GetObjectPositionInGrid(const IGridObject& gridObject) const {
  if (const Ref<IGridSlot> slot = GetSlotAtPosition(gridObject.GridPosition())) {
    return slot->TransformPosition();
  }
  return GetClosestPositionInGrid(gridObject);
}

Vector3 Grid::GetClosestPositionInGrid(const IGridObject& gridObject) const {
  const Core::IntVector2 position = gridObject.GridPosition();
  // The far edge is exclusive: with bounds from 0 to 5, position 9 becomes 4. The inner max keeps
  // the upper limit from falling below the lower one on empty bounds, which std::clamp does not
  // allow.
  const int x = std::clamp(position.x, bounds.xMin(), std::max(bounds.xMin(), bounds.xMax() - 1));
  const int z = std::clamp(position.y, bounds.yMin(), std::max(bounds.yMin(), bounds.yMax() - 1));
  if (const Ref<IGridSlot> slot = GetSlotAtPosition({x, z})) return slot->TransformPosition();
  return Vector3(0);
}

}  // namespace Tarnix::CellBoard

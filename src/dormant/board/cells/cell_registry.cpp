/*
 * Keeps a lookup from cell id to live cell, fed by three board events that are subscribed on awake
 * and dropped on destroy. The map holds weak references, so an entry does not keep its cell alive,
 * and a read has to lock the entry to learn whether the cell still exists. The registry itself is
 * looked up in the scene, or created on demand, and cached in one static that both accessors
 * share.
 */
#include "dormant/board/cells/cell_registry.h"

#include "dormant/board/cells/board_cell_events.h"
#include "dormant/board/cells/cell.h"
#include "engine/scene/scene.h"

namespace Tarnix::CellBoard {
REGISTER_TYPE(CellRegistry);

Ref<CellRegistry> CellRegistry::Instance() {
  if (!*_instance) *_instance = Scenes::FindComponent<CellRegistry>();
  if (!*_instance) {
    Ref<SceneObject> root = SceneObject::Find("/Singletons");
    if (!root) root = SceneObject::Create("Singletons");
    // The root is kept rather than the registry, which is created beneath it and stays with it.
    Scenes::KeepAcrossLoads(*root);
    *_instance = SceneObject::Create(kSingletonName, root.Get())->AddComponent<CellRegistry>();
  }
  return *_instance;
}

Ref<CellRegistry> CellRegistry::Existing() {
  if (!*_instance) *_instance = Scenes::FindComponent<CellRegistry>();
  return *_instance;
}

std::vector<Ref<Cell>> CellRegistry::Cells() const {
  std::vector<Ref<Cell>> cells;
  for (const auto& [cellId, cell] : _cells) {
    if (Ref<Cell> live = cell.Lock()) cells.push_back(std::move(live));
  }
  return cells;
}

Ref<Cell> CellRegistry::GetCellById(uint64_t cellId) const {
  const Weak<Cell>* cell = _cells.Find(cellId);
  return cell ? cell->Lock() : nullptr;
}

void CellRegistry::CellAdded(Cell& cell) {
  // Assigning by id means a second cell with the same id takes over the entry.
  _cells[cell.CellId()] = Weak<Cell>(&cell);
}

void CellRegistry::CellRemoved(Cell& cell) {
  _cells.Remove(cell.CellId());
}

void CellRegistry::InitialCellsAdded(const std::vector<Ref<Cell>>& cells) {
  // The initial list replaces whatever was registered before it, and empty references in it are
  // skipped.
  _cells.Clear();
  for (const Ref<Cell>& cell : cells) {
    if (cell) _cells[cell->CellId()] = Weak<Cell>(cell);
  }
}

void CellRegistry::HandleAwake() {
  _cells.Clear();
  _boardEvents += BoardCellEvents::CellAdded().Subscribe(Bind(this, &CellRegistry::CellAdded));
  _boardEvents += BoardCellEvents::CellRemoved().Subscribe(Bind(this, &CellRegistry::CellRemoved));
  _boardEvents +=
      BoardCellEvents::InitialCellsAdded().Subscribe(Bind(this, &CellRegistry::InitialCellsAdded));
}

void CellRegistry::HandleOnDestroy() {
  _boardEvents.Clear();
  _cells.Clear();
}

}  // namespace Tarnix::CellBoard

#include "dormant/board/cells/cell_registry.h"

#include "base/static.h"
#include "dormant/board/board_manager.h"
#include "dormant/board/cells/cell.h"
#include "engine/scene/scene.h"

namespace Tarnix::CellBoard {
namespace {

Static<Ref<CellRegistry>> registry;
Static<Ref<BoardCellFactory>> factory;

}  // namespace

REGISTER_TYPE(CellRegistry);

Ref<CellRegistry> CellRegistry::Instance() {
  if (!*registry) *registry = Scenes::FindComponent<CellRegistry>();
  if (!*registry) {
    Ref<SceneObject> root = SceneObject::Find("/Singletons");
    if (!root) root = SceneObject::Create("Singletons");
    Scenes::KeepAcrossLoads(*root);
    *registry = SceneObject::Create(kSingletonName, root.Get())->AddComponent<CellRegistry>();
  }
  return *registry;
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
  _cells[cell.CellId()] = Weak<Cell>(&cell);
}

void CellRegistry::CellRemoved(Cell& cell) {
  _cells.Remove(cell.CellId());
}

void CellRegistry::InitialCellsAdded(const std::vector<Ref<Cell>>& cells) {
  _cells.Clear();
  for (const Ref<Cell>& cell : cells) {
    if (cell) _cells[cell->CellId()] = Weak<Cell>(cell);
  }
}

void CellRegistry::HandleAwake() {
  _cells.Clear();
  _boardEvents +=
      BoardManager::OnCellAddedToBoard().Subscribe(Bind(this, &CellRegistry::CellAdded));
  _boardEvents +=
      BoardManager::OnCellRemovedFromBoard().Subscribe(Bind(this, &CellRegistry::CellRemoved));
  _boardEvents += BoardManager::OnInitialCellsAddedToBoard().Subscribe(
      Bind(this, &CellRegistry::InitialCellsAdded));
}

void CellRegistry::HandleOnDestroy() {
  _boardEvents.Clear();
  _cells.Clear();
}

const Ref<BoardCellFactory>& BoardCellFactory::Instance() {
  return *factory;
}

void BoardCellFactory::SetInstance(Ref<BoardCellFactory> newFactory) {
  *factory = std::move(newFactory);
}

void BoardCellFactory::CreateCell(int itemId, int flags, const Callback& creationCallback) {
  _boardManager->CreateCell(itemId, flags, creationCallback);
}

void BoardCellFactory::CreateCellAtPosition(int itemId, int flags, Vector3 position,
                                            const Callback& creationCallback) {
  const Ref<Cell> cell = _boardManager->CreateCell(itemId, flags, position, Quaternion());
  if (cell) creationCallback(*cell);
}

void BoardCellFactory::CreateOffBoardCell(int itemId, int flags, const Callback& creationCallback) {
  _boardManager->CreateCell(itemId, flags, [this, &creationCallback](Cell& cell) {
    cell.Owner().SetParent(&_boardManager->Owner(), Keep::World);
    creationCallback(cell);
  });
}

void BoardCellFactory::EnterGroundEditModeWithId(int itemId) {
  _boardManager->EnterGroundEditMode(itemId);
}

}  // namespace Tarnix::CellBoard

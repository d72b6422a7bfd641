#include "dormant/board/npcs/board_pathfinder.h"

#include "dormant/board/cells/board_cell_events.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/expansions/expansion_feature_model.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::CellBoard {

REGISTER_TYPE(BoardPathfinder);
REGISTER_TYPE(PathfindingAgent);

void BoardPathfinder::Describe(Fields<BoardPathfinder>& fields) {
  fields.Optional("scanOnFrameEnd", &BoardPathfinder::scanOnFrameEnd);
  fields.Optional("pathfindingLayers", &BoardPathfinder::pathfindingLayers);
}

void BoardPathfinder::HandleAwake() {
  _boardEvents.Clear();
  _boardEvents += BoardCellEvents::InitialCellsAdded().Subscribe(
      BindWeak(this, &BoardPathfinder::HandleOnInitialCellsAddedToBoard));
  _boardEvents += BoardCellEvents::CellAdded().Subscribe(
      BindWeak(this, &BoardPathfinder::HandleOnCellAddedToBoard));
  _boardEvents += Cell::CellColliderRemoved().Subscribe(
      BindWeak(this, &BoardPathfinder::HandleOnCellColliderRemoved));
  _boardEvents += BoardExpansionFeatureModel::OnExpansionAdded().Subscribe(
      BindWeak(this, &BoardPathfinder::HandleOnExpansionAdded));
  _boardEvents += BoardCellEvents::CellTransformDidChange().Subscribe(
      BindWeak(this, &BoardPathfinder::HandleOnCellTransformChanged));
}

void BoardPathfinder::RescanGraph() {
  if (!scanOnFrameEnd || ScanScheduled() || !Owner().IsActiveInHierarchy()) return;
  // A board put away starts no routine, and putting it away stops the one that waits: either way
  // nothing is scheduled, and the next change once it is back schedules afresh.
  _rescan = StartRoutine(ClearScheduleAtEndOfFrame());
  _scanScheduled = _rescan.IsRunning();
}

Routine BoardPathfinder::ClearScheduleAtEndOfFrame() {
  co_await WaitForEndOfFrame();
  _scanScheduled = false;
}

void PathfindingAgent::Describe(Fields<PathfindingAgent>& fields) {
  fields.Optional("pathOffset", &PathfindingAgent::pathOffset);
}

void PathfindingAgent::RequestPathToPosition(
    Vector3 destination, const std::function<void(const std::vector<Vector3>&)>& onPathCalculated,
    const std::function<void()>&) {
  // Approximately equal: a squared distance below the root of 0.01, the agent's own rule, looser
  // than the shared EqualsVector3 (a distance of at most the precision) that cells and transforms
  // use.
  const Vector3 apart = destination - Owner().Position();
  if (glm::dot(apart, apart) < 0.1f && onPathCalculated) onPathCalculated({});
}

}  // namespace Tarnix::CellBoard

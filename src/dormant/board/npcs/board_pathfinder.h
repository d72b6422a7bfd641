#pragma once

#include <functional>
#include <vector>

#include "base/geometry.h"
#include "base/subscription.h"
#include "dormant/board/model/board.h"
#include "engine/scene/layers.h"
#include "ui/forward.h"

namespace Tarnix::CellBoard {

class Cell;

/// Told whenever the walkable layout may have changed, it rescans at the end of the frame, once
/// however many changes come in it. It keeps no navigation graph: the rescan is the schedule alone.
class BoardPathfinder : public BoardFeature {
 public:
  static constexpr char kPathfinderLayerName[] = "Pathfinder";

  static void Describe(Fields<BoardPathfinder>& fields);

  SharedBoard& Model() const { return *SharedBoard::Instance(); }
  void RescanGraph();
  void ResetGraphDimensions() { RescanGraph(); }
  void ImmediateRescanGraph() {}
  void RecalculateGraphDimensions() {}
  bool ScanScheduled() const { return _scanScheduled && _rescan.IsRunning(); }

  // The board's changes, each of which rescans.
  void HandleOnInitialCellsAddedToBoard(const std::vector<Ref<Cell>>&) { RescanGraph(); }
  void HandleOnCellAddedToBoard(Cell&) { RescanGraph(); }
  void HandleOnCellColliderRemoved() { RescanGraph(); }
  void HandleOnCellTransformChanged(Cell&, const UI::TransformData&, const UI::TransformData&) {
    RescanGraph();
  }
  void HandleOnExpansionAdded(int) { RescanGraph(); }

  bool scanOnFrameEnd = true;

 private:
  bool _scanScheduled = false;

 public:
  LayerMask pathfindingLayers = LayerMask::All();

 protected:
  void HandleAwake() override;
  void HandleStart() override { RescanGraph(); }
  void HandleOnDestroy() override { _boardEvents.Clear(); }
  void ReloadData() override {}

 private:
  Routine ClearScheduleAtEndOfFrame();

  RoutineHandle _rescan;
  Subscriptions _boardEvents;
};

/// How a walking character asks for a path. Only a request for where it already stands is
/// answered, at once and with no points; any other gets no answer.
class PathfindingAgent : public Behaviour {
 public:
  static void Describe(Fields<PathfindingAgent>& fields);

  void RequestPathToPosition(
      Vector3 destination, const std::function<void(const std::vector<Vector3>&)>& onPathCalculated,
      const std::function<void()>& onPathNotFound);
  bool IsRequestingPath() const { return false; }
  static bool PathExists(Vector3 pointA, Vector3 pointB, bool allowSameNode) { return false; }

  Vector3 pathOffset;
};

}  // namespace Tarnix::CellBoard

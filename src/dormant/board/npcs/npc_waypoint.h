#pragma once

#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/rules/criteria.h"
#include "engine/scene/component.h"

namespace Tarnix::CellBoard {
class Cell;
}  // namespace Tarnix::CellBoard

namespace Tarnix::CellBoard::NPCs {

class NPC;

enum class NPCWaypointType : int {
  None = 0,
  Chair = 1,
  Counter = 2,
  DoorEntry = 3,
  DoorExit = 4,
  Host = 5,
  BakerCounter = 6,
  Appliance = 7,
  Road = 8,
  Pantry = 9,
};

/// A place that walking characters go to, of a type, with a trigger ball on the "Waypoints" layer.
/// It keeps no count of who comes: its notifications are all it offers. It is enabled while its
/// criteria hold and no cell covers it. A scene editor would draw each one as a ball of
/// `kSphereRadius`, blue while enabled and red while not; this game has no scene editor, and the
/// game itself never draws them (the board's edit modes show the stops that scenes hang on them).
class NPCWaypoint : public Behaviour {
 public:
  static constexpr char kWaypointLayerName[] = "Waypoints";
  static constexpr float kSphereRadius = 0.25f;
  using Notification = Multicast<void(NPCWaypoint& waypoint, NPC& npc)>;

  static void Describe(Fields<NPCWaypoint>& fields);

  /// A new object called `name` under `parent`, registered under `type`.
  static Ref<NPCWaypoint> MakeWaypoint(NPCWaypointType type, const std::string& name = "Waypoint",
                                       SceneObject* parent = nullptr);
  template <class T>
  static Ref<T> MakeWaypoint(NPCWaypointType type, const std::string& name = "Waypoint",
                             SceneObject* parent = nullptr) {
    return Made<T>(NewWaypointObject(name, parent), type);
  }

  void OnWake() override;
  void OnStart() override { UpdateState(); }
  void OnDestroy() override;

  void OnNPCHeadingToMe(NPC& npc) { OnNPCHeadingToWaypoint(*this, npc); }
  void OnNPCWillArriveToMe(NPC& npc) { OnNPCWillArriveToWaypoint(*this, npc); }
  void OnNPCArrivedToMe(NPC& npc) { OnNPCArrivedToWaypoint(*this, npc); }
  void OnNPCStoppedHeadingToMe(NPC& npc) { OnNPCStoppedHeadingToWaypoint(*this, npc); }
  void OnNPCLeftMe(NPC& npc) { OnNPCLeftWaypoint(*this, npc); }

  /// Whether a collider on the cells' layer overlaps its ball.
  bool IsInsideCell() const;
  void UpdateState();
  void Disable();
  void HandleWaypointEnteredCell() { Disable(); }
  void HandleWaypointExitCell() { UpdateState(); }

  Notification OnNPCHeadingToWaypoint;
  Notification OnNPCWillArriveToWaypoint;
  Notification OnNPCArrivedToWaypoint;
  Notification OnNPCStoppedHeadingToWaypoint;
  Notification OnNPCLeftWaypoint;

  NPCWaypointType waypointType = NPCWaypointType::None;

 protected:
  /// Met when empty.
  virtual Ref<Core::Criteria<NPCWaypoint>> LoadWaypointEnableCriteria();

 private:
  static Ref<SceneObject> NewWaypointObject(const std::string& name, SceneObject* parent);
  template <class T>
  static Ref<T> Made(const Ref<SceneObject>& object, NPCWaypointType type) {
    // Its type is set before it registers, while it wakes.
    pendingType = type;
    const Ref<T> waypoint = object->AddComponent<T>();
    pendingType.reset();
    // Under a parent that is not yet active it wakes later: it has its type by then.
    waypoint->waypointType = type;
    return waypoint;
  }
  static inline std::optional<NPCWaypointType> pendingType;

  Ref<Core::Criteria<NPCWaypoint>> _enableWaypointCriteria;
};

/// The enabled waypoints by type, and the queries that pick a destination among them.
class NPCWaypointManager final {
 public:
  NPCWaypointManager() = delete;
  static void RegisterWaypoint(NPCWaypoint& waypoint);
  static void EnableWaypoint(NPCWaypoint& waypoint) { RegisterWaypoint(waypoint); }
  /// Nothing happens, not even the destruction, when no set exists for its type.
  static void UnregisterWaypoint(NPCWaypoint& waypoint, bool shouldDestroy);
  static void DisableWaypoint(NPCWaypoint& waypoint) { UnregisterWaypoint(waypoint, false); }
  static bool IsWaypointEnabled(const NPCWaypoint& waypoint);
  static std::vector<Ref<NPCWaypoint>> GetWaypointsOfType(NPCWaypointType type);
  static std::vector<Ref<NPCWaypoint>> GetRandomizedWaypointsOfType(NPCWaypointType type);
  /// Nearest first; at the same distance in registry order.
  static std::vector<Ref<NPCWaypoint>> GetWaypointsOfTypeSortedByDistance(NPCWaypointType type,
                                                                          Vector3 fromPosition);
  static Ref<NPCWaypoint> GetAnyWaypointOfType(NPCWaypointType type);
  static Ref<NPCWaypoint> GetClosestWaypointOfType(NPCWaypointType type, Vector3 fromPosition);

 private:
  static std::vector<Weak<NPCWaypoint>>* SetOf(NPCWaypointType type);

  /// By type, the waypoints enabled under it.
  static inline Static<OrderedMap<int, std::vector<Weak<NPCWaypoint>>>> _waypoints;
};

/// Disables the waypoints that a placed or moved cell covers and frees those it leaves.
class NPCWaypointEventManager : public Behaviour {
 public:
  static void Describe(Fields<NPCWaypointEventManager>&) {}

  void OnWake() override;
  void OnDestroy() override { _boardEvents.Clear(); }

  /// Those near each position the cell's model occupies, once for each.
  static std::vector<Ref<NPCWaypoint>> WaypointsAffectedBy(const Cell& cell);

 private:
  Subscriptions _boardEvents;
};

/// Met while a cell covers the waypoint.
class CriterionWaypointInsideCell final : public Core::ICriterion<NPCWaypoint> {
 public:
  bool IsCriterionMet(const NPCWaypoint& waypoint) const override {
    return waypoint.IsInsideCell();
  }
};

/// Met while the waypoint, rounded to whole units, lies on the board.
class CriterionWaypointOnBoard final : public Core::ICriterion<NPCWaypoint> {
 public:
  bool IsCriterionMet(const NPCWaypoint& waypoint) const override;
};

}  // namespace Tarnix::CellBoard::NPCs

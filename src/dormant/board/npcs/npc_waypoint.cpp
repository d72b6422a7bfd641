/*
 * Keeps a registry of enabled waypoints by type, answers destination queries from it, and takes
 * waypoints out or puts them back as cells cover or leave them. A waypoint registers when it wakes
 * and tests its criteria when it starts; after that, board events lead to Disable or UpdateState,
 * and both end in the registry. Being listed is what being enabled means: there is no separate
 * flag. The lists hold weak references, so the queries skip entries that have died.
 */
#include "dormant/board/npcs/npc_waypoint.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "base/ordered_map.h"
#include "core/collections/list_extensions.h"
#include "dormant/board/cells/board_cell_events.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/model/board.h"
#include "engine/authoring/fields.h"
#include "engine/physics/collider.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::CellBoard::NPCs {
REGISTER_TYPE(NPCWaypoint);
REGISTER_TYPE(NPCWaypointEventManager);

void NPCWaypoint::Describe(Fields<NPCWaypoint>& fields) {
  fields.Optional("waypointType", &NPCWaypoint::waypointType);
}

// The layer and the collider are what let WaypointsAffectedBy find the waypoint; gravity is off so
// that the body does not fall from its spot.
Ref<SceneObject> NPCWaypoint::NewWaypointObject(const std::string& name, SceneObject* parent) {
  const auto object = SceneObject::Create(name, parent);
  object->SetLocalRotation(Quaternion(1, 0, 0, 0));
  object->SetLocalPosition(Vector3(0, 0, 0));
  object->SetLayer(Layers::FromName(kWaypointLayerName));
  const auto sphere = object->AddComponent<SphereCollider>();
  sphere->SetRadius(kSphereRadius);
  sphere->SetIsTrigger(true);
  object->AddComponent<Rigidbody>()->SetUseGravity(false);
  return object;
}

Ref<NPCWaypoint> NPCWaypoint::MakeWaypoint(NPCWaypointType type, const std::string& name,
                                           SceneObject* parent) {
  return MakeWaypoint<NPCWaypoint>(type, name, parent);
}

void NPCWaypoint::OnWake() {
  // Has to come before registration: the registry files a waypoint under the type it has at that
  // moment, and one filed under None would not be found under its real type.
  if (pendingType) waypointType = *pendingType;
  _enableWaypointCriteria = LoadWaypointEnableCriteria();
  NPCWaypointManager::RegisterWaypoint(*this);
}

void NPCWaypoint::OnDestroy() {
  NPCWaypointManager::UnregisterWaypoint(*this, false);
}

Ref<Core::Criteria<NPCWaypoint>> NPCWaypoint::LoadWaypointEnableCriteria() {
  return New<Core::Criteria<NPCWaypoint>>();
}

bool NPCWaypoint::IsInsideCell() const {
  return !Physics::OverlapSphere(Owner().Position(), kSphereRadius,
                                 LayerMask::Of({Cell::kCellLayerName}))
              .empty();
}

void NPCWaypoint::UpdateState() {
  if (!_enableWaypointCriteria || _enableWaypointCriteria->IsCriterionMet(*this)) {
    NPCWaypointManager::EnableWaypoint(*this);
  } else {
    Disable();
  }
}

void NPCWaypoint::Disable() {
  NPCWaypointManager::DisableWaypoint(*this);
}

// --- the registry ---

std::vector<Weak<NPCWaypoint>>* NPCWaypointManager::SetOf(NPCWaypointType type) {
  return _waypoints->Find(static_cast<int>(type));
}

// Makes the type's set on first use, whereas SetOf makes none. A waypoint already listed is not
// added twice, and one that was disabled comes back at the end of its set, which can alter the
// order among equal distances.
void NPCWaypointManager::RegisterWaypoint(NPCWaypoint& waypoint) {
  auto& set = (*_waypoints)[static_cast<int>(waypoint.waypointType)];
  const bool present = std::ranges::any_of(
      set, [&](const Weak<NPCWaypoint>& stored) { return stored.Lock().Get() == &waypoint; });
  if (!present) set.push_back(Weak<NPCWaypoint>(&waypoint));
}

// Looks in the set of the type the waypoint has now, so the type must not change while it is
// listed. Dead entries of that set are dropped in the same pass.
void NPCWaypointManager::UnregisterWaypoint(NPCWaypoint& waypoint, bool shouldDestroy) {
  auto* set = SetOf(waypoint.waypointType);
  if (!set) return;
  std::erase_if(*set, [&](const Weak<NPCWaypoint>& stored) {
    const auto held = stored.Lock();
    return !held || held.Get() == &waypoint;
  });
  if (shouldDestroy) Destroy(waypoint);
}

bool NPCWaypointManager::IsWaypointEnabled(const NPCWaypoint& waypoint) {
  const auto* set = SetOf(waypoint.waypointType);
  return set && std::ranges::any_of(*set, [&](const Weak<NPCWaypoint>& stored) {
           return stored.Lock().Get() == &waypoint;
         });
}

// Returns strong references in a separate list, so a caller may enable or disable waypoints while
// walking it.
std::vector<Ref<NPCWaypoint>> NPCWaypointManager::GetWaypointsOfType(NPCWaypointType type) {
  std::vector<Ref<NPCWaypoint>> found;
  if (const auto* set = SetOf(type))
    for (const auto& stored : *set)
      if (auto waypoint = stored.Lock()) found.push_back(std::move(waypoint));
  return found;
}

std::vector<Ref<NPCWaypoint>> NPCWaypointManager::GetRandomizedWaypointsOfType(
    NPCWaypointType type) {
  auto found = GetWaypointsOfType(type);
  Core::ListExtensions::Shuffle(found);
  return found;
}

std::vector<Ref<NPCWaypoint>> NPCWaypointManager::GetWaypointsOfTypeSortedByDistance(
    NPCWaypointType type, Vector3 fromPosition) {
  auto found = GetWaypointsOfType(type);
  // The sort is stable: distances 3, 1, 3 give the 1 first and then the two 3s in registry order.
  std::ranges::stable_sort(found, {}, [&](const Ref<NPCWaypoint>& waypoint) {
    return glm::distance(waypoint->Owner().Position(), fromPosition);
  });
  return found;
}

Ref<NPCWaypoint> NPCWaypointManager::GetAnyWaypointOfType(NPCWaypointType type) {
  return Core::ListExtensions::Random(GetWaypointsOfType(type));
}

Ref<NPCWaypoint> NPCWaypointManager::GetClosestWaypointOfType(NPCWaypointType type,
                                                              Vector3 fromPosition) {
  const auto sorted = GetWaypointsOfTypeSortedByDistance(type, fromPosition);
  return sorted.empty() ? nullptr : sorted.front();
}

// --- cells over waypoints ---

std::vector<Ref<NPCWaypoint>> NPCWaypointEventManager::WaypointsAffectedBy(const Cell& cell) {
  // A waypoint reached from two positions appears twice, which the handlers below tolerate:
  // disabling or updating it again leaves the same result.
  std::vector<Ref<NPCWaypoint>> affected;
  const LayerMask layer = LayerMask::Of({NPCWaypoint::kWaypointLayerName});
  for (const Vector3& position : cell.GetPositionsOccupiedByModel())
    for (const auto& collider : Physics::OverlapSphere(position, NPCWaypoint::kSphereRadius, layer))
      if (auto waypoint = collider->GetComponent<NPCWaypoint>()) affected.push_back(waypoint);
  return affected;
}

void NPCWaypointEventManager::OnWake() {
  const auto disable = [](const Cell& cell) {
    for (const auto& waypoint : WaypointsAffectedBy(cell)) waypoint->Disable();
  };
  const auto update = [](const Cell& cell) {
    for (const auto& waypoint : WaypointsAffectedBy(cell)) waypoint->UpdateState();
  };
  // Clearing first keeps a second waking from subscribing the handlers twice.
  _boardEvents.Clear();
  _boardEvents += BoardCellEvents::CellAdded().Subscribe(
      BindWeak(this, [disable](Cell& cell) { disable(cell); }));
  _boardEvents += BoardCellEvents::InitialCellsAdded().Subscribe(
      BindWeak(this, [disable](const std::vector<Ref<Cell>>& cells) {
        for (const auto& cell : cells)
          if (cell) disable(*cell);
      }));
  // A move takes two steps: before it, the waypoints at the old place are updated; after it, those
  // at the new place are disabled. In this order a waypoint under both places ends up disabled.
  _boardEvents += BoardCellEvents::CellTransformWillChange().Subscribe(BindWeak(
      this,
      [update](Cell& cell, const UI::TransformData&, const UI::TransformData&) { update(cell); }));
  _boardEvents += BoardCellEvents::CellTransformDidChange().Subscribe(
      BindWeak(this, [disable](Cell& cell, const UI::TransformData&, const UI::TransformData&) {
        disable(cell);
      }));
  _boardEvents += BoardCellEvents::CellRemoved().Subscribe(
      BindWeak(this, [update](Cell& cell) { update(cell); }));
}

bool CriterionWaypointOnBoard::IsCriterionMet(const NPCWaypoint& waypoint) const {
  const Vector3 position = waypoint.Owner().Position();
  // Halves to even, as the board rounds; a spot past the range of an int stays at its end.
  const int64_t x = RoundToInt(position.x);
  const int64_t z = RoundToInt(position.z);
  // World z is compared with the rectangle's y, and the far edges are excluded. With x 0 and width
  // 8, 7.4 rounds to 7 and is on the board, while 7.5 rounds to 8 and is not. The sums are made in
  // 64 bits so that they cannot overflow an int.
  const Core::IntRect rect = SharedBoard::Instance()->BoundingRect();
  return x >= rect.x() && x < int64_t{rect.x()} + rect.width() && z >= rect.y() &&
         z < int64_t{rect.y()} + rect.height();
}

}  // namespace Tarnix::CellBoard::NPCs

/*
 * Walks a character to waypoints, tells listeners how the walk goes, and takes the character off
 * the board. NPC passes navigation requests to its NavigationHandler, which gets points from the
 * pathfinding agent, hands them to the movement handler and lets WaypointTracker record where the
 * character stands or heads. The answers come back through callbacks that hold the handler weakly.
 * OnWake has to run first, because requests made before the handler exists are dropped.
 * NPCEventManager keeps one pause flag for the whole class and changes it as game modes are
 * entered.
 */
#include "dormant/board/npcs/npc.h"

#include <algorithm>

#include "base/static.h"
#include "dormant/board/cells/board_cell_events.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/modes/game_modes.h"
#include "dormant/board/npcs/board_pathfinder.h"
#include "dormant/board/npcs/npc_movement.h"
#include "dormant/board/npcs/npc_state_behaviours.h"
#include "dormant/board/npcs/npc_waypoint.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/authoring/type_info.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::CellBoard::NPCs {

// --- callbacks ---

NPCNavigationCallbacks::NPCNavigationCallbacks(PathFoundCallback found,
                                               PathNotFoundCallback notFound,
                                               ArrivedCallback arrived)
    : _pathFoundCallback(std::move(found)),
      _pathNotFoundCallback(std::move(notFound)),
      _arrivedToDestinationCallback(std::move(arrived)) {}

void NPCNavigationCallbacks::PathFound(const Ref<NPCWaypoint>& waypoint,
                                       const std::vector<Vector3>& path) {
  if (const auto call = _pathFoundCallback) call(waypoint, path);
}

void NPCNavigationCallbacks::PathNotFound() {
  if (const auto call = _pathNotFoundCallback) call();
}

void NPCNavigationCallbacks::ArrivedToDestination(const Ref<NPCWaypoint>& waypoint) {
  if (const auto call = _arrivedToDestinationCallback) call(waypoint);
}

// Empties the object that the caller also holds, so a navigation that still refers to it can
// report nothing more. To use it again, the caller must set its callbacks anew.
void NPCNavigationCallbacks::Reset() {
  _pathFoundCallback = nullptr;
  _pathNotFoundCallback = nullptr;
  _arrivedToDestinationCallback = nullptr;
}

// --- where the character is and is going ---

class NPC::WaypointTracker final : public Object {
 public:
  explicit WaypointTracker(NPC& npc) : _npc(&npc) {}

  // Lets go of the old places before taking the new one. If the new waypoint is the one already
  // headed for, it hears that the character stopped heading to it and then that it is heading
  // there again.
  void AdvanceTo(const Ref<NPCWaypoint>& waypoint) {
    const auto npc = _npc.Lock();
    if (!npc || !waypoint) return;
    if (const auto next = _nextWaypoint.Lock()) next->OnNPCStoppedHeadingToMe(*npc);
    if (const auto current = _currentWaypoint.Lock()) current->OnNPCLeftMe(*npc);
    // From here until ArriveAt the character stands nowhere, so CurrentWaypoint gives null during
    // a walk.
    _currentWaypoint = nullptr;
    _nextWaypoint = waypoint;
    waypoint->OnNPCHeadingToMe(*npc);
    npc->NPCHeadingToWaypoint(*npc, waypoint);
  }

  // Does not tell an earlier waypoint that the character left, since AdvanceTo did so when the
  // walk began. A null waypoint is accepted: the place becomes null and the event still goes out
  // with null.
  void ArriveAt(const Ref<NPCWaypoint>& waypoint) {
    const auto npc = _npc.Lock();
    if (!npc) return;
    _currentWaypoint = waypoint;
    _nextWaypoint = nullptr;
    if (waypoint) waypoint->OnNPCArrivedToMe(*npc);
    npc->NPCArrivedToWaypoint(*npc, waypoint);
  }

  /// Tells both that it goes; it keeps them.
  void Clear() {
    const auto npc = _npc.Lock();
    if (!npc) return;
    if (const auto next = _nextWaypoint.Lock()) next->OnNPCStoppedHeadingToMe(*npc);
    if (const auto current = _currentWaypoint.Lock()) current->OnNPCLeftMe(*npc);
  }

  Ref<NPCWaypoint> Current() const { return _currentWaypoint.Lock(); }

 private:
  // The character owns its handler and the handler owns this tracker, so a strong reference back
  // would keep all three alive for good.
  Weak<NPC> _npc;
  Weak<NPCWaypoint> _currentWaypoint;
  Weak<NPCWaypoint> _nextWaypoint;
};

// --- navigation ---

// A kind of character may give a handler of its own (`LoadNavigationHandler`), whose restart is
// its own too.
class NPC::NavigationHandler : public Object {
 public:
  explicit NavigationHandler(NPC& npc)
      : _npc(&npc),
        _navigationCallbacks(New<NPCNavigationCallbacks>()),
        _waypointTracker(New<WaypointTracker>(npc)) {
    // A movement handler or pathfinding agent already on the object is used as it is. The default
    // one is added only where there is none.
    _movementHandler = npc.GetComponent<INPCMovementHandler>();
    if (!_movementHandler) _movementHandler = npc.Owner().AddComponent<TopDownMovementHandler>();
    _pathfindingAgent = npc.GetComponent<PathfindingAgent>();
    if (!_pathfindingAgent) _pathfindingAgent = npc.Owner().AddComponent<PathfindingAgent>();
    _willArrive = _movementHandler->WillArriveToDestination().Subscribe(
        BindWeak(this, &NavigationHandler::HandleWillArrive));
  }

  void Dispose() { _willArrive.Reset(); }

  // The callbacks and the target are stored before the null check and the search, because
  // Unreachable, NotFound and HandlePathCalculated read them from the fields and must find those
  // of this request.
  void NavigateToWaypoint(const Ref<NPCWaypoint>& waypoint,
                          const Ref<NPCNavigationCallbacks>& callbacks) {
    _navigationCallbacks = callbacks ? callbacks : New<NPCNavigationCallbacks>();
    _targetWaypoint = waypoint;
    if (!waypoint) return Unreachable(nullptr);
    // The answer may come after the handler is gone, and the weak reference then makes it a no-op.
    const Weak<NavigationHandler> weak(this);
    _pathfindingAgent->RequestPathToPosition(
        waypoint->Owner().Position(),
        [weak](const std::vector<Vector3>& path) {
          if (const auto self = weak.Lock()) self->HandlePathCalculated(path);
        },
        [weak] {
          const auto self = weak.Lock();
          if (!self || !self->_navigationCallbacks || !self->_npc.Lock()) return;
          self->NotFound(self->_targetWaypoint);
        });
  }

  void NavigateToWaypointWithoutPathFinding(const Ref<NPCWaypoint>& waypoint,
                                            const Ref<NPCNavigationCallbacks>& callbacks) {
    _navigationCallbacks = callbacks ? callbacks : New<NPCNavigationCallbacks>();
    _targetWaypoint = waypoint;
    // No search is made here, so a waypoint inside a cell is refused at the start. The PathFound
    // callback isn't run on this route; the caller hears only a refusal or the arrival.
    if (!waypoint || waypoint->IsInsideCell()) return Unreachable(waypoint);
    const auto npc = _npc.Lock();
    if (!npc) return;
    // Two points make a single segment, from where the character stands now straight to the
    // waypoint.
    const std::vector<Vector3> path{npc->Owner().Position(), waypoint->Owner().Position()};
    _waypointTracker->AdvanceTo(waypoint);
    Walk(path);
  }

  // Tries one candidate at a time, each failure asking for the next index. With candidates [null,
  // A, B], index 0 is skipped, A is asked for at 1 and B at 2; if both fail, index 3 equals the
  // size and PathNotFound runs once.
  void NavigateToFirstPathableWaypoint(std::vector<Ref<NPCWaypoint>> candidates,
                                       const Ref<NPCNavigationCallbacks>& callbacks, size_t index) {
    // Running out of candidates, or starting with an empty list, tells only the callbacks.
    // NPCFoundNoPathToWaypoint isn't raised and Reset isn't called, so a walk already under way
    // goes on.
    if (index >= candidates.size()) {
      if (callbacks) callbacks->PathNotFound();
      return;
    }
    // Copied out before the list is moved away below, after which its elements can't be read.
    const auto candidate = candidates[index];
    // An empty place in the list has no position to ask a path to: the search goes on past it.
    if (!candidate)
      return NavigateToFirstPathableWaypoint(std::move(candidates), callbacks, index + 1);
    const Weak<NavigationHandler> weak(this);
    // The callback shares one list however often it is copied, and hands a copy of that list to
    // the next try.
    auto shared = std::make_shared<std::vector<Ref<NPCWaypoint>>>(std::move(candidates));
    _pathfindingAgent->RequestPathToPosition(
        candidate->Owner().Position(),
        [weak, candidate, callbacks](const std::vector<Vector3>& path) {
          const auto self = weak.Lock();
          if (!self) return;
          // This path only proves that the candidate can be reached. NavigateToWaypoint asks for a
          // path again, walks that one, and reports it through the same callbacks.
          if (callbacks) callbacks->PathFound(candidate, path);
          self->NavigateToWaypoint(candidate, callbacks);
        },
        [weak, shared, callbacks, index] {
          if (const auto self = weak.Lock())
            self->NavigateToFirstPathableWaypoint(*shared, callbacks, index + 1);
        });
  }

  // Starts over towards the last target, even one already reached, as arrival doesn't clear it.
  // Only the movement handler is reset: this class's own Reset would drop the target and empty the
  // callbacks that the new walk needs.
  virtual void RestartNavigation() {
    const auto target = _targetWaypoint;
    const auto callbacks = _navigationCallbacks;
    _movementHandler->Reset();
    // Resetting the movement need not end a pause, and a paused handler would take the new path
    // without moving.
    _movementHandler->ResumeMovement();
    if (!target) {
      if (callbacks) callbacks->PathNotFound();
      return;
    }
    NavigateToWaypoint(target, callbacks);
  }

  // The callbacks are emptied first, so the caller hears nothing of the stop. With the target
  // null, a path that is found later is dropped by HandlePathCalculated.
  void Reset() {
    if (_navigationCallbacks) _navigationCallbacks->Reset();
    _waypointTracker->Clear();
    _movementHandler->Reset();
    _targetWaypoint = nullptr;
  }

  const Ref<INPCMovementHandler>& MovementHandler() const { return _movementHandler; }
  Ref<NPCWaypoint> CurrentWaypoint() const { return _waypointTracker->Current(); }

 private:
  /// The path service found no way there: the event goes first, then the caller hears.
  void NotFound(const Ref<NPCWaypoint>& waypoint) {
    const auto npc = _npc.Lock();
    const auto callbacks = _navigationCallbacks;
    if (npc) npc->NPCFoundNoPathToWaypoint(*npc, waypoint);
    if (callbacks) callbacks->PathNotFound();
    Reset();
  }

  /// No waypoint, or one that can't be stood on, is refused before any search: the caller hears
  /// first, then the event goes.
  void Unreachable(const Ref<NPCWaypoint>& waypoint) {
    const auto npc = _npc.Lock();
    if (const auto callbacks = _navigationCallbacks) callbacks->PathNotFound();
    if (npc) npc->NPCFoundNoPathToWaypoint(*npc, waypoint);
    Reset();
  }

  // The heading events go out before the caller's PathFound, and the walk begins last. A null
  // target means that navigation was reset while the search ran.
  void HandlePathCalculated(const std::vector<Vector3>& path) {
    const auto target = _targetWaypoint;
    if (!target) return;
    _waypointTracker->AdvanceTo(target);
    if (const auto callbacks = _navigationCallbacks) callbacks->PathFound(target, path);
    Walk(path);
  }

  void Walk(const std::vector<Vector3>& path) {
    // Captured by value, so the arrival names the waypoint this walk was made for, even if the
    // field has changed since.
    const auto target = _targetWaypoint;
    const Weak<NavigationHandler> weak(this);
    _movementHandler->MoveAlongPath(path, [weak, target] {
      const auto self = weak.Lock();
      if (!self) return;
      // The tracker comes first, so that CurrentWaypoint already gives the destination when the
      // caller's arrival callback asks for it.
      self->_waypointTracker->ArriveAt(target);
      if (const auto callbacks = self->_navigationCallbacks)
        callbacks->ArrivedToDestination(target);
    });
  }

  void HandleWillArrive() {
    const auto npc = _npc.Lock();
    if (_targetWaypoint && npc) _targetWaypoint->OnNPCWillArriveToMe(*npc);
  }

  Weak<NPC> _npc;
  Ref<NPCNavigationCallbacks> _navigationCallbacks;
  Ref<WaypointTracker> _waypointTracker;
  Ref<PathfindingAgent> _pathfindingAgent;
  Ref<INPCMovementHandler> _movementHandler;
  // Null when there is nowhere to go. It outlives the arrival, which lets RestartNavigation use it
  // again.
  Ref<NPCWaypoint> _targetWaypoint;
  Subscription _willArrive;
};

// --- the character ---

REGISTER_TYPE(NPC);
REGISTER_TYPE(NPCEventManager);

void NPC::Describe(Fields<NPC>&) {}

NPC::CharacterEvent& NPC::GameObjectAwokenEvent() {
  return *_gameObjectAwokenEvent;
}
NPC::CharacterEvent& NPC::GameObjectDestroyedEvent() {
  return *_gameObjectDestroyedEvent;
}
NPC::CharacterEvent& NPC::NPCInitialized() {
  return *_npcInitialized;
}
NPC::CharacterEvent& NPC::NPCDeSpawned() {
  return *_npcDeSpawned;
}

Ref<NPC::NavigationHandler> NPC::LoadNavigationHandler() {
  return New<NavigationHandler>(*this);
}

// The handler is made first, because the state machine and the listeners reached through
// Initialize may ask for navigation, and without a handler the request would be lost.
// NPCInitialized therefore goes out before GameObjectAwokenEvent, and the HandleAwake hook runs
// last.
void NPC::OnWake() {
  _navigationHandler = LoadNavigationHandler();
  Initialize();
  GameObjectAwokenEvent()(*this);
  HandleAwake();
}

void NPC::Initialize() {
  SetupStateMachine();
  NPCInitialized()(*this);
  // The event is class-wide, so each character hears of every cell that moves and picks out its
  // own case in HandleCellTransformDidChange. The subscription lasts until DespawnNPC.
  _cellMoved = BoardCellEvents::CellTransformDidChange().Subscribe(
      BindWeak(this, [this](Cell& cell, const UI::TransformData&, const UI::TransformData&) {
        HandleCellTransformDidChange(cell);
      }));
}

// Passes this character to the graph's NPC behaviours, which act on it when their states run. An
// override has to do the same for them to have a character.
void NPC::SetupStateMachine() {
  _animator = GetComponent<Animator>();
  if (!_animator) _animator = Owner().AddComponent<Animator>();
  if (!_animator) return;
  for (const auto& behaviour : _animator->GetBehaviours<NPCStateMachineBehaviour>())
    behaviour->SetNPC(this);
}

// Tests the character's position point alone, not its bounds. By default a hit destroys the
// character.
void NPC::HandleCellTransformDidChange(Cell& cell) {
  if (cell.ContainsPoint(Owner().Position())) HandleCellPlacedOnTopOfNPC(cell);
}

// Without a handler the request is dropped in silence: the callbacks don't even hear PathNotFound.
void NPC::NavigateToWaypoint(const Ref<NPCWaypoint>& waypoint,
                             const Ref<NPCNavigationCallbacks>& callbacks) {
  if (_navigationHandler) _navigationHandler->NavigateToWaypoint(waypoint, callbacks);
}

void NPC::NavigateToWaypointWithoutPathFinding(const Ref<NPCWaypoint>& waypoint,
                                               const Ref<NPCNavigationCallbacks>& callbacks) {
  if (_navigationHandler)
    _navigationHandler->NavigateToWaypointWithoutPathFinding(waypoint, callbacks);
}

void NPC::NavigateToFirstPathableWaypoint(std::vector<Ref<NPCWaypoint>> waypointCandidates,
                                          const Ref<NPCNavigationCallbacks>& callbacks) {
  if (_navigationHandler)
    _navigationHandler->NavigateToFirstPathableWaypoint(std::move(waypointCandidates), callbacks,
                                                        0);
}

// Only holds the movement still. The target, the callbacks and the path stay, so ResumeNavigation
// carries on with the same walk.
void NPC::PauseNavigation() {
  if (_navigationHandler) _navigationHandler->MovementHandler()->PauseMovement();
}

void NPC::ResumeNavigation() {
  if (_navigationHandler) _navigationHandler->MovementHandler()->ResumeMovement();
}

void NPC::RestartNavigation() {
  if (_navigationHandler) _navigationHandler->RestartNavigation();
}

// Unlike a pause, this forgets the path and the target and empties the callbacks, so
// ResumeNavigation has nothing left to continue.
void NPC::StopNavigation() {
  if (_navigationHandler) _navigationHandler->Reset();
}

Ref<NPCWaypoint> NPC::CurrentWaypoint() const {
  return _navigationHandler ? _navigationHandler->CurrentWaypoint() : nullptr;
}

Bounds NPC::VisibilityBounds() const {
  return {Owner().Position(), Vector3(1, 1, 1)};
}

// Navigation ends first, so the waypoints are told while the character is still whole. Then come
// the subclass hook and the event. The object itself stays, but cells moved onto it no longer
// matter once the subscription is released.
void NPC::DespawnNPC() {
  if (_navigationHandler) _navigationHandler->Reset();
  HandleDespawn();
  NPCDeSpawned()(*this);
  _cellMoved.Reset();
}

void NPC::DestroyNPC() {
  // Its object going away calls this again: the character goes once, and says so once.
  if (std::exchange(_destroyed, true)) return;
  // Listeners and hooks below may drop their references to the character; this one keeps it alive
  // until the method ends.
  const Ref<NPC> self(this);
  DespawnNPC();
  // The class-wide event, the instance event and the hook all run before the object is destroyed,
  // so they can still use it.
  GameObjectDestroyedEvent()(*this);
  NPCDestroyedInstanceEvent(*this);
  HandleNPCDestroy();
  if (!Owner().IsDoomed()) Tarnix::Destroy(Owner());
}

// An object removed by other means still goes through the whole despawn and destroy sequence here.
// Dispose comes after it, since DestroyNPC still resets the handler.
void NPC::OnDestroy() {
  DestroyNPC();
  if (_navigationHandler) _navigationHandler->Dispose();
  if (_animator && !_animator->Owner().IsDoomed()) Tarnix::Destroy(*_animator);
}

// --- pausing every character ---

void NPCEventManager::Describe(Fields<NPCEventManager>& fields) {
  fields.Optional("pauseNavigationOnEnteringGameModes",
                  &NPCEventManager::pauseNavigationOnEnteringGameModes);
}

Multicast<void()>& NPCEventManager::NPCNavigationPaused() {
  return *_npcNavigationPaused;
}

Multicast<void()>& NPCEventManager::NPCNavigationResumed() {
  return *_npcNavigationResumed;
}

bool NPCEventManager::IsNavigationPaused() {
  return *_isNavigationPaused;
}

void NPCEventManager::PauseNavigation() {
  // Listeners run before the flag changes, so IsNavigationPaused still gives the old value inside
  // them. Nothing here checks the flag: calling this twice raises the event twice.
  NPCNavigationPaused()();
  *_isNavigationPaused = true;
}

void NPCEventManager::ResumeNavigation() {
  NPCNavigationResumed()();
  *_isNavigationPaused = false;
}

// Rebuilds the list without empty names, "NullGameMode" or repeats: ["A", "", "A", "NullGameMode"]
// becomes ["A"].
void NPCEventManager::OnWake() {
  _setOfGameModeTypesThatPauseNavigation.clear();
  for (const auto& type : pauseNavigationOnEnteringGameModes)
    if (!type.empty() && type != "NullGameMode" &&
        std::ranges::find(_setOfGameModeTypesThatPauseNavigation, type) ==
            _setOfGameModeTypesThatPauseNavigation.end())
      _setOfGameModeTypesThatPauseNavigation.push_back(type);
  _willEnterGameMode = GameModes::GameMode::WillEnterGameModeEvent().Subscribe(
      Bind(this, &NPCEventManager::HandleWillEnterGameMode));
}

// The pause was this board's: left standing, the next board's manager would see its characters as
// paused already and never pause them, and nothing would resume them either.
void NPCEventManager::OnDestroy() {
  _willEnterGameMode.Reset();
  *_isNavigationPaused = false;
}

void NPCEventManager::HandleWillEnterGameMode(std::type_index gameModeType) {
  // Modes are made from their registered class, so the scene names them by its short name.
  std::string name;
  // A mode whose class isn't registered leaves the name empty. OnWake keeps empty names out of the
  // list, so such a mode counts as one that doesn't pause.
  for (const TypeInfo* type : TypeInfo::Registered())
    if (type->type && GameModes::GameModeType(*type->type) == gameModeType) name = type->name;
  const bool pauses = std::ranges::find(_setOfGameModeTypesThatPauseNavigation, name) !=
                      _setOfGameModeTypesThatPauseNavigation.end();
  // Events go out only on a change. Going from one pausing mode to another raises nothing, and the
  // next mode that isn't listed resumes navigation.
  if (!IsNavigationPaused() && pauses) PauseNavigation();
  if (IsNavigationPaused() && !pauses) ResumeNavigation();
}

}  // namespace Tarnix::CellBoard::NPCs

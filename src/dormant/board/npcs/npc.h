#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "base/geometry.h"
#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::CellBoard {
class Cell;
class PathfindingAgent;
}  // namespace Tarnix::CellBoard

namespace Tarnix::CellBoard::NPCs {

class INPCMovementHandler;
class NPCWaypoint;

/// What the caller of a navigation hears. A fresh one, or one after `Reset`, does nothing.
class NPCNavigationCallbacks final : public Object {
 public:
  using PathFoundCallback = std::function<void(Ref<NPCWaypoint>, const std::vector<Vector3>&)>;
  using PathNotFoundCallback = std::function<void()>;
  using ArrivedCallback = std::function<void(Ref<NPCWaypoint>)>;

  NPCNavigationCallbacks() = default;
  NPCNavigationCallbacks(PathFoundCallback found, PathNotFoundCallback notFound,
                         ArrivedCallback arrived);

  void SetPathFoundCallback(PathFoundCallback callback) {
    _pathFoundCallback = std::move(callback);
  }
  void SetPathNotFoundCallback(PathNotFoundCallback callback) {
    _pathNotFoundCallback = std::move(callback);
  }
  void SetArrivedToDestinationCallback(ArrivedCallback callback) {
    _arrivedToDestinationCallback = std::move(callback);
  }
  // Each runs a copy, so that a callback may reset or replace them.
  void PathFound(const Ref<NPCWaypoint>& waypoint, const std::vector<Vector3>& path);
  void PathNotFound();
  void ArrivedToDestination(const Ref<NPCWaypoint>& waypoint);
  void Reset();

 private:
  PathFoundCallback _pathFoundCallback;
  PathNotFoundCallback _pathNotFoundCallback;
  ArrivedCallback _arrivedToDestinationCallback;
};

/// Something that a spawner brings onto the board and takes off again.
class ISpawnable : public virtual Object {
 public:
  virtual Bounds VisibilityBounds() const = 0;
  virtual bool ShouldReset() = 0;
  virtual bool CanDespawn() = 0;
  virtual void Despawn() = 0;
  virtual void Destroy() = 0;
};

template <class T>
class ISpawnHandler : public virtual Object {
 public:
  virtual void OnSpawned(const Ref<T>& entity) = 0;
  virtual bool ShouldReset(const Ref<T>& entity) = 0;
};

template <class T>
class ISpawnFactory : public virtual Object {
 public:
  virtual Ref<T> Spawn(Vector3 position, const Ref<ISpawnHandler<T>>& handler) = 0;
  virtual void Despawn(const Ref<T>& entity) = 0;
  virtual void DestroySpawn(const Ref<T>& entity) = 0;
};

/// A walking character, driven by its own graph, which tells it where to go. It walks to waypoints
/// through its navigation handler, and a cell moved onto where it stands destroys it.
class NPC : public Behaviour, public ISpawnable {
  class WaypointTracker;

 protected:
  class NavigationHandler;

 public:
  using CharacterEvent = Multicast<void(NPC& npc)>;
  using WaypointEvent = Multicast<void(NPC& npc, Ref<NPCWaypoint> waypoint)>;

  static void Describe(Fields<NPC>& fields);

  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  static CharacterEvent& GameObjectAwokenEvent();
  static CharacterEvent& GameObjectDestroyedEvent();
  static CharacterEvent& NPCInitialized();
  static CharacterEvent& NPCDeSpawned();

  // Each event here starts with no handler: raised to nobody, an event does nothing.
  CharacterEvent NPCDestroyedInstanceEvent;
  WaypointEvent NPCHeadingToWaypoint;
  WaypointEvent NPCFoundNoPathToWaypoint;
  WaypointEvent NPCArrivedToWaypoint;

  /// Asks the path service, then walks the path it gives.
  void NavigateToWaypoint(const Ref<NPCWaypoint>& waypoint,
                          const Ref<NPCNavigationCallbacks>& callbacks);
  /// Walks straight there.
  void NavigateToWaypointWithoutPathFinding(const Ref<NPCWaypoint>& waypoint,
                                            const Ref<NPCNavigationCallbacks>& callbacks);
  /// The first candidate, in order, that a path leads to.
  void NavigateToFirstPathableWaypoint(std::vector<Ref<NPCWaypoint>> waypointCandidates,
                                       const Ref<NPCNavigationCallbacks>& callbacks);
  void PauseNavigation();
  void ResumeNavigation();
  void StopNavigation();
  bool IsRequestingPath() const { return false; }
  Ref<NPCWaypoint> CurrentWaypoint() const;
  const Ref<Animator>& StateMachine() const { return _animator; }

  void Despawn() override { DespawnNPC(); }
  void Destroy() override { DestroyNPC(); }
  void DespawnNPC();
  /// Once: its object going away later changes nothing more.
  void DestroyNPC();

  void OnWake() override;
  void OnDestroy() override;

  // The operations that a kind of character may override, in their slot order.
  Bounds VisibilityBounds() const override;

 protected:
  virtual void HandleAwake() {}
  /// A handler of its own by default.
  virtual Ref<NavigationHandler> LoadNavigationHandler();
  virtual void HandleDespawn() {}
  virtual void HandleNPCDestroy() {}
  virtual void SetupStateMachine();

 public:
  virtual void RestartNavigation();
  bool ShouldReset() override { return true; }
  bool CanDespawn() override { return true; }

 protected:
  virtual void HandleCellPlacedOnTopOfNPC(Cell& cell) { DestroyNPC(); }

 private:
  void Initialize();
  void HandleCellTransformDidChange(Cell& cell);

  /// The class-wide events, which their accessors give.
  static inline Static<CharacterEvent> _gameObjectAwokenEvent;
  static inline Static<CharacterEvent> _gameObjectDestroyedEvent;
  static inline Static<CharacterEvent> _npcInitialized;
  static inline Static<CharacterEvent> _npcDeSpawned;
  Ref<Animator> _animator;
  Ref<NavigationHandler> _navigationHandler;
  Subscription _cellMoved;
  bool _destroyed = false;
};

/// Pauses every character's navigation while a chosen game mode is entered.
class NPCEventManager : public Behaviour {
 public:
  static void Describe(Fields<NPCEventManager>& fields);

  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  static Multicast<void()>& NPCNavigationPaused();
  static Multicast<void()>& NPCNavigationResumed();
  static bool IsNavigationPaused();
  static void PauseNavigation();
  static void ResumeNavigation();

  void OnWake() override;
  void OnDestroy() override;
  /// A game mode of that class is about to be entered.
  void HandleWillEnterGameMode(std::type_index gameModeType);

  /// Class names of the modes that pause navigation.
  std::vector<std::string> pauseNavigationOnEnteringGameModes;

 private:
  /// The class-wide events, which their accessors give.
  static inline Static<Multicast<void()>> _npcNavigationPaused;
  static inline Static<Multicast<void()>> _npcNavigationResumed;
  /// What IsNavigationPaused gives: false until a pausing mode is entered.
  static inline Static<bool> _isNavigationPaused;
  std::vector<std::string> _setOfGameModeTypesThatPauseNavigation;
  Subscription _willEnterGameMode;
};

}  // namespace Tarnix::CellBoard::NPCs

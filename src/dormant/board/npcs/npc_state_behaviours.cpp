/*
 * Lets states of a character's animation graph drive its navigation and hear how it goes. On their
 * state's events the behaviours call the NPC, and the results return to the animator as triggers,
 * an integer and a bool that the graph can branch on. Callbacks and subscriptions hold the
 * behaviours weakly, as an answer may come after they are gone. MoveByOffsetStateMachineBehaviour
 * stands apart: it moves the object itself, without the navigation handler.
 */
#include "dormant/board/npcs/npc_state_behaviours.h"

#include <algorithm>

#include "core/collections/list_extensions.h"
#include "dormant/board/npcs/npc.h"
#include "engine/animation/animator.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::CellBoard::NPCs {

REGISTER_STATE_BEHAVIOUR(NavigateToWaypointStateMachineBehaviour, "board_npc");
REGISTER_STATE_BEHAVIOUR(KillNPCStateMachineBehaviour, "board_npc");
REGISTER_STATE_BEHAVIOUR(NPCNavigationControlStateMachineBehaviour, "board_npc");
REGISTER_STATE_BEHAVIOUR(NPCNavigationListenerStateMachineBehaviour, "board_npc");
REGISTER_STATE_BEHAVIOUR(MoveByOffsetStateMachineBehaviour, "board_npc");

// --- going to a waypoint ---

void NavigateToWaypointStateMachineBehaviour::Describe(
    Fields<NavigateToWaypointStateMachineBehaviour>& fields) {
  fields.Optional("destinationType", &NavigateToWaypointStateMachineBehaviour::destinationType);
  fields.Optional("destinationMode", &NavigateToWaypointStateMachineBehaviour::destinationMode);
  fields.Optional("rotateToFaceWaypoint",
                  &NavigateToWaypointStateMachineBehaviour::rotateToFaceWaypoint);
  fields.Optional("useOffgridNavigation",
                  &NavigateToWaypointStateMachineBehaviour::useOffgridNavigation);
}

// Builds a pool of waypoints of the wanted type and starts the walk. The mode sets only the order
// of the pool, which matters because NavigateToFirstPathableWaypoint takes the first one that can
// be reached: with Closest, a near waypoint that is cut off gives way to the next nearest.
void NavigateToWaypointStateMachineBehaviour::OnStateEnter(Animator& animator,
                                                           const AnimatorStateInfo&, int) {
  _animator = &animator;
  const auto npc = NPC();
  if (!npc) return;
  std::vector<Ref<NPCWaypoint>> pool;
  switch (destinationMode) {
    case DestinationMode::Random:
      pool = NPCWaypointManager::GetRandomizedWaypointsOfType(destinationType);
      break;
    case DestinationMode::Closest:
      pool = NPCWaypointManager::GetWaypointsOfTypeSortedByDistance(destinationType,
                                                                    npc->Owner().Position());
      break;
    default:
      pool = NPCWaypointManager::GetWaypointsOfType(destinationType);
      break;
  }
  const auto callbacks = New<NPCNavigationCallbacks>();
  const Weak<NavigateToWaypointStateMachineBehaviour> weak(this);
  callbacks->SetArrivedToDestinationCallback([weak](Ref<NPCWaypoint> destination) {
    if (const auto self = weak.Lock()) self->HandleArrivedToDestination(destination);
  });
  // Off the grid one waypoint is picked at random, whatever the mode. The callbacks for a found or
  // missing path aren't set yet at this point, so on this route the animator gets neither of those
  // triggers nor a path length from this behaviour.
  if (useOffgridNavigation) {
    npc->NavigateToWaypointWithoutPathFinding(Core::ListExtensions::Random(pool), callbacks);
    return;
  }
  callbacks->SetPathNotFoundCallback([weak] {
    if (const auto self = weak.Lock()) self->HandleNoPathFoundToDestination();
  });
  callbacks->SetPathFoundCallback(
      [weak](Ref<NPCWaypoint> waypoint, const std::vector<Vector3>& path) {
        if (const auto self = weak.Lock()) self->HandleFoundPathToDestination(waypoint, path);
      });
  npc->NavigateToFirstPathableWaypoint(std::move(pool), callbacks);
}

// Takes over the waypoint's own rotation, so the character ends up facing as the waypoint does,
// not towards it.
void NavigateToWaypointStateMachineBehaviour::HandleArrivedToDestination(
    const Ref<NPCWaypoint>& destination) {
  const auto animator = _animator.Lock();
  if (rotateToFaceWaypoint && destination && animator)
    animator->Owner().SetRotation(destination->Owner().Rotation());
}

void NavigateToWaypointStateMachineBehaviour::HandleNoPathFoundToDestination() {
  if (const auto animator = _animator.Lock()) {
    animator->SetTrigger(kNoPathToDestinationParameter);
    // A found path reports its number of points, which can't be negative, so -1 marks failure
    // without being mistaken for a length.
    animator->SetInteger(kPathLengthParameter, -1);
  }
}

// Runs for the path that proves a candidate reachable and again for the one that is walked, so the
// trigger and the length can be set twice for one destination.
void NavigateToWaypointStateMachineBehaviour::HandleFoundPathToDestination(
    const Ref<NPCWaypoint>&, const std::vector<Vector3>& path) {
  if (const auto animator = _animator.Lock()) {
    animator->SetTrigger(kFoundPathToDestinationParameter);
    // The length counts points, not segments or distance: a path through three points gives 3.
    animator->SetInteger(kPathLengthParameter, static_cast<int>(path.size()));
  }
}

// --- the end of a character ---

void KillNPCStateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {
  // DestroyNPC acts only once, so entering this state again, or after the character was destroyed
  // elsewhere, changes nothing.
  if (const auto npc = NPC()) npc->DestroyNPC();
}

// --- interrupting ---

void NPCNavigationControlStateMachineBehaviour::Describe(
    Fields<NPCNavigationControlStateMachineBehaviour>& fields) {
  fields.Optional("timing", &NPCNavigationControlStateMachineBehaviour::timing);
  fields.Optional("selectedFunction", &NPCNavigationControlStateMachineBehaviour::selectedFunction);
}

// Does nothing unless the given moment is the one chosen for this state. Pause can be undone by
// Resume, while Stop drops the target, so a Restart after it has nowhere to go in the default
// handler. Restart also lifts a pause there.
void NPCNavigationControlStateMachineBehaviour::Act(ActionTiming moment) {
  const auto npc = NPC();
  if (moment != timing || !npc) return;
  switch (selectedFunction) {
    case NavigationInterruptMode::Pause:
      return npc->PauseNavigation();
    case NavigationInterruptMode::Resume:
      return npc->ResumeNavigation();
    case NavigationInterruptMode::Restart:
      return npc->RestartNavigation();
    case NavigationInterruptMode::Stop:
      return npc->StopNavigation();
  }
}

// --- listening ---

void NPCNavigationListenerStateMachineBehaviour::Describe(
    Fields<NPCNavigationListenerStateMachineBehaviour>& fields) {
  fields.Optional("startListening", &NPCNavigationListenerStateMachineBehaviour::startListening);
  fields.Optional("stopListening", &NPCNavigationListenerStateMachineBehaviour::stopListening);
}

// Start is tested before stop, so if both are set to the same moment, Detach runs straight after
// Attach.
void NPCNavigationListenerStateMachineBehaviour::At(ListenerTiming moment, Animator& animator) {
  if (moment == startListening) Attach(animator);
  if (moment == stopListening) Detach();
}

void NPCNavigationListenerStateMachineBehaviour::Attach(Animator& animator) {
  _animator = &animator;
  // Old subscriptions go first; otherwise attaching again without a Detach between would set each
  // trigger twice.
  _listening.Clear();
  const auto npc = NPC();
  // Without a character the three walk events are left out, but the class-wide pause and resume
  // events are still heard.
  if (npc) {
    _listening += npc->NPCArrivedToWaypoint.Subscribe(BindWeak(
        this, [this](NPCs::NPC&, Ref<NPCWaypoint>) { Set(kArrivedToDestinationParameter); }));
    _listening += npc->NPCHeadingToWaypoint.Subscribe(BindWeak(
        this, [this](NPCs::NPC&, Ref<NPCWaypoint>) { Set(kHeadingToDestinationParameter); }));
    _listening += npc->NPCFoundNoPathToWaypoint.Subscribe(BindWeak(
        this, [this](NPCs::NPC&, Ref<NPCWaypoint>) { Set(kNoPathToDestinationParameter); }));
  }
  _listening += NPCEventManager::NPCNavigationPaused().Subscribe(BindWeak(this, [this] {
    if (const auto animator = _animator.Lock()) animator->SetBool(kNavigationPausedParamater, true);
  }));
  _listening += NPCEventManager::NPCNavigationResumed().Subscribe(BindWeak(this, [this] {
    if (const auto animator = _animator.Lock())
      animator->SetBool(kNavigationPausedParamater, false);
  }));
  // A pause that began while the character listened in no state (standing at a counter, or not
  // yet on the board) was raised before it could hear: it takes the pause as it finds it.
  if (NPCEventManager::IsNavigationPaused()) animator.SetBool(kNavigationPausedParamater, true);
}

// The animator is held weakly, so an event that comes after it is gone sets nothing.
void NPCNavigationListenerStateMachineBehaviour::Set(const char* trigger) {
  if (const auto animator = _animator.Lock()) animator->SetTrigger(trigger);
}

// --- a fixed move ---

void MoveByOffsetStateMachineBehaviour::Describe(
    Fields<MoveByOffsetStateMachineBehaviour>& fields) {
  fields.Optional("offset", &MoveByOffsetStateMachineBehaviour::offset);
  fields.Optional("lookAtDestination", &MoveByOffsetStateMachineBehaviour::lookAtDestination);
  fields.Optional("rotateToFaceOriginalRotationOnFinish",
                  &MoveByOffsetStateMachineBehaviour::rotateToFaceOriginalRotationOnFinish);
  fields.Optional("triggerName", &MoveByOffsetStateMachineBehaviour::triggerName);
  fields.Optional("lerpTime", &MoveByOffsetStateMachineBehaviour::_lerpTime);
}

// Fixes both ends of the move on entry, so later updates measure from the same start and don't add
// up errors. The offset is added to the position as it is, without being turned by the object's
// rotation.
void MoveByOffsetStateMachineBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&,
                                                     int) {
  const auto& object = animator.Owner();
  _startPosition = object.Position();
  _endPosition = _startPosition + offset;
  _startRotation = object.Rotation();
  _reachedDestination = false;
  _currentLerpTime = 0;
}

void MoveByOffsetStateMachineBehaviour::OnStateUpdate(Animator& animator, const AnimatorStateInfo&,
                                                      int) {
  // The state may go on updating after the move is done. Without this check Finish would set the
  // trigger and the rotation again on every update.
  if (_reachedDestination) return;
  auto& object = animator.Owner();
  // With a lerp time of 1 and frames of 0.4 seconds, the time goes 0.4, 0.8, 1.0 instead of 1.2,
  // and Finish runs in that third update.
  _currentLerpTime = std::min(_currentLerpTime + Time::Delta(), _lerpTime);
  object.SetPosition(_startPosition + (_endPosition - _startPosition) * LerpPercent());
  // A zero offset gives no direction to look in, so the rotation is left alone.
  if (lookAtDestination && _endPosition - _startPosition != Vector3(0, 0, 0))
    object.SetForward(_endPosition - _startPosition);
  if (_currentLerpTime >= _lerpTime) Finish(animator);
}

void MoveByOffsetStateMachineBehaviour::Finish(Animator& animator) {
  if (!triggerName.empty()) animator.SetTrigger(triggerName);
  // The rotation was stored on entry, before lookAtDestination could turn the object, so this
  // undoes that turn.
  if (rotateToFaceOriginalRotationOnFinish) animator.Owner().SetRotation(_startRotation);
  _reachedDestination = true;
}

}  // namespace Tarnix::CellBoard::NPCs

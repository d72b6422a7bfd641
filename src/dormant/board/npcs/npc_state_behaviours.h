/*
 * Declares behaviours that sit on an animator graph's states and tie the graph to a character's
 * navigation. The graph drives them through enter, exit and update callbacks, and they act on the
 * character or the animator. Those derived from NPCStateMachineBehaviour reach the character
 * through a weak reference, which has to be set before a callback needs it; the one that moves by
 * an offset needs no character.
 */
#pragma once

#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/subscription.h"
#include "dormant/board/npcs/npc_waypoint.h"
#include "engine/animation/state_behaviour.h"

namespace Tarnix::CellBoard::NPCs {

class NPC;

/// A behaviour of a character's graph; the character tells it who it is when it sets up.
class NPCStateMachineBehaviour : public StateBehaviour {
 public:
  // Empty until SetNPC has run and again once the character is gone, so a caller has to check the
  // result. The method shares its name with the class, which is why the type is written NPCs::NPC
  // here.
  Ref<NPCs::NPC> NPC() const { return _npc.Lock(); }
  void SetNPC(NPCs::NPC* npc) { _npc = npc; }

 private:
  Weak<NPCs::NPC> _npc;
};

enum class DestinationMode : int { Any = 0, Closest = 1, Random = 2 };

/// On entering its state, sends the character to a waypoint of a type: the first a path leads
/// to, or one at random in a straight line. It sets "FoundPathToDestination" or
/// "NoPathToDestination" with "PathLength".
class NavigateToWaypointStateMachineBehaviour : public NPCStateMachineBehaviour {
 public:
  // The graph has to declare parameters with exactly these spellings.
  // NPCNavigationListenerStateMachineBehaviour repeats the three strings for itself, so a change
  // here needs the same change there.
  static constexpr char kFoundPathToDestinationParameter[] = "FoundPathToDestination";
  static constexpr char kNoPathToDestinationParameter[] = "NoPathToDestination";
  static constexpr char kPathLengthParameter[] = "PathLength";

  static void Describe(Fields<NavigateToWaypointStateMachineBehaviour>& fields);

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;

  NPCWaypointType destinationType = NPCWaypointType::None;
  DestinationMode destinationMode = DestinationMode::Any;
  bool rotateToFaceWaypoint = true;
  bool useOffgridNavigation = false;

 protected:
  virtual void HandleArrivedToDestination(const Ref<NPCWaypoint>& destination);
  virtual void HandleNoPathFoundToDestination();
  virtual void HandleFoundPathToDestination(const Ref<NPCWaypoint>& waypoint,
                                            const std::vector<Vector3>& path);

 private:
  Weak<Animator> _animator;
};

/// Destroys the character on entering its state.
class KillNPCStateMachineBehaviour : public NPCStateMachineBehaviour {
 public:
  static void Describe(Fields<KillNPCStateMachineBehaviour>&) {}
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

// The numbers differ from those of ListenerTiming below: OnStateExit is 2 here and 1 there,
// OnStateMachineEnter 1 here and 2 there. A value must not be carried over as a number.
enum class ActionTiming : int {
  OnStateEnter = 0,
  OnStateMachineEnter = 1,
  OnStateExit = 2,
  OnStateMachineExit = 3
};
enum class NavigationInterruptMode : int { Pause = 0, Resume = 1, Restart = 2, Stop = 3 };

/// Pauses, resumes, restarts or stops the character's navigation at one moment.
class NPCNavigationControlStateMachineBehaviour : public NPCStateMachineBehaviour {
 public:
  static void Describe(Fields<NPCNavigationControlStateMachineBehaviour>& fields);

  // The four callbacks hand their own moment to Act and do nothing else, so the choice against
  // `timing` is made in one place.
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override {
    Act(ActionTiming::OnStateEnter);
  }
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override {
    Act(ActionTiming::OnStateExit);
  }
  void OnStateMachineEnter(Animator&, int) override { Act(ActionTiming::OnStateMachineEnter); }
  void OnStateMachineExit(Animator&, int) override { Act(ActionTiming::OnStateMachineExit); }

  ActionTiming timing = ActionTiming::OnStateEnter;
  NavigationInterruptMode selectedFunction = NavigationInterruptMode::Pause;

 private:
  void Act(ActionTiming moment);
};

/// Turns the character's navigation events into the graph's parameters while it listens.
class NPCNavigationListenerStateMachineBehaviour : public NPCStateMachineBehaviour {
 public:
  static constexpr char kArrivedToDestinationParameter[] = "ArrivedToDestination";
  static constexpr char kHeadingToDestinationParameter[] = "HeadingToDestination";
  static constexpr char kNoPathToDestinationParameter[] = "NoPathToDestination";
  static constexpr char kFoundPathToDestinationParameter[] = "FoundPathToDestination";
  static constexpr char kNavigationPausedParamater[] = "NavigationIsPaused";
  static constexpr char kPathLentgthParameter[] = "PathLength";

  // No callback reports Never, so a start or stop set to it matches no moment.
  enum class ListenerTiming : int {
    OnStateEnter = 0,
    OnStateExit = 1,
    OnStateMachineEnter = 2,
    OnStateMachineExit = 3,
    Never = 4,
  };

  static void Describe(Fields<NPCNavigationListenerStateMachineBehaviour>& fields);

  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
    At(ListenerTiming::OnStateEnter, animator);
  }
  void OnStateExit(Animator& animator, const AnimatorStateInfo&, int) override {
    At(ListenerTiming::OnStateExit, animator);
  }
  void OnStateMachineEnter(Animator& animator, int) override {
    At(ListenerTiming::OnStateMachineEnter, animator);
  }
  void OnStateMachineExit(Animator& animator, int) override {
    At(ListenerTiming::OnStateMachineExit, animator);
  }
  // Runs whatever stopListening says, so a behaviour destroyed in the middle of its state, or set
  // to stop at Never, still drops its subscriptions.
  void OnDestroy() override { Detach(); }

  ListenerTiming startListening = ListenerTiming::OnStateEnter;
  ListenerTiming stopListening = ListenerTiming::OnStateExit;

 private:
  void At(ListenerTiming moment, Animator& animator);
  void Attach(Animator& animator);
  void Detach() { _listening.Clear(); }
  void Set(const char* trigger);

  // Navigation events can arrive between the graph's callbacks, when no animator is passed in, and
  // Set takes none either; this one fills the gap.
  Weak<Animator> _animator;
  Subscriptions _listening;
};

/// Moves whatever carries the graph by a fixed offset over `LerpTime`, then sets its trigger.
class MoveByOffsetStateMachineBehaviour : public StateBehaviour {
 public:
  static void Describe(Fields<MoveByOffsetStateMachineBehaviour>& fields);

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) override;

  float LerpTime() const { return _lerpTime; }
  /// 0 counts as 1.
  void SetLerpTime(float seconds) { _lerpTime = seconds == 0 ? 1.0f : seconds; }
  // A fraction, not a percentage, and not clamped: with a time of 2, 0.5 elapsed gives 0.25 and
  // 2.5 gives 1.25. The zero test guards the division if the time did not come through
  // SetLerpTime.
  float LerpPercent() const { return _lerpTime == 0 ? 1.0f : _currentLerpTime / _lerpTime; }

  Vector3 offset{0, 0, 0};
  bool lookAtDestination = true;
  bool rotateToFaceOriginalRotationOnFinish = false;
  std::string triggerName;

 private:
  void Finish(Animator& animator);

  float _lerpTime = 1;
  Vector3 _startPosition{0, 0, 0};
  Vector3 _endPosition{0, 0, 0};
  float _currentLerpTime = 0;
  Quaternion _startRotation{1, 0, 0, 0};
  bool _reachedDestination = false;
};

}  // namespace Tarnix::CellBoard::NPCs

/*
 * Builds state behaviours from a list of events given as template arguments. The template
 * overrides the five state callbacks, and all of them run into one private filter, which checks
 * the event against a mask folded from the list and sends a match to the relay method of the
 * non-template base. The same list decides which of the small interfaces a relay derives from, so
 * a cast can tell what it passes on. The final classes at the end only bind a list to a name that
 * can be registered.
 */
#pragma once

#include <type_traits>

#include "engine/animation/state_behaviour.h"
#include "ui/animation/animator_state_machine_adapter.h"

// State behaviours that pass a state's events on to the adapter on the animator's object, or on its
// nearest ancestor. One that is placed on a layer relays for all the layer's states.

namespace Tarnix::UI {

/// What passes a state's events on to the adapter.
class IStateMachineEventRelay : public virtual Object {
 public:
  // `eventMask` holds the event that has just happened, not the whole set that the relay passes
  // on; the template below hands over one event per call.
  virtual void RelayEvent(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex,
                          AnimatorStateEventBitmask eventMask) = 0;
};

// What a relay passes on is told by these: one for each of the animator's notifications.
class IStateMachineEnterEventRelay : public virtual Object {
 public:
  // The signature is that of the state behaviour's own callback, so a single override in the
  // template answers both bases. The other four interfaces follow the same rule, and a changed
  // parameter has to change in all of these places.
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) = 0;
};

class IStateMachineExitEventRelay : public virtual Object {
 public:
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) = 0;
};

class IStateMachineIKEventRelay : public virtual Object {
 public:
  virtual void OnStateIK(Animator& animator, const AnimatorStateInfo& state, int layer) = 0;
};

class IStateMachineMoveEventRelay : public virtual Object {
 public:
  virtual void OnStateMove(Animator& animator, const AnimatorStateInfo& state, int layer) = 0;
};

class IStateMachineUpdateEventRelay : public virtual Object {
 public:
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) = 0;
};

// It stands apart from the template so that the search for the adapter is written once, whatever
// list of events a relay has.
class EventRelayStateMachineBehaviour : public StateBehaviour, public IStateMachineEventRelay {
 public:
  void RelayEvent(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex,
                  AnimatorStateEventBitmask eventMask) override;
};

namespace Relays {

// An empty base for an event that is left out. It takes the event as a parameter to make each one
// a different type: a class may not name the same direct base twice, and a relay of enter alone
// has four of these.
template <AnimatorStateEventBitmask kEvent>
struct NotRelayed {};

/// The interface that says a relay passes on `kEvent`, when it is one of `kEvents`.
template <AnimatorStateEventBitmask kEvent, class Interface, AnimatorStateEventBitmask... kEvents>
using RelayOf = std::conditional_t<((kEvents == kEvent) || ...), Interface, NotRelayed<kEvent>>;

}  // namespace Relays

/// Relays just these events.
template <AnimatorStateEventBitmask... kEvents>
class EventRelay : public EventRelayStateMachineBehaviour,
                   public Relays::RelayOf<AnimatorStateEventBitmask::StateEnter,
                                          IStateMachineEnterEventRelay, kEvents...>,
                   public Relays::RelayOf<AnimatorStateEventBitmask::StateExit,
                                          IStateMachineExitEventRelay, kEvents...>,
                   public Relays::RelayOf<AnimatorStateEventBitmask::StateIK,
                                          IStateMachineIKEventRelay, kEvents...>,
                   public Relays::RelayOf<AnimatorStateEventBitmask::StateMove,
                                          IStateMachineMoveEventRelay, kEvents...>,
                   public Relays::RelayOf<AnimatorStateEventBitmask::StateUpdate,
                                          IStateMachineUpdateEventRelay, kEvents...> {
 public:
  // All five callbacks are overridden whatever the list holds, as the state behaviour declares
  // each of them. An event outside the list still arrives here and ends in `Offer`.
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override {
    Offer(animator, state, layer, AnimatorStateEventBitmask::StateEnter);
  }
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override {
    Offer(animator, state, layer, AnimatorStateEventBitmask::StateExit);
  }
  void OnStateIK(Animator& animator, const AnimatorStateInfo& state, int layer) override {
    Offer(animator, state, layer, AnimatorStateEventBitmask::StateIK);
  }
  void OnStateMove(Animator& animator, const AnimatorStateInfo& state, int layer) override {
    Offer(animator, state, layer, AnimatorStateEventBitmask::StateMove);
  }
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) override {
    Offer(animator, state, layer, AnimatorStateEventBitmask::StateUpdate);
  }

 private:
  void Offer(Animator& animator, const AnimatorStateInfo& state, int layer,
             AnimatorStateEventBitmask event) {
    // Folds the list into one constant: for enter and exit it is the two values joined by OR, so
    // an exit goes on and an IK event stops here. That holds only while each event has a bit of
    // its own. The fold has no value for an empty list, so a relay must name at least one event.
    constexpr int kMask = (static_cast<int>(kEvents) | ...);
    if (kMask & static_cast<int>(event)) RelayEvent(animator, state, layer, event);
  }
};

class StateEnterEventRelayStateMachineBehaviour final
    : public EventRelay<AnimatorStateEventBitmask::StateEnter> {};

class StateExitEventRelayStateMachineBehaviour final
    : public EventRelay<AnimatorStateEventBitmask::StateExit> {};

// Derives from both the enter and the exit interface, so a search for either one finds it.
class StateEnterAndExitEventRelayStateMachineBehaviour final
    : public EventRelay<AnimatorStateEventBitmask::StateEnter,
                        AnimatorStateEventBitmask::StateExit> {};

class StateIKEventRelayStateMachineBehaviour final
    : public EventRelay<AnimatorStateEventBitmask::StateIK> {};

class StateMoveEventRelayStateMachineBehaviour final
    : public EventRelay<AnimatorStateEventBitmask::StateMove> {};

class StateUpdateEventRelayStateMachineBehaviour final
    : public EventRelay<AnimatorStateEventBitmask::StateUpdate> {};

// Lists all five events, so no empty base remains and the filter lets each of the callbacks
// through.
class AnyEventRelayStateMachineBehaviour final
    : public EventRelay<AnimatorStateEventBitmask::StateEnter, AnimatorStateEventBitmask::StateExit,
                        AnimatorStateEventBitmask::StateIK, AnimatorStateEventBitmask::StateMove,
                        AnimatorStateEventBitmask::StateUpdate> {};

}  // namespace Tarnix::UI

#pragma once

#include <string_view>

#include "base/object.h"
#include "engine/authoring/fields.h"

namespace Tarnix {

class Animator;

/// Which state a layer is in, and for how long. The hashes are those of `Animator::StringToHash`.
struct AnimatorStateInfo {
  /// Whether this is the state's own name or its full path, "Layer.Machine.State".
  bool IsName(std::string_view name) const;
  bool IsTag(std::string_view tag) const;

  int shortNameHash = 0;
  int fullPathHash = 0;
  int tagHash = 0;
  float length = 1;          // seconds of its clip; 1 for a state without one
  float normalizedTime = 0;  // lengths since it was entered; it counts on past 1
  bool loop = false;
};

/// Code that a graph places on a state, a sub-machine or a layer. A subclass is registered with
/// `REGISTER_TYPE` and may `Describe` fields. Every animator has its own instance of every
/// placement, which lasts as long as the animator keeps the graph. What a hook throws is logged.
class StateBehaviour : public virtual Object {
 public:
  // On a sub-machine or a layer, these five are called for every state inside it.
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) {}
  /// In every evaluation after the one that entered the state.
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) {}
  /// Before the next state is entered. Not when the animator's object is deactivated or destroyed.
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) {}
  /// Each follows `OnStateUpdate`, as a pass of its own over the state's behaviours.
  virtual void OnStateMove(Animator& animator, const AnimatorStateInfo& state, int layer) {}
  virtual void OnStateIK(Animator& animator, const AnimatorStateInfo& state, int layer) {}

  // For a behaviour on a sub-machine or a layer: before its first state and after its last.
  virtual void OnStateMachineEnter(Animator& animator, int pathHash) {}
  virtual void OnStateMachineExit(Animator& animator, int pathHash) {}

  /// When the animator is destroyed or gets another graph, even if the state was never entered.
  virtual void OnDestroy() {}
};

}  // namespace Tarnix

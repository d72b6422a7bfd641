#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "base/multicast.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Relayed events carry exactly one bit, and never the two of state machines.
enum class AnimatorStateEventBitmask {
  None = 0,
  StateEnter = 1,
  StateExit = 2,
  StateIK = 4,
  StateMachineEnter = 8,
  StateMachineExit = 16,
  StateMove = 32,
  StateUpdate = 64,
};

/// Which of a state's names is meant.
enum class HashType { ShortName, FullPath, Tag };

using StateEventCallback = Multicast<void()>;

/// How a view's code talks to the animator on its object. State events reach it only through the
/// relays that the graph carries, such as `StateEnterAndExitEventRelayStateMachineBehaviour`.
class AnimatorStateMachineAdapter final : public Behaviour {
 public:
  static void Describe(Fields<AnimatorStateMachineAdapter>& fields);
  /// 0 or one bit, the top one too: worked out unsigned, where the top bit's negation wraps.
  static bool IsSingleBitSet(int bitmask) {
    const auto bits = static_cast<unsigned>(bitmask);
    return bits == (bits & (0u - bits));
  }
  /// The adapter on the object of `component`, when an animator is there for it to drive; else
  /// none. A view whose graph alone steps it on to its end has no end without both.
  static Ref<AnimatorStateMachineAdapter> BesideAnAnimator(const Component& component);

  // Unless it is active and enabled, a value is lost and a question is answered with false.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  bool IsInState(std::string_view stateName, int layerIndex = 0,
                 HashType hashType = HashType::ShortName);
  bool IsInTransition(int layerIndex = 0);

  /// Evaluates the graph now, so that the values just set show in this frame.
  void LateInitialize();

  void AddAnimatorStateCallback(std::string_view stateName, AnimatorStateEventBitmask eventBitmask,
                                Delegate<void()> callback, HashType hashType = HashType::ShortName);
  StateEventCallback GetAnimatorStateCallback(std::string_view stateName,
                                              AnimatorStateEventBitmask eventBitmask,
                                              HashType hashType = HashType::ShortName) const;
  void RemoveAnimatorStateCallback(std::string_view stateName,
                                   AnimatorStateEventBitmask eventBitmask,
                                   const Delegate<void()>& callback,
                                   HashType hashType = HashType::ShortName);
  void RemoveAllAnimatorStateEventCallbacks(std::string_view stateName,
                                            AnimatorStateEventBitmask eventBitmask,
                                            HashType hashType = HashType::ShortName);
  void RemoveAllAnimatorStateEventCallbacks() { _eventCallbacks.clear(); }

  /// For the relays. Callbacks run by short name, then by path, then by tag.
  void OnAnimatorStateEvent(const AnimatorStateInfo& stateInfo, int layerIndex,
                            AnimatorStateEventBitmask eventBitmask);

 private:
  // The key of a name, an event and a kind of name, kept as the three of them rather than as one
  // hash of their texts run together, under which two registrations whose joined texts hash alike
  // would share their callbacks and each event would fire both.
  using CallbackId = std::tuple<int, AnimatorStateEventBitmask, HashType>;

  static CallbackId GetCallbackId(std::string_view stateName, AnimatorStateEventBitmask event,
                                  HashType hashType);
  /// The hash of the state's name of that kind: its short name, its full path or its tag.
  static int GetStateId(const AnimatorStateInfo& stateInfo, HashType hashType);
  /// Runs what was added for the state under names of that kind, if anything was.
  void InvokeCallbackForAnimatorState(const AnimatorStateInfo& stateInfo,
                                      AnimatorStateEventBitmask eventBitmask, HashType hashType);
  Animator& GetAnimator();

  /// The names that callbacks were added for, by the kind of name and then by their hash: an event
  /// runs the callbacks of the names it finds here. Names are only ever added.
  std::map<HashType, std::map<int, std::string>> _stateStrings{
      {HashType::ShortName, {}}, {HashType::FullPath, {}}, {HashType::Tag, {}}};
  std::map<CallbackId, StateEventCallback> _eventCallbacks;
  Ref<Animator> _animator;
};

}  // namespace Tarnix::UI

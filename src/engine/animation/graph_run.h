#pragma once

#include <vector>

#include "base/function_ref.h"
#include "engine/animation/animator_graph.h"

namespace Tarnix {

class ClipPlayback;

/// One animator's way through its graph: the parameters' values, the state of each layer and the
/// behaviours. Any callback may rewind or end it, so it checks after each one before it goes on.
class GraphRun final : public Object {
 public:
  GraphRun(Ref<AnimatorGraph> graph, Animator& animator);

  void Evaluate(float seconds);
  /// Back to before the first evaluation, without calling any behaviour.
  void Rewind();
  /// Destroys the behaviours. States and values stay readable, but nothing moves any more.
  void End();
  bool HasBegun() const { return _hasBegun; }

  /// Null for an unknown name.
  double* FindValue(std::string_view parameter);
  std::span<const Ref<StateBehaviour>> Behaviours() const { return _behaviours; }

  // These throw `IndexOutOfRangeError` for a layer that the graph lacks.
  AnimatorStateInfo StateInfo(int layer) const;
  const AnimatorGraph::Node& State(int layer) const;
  bool IsBlending(int layer) const;

 private:
  using Transition = AnimatorGraph::Transition;
  using StateHook = void (StateBehaviour::*)(Animator&, const AnimatorStateInfo&, int);
  using MachineHook = void (StateBehaviour::*)(Animator&, int);

  struct Layer {
    int state = 0;
    double time = 0;
    Ref<ClipPlayback> playback;
  };

  void Begin();
  void Advance(int layer, float seconds);
  /// Takes at most one transition on each layer; returns whether any was taken.
  bool TakeTransitions();
  const Transition* ChooseTransition(const Layer& layer, int node) const;
  bool Holds(const AnimatorGraph::Condition& condition, const Layer& layer, int node) const;
  void Leave(int layer, int sharedMachine);
  void Enter(int layer, int state, int sharedMachine);
  void EnterMachines(int machine, int sharedMachine);

  void Notify(int layer, StateHook hook);
  void NotifyMachine(int machine, MachineHook hook);
  void ForBehaviours(int node, FunctionRef<void(StateBehaviour&)> call);

  Ref<AnimatorGraph> _graph;
  Ref<Animator> _animator;
  std::vector<Ref<StateBehaviour>> _behaviours;
  std::vector<double> _values;
  std::vector<Layer> _layers;

  bool _hasBegun = false;
  bool _hasEnded = false;
  bool _isEvaluating = false;
  bool _isInterrupted = false;            // during this evaluation
  std::vector<const Transition*> _taken;  // during this evaluation
};

}  // namespace Tarnix

/*
 * Steps the layers of an animator graph through their states. The first Evaluate enters the first
 * states; later ones advance each layer's time and clip and call the update hooks, and both then
 * take transitions until none applies or the limit is reached. A transition is chosen from the
 * outermost machine inwards, then carried out by Leave and Enter. Since callbacks may call Rewind
 * or End in the middle of this, both set _isInterrupted, which the steps test before they go on.
 */
#include "engine/animation/graph_run.h"

#include "base/lists.h"
#include "base/log.h"
#include "engine/animation/clip_playback.h"

namespace Tarnix {
namespace {

constexpr int kNone = AnimatorGraph::kNone;

// A trigger can be used again once a callback has set it again, though not without end.
constexpr int kMaxTransitionsAtOnce = 64;

}  // namespace

GraphRun::GraphRun(Ref<AnimatorGraph> graph, Animator& animator)
    : _graph(std::move(graph)),
      _animator(&animator),
      _values(_graph->parameters.size()),
      _layers(_graph->layers.size()) {
  // Each run gets its own copies, kept in the graph's order because nodes refer to behaviours by
  // index. The dynamic_cast to void* yields the address of the whole object, which the address of
  // a virtual base needn't be.
  for (const Ref<StateBehaviour>& original : _graph->behaviours) {
    const StateBehaviour& source = *original;
    const TypeInfo& type = *TypeInfo::Find(typeid(source));
    const Ref<StateBehaviour> copy = Cast<StateBehaviour>(type.create());
    type.Copy(dynamic_cast<void*>(copy.Get()), dynamic_cast<const void*>(&source), {});
    _behaviours.push_back(copy);
  }
  Rewind();
}

void GraphRun::Evaluate(float seconds) {
  // A callback that calls Evaluate returns here at once, so evaluations of one run never nest.
  if (_hasEnded || std::exchange(_isEvaluating, true)) return;
  _isInterrupted = false;
  _taken.clear();
  Log::Guard("running an animator", [&] {
    if (!_hasBegun) {
      Begin();
    } else {
      for (int layer = 0; layer < Count(_layers) && !_isInterrupted; ++layer)
        Advance(layer, seconds);
    }
    while (!_isInterrupted && Count(_taken) < kMaxTransitionsAtOnce && TakeTransitions()) {
    }
  });
  _isEvaluating = false;
}

void GraphRun::Rewind() {
  _hasBegun = false;
  // Stops an evaluation that is under way. The next Evaluate clears it and, with _hasBegun false,
  // enters the first states again.
  _isInterrupted = true;
  for (size_t i = 0; i < _values.size(); ++i) _values[i] = _graph->parameters[i].initialValue;
  for (size_t i = 0; i < _layers.size(); ++i) {
    const Layer old = std::exchange(_layers[i], {.state = _graph->FirstState(_graph->layers[i])});
    if (old.playback) old.playback->Stop();
  }
}

void GraphRun::End() {
  if (std::exchange(_hasEnded, true)) return;
  _isInterrupted = true;
  for (const Ref<StateBehaviour>& behaviour : _behaviours) {
    Log::Guard("destroying a state behaviour", [&] { behaviour->OnDestroy(); });
  }
}

double* GraphRun::FindValue(std::string_view parameter) {
  const int index = _graph->FindParameter(parameter);
  return index == kNone ? nullptr : &_values[index];
}

AnimatorStateInfo GraphRun::StateInfo(int layer) const {
  AnimatorStateInfo info = State(layer).info;
  info.normalizedTime = static_cast<float>(_layers[layer].time / info.length);
  return info;
}

const AnimatorGraph::Node& GraphRun::State(int layer) const {
  return _graph->nodes[At(_layers, layer).state];
}

bool GraphRun::IsBlending(int layer) const {
  return _hasBegun && State(layer).blend > _layers[layer].time;
}

void GraphRun::Begin() {
  _hasBegun = true;
  for (int layer = 0; layer < Count(_layers); ++layer) Enter(layer, _layers[layer].state, kNone);
}

void GraphRun::Advance(int layer, float seconds) {
  _layers[layer].time += seconds;
  // The local reference keeps the playback alive if one of its events rewinds the run and so
  // empties the layer.
  if (const Ref<ClipPlayback> playback = _layers[layer].playback) playback->Advance(seconds);
  Notify(layer, &StateBehaviour::OnStateUpdate);
  Notify(layer, &StateBehaviour::OnStateMove);
  Notify(layer, &StateBehaviour::OnStateIK);
}

bool GraphRun::TakeTransitions() {
  // All layers choose before a trigger is used up, so one trigger can move several of them.
  std::vector<std::pair<int, const Transition*>> chosen;
  for (int layer = 0; layer < Count(_layers); ++layer) {
    const Transition* transition = ChooseTransition(_layers[layer], _layers[layer].state);
    if (transition) chosen.emplace_back(layer, transition);
  }
  for (const auto& [layer, transition] : chosen) {
    _taken.push_back(transition);
    for (const AnimatorGraph::Condition& condition : transition->conditions) {
      if (condition.parameter == kNone) continue;
      const AnimatorParameterType type = _graph->parameters[condition.parameter].type;
      if (type == AnimatorParameterType::Trigger) _values[condition.parameter] = 0;
    }
  }
  for (const auto& [layer, transition] : chosen) {
    // Climbs from the target's parent to the nearest machine that also holds the current state;
    // that one is neither left nor entered. Going from A.B.S to A.C.T starts at C, which doesn't
    // hold S, and ends at A, so B is left and then C is entered.
    int sharedMachine = _graph->nodes[transition->target].parent;
    while (!_graph->IsWithin(_layers[layer].state, sharedMachine)) {
      sharedMachine = _graph->nodes[sharedMachine].parent;
    }
    Leave(layer, sharedMachine);
    Enter(layer, _graph->FirstState(transition->target), sharedMachine);
  }
  return !chosen.empty();
}

const GraphRun::Transition* GraphRun::ChooseTransition(const Layer& layer, int node) const {
  if (node == kNone) return nullptr;
  const AnimatorGraph::Node& source = _graph->nodes[node];
  // Outer nodes come first, so a transition on the layer wins over one on a machine, and that over
  // the state's own.
  if (const Transition* outer = ChooseTransition(layer, source.parent)) return outer;

  for (const Transition& transition : source.transitions) {
    const auto holds = [&](const auto& condition) { return Holds(condition, layer, node); };
    if (!std::ranges::all_of(transition.conditions, holds)) continue;
    if (transition.usesTrigger) return &transition;
    // Conditions that merely go on holding must not spin: an any-state transition doesn't lead to
    // where the layer is already, and a circle is walked once per evaluation.
    const bool isThere = source.IsMachine() && transition.target != node &&
                         _graph->IsWithin(layer.state, transition.target);
    if (isThere) continue;
    // A transition already taken ends the search at this node, without trying those listed after
    // it; nodes further in are still searched.
    return Contains(_taken, &transition) ? nullptr : &transition;
  }
  return nullptr;
}

bool GraphRun::Holds(const AnimatorGraph::Condition& condition, const Layer& layer,
                     int node) const {
  using enum AnimatorGraph::Condition::Test;
  const AnimatorGraph::Node& state = _graph->nodes[layer.state];
  const double value = condition.parameter == kNone ? 0 : _values[condition.parameter];
  switch (condition.test) {
    case Equal:
      return value == condition.value;
    case NotEqual:
      return value != condition.value;
    case Less:
      return value < condition.value;
    case LessOrEqual:
      return value <= condition.value;
    case Greater:
      return value > condition.value;
    case GreaterOrEqual:
      return value >= condition.value;
    case After:
      return layer.time >= condition.value;
    case Done:
      // For a machine's transition, Done means that the layer has reached an exit state directly
      // inside that machine. For the state's own, it means that the state has lasted as long as
      // its clip; without a clip it holds at once.
      if (node != layer.state) return state.isExit && state.parent == node;
      return !state.clip || layer.time >= state.clip->length;
  }
  return false;
}

void GraphRun::Leave(int layer, int sharedMachine) {
  if (_isInterrupted) return;
  // Read before the callbacks, since one of them may rewind the layer to another state.
  const int innermost = State(layer).parent;
  if (const auto playback = std::exchange(_layers[layer].playback, nullptr)) playback->Stop();
  Notify(layer, &StateBehaviour::OnStateExit);
  for (int node = innermost; node != sharedMachine; node = _graph->nodes[node].parent) {
    NotifyMachine(node, &StateBehaviour::OnStateMachineExit);
  }
}

void GraphRun::Enter(int layer, int state, int sharedMachine) {
  if (_isInterrupted) return;
  // Names the new state and sets its time to 0 before any callback, so that a hook which asks for
  // StateInfo gets this state.
  _layers[layer] = {.state = state};
  const AnimatorGraph::Node& node = _graph->nodes[state];
  EnterMachines(node.parent, sharedMachine);
  Notify(layer, &StateBehaviour::OnStateEnter);
  // An OnStateEnter that rewound the run has reset the layer, and this clip must not start there.
  if (_isInterrupted || !node.clip) return;

  const auto playback = New<ClipPlayback>(node.clip, _animator->Owner(), node.blend);
  // Stored before Advance, so that if an event due at 0 rewinds the run, Rewind finds the playback
  // and stops it.
  _layers[layer].playback = playback;
  playback->Advance(0);
}

void GraphRun::EnterMachines(int machine, int sharedMachine) {
  if (machine == sharedMachine) return;
  EnterMachines(_graph->nodes[machine].parent, sharedMachine);
  NotifyMachine(machine, &StateBehaviour::OnStateMachineEnter);
}

void GraphRun::Notify(int layer, StateHook hook) {
  if (_behaviours.empty() || State(layer).isExit) return;
  const AnimatorStateInfo info = StateInfo(layer);
  for (int node = _layers[layer].state; node != kNone; node = _graph->nodes[node].parent) {
    ForBehaviours(node, [&](StateBehaviour& each) { (each.*hook)(*_animator, info, layer); });
  }
}

void GraphRun::NotifyMachine(int machine, MachineHook hook) {
  const int pathHash = _graph->nodes[machine].info.fullPathHash;
  ForBehaviours(machine, [&](StateBehaviour& each) { (each.*hook)(*_animator, pathHash); });
}

void GraphRun::ForBehaviours(int node, FunctionRef<void(StateBehaviour&)> call) {
  for (const int index : _graph->nodes[node].behaviours) {
    if (_isInterrupted) return;
    // Guarded one by one, so that an exception from one behaviour doesn't keep the next from being
    // called.
    Log::Guard(_graph->nodes[node].path, [&] { call(*_behaviours[index]); });
  }
}

}  // namespace Tarnix

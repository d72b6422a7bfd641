/*
 * Advances the enabled animators that have started, once per frame, and answers queries about
 * their parameters and states. `OnEnable` and `OnDisable` maintain a shared list, and `UpdateAll`
 * and `BeginLatecomers` each walk a copy of it in their own frame phase. The work itself is done
 * by a `GraphRun`, which `Run` makes on demand; parameter getters and setters reach its values
 * through `FindValue`.
 */
#include "engine/animation/animator.h"

#include "base/lists.h"
#include "base/log.h"
#include "base/static.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/graph_run.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"

namespace Tarnix {
namespace {

Static<std::vector<Ref<Animator>>> running;
Static<std::vector<Ref<Animator>>> snapshot;

/// For a pass during which animators come and go. It reuses its memory from frame to frame.
const std::vector<Ref<Animator>>& SnapshotOfRunning() {
  // Assignment reuses the capacity of `snapshot`. Callbacks may then change `running` without
  // disturbing the loop, but a second pass must not start inside the first, since both would share
  // this one copy.
  return *snapshot = *running;
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
  // Either form matches: for a state at "Base Layer.Idle", both "Idle" and the full path do.
  const int hash = Animator::StringToHash(name);
  return hash == shortNameHash || hash == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
  return Animator::StringToHash(tag) == tagHash;
}

void Animator::Describe(Fields<Animator>& fields) {
  fields.Optional("graph", &Animator::_graph);
  fields.Method("SetTrigger", &Animator::SetTrigger);
  fields.Method("ResetTrigger", &Animator::ResetTrigger);
}
REGISTER_TYPE(Animator);

const FrameStep Animator::kAnimateStep{FramePhase::Animate, &Animator::UpdateAll};
const FrameStep Animator::kLatecomerStep{FramePhase::Effects, &Animator::BeginLatecomers};

void Animator::GraphField::Read(const Data& data, ReadContext& context) {
  if (data.IsMap()) {
    asset = AnimatorGraph::Read(data, context);
  } else {
    ReadValue(asset, data, context);
  }
  // A graph can be shared, so its clips are checked against each owner that reads it.
  if (!asset || !context.Owner()) return;
  for (const AnimatorGraph::Node& node : asset->nodes) {
    if (node.clip) node.clip->Check(*context.Owner(), data, context);
  }
}

int Animator::StringToHash(std::string_view text) {
  // Empty text is 0 instead of the FNV offset basis. Bytes are taken as unsigned so that non-ASCII
  // text hashes alike whether or not `char` is signed. The result can be negative: "a" gives
  // 0xE40C292C, which is -468965076.
  if (text.empty()) return 0;
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const unsigned char byte : text) hash = (hash ^ byte) * 16777619u;
  return static_cast<int>(hash);
}

int Animator::RunningCount() {
  return Count(*running);
}

void Animator::SetGraph(Ref<AnimatorGraph> graph) {
  // The old run must end before it is dropped. The next call to `Run` makes one for the new graph.
  if (_run) _run->End();
  _run = nullptr;
  _graph.asset = std::move(graph);
}

bool Animator::IsInitialized() const {
  return _graph.asset && Owner().IsActiveInHierarchy();
}

int Animator::GetInteger(std::string_view name) {
  return TruncateToInt(GetValue(name));
}

float Animator::GetFloat(std::string_view name) {
  return static_cast<float>(GetValue(name));
}

bool Animator::GetBool(std::string_view name) {
  return GetValue(name) != 0;
}

void Animator::SetInteger(std::string_view name, int value) {
  SetValue(name, value);
}

void Animator::SetFloat(std::string_view name, float value) {
  SetValue(name, value);
}

void Animator::SetBool(std::string_view name, bool value) {
  SetValue(name, value);
}

void Animator::SetTrigger(std::string_view name) {
  SetValue(name, 1);
}

void Animator::ResetTrigger(std::string_view name) {
  SetValue(name, 0);
}

std::span<const AnimatorParameter> Animator::Parameters() const {
  if (!_graph.asset) return {};
  return _graph.asset->parameters;
}

AnimatorStateInfo Animator::CurrentStateInfo(int layer) {
  return Run() ? Run()->StateInfo(layer) : AnimatorStateInfo();
}

std::string_view Animator::CurrentStatePath(int layer) {
  if (!Run()) return {};
  return Run()->State(layer).path;
}

bool Animator::IsInTransition(int layer) {
  return Run() && Run()->IsBlending(layer);
}

void Animator::Update(float seconds) {
  if (IsInitialized() && Run()) Run()->Evaluate(seconds);
}

// An animator waits for its own start, so that its neighbours have had theirs and have given the
// behaviours what they need.
void Animator::UpdateAll() {
  for (const Ref<Animator>& animator : SnapshotOfRunning()) {
    // An animator earlier in the pass may have disabled this one, which is still in the copy, so
    // its state is checked again here.
    if (animator && animator->_hasStarted && animator->IsEnabled()) animator->Update(Time::Delta());
  }
}

// What appeared since the animators ran would otherwise be drawn for a frame as it was authored.
void Animator::BeginLatecomers() {
  for (const Ref<Animator>& animator : SnapshotOfRunning()) {
    if (!animator || !animator->_hasStarted || !animator->IsEnabled()) continue;
    // A step of 0 seconds enters the first state and applies its values without moving time on.
    // Animators that `UpdateAll` has already begun are passed over.
    if (animator->Run() && !animator->Run()->HasBegun()) animator->Update(0);
  }
}

void Animator::OnEnable() {
  running->push_back(this);
}

void Animator::OnDisable() {
  RemoveFirst(*running, Ref(this));
  // Uses `_run` rather than `Run()`, so that disabling doesn't make a run merely to rewind it. If
  // only the component was disabled, the object is still active and the run keeps its place.
  if (_run && !Owner().IsActiveInHierarchy() && !Owner().IsDoomed()) _run->Rewind();
}

void Animator::OnDestroy() {
  if (Run()) Run()->End();
}

GraphRun* Animator::Run() {
  if (!_run && _graph.asset) _run = New<GraphRun>(_graph.asset, *this);
  return _run.Get();
}

std::span<const Ref<StateBehaviour>> Animator::AllBehaviours() {
  if (!Run()) return {};
  return Run()->Behaviours();
}

double* Animator::FindValue(std::string_view name) {
  // Without a graph this is null with no warning; the warning is for a graph that lacks the name.
  if (!Run()) return nullptr;
  double* value = Run()->FindValue(name);
  if (!value) Log::Warning("The animator of '{0}' has no parameter '{1}'", Owner().Path(), name);
  return value;
}

double Animator::GetValue(std::string_view name) {
  const double* value = FindValue(name);
  return value ? *value : 0;
}

void Animator::SetValue(std::string_view name, double value) {
  if (double* target = FindValue(name)) *target = value;
}

}  // namespace Tarnix

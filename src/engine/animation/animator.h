#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/state_behaviour.h"
#include "engine/scene/component.h"

namespace Tarnix {

class AnimatorGraph;
class GraphRun;
struct FrameStep;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  double initialValue = 0;
};

/// Runs a graph of states on its object, once a frame: plays their clips, calls their behaviours
/// and follows their transitions as far as they lead (see docs/animation.md).
///
/// Disabling it pauses it. Deactivating its object silently returns the graph and its parameters
/// to the start; the behaviours stay.
class Animator final : public Behaviour {
 public:
  static void Describe(Fields<Animator>& fields);
  static int StringToHash(std::string_view text);
  /// How many animators are active and enabled.
  static int RunningCount();

  const Ref<AnimatorGraph>& Graph() const { return _graph.asset; }
  /// Destroys the old graph's behaviours and starts afresh with new ones. A graph is never
  /// changed by running, so any number of animators may share it.
  void SetGraph(Ref<AnimatorGraph> graph);
  /// Whether it has a graph and its object is active.
  bool IsInitialized() const;

  // A name that the graph lacks is ignored with a warning, and reads as 0.
  int GetInteger(std::string_view name);
  float GetFloat(std::string_view name);
  /// Also tells whether a trigger is set.
  bool GetBool(std::string_view name);
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetBool(std::string_view name, bool value);
  /// It stays set until a transition uses it up or it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  std::span<const AnimatorParameter> Parameters() const;

  /// Before the first evaluation, the state that the layer will start in.
  AnimatorStateInfo CurrentStateInfo(int layer = 0);
  /// The full path of that state; empty without a graph.
  std::string_view CurrentStatePath(int layer = 0);
  /// Whether the layer's state is still blending in.
  bool IsInTransition(int layer = 0);

  /// Evaluates the graph now; with 0, what the parameters ask for happens before this returns.
  /// From within one of its own callbacks it does nothing, since the evaluation under way follows
  /// up on whatever the callback has set. Nor does it on an inactive object.
  void Update(float seconds);

  /// The behaviours of a class or interface on all states, entered or not.
  template <class T>
  std::vector<Ref<T>> GetBehaviours() {
    std::vector<Ref<T>> found;
    for (const Ref<StateBehaviour>& behaviour : AllBehaviours()) {
      if (Ref<T> match = As<T>(behaviour)) found.push_back(std::move(match));
    }
    return found;
  }
  template <class T>
  Ref<T> GetBehaviour() {
    const std::vector<Ref<T>> found = GetBehaviours<T>();
    return found.empty() ? nullptr : found.front();
  }

 private:
  /// A graph's name, or the graph itself.
  struct GraphField {
    void Read(const Data& data, ReadContext& context);
    Ref<AnimatorGraph> asset;
  };

  static void UpdateAll();
  static void BeginLatecomers();

  void OnStart() override { _hasStarted = true; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Made on first use; null without a graph.
  GraphRun* Run();
  std::span<const Ref<StateBehaviour>> AllBehaviours();
  double* FindValue(std::string_view name);
  double GetValue(std::string_view name);
  void SetValue(std::string_view name, double value);

  static const FrameStep kAnimateStep;
  static const FrameStep kLatecomerStep;

  GraphField _graph;
  Ref<GraphRun> _run;
  bool _hasStarted = false;
};

}  // namespace Tarnix

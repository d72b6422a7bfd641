#pragma once

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/authoring/asset.h"

namespace Tarnix {

class AnimationClip;

/// The states, transitions and parameters that an `Animator` runs, read from `name.graph.yaml`.
class AnimatorGraph final : public Asset {
 public:
  static constexpr int kNone = -1;

  struct Condition {
    enum class Test { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Done, After };

    Test test = Test::NotEqual;
    int parameter = kNone;
    double value = 0;  // to compare with; for `After`, seconds
  };

  struct Transition {
    int target = kNone;
    std::vector<Condition> conditions;  // all must hold
    bool usesTrigger = false;
  };

  /// A state or, if it has an `entry`, a machine: a layer or a sub-machine.
  struct Node {
    bool IsMachine() const { return entry != kNone; }

    std::string name;
    std::string path;
    AnimatorStateInfo info;
    int parent = kNone;
    int entry = kNone;
    bool isExit = false;  // the resting place of a sub-machine that is done
    Ref<AnimationClip> clip;
    float blend = 0;                      // seconds
    std::vector<Transition> transitions;  // a machine's are tried from every state inside it
    std::vector<int> behaviours;
  };

  static Ref<AnimatorGraph> Read(const Data& data, ReadContext& context);

  int FindParameter(std::string_view name) const;
  /// The state in which entering `node` ends up.
  int FirstState(int node) const;
  /// Whether `node` is `machine` or lies inside it.
  bool IsWithin(int node, int machine) const;

  std::vector<AnimatorParameter> parameters;
  std::vector<Node> nodes;
  std::vector<int> layers;                      // their root machines
  std::vector<Ref<StateBehaviour>> behaviours;  // the originals that each animator copies
};

}  // namespace Tarnix

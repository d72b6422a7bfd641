#pragma once

#include <array>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::UI {

class AnimatorStateMachineAdapter;

/// The graph helpers that no screen of this game carries, at work (`--scene animator_relays`): a
/// lamp whose graph has a layer for each kind of relay, each passing its states' events to the
/// adapter on the lamp, which counts them by kind; a row of items whose waiting state fires their
/// trigger one after another by their place in the row; a sparkler whose clip's events start and
/// stop its sparks; and a badge whose animated alpha, passed on to its group, hides it at 0.
class AnimatorRelaysScene final : public Behaviour {
 public:
  /// The relays, in the order of the lamp's layers and of the scene's lines.
  enum Relay { Enter, Exit, Update, IK, Move, Any, kRelayCount };

  static void Describe(Fields<AnimatorRelaysScene>& fields);

  void OnStart() override;
  void OnDestroy() override;
  void OnFrame() override;

  void Switch();
  void Again();
  void Sparkle();
  void FadeOrShow();

 private:
  void Count(Relay relay, int event);
  void ShowCounts();

  Ref<SceneObject> _lamp;
  Ref<FontController> _counts;
  Ref<SceneObject> _row;
  Ref<Animator> _sparkler;
  Ref<Animator> _fader;
  Ref<SceneObject> _badge;
  Ref<FontController> _badgeState;
  Ref<AnimatorStateMachineAdapter> _adapter;
  /// Heard of each relay: entered, exited, updated, IK and move passes.
  std::array<std::array<int, 5>, kRelayCount> _heard{};
  bool _badgeFading = false;
};

}  // namespace Tarnix::UI

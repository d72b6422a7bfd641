#pragma once

#include "engine/scene/component.h"

namespace Tarnix::Core {

/// The step bar at work (`--scene load_steps`). "Finish a step" tells of the next loading component
/// of the start as finished, as the load-time tracker does when it ends one, and "Start over" puts
/// a new bar from the template in place of the last, which hid itself when it was full.
class LoadStepsScene final : public Behaviour {
 public:
  static void Describe(Fields<LoadStepsScene>& fields);

  void OnStart() override { StartOver(); }
  void OnFrame() override;
  void FinishStep();
  void StartOver();

 private:
  /// Inactive; each run's bar is a copy of it, beside it.
  Ref<SceneObject> _barTemplate;
  Ref<SceneObject> _bar;
  /// Shown while the bar has put itself away.
  Ref<SceneObject> _fullNote;
  int _finished = 0;
  double _stepStarted = 0;
};

}  // namespace Tarnix::Core

#pragma once

#include "client/init/initializable.h"
#include "client/init/progress_notifier.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {

/// Completes when the initialiser on its target has finished or failed; without one, at once.
class InitializableProgressNotifier final : public Behaviour, public Core::IProgressNotifier {
 public:
  static void Describe(Fields<InitializableProgressNotifier>& fields);

  float Progress() const override { return _isDone ? 1 : 0; }

  void OnWake() override;
  void OnFrame() override;

  Ref<SceneObject> target;

 private:
  void Finish();

  Ref<Core::IInitializable> _initializable;
  bool _isDone = false;
};

}  // namespace Tarnix::Game

#pragma once

#include "client/init/initializable.h"
#include "client/init/progress_notifier.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {

/// Completes when the initialiser on its target has finished or failed; without one, at once.
class InitializableProgressNotifier final : public Behaviour, public Core::IProgressNotifier {
 public:
  static void Describe(Fields<InitializableProgressNotifier>& fields);
  /// It says only that it has finished: its progress event is never raised and keeps no handler.
  InitializableProgressNotifier() { ProgressUpdatedEvent.KeepNoHandlers(); }

  float Progress() const override { return _isDone ? 1 : 0; }

  void OnWake() override;
  void OnFrame() override;

  Ref<SceneObject> target;
  /// What it waits for: the initialiser on `target`, found when it wakes.
  Ref<Core::IInitializable> initializable;

 private:
  void Finish();

  bool _isDone = false;
};

}  // namespace Tarnix::Game

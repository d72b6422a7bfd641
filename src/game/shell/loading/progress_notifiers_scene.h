#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "client/init/initializable.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {

class InitializableProgressNotifier;

/// A start-up step of the progress scene that the player ends: it is initialised, or it fails, when
/// a button says so.
class SceneStartUpStep final : public Behaviour, public Core::IInitializable {
 public:
  static void Describe(Fields<SceneStartUpStep>& fields);

  std::string InitializeErrorMessage() const override { return _error; }
  bool InitializedFailed() const override { return !_error.empty(); }
  bool IsInitialized() const override { return _done; }
  void Initialize() override {}
  void InitializeBeforeLogin() override {}

  void Finish() { _done = true; }
  void Fail() { _error = "The player failed this step."; }

 private:
  bool _done = false;
  std::string _error;
};

/// Progress notifiers on show (`--scene progress_notifiers`): one waits for a step that the player
/// finishes, one for a step that the player fails, which completes it all the same, and one has no
/// step to wait for and is complete from its creation. Each bar shows its notifier's progress, and
/// each caption what the notifier said and how often.
class ProgressNotifiersScene final : public Behaviour {
 public:
  static void Describe(Fields<ProgressNotifiersScene>& fields);

  void OnStart() override;
  void OnFrame() override;

 private:
  /// One notifier with its bar and caption; `completions` counts what the scene heard of it.
  struct Shown {
    Ref<InitializableProgressNotifier> notifier;
    Ref<Slider> bar;
    Ref<TextBlock> caption;
    int completions = 0;
  };
  void Show(Shown& shown) const;

  Ref<InitializableProgressNotifier> _finishedNotifier;
  Ref<Slider> _finishedBar;
  Ref<TextBlock> _finishedCaption;
  Ref<InitializableProgressNotifier> _failedNotifier;
  Ref<Slider> _failedBar;
  Ref<TextBlock> _failedCaption;
  Ref<InitializableProgressNotifier> _untargetedNotifier;
  Ref<Slider> _untargetedBar;
  Ref<TextBlock> _untargetedCaption;
  std::vector<Shown> _shown;
  Subscriptions _completions;
};

}  // namespace Tarnix::Game

#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ordered_map.h"
#include "base/subscription.h"
#include "client/init/boot_events.h"
#include "client/init/progress_notifier.h"
#include "engine/forward.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"

namespace Tarnix::Core::Initialization {

/// The mean progress of several notifiers. It reports completion once a run, and then also raises
/// `AllFeaturesLoaded`.
class FeaturePreloader final : public IProgressNotifier {
 public:
  /// Raised after every completion, once its loading screen has gone. It is kept with the start's
  /// other milestones, where the layers below this one can hear it too.
  static QzEvent<>& AllFeaturesLoaded() { return SharedInitEvents::AllFeaturesLoaded(); }

  // These do nothing once it is listening.
  void AddProgressNotifier(const Ref<IProgressNotifier>& notifier);
  void AddProgressNotifiers(const std::vector<Ref<IProgressNotifier>>& notifiers);
  void RemoveProgressNotifier(const Ref<IProgressNotifier>& notifier);
  void ClearProgressNotifiers();

  void StartListening();
  void StopListening();
  /// Back to collecting, with the same notifiers.
  void Reset();

  float Progress() const override { return TotalProgress(); }
  float TotalProgress() const;

  /// The loading screen, which is destroyed on completion.
  Ref<Canvas> PreloadCanvas;

 private:
  void HandleProgressUpdated(IProgressNotifier&) { ProgressUpdatedEvent(*this); }
  void HandleProgressComplete(IProgressNotifier& notifier);
  void StopListeningTo(IProgressNotifier& notifier);
  void CheckForCompletion();
  int GoneNotifiers() const;
  /// A notifier destroyed while it is heard says nothing more, though it counts as done from then:
  /// the check that its completion would have run runs at the next frame instead.
  static Routine WatchForGoneNotifiers(Weak<FeaturePreloader> preloader, int run, int gone);

  OrderedSet<Ref<IProgressNotifier>> _progressNotifiers;
  /// What it hears from each notifier while it listens.
  std::unordered_map<const IProgressNotifier*, Subscriptions> _listening;
  bool _isStarted = false;
  /// Counts the starts, so that a watch from an earlier one ends.
  int _run = 0;
};

/// Waits for the progress notifiers on a list of objects, and shows their progress through the
/// listeners that content gives it.
class FeaturePreloadingBehaviour final : public Behaviour {
 public:
  static void Describe(Fields<FeaturePreloadingBehaviour>& fields);

  bool IsProgressComplete() const {
    return IProgressNotifierExtensions::IsProgressComplete(*_featurePreloader);
  }

  void OnStart() override;
  void OnDestroy() override;

  AuthoredEvent<float> OnFeatureProgressUpdated;
  AuthoredEvent<std::string> OnFeatureProgressPercentUpdated;
  AuthoredEvent<> OnFeaturesFinishedLoading;

 private:
  void HandleProgressUpdated(IProgressNotifier& sender);
  void HandleProgressComplete(IProgressNotifier& sender);

  float _forceStartingPercent = 0;
  std::vector<Ref<SceneObject>> _preloadedFeatures;
  Ref<Canvas> _preloadCanvas;
  Ref<FeaturePreloader> _featurePreloader = New<FeaturePreloader>();
  /// What it hears from its own preloader, from its start until it is destroyed.
  Subscriptions _preloaderEvents;
};

/// Once the features have loaded, frees the bundles that the server lists and all unused assets.
class UnloadUnusedAssetsAfterStartup final : public Behaviour {
 public:
  static void Describe(Fields<UnloadUnusedAssetsAfterStartup>& fields);

  void OnStart() override;
  /// Putting the object away ended the unload for good: it goes on, to the same deadline.
  void OnEnable() override;

 private:
  void HandleFeaturesFinishedLoading();
  Routine Unload();

  Ref<FeaturePreloadingBehaviour> _featurePreloader;
  int64_t _timeOutSeconds = 120;
  Subscription _featuresFinishedLoading;
  /// Set once the features have loaded: the end of the bundles' retries, on the real clock.
  std::optional<double> _deadline;
  RoutineHandle _unload;
};

}  // namespace Tarnix::Core::Initialization

#pragma once

#include <string>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

class IFailureTrackerDelegate : public virtual Object {
 public:
  virtual bool ShouldTrackFailures() const = 0;
  virtual void Cleanup() = 0;
};

/// Tells the server when templates or sprites fail to load, if it wants to know. Template failures
/// are reported once a run, when they pass a threshold; sprite failures one by one.
class FailureTracker final : public Behaviour {
 public:
  static constexpr char kPrefabLoaderFailEventKey[] = "prefabLoaderFailure";
  static constexpr char kSpriteBehaviorFailureEventKey[] = "spriteBehaviorFailure";

  /// Cleans up the delegate that it replaces.
  void Configure(Ref<IFailureTrackerDelegate> failureTrackerDelegate);
  bool ShouldTrackFailures() const;

  void TryTrackPrefabLoaderFail(const std::string& prefabName);
  void TrackSpriteBehaviorFailure(const std::string& spriteNameOrUrl);

  void OnStart() override;
  void OnDestroy() override { _loadFailures.Clear(); }

 private:
  /// Class-wide, for the whole run: a new tracker goes on from the total and the report of the
  /// one before it, and counts the failures by name afresh. The three class-wide fields share one
  /// process-wide record because one of them starts true, which a record's member initialiser
  /// gives them (process-wide state is value-initialised).
  struct RunState {
    int _numPrefabLoaderErrors = 0;
    bool _prefabLoaderFailIsUntracked = true;
    OrderedMap<std::string, int> _failedPrefabsDictionary;
  };
  static inline Static<RunState> run;

  Ref<IFailureTrackerDelegate> _delegate;
  Subscriptions _loadFailures;  // while it exists
};

}  // namespace Tarnix::Core

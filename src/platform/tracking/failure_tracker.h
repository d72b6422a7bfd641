#pragma once

#include <string>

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
  Ref<IFailureTrackerDelegate> _delegate;
  OrderedSet<std::string> _failedPrefabs;
  Subscriptions _loadFailures;  // while it exists
};

}  // namespace Tarnix::Core

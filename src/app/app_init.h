#pragma once

#include "base/static.h"
#include "base/subscription.h"
#include "engine/scene/component.h"

namespace Tarnix::RewardedVideoAds {
class RewardedVideoAdsBGMMuter;
}

namespace Tarnix::Game {

/// The game's side of the Facebook facade: one for the whole run, made when it is first asked for.
class AppFacebookHandler final : public Object {
 public:
  static const Ref<AppFacebookHandler>& Instance();
  /// The game has dialogs of its own for both outcomes of a login: the facade shows neither.
  void Initialize();

 private:
  static inline Static<Ref<AppFacebookHandler>> _instance;
};

/// The game's side of start-up, beside `SharedInit` in the boot scene. It installs the game's
/// services in three waves: on waking, what start-up itself calls; when the models have data, what
/// needs them; and after the hand-over, the rest.
class AppInit final : public Behaviour {
 public:
  static void Describe(Fields<AppInit>& fields);

  void OnWake() override;
  void OnStart() override;
  void OnDestroy() override;

  Ref<SceneObject> PackedSpriteReferencesParent;

 private:
  void SharedInitFinishedCallback();
  void AdvancedToGameCallback();
  /// Videos and interstitials, and the music's muting while one plays.
  void SetupRewardedVideoAdsPlaybackManager();
  void SetupQzLogTrackers();

  Ref<Tarnix::RewardedVideoAds::RewardedVideoAdsBGMMuter> _rewardedVideoAdsBGMMuter;
  Subscription _sharedInitFinished;
  Subscription _advancedToGame;
  Subscription _qzLogInitialized;
  Subscription _dormantGame;  // what the dormant game's start holds
  // The round's set-up end that pathfinding hears is held by its own installer, which the second
  // wave runs (pathfinding_hooks.cpp), as each feature holds what it installs.
};

}  // namespace Tarnix::Game

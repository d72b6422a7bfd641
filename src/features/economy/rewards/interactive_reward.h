#pragma once

#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/geometry.h"
#include "base/static.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "core/lifecycle/singleton.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

// A pickup (a "doober") shown in the world where something dropped a reward. A tap, or its
// timer, collects every visible pickup: each flies to its counter, and its reward is applied or
// only counted, as its apply mode says.
//
//     InteractiveRewardManager::Instance()->Show(descriptor, dropPosition,
//                                                RewardApplyType::PRE_COLLECT, nullptr);

namespace Tarnix {
class Scene;
class SpriteRenderer;
enum class LoadMode;
}  // namespace Tarnix

namespace Tarnix::Core {
class TappableObject;
}  // namespace Tarnix::Core

namespace Tarnix::Rewards {

class IReward;
class IRewardDescriptor;

/// When the reward changes the player's state, and when its counter on screen moves.
enum class RewardApplyType {
  ON_COLLECT = 0,          ///< applied when collected
  PRE_COLLECT = 1,         ///< applied when shown; the counter moves when collected
  DISPLAY_VALUE_ONLY = 2,  ///< applied elsewhere; the counter moves when collected
  NEVER = 3,
};

class IInteractiveRewardPositionFinder : public virtual Object {
 public:
  virtual Vector3 PositionForReward(const IReward& reward, const Rect& rect) = 0;
};

/// The component on the "InteractiveReward" template.
class InteractiveReward final : public Behaviour, public Core::IPooledPart {
 public:
  static constexpr char kInteractiveRewardLayerName[] = "Doobers";
  static constexpr char kFloatingTextPrefab[] = "FloatingText";
  static constexpr char kDooberAppearAudioAction[] = "interactiveRewardDooberAppear";
  static constexpr char kDooberCollectAudioAction[] = "interactiveRewardDooberCollect";

  static void Describe(Fields<InteractiveReward>& fields);

  void Setup(Vector3 position, Ref<IReward> reward, float dooberDuration,
             RewardApplyType rewardApplyType, Delegate<void()> onCollectionCompleteCallback);
  void Show();
  /// Does nothing while pickups are disabled; an expired pickup then waits for a later collect.
  void Collect();
  /// The tap itself, from the pickup's tappable object, which says nothing more that it needs.
  void OnObjectTapEnded(const Ref<Core::TappableObject>& tappableObject);
  /// Back in its pool, a pickup holds no reward and tells no one of its landing; a counter held
  /// back for a reward that it never handed over shows it again.
  void Forget() override;
  void OnDestroy() override { GiveBackTheCounter(); }

  /// Nested: pickups show again once every disable has been matched by an enable.
  static void DisableInteractiveRewards();
  static void EnableInteractiveRewards();
  static bool InteractiveRewardsDisabled();

  const Ref<IReward>& Reward() const { return _reward; }
  RewardApplyType ApplyType() const { return _rewardApplyType; }

 private:
  Routine CollectWhenExpired();
  /// Its flight's view has loaded (the view itself is not needed): it leaves the visible ones.
  void CollectionStart(const Ref<SceneObject>& view);
  void GiveBackTheCounter();
  static void CollectionComplete(const Ref<IReward>& reward, RewardApplyType rewardApplyType,
                                 const Delegate<void()>& completionCallback);

  Ref<IReward> _reward;
  Vector3 _position{0};
  RewardApplyType _rewardApplyType = RewardApplyType::ON_COLLECT;
  Delegate<void()> _onCollectionCompleteCallback;
  float _dooberDuration = 0;
  Ref<UI::TweenController> _tweenController;
  bool _showFloatingText = true;

 public:
  /// Where the plus-amount text shows; the pickup itself when the template leaves it empty.
  Ref<SceneObject> transformToPlaceCollectedEffect;

 private:
  Ref<SpriteRenderer> _image;
  /// How many callers have pickups disabled; every scene load sets it back to 0.
  static inline Static<Core::SceneChangeResettableInt> InteractiveRewardDisableCount;
  /// From its showing until its collection hands the reward over: the counter on screen is short
  /// of its reward, lowered for an applied reward or by whoever showed it, until it lands.
  bool _counterHeldBack = false;
  /// From its collection on: a pickup whose flight is under way is not collected again.
  bool _collected = false;
  /// Its uses so far, so that a flight under way for an earlier one leaves a later one alone.
  int _use = 0;
};

/// Spawns the pickups and keeps the visible ones. Lives across scenes; a scene load sends every
/// visible pickup back to the pool without applying anything.
class InteractiveRewardManager final : public Core::Singleton<InteractiveRewardManager> {
  // The fields stand first, in their order, the public ones among the private.
 public:
  float interactiveRewardAutoCollectDuration = 10;  // seconds

 private:
  std::vector<Ref<InteractiveReward>> _visibleRewards;

 public:
  static constexpr Vector3 kDefaultSize{1, 0, 1};
  static constexpr char kPrefabName[] = "InteractiveReward";
  static constexpr int kPrefabPoolLimit = 10;
  Ref<IInteractiveRewardPositionFinder> positionFinder;

  static void Describe(Fields<InteractiveRewardManager>& fields);

  void OnEnable() override;
  void OnDisable() override;

  /// Each of the descriptor's rewards, on a square footprint at the position's x and z.
  void Show(const IRewardDescriptor& descriptor, Vector3 position, RewardApplyType rewardApplyType,
            Delegate<void()> onCollectionCompleteCallback);
  void Show(const IRewardDescriptor& descriptor, const Rect& rect, RewardApplyType rewardApplyType,
            Delegate<void()> onCollectionCompleteCallback);
  /// At the rectangle's corner, or where the position finder says.
  void Show(const Ref<IReward>& reward, const Rect& rect, RewardApplyType rewardApplyType,
            Delegate<void()> onCollectionCompleteCallback);
  void Show(const Ref<IReward>& reward, Vector3 position, RewardApplyType rewardApplyType,
            Delegate<void()> onCollectionCompleteCallback);
  void AddReward(const Ref<IReward>& reward, Vector3 position, RewardApplyType rewardApplyType,
                 Delegate<void()> onCollectionCompleteCallback);

  void RegisterInteractiveReward(const Ref<InteractiveReward>& rewardObject);
  /// Hands its object back to the pool.
  void UnregisterInteractiveReward(const Ref<InteractiveReward>& rewardObject);
  bool HasVisibleRewards() const { return !_visibleRewards.empty(); }
  const std::vector<Ref<InteractiveReward>>& VisibleRewards() const { return _visibleRewards; }
  void CollectAllInteractiveRewards();

 private:
  void HandleSceneLoaded(Scene&, LoadMode);
  static void ReturnToPool(const Ref<SceneObject>& object);
};

}  // namespace Tarnix::Rewards

#pragma once

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "engine/scene/component.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Core {
class BezierCurve;
}  // namespace Tarnix::Core

namespace Tarnix::Game::DailyBonus {

class IDailyBonusItemViewDataSource : public virtual Object {
 public:
  virtual Vector3 TargetWorldPosition() const = 0;
};

class IDailyBonusItemViewDelegate : public virtual Object {
 public:
  virtual void HandleAnimationComplete() = 0;
};

struct DailyBonusItemConfig {
  Ref<IDailyBonusItemViewDataSource> viewDataSource;
  Ref<IDailyBonusItemViewDelegate> viewDelegate;
};

/// A ticket that flies to the counter, a moment after the one before it. Back in its pool it
/// stops its flight and forgets whom it would have told of its landing. Put away before it has
/// landed (its row hidden), it lands at once, so that whoever waits for it still hears.
class DailyBonusItemView final : public Behaviour,
                                 public UI::IConfigurable<DailyBonusItemConfig>,
                                 public Core::IPooledPart {
 public:
  static void Describe(Fields<DailyBonusItemView>& fields);

  void Configure(const DailyBonusItemConfig& config) override;
  void Forget() override;
  void OnDisable() override;

 private:
  Routine FlyAfter(float delay);
  void Land();

  Ref<Core::BezierCurve> _curve;
  Ref<SceneObject> _image;  // whose space the curve is in
  Ref<UI::TweenController> _tweenController;
  float _animateDelayMagnitude = 0;
  std::string _audioOnDismiss;
  Ref<IDailyBonusItemViewDataSource> _viewDataSource;
  Ref<IDailyBonusItemViewDelegate> _viewDelegate;
};

class DailyBonusItemViewController final : public IDailyBonusItemViewDataSource,
                                           public IDailyBonusItemViewDelegate,
                                           public UI::IViewControllerCollectionElement {
 public:
  static constexpr char kItemViewPrefabName[] = "daily_bonus_item";
  static constexpr int kMaxPoolCount = 5;

  DailyBonusItemViewController(Ref<SceneObject> parentObject, Ref<SceneObject> target,
                               Delegate<void()> handleAnimateCompleteCallback = nullptr);

  void Present() override;
  void Refresh() override;
  void Dismiss() override;
  Vector3 TargetWorldPosition() const override;
  void HandleAnimationComplete() override;

 private:
  void OnViewLoaded(const Ref<SceneObject>& view);

  Ref<DailyBonusItemView> _itemView;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  Ref<SceneObject> _parentObject;
  Ref<SceneObject> _target;
  Delegate<void()> _handleAnimateCompleteCallback;
};

}  // namespace Tarnix::Game::DailyBonus

#pragma once

#include "base/color.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/views/configurable.h"
#include "ui/views/element_recycler.h"
#include "ui/views/view_events.h"
#include "ui/widgets/flying/flying_object_config.h"

namespace Tarnix::UI {

class FontController;
class ReusableView;
class TweenBase;
class TweenControllerBase;
class UI3DImage;
class ViewShowHideHelper;

class IFlyingObjectViewDelegate : public virtual Object {
 public:
  /// The copy that began to play, of the several that a flight may have under way.
  virtual void OnPlayBegan(SceneObject& view) = 0;
  virtual void OnAnimationComplete(int index) = 0;
};

struct FlyingObjectViewConfig {
  Ref<Rewards::FlyingObject::IFlyingObjectConfig> Config;
  int Index = 0;
  Ref<IFlyingObjectViewDelegate> Delegate;
};

class IFlyingObjectView : public IConfigurable<FlyingObjectViewConfig> {
 public:
  virtual SceneObject& ViewObject() const = 0;
  virtual void Hide() = 0;
};

/// One copy of a flight. It gives its template's tweens their ends and their duration, plays them
/// when its turn comes, and goes back to the pool as the template left it. The copy in a canvas and
/// the copy in the scene differ only in what they show and how they hide it; the flight itself,
/// its tweens, its timing and the values kept for the pool are the same, and so are kept here
/// once, ahead of each kind's own fields.
class FlyingObjectViewBase : public Behaviour,
                             public IFlyingObjectView,
                             public IRecyclable,
                             public IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<FlyingObjectViewBase>& fields);

  void Configure(const FlyingObjectViewConfig& viewConfig) override;
  SceneObject& ViewObject() const override { return Owner(); }
  void Hide() override;

  void OnViewShowBegin(SceneObject& view) override;
  void OnReuse() override {}
  void OnStore() override { RestoreCachedTweenValues(); }

  void OnWake() override;
  /// A copy put away while it waited for its turn goes on waiting when it is back.
  void OnEnable() override;
  void OnDestroy() override;

 protected:
  using IFlyingObjectConfig = Rewards::FlyingObject::IFlyingObjectConfig;

  /// From a point of the parent's space to the end that the tweens get.
  virtual Vector3 ToFlightPoint(Vector3 point) const { return point; }
  virtual void Dress(const IFlyingObjectConfig& config) = 0;
  virtual void SetVisible(bool visible) = 0;
  /// Tells the flight that this copy is done, once, for a copy that goes before it lands.
  void ReportLandingOfACopyThatGoes();

 private:
  /// What a flight may change of the tweens. Absent values are left alone.
  struct TweenValues {
    std::optional<float> duration;
    std::optional<Vector3> startPosition;
    std::optional<Vector3> targetPosition;
    std::optional<Vector3> startSize;
    std::optional<Vector3> targetSize;
  };

  void CacheInitialTweenValues();
  void RestoreCachedTweenValues();
  void ApplyTweenValues(const TweenValues& values);
  Routine PlayAfterDelay(float delay);
  void OnLanded();

  Ref<TweenBase> _translationTweenStart;
  Ref<TweenBase> _translationTweenTarget;
  Ref<TweenBase> _scalingTweenStart;
  Ref<TweenBase> _scalingTweenTarget;
  Ref<ReusableView> _reusableView;
  Ref<ViewShowHideHelper> _viewShowHideHelper;
  Ref<TweenControllerBase> _tweenController;
  Ref<IFlyingObjectViewDelegate> _delegate;
  float _delay = 0;
  int _index = 0;
  std::optional<double> _playsAt;  // game time, while a copy that shows waits for its turn
  // The tweens' own values, as the view woke with them.
  std::optional<float> _originalDuration;
  std::optional<Vector3> _originalStartSize;
  std::optional<Vector3> _originalTargetSize;
  std::optional<Vector3> _originalStartPosition;
  std::optional<Vector3> _originalTargetPosition;
  Subscription _viewEvents;
};

/// An icon or a model, and perhaps a label, that flies across a canvas.
class FlyingUIObjectView : public FlyingObjectViewBase {
 public:
  static void Describe(Fields<FlyingUIObjectView>& fields);

  void OnWake() override;

 private:
  Vector3 ToFlightPoint(Vector3 point) const override { return {point.x, point.y, 0}; }
  void Dress(const IFlyingObjectConfig& config) override;
  void SetVisible(bool visible) override;
  RectTransform& Icon() const;

  Ref<Image> _image;
  Ref<UI3DImage> _ui3DImage;
  Ref<FontController> _label;
  Ref<CanvasGroup> _canvasGroup;
  Vector2 _originalIconSize{0};
};

/// A sprite that flies through the world. Disabled in mid-flight, it destroys its object.
class FlyingWorldObjectView : public FlyingObjectViewBase {
 public:
  static void Describe(Fields<FlyingWorldObjectView>& fields);

  void Configure(const FlyingObjectViewConfig& viewConfig) override;
  void Hide() override;

  void OnWake() override;
  void OnDisable() override;

 private:
  void Dress(const IFlyingObjectConfig& config) override;
  void SetVisible(bool visible) override;

  Ref<SpriteRenderer> _spriteRenderer;
  bool _isAnimating = false;
  Color _originalSpriteColor = kWhite;
  Vector3 _originalScale{1};
};

}  // namespace Tarnix::UI

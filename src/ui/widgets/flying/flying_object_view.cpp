#include "ui/widgets/flying/flying_object_view.h"

#include <utility>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/runtime/time.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/translation_tweens.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/view_owner.h"
#include "ui/visuals/models/ui_3d_image.h"

namespace Tarnix::UI {
namespace {

using Core::ComponentExtensions::GetOrAddComponent;

Ref<Core::ITargetable<Vector3>> Targetable(const Ref<TweenBase>& tween) {
  return As<Core::ITargetable<Vector3>>(tween);
}

void SetSource(const Ref<TweenBase>& tween, std::optional<Vector3> source) {
  if (const auto targetable = Targetable(tween); targetable && source) {
    targetable->SetSource(*source);
  }
}

void SetTarget(const Ref<TweenBase>& tween, std::optional<Vector3> target) {
  if (const auto targetable = Targetable(tween); targetable && target) {
    targetable->SetTarget(*target);
  }
}

}  // namespace

void FlyingObjectViewBase::Describe(Fields<FlyingObjectViewBase>& fields) {
  fields.Optional("translationTweenStart", &FlyingObjectViewBase::_translationTweenStart);
  fields.Optional("translationTweenTarget", &FlyingObjectViewBase::_translationTweenTarget);
  fields.Optional("scalingTweenStart", &FlyingObjectViewBase::_scalingTweenStart);
  fields.Optional("scalingTweenTarget", &FlyingObjectViewBase::_scalingTweenTarget);
  fields.Optional("tweenController", &FlyingObjectViewBase::_tweenController);
}

void FlyingObjectViewBase::OnWake() {
  if (!_tweenController) _tweenController = GetOrAddComponent<TweenController>(*this);
  if (!_translationTweenStart && !_translationTweenTarget) {
    _translationTweenStart = GetOrAddComponent<TweenRectTranslationPoints>(*this);
    _translationTweenTarget = _translationTweenStart;
  }
  _reusableView = GetComponent<ReusableView>();
  _viewShowHideHelper = GetOrAddComponent<ViewShowHideHelper>(*this);
  _viewEvents = _viewShowHideHelper->Subscribe(this);
  CacheInitialTweenValues();
}

void FlyingObjectViewBase::OnDestroy() {}

void FlyingObjectViewBase::CacheInitialTweenValues() {
  _originalDuration = _tweenController->DurationInSeconds();
  if (auto tween = Targetable(_translationTweenStart)) _originalStartPosition = tween->Source();
  if (auto tween = Targetable(_translationTweenTarget)) _originalTargetPosition = tween->Target();
  if (auto tween = Targetable(_scalingTweenStart)) _originalStartSize = tween->Source();
  if (auto tween = Targetable(_scalingTweenTarget)) _originalTargetSize = tween->Target();
}

void FlyingObjectViewBase::ApplyTweenValues(const TweenValues& values) {
  if (values.duration) _tweenController->SetDurationInSeconds(*values.duration);
  SetSource(_translationTweenStart, values.startPosition);
  SetTarget(_translationTweenTarget, values.targetPosition);
  SetSource(_scalingTweenStart, values.startSize);
  SetTarget(_scalingTweenTarget, values.targetSize);
}

void FlyingObjectViewBase::Configure(const FlyingObjectViewConfig& viewConfig) {
  const IFlyingObjectConfig& config = *viewConfig.Config;
  _delegate = viewConfig.Delegate;
  _index = viewConfig.Index;
  _delay = config.count() >= 2 ? config.delay() * _index : config.delay();
  _playsAt.reset();

  const auto place = [this](Vector3 world) {
    const SceneObject* parent = Owner().Parent();
    return ToFlightPoint(parent ? parent->InverseTransformPoint(world) : world);
  };
  Owner().SetLocalPosition(Vector3(0));
  ApplyTweenValues({.duration = config.duration(),
                    .startPosition = place(config.startWorldPosition()),
                    .targetPosition = place(config.targetWorldPosition()),
                    .startSize = config.startSize(),
                    .targetSize = config.targetSize()});
  Dress(config);
  SetVisible(false);
  _tweenController->ResetController();
}

void FlyingObjectViewBase::OnViewShowBegin(SceneObject&) {
  _playsAt = Time::PreciseNow() + std::max(_delay, 0.0f);
  StartRoutine(PlayAfterDelay(_delay));
}

void FlyingObjectViewBase::OnEnable() {
  // Putting the copy away ended its wait: without this it would never fly, land or report.
  if (_playsAt) StartRoutine(PlayAfterDelay(static_cast<float>(*_playsAt - Time::PreciseNow())));
}

Routine FlyingObjectViewBase::PlayAfterDelay(float delay) {
  if (delay > 0) co_await WaitSeconds(delay);
  _playsAt.reset();
  SetVisible(true);
  _tweenController->PlayOneShot(Bind(this, &FlyingObjectViewBase::OnLanded));
  if (_delegate) _delegate->OnPlayBegan(ViewObject());
}

void FlyingObjectViewBase::OnLanded() {
  // A report that throws still lets the copy go, or it would stand at its target for good.
  try {
    if (_delegate) _delegate->OnAnimationComplete(_index);
  } catch (...) {
    if (_delegate) Hide();
    throw;
  }
  // The callback may have dismissed the flight, and so stored this copy already.
  if (_delegate) Hide();
}

void FlyingObjectViewBase::ReportLandingOfACopyThatGoes() {
  // Taken first, so the report comes once, however the flight answers it.
  const Ref<IFlyingObjectViewDelegate> delegate = std::exchange(_delegate, nullptr);
  _playsAt.reset();
  StopAllRoutines();
  _tweenController->Stop();
  if (delegate) delegate->OnAnimationComplete(_index);
}

void FlyingObjectViewBase::Hide() {
  _delegate = nullptr;
  _playsAt.reset();
  StopAllRoutines();
  _tweenController->Stop();
  _reusableView->Hide();
}

void FlyingObjectViewBase::RestoreCachedTweenValues() {
  ApplyTweenValues({.duration = _originalDuration,
                    .startPosition = _originalStartPosition,
                    .targetPosition = _originalTargetPosition,
                    .startSize = _originalStartSize,
                    .targetSize = _originalTargetSize});
}

void FlyingUIObjectView::Describe(Fields<FlyingUIObjectView>& fields) {
  fields.Inherit<FlyingObjectViewBase>();
  fields.Optional("image", &FlyingUIObjectView::_image);
  fields.Optional("ui3DImage", &FlyingUIObjectView::_ui3DImage);
  fields.Optional("label", &FlyingUIObjectView::_label);
  fields.Optional("canvasGroup", &FlyingUIObjectView::_canvasGroup);
}
REGISTER_TYPE(FlyingUIObjectView);

void FlyingUIObjectView::OnWake() {
  if (!_canvasGroup) _canvasGroup = GetOrAddComponent<CanvasGroup>(*this);
  if (!_image && !_ui3DImage) _image = GetOrAddComponent<Image>(*this);
  FlyingObjectViewBase::OnWake();
  _originalIconSize = Icon().SizeDelta();
}

void FlyingUIObjectView::Dress(const IFlyingObjectConfig& config) {
  // A pooled copy's flight that names no picture shows the template's, not its last flight's.
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_image, config.imageUrl(), nullptr,
                                                             true, true);
  // The model too: one that names neither would bring back its last flight's as it shows again.
  if (_ui3DImage) _ui3DImage->Setup(config.imagePrefabName(), config.imageUrl(), true);
  // Even an empty text, or a pooled copy would show that of its last flight.
  if (_label) _label->SetText(config.text());
  // A flight without a size shows the template's, not the last flight's.
  const std::optional<Vector3> startSize = config.startSize();
  Icon().SetSizeDelta(startSize ? Vector2(*startSize) : _originalIconSize);
}

RectTransform& FlyingUIObjectView::Icon() const {
  return _image ? _image->GetRectTransform() : _ui3DImage->GetRectTransform();
}

void FlyingUIObjectView::SetVisible(bool visible) {
  _canvasGroup->SetAlpha(visible ? 1 : 0);
}

void FlyingWorldObjectView::Describe(Fields<FlyingWorldObjectView>& fields) {
  fields.Inherit<FlyingObjectViewBase>();
  fields.Required("spriteRenderer", &FlyingWorldObjectView::_spriteRenderer);
}
REGISTER_TYPE(FlyingWorldObjectView);

void FlyingWorldObjectView::OnWake() {
  FlyingObjectViewBase::OnWake();
  _originalSpriteColor = _spriteRenderer->GetColor();
  _originalScale = Owner().LocalScale();
}

void FlyingWorldObjectView::OnDisable() {
  if (!std::exchange(_isAnimating, false)) return;
  // Put away in mid-flight it goes, but still tells its landing, or the flight would never
  // complete. Destroyed first, so a report that throws still lets it go.
  Destroy(Owner());
  ReportLandingOfACopyThatGoes();
}

void FlyingWorldObjectView::Configure(const FlyingObjectViewConfig& viewConfig) {
  FlyingObjectViewBase::Configure(viewConfig);
  _isAnimating = true;
}

void FlyingWorldObjectView::Hide() {
  _isAnimating = false;
  FlyingObjectViewBase::Hide();
}

void FlyingWorldObjectView::Dress(const IFlyingObjectConfig& config) {
  // A pooled copy's flight that names no picture shows the template's, not its last flight's.
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_spriteRenderer, config.imageUrl(),
                                                             nullptr, true, true);
  // A flight without a size shows the template's scale, not the last flight's.
  Owner().SetLocalScale(config.startSize().value_or(_originalScale));
}

void FlyingWorldObjectView::SetVisible(bool visible) {
  _spriteRenderer->SetColor(visible ? _originalSpriteColor : kClear);
}

}  // namespace Tarnix::UI

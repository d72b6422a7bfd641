#include "features/economy/daily_bonus/daily_bonus_item.h"

#include <utility>

#include "assets/templates/prefab_loader.h"
#include "core/curves/bezier_curve.h"
#include "engine/authoring/fields.h"
#include "input/audio/audio_controller.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Game::DailyBonus {

void DailyBonusItemView::Describe(Fields<DailyBonusItemView>& fields) {
  fields.Required("curve", &DailyBonusItemView::_curve);
  fields.Required("image", &DailyBonusItemView::_image);
  fields.Required("tweenController", &DailyBonusItemView::_tweenController);
  fields.Optional("animateDelayMagnitude", &DailyBonusItemView::_animateDelayMagnitude);
  fields.Optional("audioOnDismiss", &DailyBonusItemView::_audioOnDismiss);
}
REGISTER_TYPE(DailyBonusItemView);

void DailyBonusItemView::Configure(const DailyBonusItemConfig& config) {
  StopAllRoutines();
  _tweenController->ResetController();
  _viewDataSource = config.viewDataSource;
  _viewDelegate = config.viewDelegate;
  _curve->SetTarget(_image->InverseTransformPoint(_viewDataSource->TargetWorldPosition()));
  StartRoutine(FlyAfter(static_cast<float>(Owner().SiblingIndex()) * _animateDelayMagnitude));
}

void DailyBonusItemView::Forget() {
  StopAllRoutines();
  _tweenController->ResetController();
  _viewDataSource = nullptr;
  _viewDelegate = nullptr;
}

Routine DailyBonusItemView::FlyAfter(float delay) {
  co_await WaitSeconds(delay);
  _tweenController->PlayOneShot(Bind(this, &DailyBonusItemView::Land));
}

void DailyBonusItemView::OnDisable() {
  // Putting the object away ends the flight, and nothing would land it later: it lands now,
  // unheard, as nobody sees it go.
  const auto delegate = std::exchange(_viewDelegate, nullptr);
  if (!delegate) return;
  StopAllRoutines();
  _tweenController->ResetController();
  delegate->HandleAnimationComplete();
}

void DailyBonusItemView::Land() {
  // Once: a ticket that has landed is not landed again when it is put away.
  if (const auto delegate = std::exchange(_viewDelegate, nullptr))
    delegate->HandleAnimationComplete();
  Core::AudioController::Instance()->PlaySFX(_audioOnDismiss);
}

DailyBonusItemViewController::DailyBonusItemViewController(
    Ref<SceneObject> parentObject, Ref<SceneObject> target,
    Delegate<void()> handleAnimateCompleteCallback)
    : _parentObject(std::move(parentObject)),
      _target(std::move(target)),
      _handleAnimateCompleteCallback(std::move(handleAnimateCompleteCallback)) {}

void DailyBonusItemViewController::Present() {
  // Without a row to fly from, its load would end unheard (the watch-to-earn form's row is
  // optional): it lands at once, so that the dialog waiting for the last ticket still closes.
  if (!_parentObject) return HandleAnimationComplete();
  _loadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parentObject, kItemViewPrefabName, Bind(this, &DailyBonusItemViewController::OnViewLoaded));
}

void DailyBonusItemViewController::OnViewLoaded(const Ref<SceneObject>& view) {
  _loadRequest = nullptr;
  _itemView = view ? view->GetComponent<DailyBonusItemView>() : nullptr;
  if (!_itemView) {
    // A ticket that can't be made is no ticket to fly: it lands at once, so that the dialog
    // waiting for the last one still closes, and nothing is left bare in the row.
    if (view) Destroy(*view);
    HandleAnimationComplete();
    return;
  }
  Refresh();
}

void DailyBonusItemViewController::Refresh() {
  if (_itemView) _itemView->Configure({.viewDataSource = this, .viewDelegate = this});
}

void DailyBonusItemViewController::Dismiss() {
  // A ticket still on its way when its dialog closes neither flies nor lands.
  if (const auto pending = std::exchange(_loadRequest, nullptr)) pending->Cancel();
  if (const auto view = std::exchange(_itemView, nullptr)) {
    // Forgotten before it goes back, so that going away lands it for no one.
    view->Forget();
    Core::PrefabLoader::DestroyObject(&view->Owner(), kItemViewPrefabName, kMaxPoolCount, "");
  }
}

Vector3 DailyBonusItemViewController::TargetWorldPosition() const {
  return _target->Position();
}

void DailyBonusItemViewController::HandleAnimationComplete() {
  Dismiss();
  _handleAnimateCompleteCallback();
}

}  // namespace Tarnix::Game::DailyBonus

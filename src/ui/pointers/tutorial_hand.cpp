#include "ui/pointers/tutorial_hand.h"

#include "base/log.h"
#include "core/scene/game_object_extensions.h"
#include "engine/ui/canvas_group.h"
#include "ui/tweens/translation_tweens.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::UI {

using Core::ComponentExtensions::GetOrAddComponent;
using Core::ComponentExtensions::GetRequiredComponent;

REGISTER_TYPE(TutorialHandView);

void TutorialHandView::OnWake() {
  _viewEvents = GetOrAddComponent<ViewShowHideHelper>(*this)->Subscribe(this);
  TakeParts();
}

void TutorialHandView::TakeParts() {
  if (!_tweenController) _tweenController = GetOrAddComponent<TweenController>(*this);
  if (!_tweenRectTranslationPoints) {
    _tweenRectTranslationPoints = GetOrAddComponent<TweenRectTranslationPoints>(*this);
  }
  if (!_canvasGroup) _canvasGroup = GetOrAddComponent<CanvasGroup>(*this);
}

void TutorialHandView::Configure(const TutorialHandViewConfig& config) {
  TakeParts();
  Owner().SetLocalPosition(config.startPosition);
  _tweenRectTranslationPoints->StartLocalPosition = config.startPosition;
  _tweenRectTranslationPoints->TargetLocalPosition = config.targetPosition;
  _tweenController->ResetController();
  _tweenController->SetDurationInSeconds(config.duration);

  _delay = config.delay;
  _canvasGroup->SetAlpha(0);
  StartDelayedPlay();
}

void TutorialHandView::StartDelayedPlay() {
  StopAllRoutines();
  _waiting = true;
  if (Owner().IsActiveInHierarchy()) StartRoutine(DelayedPlay());
}

Routine TutorialHandView::DelayedPlay() {
  if (_delay > 0) co_await WaitSeconds(_delay);
  _waiting = false;
  TakeParts();
  _canvasGroup->SetAlpha(1);
  _tweenController->Play(TweenStyle::Loop);
}

void TutorialHandView::Cancel() {
  StopAllRoutines();
  _waiting = false;
  GetRequiredComponent<Popup>(*this)->Hide();
}

void TutorialHandViewController::ShowView() {
  // A new hand in place of the one it had: that one would slide on for good, out of reach.
  Cancel();
  _viewLoadRequest =
      ViewManagerExtensions::Create<Popup>(ViewManagerRegistry::MainViewManager(), "TutorialHand",
                                           Bind(this, &TutorialHandViewController::OnViewCreated));
}

void TutorialHandViewController::OnViewCreated(Popup& popup) {
  _viewLoadRequest = nullptr;
  _view = popup.GetComponent<TutorialHandView>();
  if (!_view) {
    // A hand that can't point would stand unseen in its manager for the rest of the run.
    Log::Error("The tutorial's hand \"{0}\" came without what it shows.", popup.Owner().Name());
    return popup.Hide();
  }
  const bool fromTransforms = !_startPosition || !_targetPosition;
  if (fromTransforms && (!_startTransform || !_targetTransform)) {
    // So would one whose end went while it loaded: it has nowhere to slide to.
    Log::Error("The tutorial's hand \"{0}\" lost an end of its slide before it showed.",
               popup.Owner().Name());
    _view = nullptr;
    return popup.Hide();
  }
  TutorialHandViewConfig config{_startPosition.value_or(Vector3()),
                                _targetPosition.value_or(Vector3()), _duration, _delay};
  if (fromTransforms) FindRelatitvePositions(popup, config);
  _view->Configure(config);
  popup.Show();
}

// The hand is placed by its local position, which is in the space of what holds it.
void TutorialHandViewController::FindRelatitvePositions(const Popup& popup,
                                                        TutorialHandViewConfig& config) const {
  const SceneObject& canvas = *popup.Owner().Parent();
  if (!_startPosition)
    config.startPosition = canvas.InverseTransformPoint(_startTransform->Position());
  if (!_targetPosition)
    config.targetPosition = canvas.InverseTransformPoint(_targetTransform->Position());
}

void TutorialHandViewController::Cancel() {
  if (_viewLoadRequest) _viewLoadRequest->Cancel();
  if (const auto view = std::exchange(_view, nullptr)) view->Cancel();
}

}  // namespace Tarnix::UI

// The camera's moves that the player doesn't steer: flights, centring, the entry animation and the
// scroll at the screen's edges while something is dragged.

#include <limits>

#include "base/listeners.h"
#include "core/scene/game_object_extensions.h"
#include "engine/animation/animator.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/time.h"
#include "input/camera/camera_input_handler.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/cameras/camera_state_animations.h"
#include "ui/cameras/camera_state_center.h"
#include "ui/tweens/shape_tweens.h"
#include "ui/tweens/translation_tweens.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Core {
namespace {

using Core::ComponentExtensions::GetOrAddComponent;

/// Steps that add up to the delay count as reaching it, whatever the rounding of their sum.
constexpr float kTimeRounding = 1e-5f;

}  // namespace

REGISTER_TYPE(CameraStateAnimateTo);
REGISTER_TYPE(CameraStateCenter);
REGISTER_TYPE(CameraStatePlayAnimation);
REGISTER_TYPE(CameraStateDragItem);

// The flight.

void CameraStateAnimateTo::Describe(Fields<CameraStateAnimateTo>& fields) {
  fields.Optional("TranslationCurve", &CameraStateAnimateTo::TranslationCurve);
  fields.Optional("RotationCurve", &CameraStateAnimateTo::RotationCurve);
  fields.Optional("AnimationDuration", &CameraStateAnimateTo::AnimationDuration);
}

void CameraStateAnimateTo::TakeTweens() {
  // The controller first, so that the tweens find it rather than make one of their own.
  _cachedController = GetOrAddComponent<UI::TweenController>(Owner());
  _cachedTranslations = GetOrAddComponent<UI::TweenTranslationPoints>(Owner());
  _cachedRotation = GetOrAddComponent<UI::TweenRotation>(Owner());
}

void CameraStateAnimateTo::OnEnterState() {
  TakeTweens();
  _cachedRotation->IsDisabled = false;
  const Vector3 position = Owner().Position();
  const Vector3 angles = Owner().LocalEulerAngles();
  _cachedTranslations->StartLocalPosition = _cachedTranslations->TargetLocalPosition = position;
  _cachedRotation->StartRotation = _cachedRotation->TargetRotation = angles;
  _cameraCachePosition = position;
  _cameraCacheRotation = angles;
  _cachedController->SetEnabled(true);
}

void CameraStateAnimateTo::OnExitState() {
  if (!_cachedController) return;
  _cachedRotation->IsDisabled = true;
  _cachedController->SetEnabled(false);
}

void CameraStateAnimateTo::PlayAnimationToPosition(Vector3 startingPos, Vector3 targetPos,
                                                   float durationOverride) {
  PlayAnimationToPosition(startingPos, targetPos, nullptr, durationOverride);
}

void CameraStateAnimateTo::PlayAnimationToPosition(Vector3 startingPos, Vector3 targetPos,
                                                   OnAnimationComplete callback,
                                                   float durationOverride) {
  if (!_cachedController) TakeTweens();
  // The play in flight ends here and is told once, but only after this one has begun: a flight
  // that its callback starts then takes over from this one, rather than being wiped by the reset
  // that begins this one while this one's callback hears of its arrival. Its error is its own.
  const OnAnimationComplete ended[] = {std::exchange(_callback, nullptr)};
  _cachedController->SetDurationInSeconds(
      durationOverride > std::numeric_limits<float>::min() ? durationOverride : AnimationDuration);
  _cachedTranslations->TranslationCurve = TranslationCurve;
  _cachedTranslations->StartLocalPosition = startingPos;
  _cachedTranslations->TargetLocalPosition = targetPos;
  _cachedController->PlayOneShot(Bind(this, &CameraStateAnimateTo::HandleAnimationEnded),
                                 Bind(this, &CameraStateAnimateTo::HandleAnimationEnded));
  _callback = std::move(callback);
  TellEach(ended, [](const OnAnimationComplete& told) {
    if (told) told();
  });
}

void CameraStateAnimateTo::PlayAnimationToPositionAndRotation(Vector3 startPos, Vector3 targetPos,
                                                              Vector3 startRot, Vector3 targetRot,
                                                              float durationOverride) {
  PlayAnimationToPositionAndRotation(startPos, targetPos, startRot, targetRot, nullptr,
                                     durationOverride);
}

void CameraStateAnimateTo::PlayAnimationToPositionAndRotation(Vector3 startPos, Vector3 targetPos,
                                                              Vector3 startRot, Vector3 targetRot,
                                                              OnAnimationComplete callback,
                                                              float durationOverride) {
  if (!_cachedController) TakeTweens();
  _cachedRotation->RotationCurve = RotationCurve;
  _cachedRotation->StartRotation = startRot;
  _cachedRotation->TargetRotation = targetRot;
  PlayAnimationToPosition(startPos, targetPos, std::move(callback), durationOverride);
}

bool CameraStateAnimateTo::HasReachedDestination() const {
  return _cachedController && _cachedController->ClipTime() >= 1;
}

void CameraStateAnimateTo::HandleAnimationEnded() {
  if (_callback) std::exchange(_callback, nullptr)();
}

// Centring.

void CameraStateCenter::Describe(Fields<CameraStateCenter>& fields) {
  fields.Optional("cameraInputHandler", &CameraStateCenter::_cameraInputHandler);
  fields.Optional("translationCurve", &CameraStateCenter::_translationCurve);
  fields.Optional("animationDuration", &CameraStateCenter::_animationDuration);
}

void CameraStateCenter::OnStart() {
  _attachedCamera = GetComponent<Camera>();
}

void CameraStateCenter::TakeTweens() {
  _cachedController = GetOrAddComponent<UI::TweenController>(Owner());
  _cachedTranslations = GetOrAddComponent<UI::TweenTranslationPoints>(Owner());
}

void CameraStateCenter::OnEnterState() {
  TakeTweens();
  _cachedTranslations->StartLocalPosition = _cachedTranslations->TargetLocalPosition =
      Owner().Position();
  _cachedController->SetEnabled(true);
}

void CameraStateCenter::OnExitState() {
  if (_cachedController) _cachedController->SetEnabled(false);
  _returnState.reset();
}

Vector3 CameraStateCenter::GroundPoint(const Ray& ray) const {
  if (!_cameraInputHandler) return Vector3(0);
  return _cameraInputHandler->Raycast(ray).value_or(Vector3(0));
}

void CameraStateCenter::CenterBoardPosition(Vector3 targetPositionOnBoard,
                                            CameraState previousState,
                                            Delegate<void()> onAnimationComplete) {
  if (!_cachedController) TakeTweens();
  if (!_attachedCamera) _attachedCamera = GetComponent<Camera>();
  const Ray centerRay = _attachedCamera->ViewportPointToRay({0.5f, 0.5f});
  const Vector3 center = GroundPoint(centerRay);
  const Vector3 target = targetPositionOnBoard.y >= 0.01f
                             ? GroundPoint({targetPositionOnBoard, centerRay.direction})
                             : Vector3(targetPositionOnBoard.x, 0, targetPositionOnBoard.z);
  const Vector3 position = Owner().Position();

  _cachedController->SetDurationInSeconds(_animationDuration);
  _cachedTranslations->TranslationCurve = _translationCurve;
  _cachedTranslations->StartLocalPosition = position;
  _cachedTranslations->TargetLocalPosition = position + (target - center);
  // A centring asked for during a glide was asked from the centring itself: it hands back where
  // the glide it cuts short would have, or the camera would stay centred for good.
  if (previousState == GetStateID() && _returnState) previousState = *_returnState;
  _returnState = previousState;
  _cachedController->PlayOneShot(Bind(this, [this, previousState, onAnimationComplete] {
    _returnState.reset();
    const Ref<Camera> main = Camera::Main();
    if (const auto controller = main ? main->GetComponent<CameraController>() : nullptr) {
      controller->ChangeState(previousState);
    }
    if (onAnimationComplete) onAnimationComplete();
  }));
}

// The entry animation.

void CameraStatePlayAnimation::Describe(Fields<CameraStatePlayAnimation>& fields) {
  fields.Optional("animator", &CameraStatePlayAnimation::_animator);
}

void CameraStatePlayAnimation::OnWake() {
  if (!_animator) _animator = GetComponent<Animator>();
  if (_adapter) return;
  _adapter = GetOrAddComponent<UI::AnimatorStateMachineAdapter>(Owner());
  _adapter->AddAnimatorStateCallback(
      kEntryAnimationState, UI::AnimatorStateEventBitmask::StateExit,
      Bind(this, &CameraStatePlayAnimation::HandleEntryAnimationExit), UI::HashType::ShortName);
}

void CameraStatePlayAnimation::HandleEntryAnimationExit() {
  _doneAnimating = true;
  if (_animator) _animator->SetEnabled(false);
}

void CameraStatePlayAnimation::Play() {
  if (_animator) {
    // Disabling the animator at the end of the last play only paused its graph, after the entry
    // animation: it begins again from its start, or it would go on from there and never end.
    if (_doneAnimating) _animator->SetGraph(_animator->Graph());
    _animator->SetEnabled(true);
  }
  _doneAnimating = false;
}

// The scroll at the edges.

void CameraStateDragItem::Describe(Fields<CameraStateDragItem>& fields) {
  fields.Optional("edgeMovementMagnitude", &CameraStateDragItem::edgeMovementMagnitude);
  fields.Optional("scrollEdgeRatio", &CameraStateDragItem::scrollEdgeRatio);
  fields.Optional("scrollEdgeDelay", &CameraStateDragItem::scrollEdgeDelay);
}

void CameraStateDragItem::OnWake() {
  _attachedCamera = GetComponent<Camera>();
  if (const auto controller = GetComponent<CameraController>()) {
    _freeMotion = controller->GetStartingState();
  }
}

void CameraStateDragItem::OnEnterState() {
  _scrollEdgeTime = 0;
  // A drag begins with no scroll of its own: the last one's, left as it ended in the band, would
  // scroll this one before its finger moved, and on and on were it to come down where that one
  // left off.
  _lastMovementVector = Vector3(0);
  _lastTouchPosition.reset();
  if (!_freeMotion) OnWake();  // a controller set up in code may have got its state later
}

void CameraStateDragItem::UpdateTouchPosition(Vector2 p) {
  if (p == _lastTouchPosition) return;  // a finger held still keeps scrolling
  _lastTouchPosition = p;
  const Vector2 screen = Screen::Size();
  const float band = scrollEdgeRatio * screen.x;
  const float frame = Time::Delta();
  const Vector3 right = Owner().Right();
  const Vector3 diagonal(1, 0, 1);  // world forward plus world right
  _lastMovementVector = Vector3(0);
  if (p.x < band) {
    _lastMovementVector += -right * frame * (std::max(0.0f, band - p.x) * edgeMovementMagnitude);
  }
  if (p.x > screen.x - band) {
    _lastMovementVector +=
        right * frame * (std::max(0.0f, p.x - (screen.x - band)) * edgeMovementMagnitude);
  }
  if (p.y < band) {
    _lastMovementVector += diagonal * frame * (std::max(0.0f, band - p.y) * edgeMovementMagnitude);
  }
  if (p.y > screen.y - band) {
    _lastMovementVector +=
        -diagonal * frame * (std::max(0.0f, p.y - (screen.y - band)) * edgeMovementMagnitude);
  }
}

void CameraStateDragItem::OnFixedUpdateState() {
  if (!_freeMotion) return;
  _freeMotion->OnFixedUpdateState();
  if (_lastMovementVector == Vector3(0)) {
    _scrollEdgeTime = 0;
  } else if (_scrollEdgeTime < scrollEdgeDelay - kTimeRounding) {
    _scrollEdgeTime += Time::FixedStep();
  } else {
    _freeMotion->MoveCameraTarget(_lastMovementVector);
  }
}

}  // namespace Tarnix::Core

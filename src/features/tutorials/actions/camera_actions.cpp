// The actions that move the camera for a tutorial, or give it back to the player.

#include "engine/graphics/camera.h"
#include "features/tutorials/actions/game_actions_camera.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"
#include "input/camera/camera_controller.h"
#include "ui/cameras/camera_state_animations.h"

namespace Tarnix::Tutorials::Actions {

using Tarnix::Actions::MainCameraController;

namespace {

/// True unless the camera is in a move that hasn't arrived.
bool HasArrived(const Ref<Core::CameraController>& controller) {
  if (!controller) return true;
  const auto state = As<Core::CameraStateAnimateTo>(controller->GetCurrentState());
  return !state || state->HasReachedDestination();
}

bool HasArrived() {
  return HasArrived(MainCameraController());
}

bool IsDoneAnimating() {
  const auto controller = MainCameraController();
  if (!controller) return true;
  const auto state = As<Core::CameraStatePlayAnimation>(controller->GetCurrentState());
  return !state || state->IsDoneAnimating();
}

}  // namespace

/// Ends whatever the camera was made to do and lets the player pan it again.
class TutorialActionAllowCameraPan final : public TutorialAction {
 public:
  void OnActionStarted() override {
    const auto controller = MainCameraController();
    if (controller && controller->GetStartingState()) {
      controller->ChangeState(controller->GetStartingState()->StateID());
    }
  }
  void OnActionEnded() override {}
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionAllowCameraPan, "AllowCameraPan");

/// Centres the camera on a board cell. The glide is no animate-to move, so the step goes on as soon
/// as it begins; without a board nothing moves, and the step waits as a zoom does for a move that
/// is under way.
class TutorialActionCenterCameraOnItem final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _cellInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    _centerAction = nullptr;
    const Ref<SceneObject> object = _cellInfo.GetCell();
    if (!object) return;
    _centerAction = New<Tarnix::Actions::GameActionCenterCameraOnTransform>(object, Vector3(0));
    _centerAction->Execute();
  }
  bool IsFinishedLoading() override { return HasArrived(); }
  bool IsExitConditionMet() override { return IsFinishedLoading(); }
  void OnActionEnded() override {}

 private:
  Ref<Tarnix::Actions::GameActionCenterCameraOnTransform> _centerAction;
  TutorialActionCellInfo _cellInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionCenterCameraOnItem, "CenterCameraOnItem");

/// Holds the step until the camera's introduction is over. It reads every action's own fields and
/// no more, so the base's `LoadFromMessage` is its own.
class TutorialActionIntroductionCameraMovement final : public TutorialAction {
 public:
  void OnActionStarted() override {
    _playCameraAnimation = New<Tarnix::Actions::GameActionPlayCameraAnimation>();
    _playCameraAnimation->Execute();
  }
  bool IsFinishedLoading() override { return IsDoneAnimating(); }
  bool IsExitConditionMet() override { return IsFinishedLoading(); }
  void OnActionEnded() override {
    if (_playCameraAnimation) _playCameraAnimation->Stop();
  }

 private:
  Ref<Tarnix::Actions::GameActionPlayCameraAnimation> _playCameraAnimation;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionIntroductionCameraMovement,
                         "IntroductionCameraMovement");

/// Takes back the camera's last move, if it is still in it.
class TutorialActionReturnCameraToInitialPosition final : public TutorialAction {
 public:
  void OnActionStarted() override {
    const Ref<Camera> camera = Camera::Main();
    if (!camera) return;
    _gameAction = New<Tarnix::Actions::GameActionZoomToPosition>(camera->Owner().Position());
    _gameAction->Undo();
  }
  bool IsFinishedLoading() override { return HasArrived(); }
  bool IsExitConditionMet() override { return IsFinishedLoading(); }
  void OnActionEnded() override {}

 private:
  Ref<Tarnix::Actions::GameActionZoomToPosition> _gameAction;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionReturnCameraToInitialPosition,
                         "ReturnCameraToInitialPosition");

class TutorialActionZoomToGameObject final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    _positionInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    _zoomToTransformAction = nullptr;
    const auto& targets = _gameObjectInfo->GetObjectList();
    if (targets.empty() || !targets.front()) return;
    _zoomToTransformAction = New<Tarnix::Actions::GameActionZoomToTransform>(
        targets.front(), _positionInfo.Distance, _positionInfo.Position);
    _zoomToTransformAction->Execute();
  }
  bool IsFinishedLoading() override { return HasArrived(); }
  bool IsExitConditionMet() override { return IsFinishedLoading(); }
  void OnActionEnded() override {
    if (_zoomToTransformAction) _zoomToTransformAction->Undo();
  }

 private:
  Ref<Tarnix::Actions::GameActionZoomToTransform> _zoomToTransformAction;
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  TutorialActionPositionInfo _positionInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionZoomToGameObject, "ZoomToGameObject");

/// Zooms to the middle of a board cell, its pivot. Without a board there is no cell to zoom to,
/// and the step goes on at once.
class TutorialActionZoomToItem final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _cellInfo.LoadFromMessage(message);
    _positionInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    _zoomToTransformAction = nullptr;
    _cameraController = nullptr;
    const auto pivot = _cellInfo.GetCellPivot();
    if (!pivot) return;
    _cameraController = MainCameraController();
    _zoomToTransformAction = New<Tarnix::Actions::GameActionZoomToTransform>(
        pivot->worldPosition, _positionInfo.Distance, _positionInfo.Position);
    _zoomToTransformAction->Execute();
  }
  bool IsFinishedLoading() override { return HasArrived(_cameraController); }
  bool IsExitConditionMet() override { return IsFinishedLoading(); }
  void OnActionEnded() override {
    if (_zoomToTransformAction) _zoomToTransformAction->Undo();
  }

 private:
  Ref<Tarnix::Actions::GameActionZoomToTransform> _zoomToTransformAction;
  TutorialActionCellInfo _cellInfo;
  TutorialActionPositionInfo _positionInfo;
  Ref<Core::CameraController> _cameraController;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionZoomToItem, "ZoomToItem");

}  // namespace Tarnix::Tutorials::Actions

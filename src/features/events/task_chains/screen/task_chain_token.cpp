#include "features/events/task_chains/screen/task_chain_token.h"

#include <algorithm>

#include "assets/templates/prefab_loader.h"
#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "ui/tweens/translation_tweens.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Game::TaskChain {

/// The token's own template: it goes to a point, at once or along its tween.
class TaskChainTokenView final : public Behaviour {
 public:
  static void Describe(Fields<TaskChainTokenView>& fields) {
    fields.Optional("tweenController", &TaskChainTokenView::_tweenController);
    fields.Optional("tweenTranslation", &TaskChainTokenView::_tweenTranslation);
  }

  void SetDelegate(const Ref<ITaskChainTokenViewDelegate>& controller) { _delegate = controller; }

  /// To the middle of the target's top edge, drawn over its siblings.
  void Move(const RectTransform& target, bool animated) {
    Owner().SetAsLastSibling();
    // The middle of the edge whatever the target's pivot, which may stand at a side.
    const auto corners = target.WorldCorners();
    const float top = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    const auto [left, right] =
        std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const Vector3 point((left + right) / 2, top, target.Owner().Position().z);
    // A glide starts from the beginning, whatever the last one left.
    StopGlide();
    if (!animated || !_tweenController || !_tweenTranslation) {
      Owner().SetPosition(point);
      Report();
      return;
    }
    _tweenTranslation->SetSource(Owner().Position());
    _tweenTranslation->SetTarget(point);
    _tweenController->SetEnabled(true);
    _tweenController->PlayOneShotWithoutReset(Bind(this, &TaskChainTokenView::HandleTweenComplete));
  }

  /// A token given back to the pool mid-glide would finish it for its next owner.
  void OnDisable() override {
    _delegate = nullptr;
    StopGlide();
  }

 private:
  void StopGlide() {
    if (!_tweenController) return;
    _tweenController->SetEnabled(false);
    _tweenController->ResetController();
  }
  void HandleTweenComplete() {
    _tweenController->SetEnabled(false);
    Report();
  }
  void Report() {
    if (const auto controller = _delegate) controller->HandleMoveComplete();
  }

  Ref<UI::TweenControllerBase> _tweenController;
  Ref<UI::TweenTranslationPositions> _tweenTranslation;
  Ref<ITaskChainTokenViewDelegate> _delegate;
};

REGISTER_TYPE(TaskChainTokenView);

TaskChainTokenViewController::TaskChainTokenViewController(SceneObject& parent,
                                                           Delegate<void()> onMoveComplete)
    : _parent(&parent), _onMoveComplete(std::move(onMoveComplete)) {
  if (const auto manager = TaskChainManagerLocator::GetManager()) {
    _prefabName = manager->TokenPrefabName();
  }
}

void TaskChainTokenViewController::Show() {
  const Ref<SceneObject> parent = _parent;
  if (!parent || _load || _view) return;
  _hasNoToken = false;
  _load = Core::PrefabLoader::InstantiateOnObject(
      parent, _prefabName, Bind(this, &TaskChainTokenViewController::OnLoaded),
      Bind(this, &TaskChainTokenViewController::OnLoadFailed));
  // Refused at once: nothing is loading.
  if (_hasNoToken) _load = nullptr;
}

void TaskChainTokenViewController::OnLoaded(const Ref<SceneObject>& token) {
  _load = nullptr;
  _view = token ? token->GetComponent<TaskChainTokenView>() : nullptr;
  if (!_view) {
    // What a failed load leaves is no token: it would stay in the row, one more at every showing.
    if (token) Destroy(*token);
    return OnLoadFailed();
  }
  _view->SetDelegate(this);
  if (_targetTransform) _view->Move(*_targetTransform, false);
}

void TaskChainTokenViewController::OnLoadFailed() {
  _load = nullptr;
  _hasNoToken = true;
  // A move asked for meanwhile is as done as it will be.
  if (_targetTransform) HandleMoveComplete();
}

void TaskChainTokenViewController::Move(RectTransform& target, bool animated) {
  _targetTransform = &target;
  if (_view) {
    _view->Move(target, animated);
  } else if (_hasNoToken) {
    HandleMoveComplete();
  }
}

void TaskChainTokenViewController::Dismiss() {
  if (const auto load = std::exchange(_load, nullptr)) load->Cancel();
  if (const auto view = std::exchange(_view, nullptr)) {
    Core::PrefabLoader::DestroyObject(&view->Owner(), _prefabName);
  }
}

void TaskChainTokenViewController::HandleMoveComplete() {
  if (_onMoveComplete) _onMoveComplete();
}

}  // namespace Tarnix::Game::TaskChain

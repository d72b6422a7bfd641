#pragma once

#include <string>

#include "assets/forward.h"
#include "base/delegate.h"
#include "base/object.h"
#include "engine/forward.h"

namespace Tarnix::Game::TaskChain {

class TaskChainTokenView;

/// Told when the token has reached its target.
class ITaskChainTokenViewDelegate : public virtual Object {
 public:
  virtual void HandleMoveComplete() = 0;
};

/// The marker of the current task: the chain's own token template, loaded under a parent and
/// moved to the top edge of a target.
class TaskChainTokenViewController final : public ITaskChainTokenViewDelegate {
 public:
  TaskChainTokenViewController(SceneObject& parent, Delegate<void()> onMoveComplete = {});

  void Show();
  /// Remembered until the view has loaded; a late view places itself without animation. Without a
  /// token to move (its template missing or failed), the move is complete at once, so that what
  /// waits for it, such as the grand prize, still comes.
  void Move(RectTransform& target, bool animated);
  void Dismiss();
  void HandleMoveComplete() override;

 private:
  void OnLoaded(const Ref<SceneObject>& token);
  void OnLoadFailed();

  std::string _prefabName;
  Ref<SceneObject> _parent;
  Ref<Core::IPrefabLoadRequest> _load;
  Ref<TaskChainTokenView> _view;
  Ref<RectTransform> _targetTransform;
  Delegate<void()> _onMoveComplete;
  bool _hasNoToken = false;
};

}  // namespace Tarnix::Game::TaskChain

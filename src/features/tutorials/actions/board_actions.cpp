// The actions that act on the game rather than the screen: skips that depend on the board,
// preloads ahead of later steps, and the frame-rate samples' labels. The crafts on board cells are
// the board's own (dormant/board/tutorials/). While no board exists the board's actions end at
// once.

#include <unordered_set>

#include "assets/pools/prefab_pooler.h"
#include "assets/surfaces/texture_loader.h"
#include "base/format.h"
#include "base/static.h"
#include "client/context/game_context_controller.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"
#include "features/tutorials/tutorial_manager.h"
#include "platform/performance/performance_tracker.h"
#include "protocol/messages/live_ops/tutorial.gen.h"

namespace Tarnix::Tutorials::Actions {

class TutorialActionSkipIfCellItemExists final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _cellInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    if (_cellInfo.GetCell()) TutorialManager::Instance()->SkipCurrentTutorial();
  }
  void OnActionEnded() override {}

 private:
  TutorialActionCellInfo _cellInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSkipIfCellItemExists, "SkipIfCellItemExists");

class TutorialActionSkipIfCellItemMissing final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _cellInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    if (!_cellInfo.GetCell()) TutorialManager::Instance()->SkipCurrentTutorial();
  }
  void OnActionEnded() override {}

 private:
  TutorialActionCellInfo _cellInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSkipIfCellItemMissing, "SkipIfCellItemMissing");

/// Skips the tutorial once, when the server sends a new board. Without a revert it stays listening
/// after its step, as long as its tutorial holds it; but a board that comes once the tutorial it
/// started in has ended skips no other that plays then.
class TutorialActionSkipOnBoardReload final : public TutorialAction {
 public:
  void OnActionStarted() override {
    _tutorial = TutorialManager::Instance()->CurrentTutorial();
    _contextUpdates = Core::GameContextController::OnGameContextUpdated().Subscribe(
        BindWeak(this, &TutorialActionSkipOnBoardReload::HandleOnGameContextUpdated));
  }
  void OnActionEnded() override { _contextUpdates = {}; }

  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys) {
    if (!updatedKeys.Contains("Board")) return;
    _contextUpdates = {};
    const Ref<ITutorial> own = _tutorial.Lock();
    const auto manager = TutorialManager::Instance();
    if (own && own == manager->CurrentTutorial() && own->IsPlaying()) {
      manager->SkipCurrentTutorial();
    }
  }

 private:
  Subscription _contextUpdates;
  Weak<ITutorial> _tutorial;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSkipOnBoardReload, "SkipOnBoardReload");

/// The names are templates' as written, not scene objects.
class TutorialActionPreloadPrefabs final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    TutorialAction::LoadFromMessage(message);
  }
  /// Each name is a load started in this frame, so the list asks for no more than the content
  /// holds: a name that no template has, or one already asked for, starts nothing.
  void OnActionStarted() override {
    std::unordered_set<std::string> asked;
    for (const std::string& name : _gameObjectInfo->objectNames) {
      if (!asked.insert(name).second || !Core::PrefabPooler::CanLoad(name)) continue;
      Core::PrefabPooler::PoolPrefab(name, 1, nullptr, 5, {}, {});
    }
  }
  void OnActionEnded() override {}

 private:
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionPreloadPrefabs, "PreloadPrefabs");

class TutorialActionPreloadTextures final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    for (const std::string& name : _gameObjectInfo->objectNames) {
      Core::TexturePreloader::PreloadTexture(name);
    }
  }
  void OnActionEnded() override {}

 private:
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionPreloadTextures, "PreloadTextures");

/// Labels the frame-rate samples with the tutorial and the step that play. One subscription serves
/// the whole class, so that the end of any of them removes it.
class TutorialActionSetFPSContext final : public TutorialAction {
 public:
  void OnActionStarted() override {
    *_subscription = TutorialManager::TutorialAdvancedToStep().Subscribe(
        &TutorialActionSetFPSContext::HandleAdvancedToStep);
  }
  void OnActionEnded() override {
    *_subscription = {};
    SetContexts({}, {});
  }

  static void HandleAdvancedToStep(int tutorialId, int stepId) {
    SetContexts(Format("{0}", tutorialId), Format("{0}", stepId));
  }

 private:
  /// The one subscription of every such action.
  static inline Static<Subscription> _subscription;
  static void SetContexts(std::string tutorialId, std::string stepId) {
    const auto performance = PerformanceTracking::PerformanceTracker::PerfTracker();
    if (!performance || !performance->GetFPSBucketTracker()) return;
    const auto& tracker = performance->GetFPSBucketTracker();
    tracker->SetContext(PerformanceTracking::FPSBucketTracker::ContextKey::TutorialId,
                        std::move(tutorialId));
    tracker->SetContext(PerformanceTracking::FPSBucketTracker::ContextKey::TutorialStepId,
                        std::move(stepId));
  }
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSetFPSContext, "SetFPSContext");

}  // namespace Tarnix::Tutorials::Actions

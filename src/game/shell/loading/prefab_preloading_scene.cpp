/*
 * Drives an animator through a preload and back, and rebuilds a bar and three labels from what it
 * finds there each frame. Preload and Again only fire triggers and reset state; OnFrame works out
 * the stage from the machine itself, by whether a preloader sits on its object and then by its
 * "Preloaded" flag. The pool under kPoolKey is shared by key, so it is removed at the start, on
 * Again and at destruction.
 */
#include "game/shell/loading/prefab_preloading_scene.h"

#include <cmath>

#include "assets/pools/object_pool.h"
#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/text/text_block.h"
#include "engine/ui/controls/slider.h"
#include "game/shell/loading/prefab_preloader.h"

namespace Tarnix::Game {

REGISTER_TYPE(PrefabPreloadingScene);

void PrefabPreloadingScene::Describe(Fields<PrefabPreloadingScene>& fields) {
  fields.Required("machine", &PrefabPreloadingScene::_machine);
  fields.Required("state", &PrefabPreloadingScene::_state);
  fields.Required("bar", &PrefabPreloadingScene::_bar);
  fields.Required("caption", &PrefabPreloadingScene::_caption);
  fields.Required("pool", &PrefabPreloadingScene::_pool);
  fields.Method("Preload", &PrefabPreloadingScene::Preload);
  fields.Method("Again", &PrefabPreloadingScene::Again);
}

// The pool outlives scenes: each showing starts from an empty one, and leaves none behind.
void PrefabPreloadingScene::OnStart() {
  Core::ObjectPoolFactory::RemoveObjectPoolForKey(kPoolKey);
}

void PrefabPreloadingScene::OnDestroy() {
  Core::ObjectPoolFactory::RemoveObjectPoolForKey(kPoolKey);
}

void PrefabPreloadingScene::Preload() {
  // Tells the wait before the preloader appears from plain idleness, as both show "Idle".
  _asked = true;
  _machine->SetTrigger("Preload");
}

void PrefabPreloadingScene::Again() {
  _asked = false;
  Core::ObjectPoolFactory::RemoveObjectPoolForKey(kPoolKey);
  // Left true, this would keep the labels at "Done" once the preloader is gone.
  _machine->SetBool("Preloaded", false);
  _machine->SetTrigger("Again");
}

void PrefabPreloadingScene::OnFrame() {
  using Core::Initialization::PrefabPreloader;
  const Ref<PrefabPreloader> preloader = _machine->GetComponent<PrefabPreloader>();
  float progress = 0;
  if (preloader) {
    const int total = preloader->GetTotalPreloadCount();
    // Rounded, since a product just under 7 would be cut to 6. It isn't capped: progress 1.5 of 10
    // copies reads "15 of 10", while the bar stops at full.
    const auto counted = static_cast<int>(std::lround(preloader->Progress() * total));
    progress = std::min(preloader->Progress(), 1.0f);
    _state->SetText("Preloading");
    _caption->SetText(
        Format("The state's preloader has counted {0} of {1} copies", counted, total));
  } else if (_machine->GetBool("Preloaded")) {
    progress = 1;
    _state->SetText("Done");
    _caption->SetText(
        "Count reached: begun by its state and by its own start, it counted the balls twice, and "
        "went with its state before the stars");
  } else {
    _state->SetText("Idle");
    _caption->SetText(_asked ? "Asked to preload" : "No preloader until the state begins");
  }
  _bar->SetValueWithoutNotify(_bar->MinValue() + progress * (_bar->MaxValue() - _bar->MinValue()));
  // Looked up anew each frame: a kept reference would go on counting the pool that Again removed.
  const Ref<Core::IObjectPool> pool = Core::ObjectPoolFactory::GetObjectPool(kPoolKey);
  _pool->SetText(Format("The pool holds {0} balls, {1} dice and {2} stars",
                        pool->ObjectCount("sample_ball"), pool->ObjectCount("sample_die"),
                        pool->ObjectCount("gallery_slide_star")));
}

}  // namespace Tarnix::Game

/*
 * Checks two helpers that act on a whole object tree: a broadcast that goes from a target down to
 * its active children, and a sorting offset taken from an object's place among its siblings.
 */
#include <gtest/gtest.h>

#include "engine/graphics/sprite_renderer.h"
#include "tests/support/engine/engine_test.h"
#include "ui/animation/prefab_editor_events.h"
#include "ui/behaviours/offset_order_in_layer_by_child.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// Counts the editor's word.
class ModeListener final : public Behaviour, public IPrefabEditorAnimationModeChangedHandler {
 public:
  // Counting calls rather than setting a flag lets the test catch a listener told twice.
  void OnAnimationModeChanged() override { ++heard; }
  int heard = 0;
};

class SceneHelpersTest : public EngineTest {};

TEST_F(SceneHelpersTest, TheEditorsWordReachesTheTargetAndItsActiveChildren) {
  const Ref<SceneObject> root = SceneObject::Create("Root");
  const auto own = root->AddComponent<ModeListener>();
  const Ref<SceneObject> child = SceneObject::Create("Child", root.Get());
  const auto childListener = child->AddComponent<ModeListener>();
  const Ref<SceneObject> hidden = SceneObject::Create("Hidden", root.Get());
  const auto hiddenListener = hidden->AddComponent<ModeListener>();
  // Switched off only once its listener is attached, so a count of zero comes from the inactive
  // object, not from a missing handler.
  hidden->SetActive(false);

  PrefabEditorEvents::BroadcastEvent(PrefabEditorEvents::animationModeChangeHandler, *root);
  EXPECT_EQ(own->heard, 1);
  EXPECT_EQ(childListener->heard, 1);
  EXPECT_EQ(hiddenListener->heard, 0);
}

TEST_F(SceneHelpersTest, LaterSiblingsDrawAboveEarlierOnesByAStepEach) {
  const Ref<SceneObject> parent = SceneObject::Create("Row");
  SceneObject::Create("First", parent.Get());
  SceneObject::Create("Second", parent.Get());
  const Ref<SceneObject> third = SceneObject::Create("Third", parent.Get());
  const auto renderer = SceneObject::Create("Art", third.Get())->AddComponent<SpriteRenderer>();
  // A starting order other than zero shows that the offset is added to it and doesn't replace it.
  renderer->SetSortingOrder(4);
  const Ref<SceneObject> off = SceneObject::Create("Off", third.Get());
  const auto offRenderer = off->AddComponent<SpriteRenderer>();
  off->SetActive(false);

  // Third has two siblings before it, so its index is 2 and the renderers beneath it rise by 2 *
  // 50 = 100.
  Game::OffsetOrderInLayerByChild::Apply(*third, 50);
  EXPECT_EQ(renderer->SortingOrder(), 4 + 2 * 50);
  EXPECT_EQ(offRenderer->SortingOrder(), 2 * 50) << "one switched on later stands with the rest";
  Game::OffsetOrderInLayerByChild::Apply(*parent, 50);
  EXPECT_EQ(renderer->SortingOrder(), 104) << "a root has no place among siblings";
}

}  // namespace
}  // namespace Tarnix::UI

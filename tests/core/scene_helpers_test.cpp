/*
 * Checks the helpers that search, relabel, sort, pool and measure scene objects, and the curves
 * that can be put on them. The scene tests begin with the same small tree, built afresh by the
 * fixture, and change names, tags, layers or transforms on it before asking a helper for its
 * answer. Destroying and removing are finished by the engine as frames run, so those tests call
 * RunFrames before they look for the effect. The last test replaces the running engine with one
 * that reads content built on the spot.
 */
#include <gmock/gmock.h>

#include "core/curves/bezier_curve.h"
#include "core/curves/circle_curve.h"
#include "core/math/rect_extensions.h"
#include "core/scene/animator_extensions.h"
#include "core/scene/bounds_extensions.h"
#include "core/scene/collider_extensions.h"
#include "core/scene/event_trigger_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "core/scene/game_object_registry.h"
#include "core/scene/layer_masks.h"
#include "core/scene/transform_extensions.h"
#include "engine/content/resources.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/sprite_renderer.h"
#include "tests/support/engine/built_content.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

using GOE = GameObjectExtensions;
using testing::ElementsAre;
using Testing::RunFrames;
using Testing::Spawn;
using TransformExtensions::AddChild;

/// Root has the children Left and Right; Deep is under Left.
class SceneHelpersTest : public Testing::EngineTest {
 protected:
  // Members are initialised in the order they are declared, and each AddChild dereferences a
  // parent made above it, so these lines can't be reordered freely. Left before Right is also the
  // sibling order that the searches rely on.
  Ref<SceneObject> root = SceneObject::Create("Root");
  Ref<SceneObject> left = AddChild(*root, "Left");
  Ref<SceneObject> right = AddChild(*root, "Right");
  Ref<SceneObject> deep = AddChild(*left, "Deep");
};

TEST_F(SceneHelpersTest, NamesAreSoughtDepthFirstAndTagsLevelByLevel) {
  deep->SetName("Right");
  deep->SetActive(false);
  deep->SetTag("Goal");
  right->SetTag("Goal");
  // Left's subtree is walked before Right, so Deep, now named Right as well, is found first,
  // though it is inactive.
  EXPECT_EQ(GOE::FindRecursively(*root, "Right"), deep);
  // The first flag leaves out inactive objects, so Deep is passed over; the second ignores case.
  EXPECT_EQ(TransformExtensions::FindRecursively(*root, "RIGHT", true, true), right);
  // Ignoring case goes beyond ASCII, as a name in the player's language may.
  right->SetName("Émeraude");
  EXPECT_EQ(TransformExtensions::FindRecursively(*root, "ÉMERAUDE", false, true), right);
  EXPECT_EQ(TransformExtensions::FindRecursively(*root, "émeraude", false, true), right);
  EXPECT_FALSE(TransformExtensions::FindRecursively(*root, "émeraude"));
  right->SetName("Right");
  // A search by name looks only below the object it is given.
  EXPECT_FALSE(GOE::FindRecursively(*root, "Root"));
  // Deep and Right both carry the tag. Right is one level down and Deep two, so here Right comes
  // first, the opposite of the search by name.
  EXPECT_EQ(GOE::GetChildWithTag(*root, "Goal"), right);
  EXPECT_EQ(GOE::GetChildWithTag(*deep, "Goal"), deep) << "itself first";
  EXPECT_FALSE(GOE::GetChildWithTag(*root, "None"));
  EXPECT_EQ(GOE::GetFullName(*deep), "Root/Left/Right");
  EXPECT_EQ(GOE::GetFullName(*root), "Root");
  // Children stand before their parent, Deep ahead of Left, and the root is left out.
  EXPECT_THAT(GOE::GetAllChildrenRecursive(*root), ElementsAre(deep, left, right));
}

TEST_F(SceneHelpersTest, ChildrenAreReadAsTheWalkGoes) {
  // This range reads the live child list as it is iterated and is no snapshot, so a caller that
  // adds children during the walk will meet them too.
  const auto children = GOE::GetChildren(*root);
  std::vector<Ref<SceneObject>> walked;
  for (const Ref<SceneObject>& child : children) {
    walked.push_back(child);
    // Done at Left alone: adding a child at every step would keep the walk from ending.
    if (child == left) AddChild(*root, "Late");
  }
  ASSERT_EQ(walked.size(), 3u) << "a child added during the walk is met";
  EXPECT_EQ(walked[2]->Name(), "Late");
  EXPECT_EQ(std::ranges::distance(GOE::GetChildren(*deep)), 0);
}

TEST_F(SceneHelpersTest, TriggerListenersComeAndGoByKind) {
  const auto trigger = root->AddComponent<EventTrigger>();
  int heard = 0;
  const EventTriggerExtensions::Callback count = Closure([&](Ref<Object>) { ++heard; });
  EventTriggerExtensions::AddListenerForType(trigger, &EventTrigger::onClick, count);
  // A null trigger, a null callback and the removal of a listener that was never added all pass
  // quietly, so the one listener added above is what the counts show.
  EventTriggerExtensions::AddListenerForType(nullptr, &EventTrigger::onClick, count);
  EventTriggerExtensions::AddListenerForType(trigger, &EventTrigger::onDrop, nullptr);
  EventTriggerExtensions::RemoveListenerForType(trigger, &EventTrigger::onDown, count);
  EXPECT_EQ(trigger->onClick.AddedCount(), 1u);
  EXPECT_EQ(trigger->onDrop.AddedCount(), 0u) << "no callback, nothing added";
  trigger->onClick.Invoke(nullptr);
  EXPECT_EQ(heard, 1);
  EventTriggerExtensions::RemoveListenerForType(trigger, &EventTrigger::onClick, count);
  trigger->onClick.Invoke(nullptr);
  EXPECT_EQ(heard, 1);
  EventTriggerExtensions::AddListenerForType(trigger, &EventTrigger::onEnter, count);
  EventTriggerExtensions::AddListenerForType(trigger, &EventTrigger::onEndDrag, count);
  EventTriggerExtensions::RemoveAllListeners(trigger);
  EXPECT_EQ(trigger->onEnter.AddedCount() + trigger->onEndDrag.AddedCount(), 0u);
}

TEST_F(SceneHelpersTest, AnExcludedLayerShieldsItsSubtree) {
  // The walk stops at an excluded layer. Deep therefore keeps the default layer, although its own
  // layer isn't in the excluded list.
  left->SetLayer(7);
  GOE::SetLayerRecursively(*root, "UI", {7});
  EXPECT_EQ(right->Layer(), Layers::kUi);
  EXPECT_EQ(deep->Layer(), Layers::kDefault);
  // The index wraps at 32, so 32 + kUi asks for the same bit as kUi.
  EXPECT_TRUE(LayerMaskExtensions::ContainsIndex(LayerMaskSingle{"UI"}.value(), 32 + Layers::kUi));
}

TEST_F(SceneHelpersTest, SortingRangesIncludeTheirEnds) {
  const auto inside = GOE::GetOrAddComponent<SpriteRenderer>(left);
  const auto outside = GOE::GetOrAddComponent<SpriteRenderer>(right);
  inside->SetSortingOrder(20);
  outside->SetSortingOrder(21);
  // The range 10 to 20 takes in 20 itself: Left goes from 20 to 120, and Right, at 21, is left
  // alone.
  GOE::OffsetRenderersSortingOrderInRange(*root, 100, 10, 20);
  EXPECT_EQ(inside->SortingOrder(), 120);
  EXPECT_EQ(outside->SortingOrder(), 21);
}

TEST_F(SceneHelpersTest, ComponentsAreAddedByNameRequiredAndRemoved) {
  // Each name has its result at the same position, with null where no component came of it, so
  // callers must check the entries.
  const auto added =
      GOE::AddComponentsFromStringArray(root, {"CircleCurve", "Nothing", "ScriptableIntArray"});
  EXPECT_THAT(added, ElementsAre(GOE::GetRequiredComponent<CircleCurve>(root), nullptr, nullptr));
  EXPECT_EQ(GOE::GetOrAddComponentFromString(added[0], "CircleCurve"), added[0]);
  // The base class is enough to find the CircleCurve added above.
  GOE::RemoveRequiredComponent<BaseCurve>(root);
  RunFrames();
  EXPECT_THROW(GOE::GetRequiredComponent<BaseCurve>(root), MissingComponentError);
}

// Returned twice, or as none, a pooled object is handed out once, and none fails nothing.
TEST_F(SceneHelpersTest, APooledObjectComesBackCleanUnlessItWasDestroyed) {
  const auto pools = GameObjectRegistry::Instance();
  const auto object = pools->Fetch("Slot");
  const auto child = AddChild(*object);
  object->SetLocalPosition({1, 2, 3});
  pools->Dump(object);
  pools->Dump(object);
  pools->Dump(nullptr);
  EXPECT_FALSE(object->IsActiveSelf());
  // The first Fetch gives back the returned object itself, not a copy.
  EXPECT_EQ(pools->Fetch("Slot"), object);
  EXPECT_NE(pools->Fetch("Slot"), object) << "returned twice, it waited once";
  // The child goes as frames run, after which its Ref reads as empty; the position set above is
  // back at zero.
  RunFrames();
  EXPECT_EQ(object->LocalPosition(), Vector3(0));
  EXPECT_FALSE(child);

  pools->Dump(object);
  // Destroyed while it waits in the pool, the object mustn't be handed out again, so the next
  // Fetch makes another.
  Destroy(object);
  const auto fresh = pools->Fetch("Slot");
  EXPECT_NE(fresh, object);
  // This reaches objects that are handed out too: fresh was never returned, yet it is gone
  // afterwards.
  pools->ClearFromMemory();
  RunFrames();
  EXPECT_FALSE(fresh);
}

TEST_F(SceneHelpersTest, APointIsBroughtIntoABoxsFootprint) {
  root->AddComponent<BoxCollider>();
  // Only x and z decide whether a point is outside. Here x = 2 is held at the box's side, 0.5, and
  // y drops from 0.3 to the box's bottom, -0.5.
  EXPECT_EQ(MathUtils::OutOfBoundsWithFixedY(*root, {2, 0.3, 0}), Vector3(0.5, -0.5, 0));
  EXPECT_EQ(MathUtils::OutOfBoundsWithFixedY(*root, {-2, 0, -2}), Vector3(-0.5, -0.5, -0.5));
  // Within the footprint the point comes back unchanged, even at a height of 9.
  EXPECT_EQ(MathUtils::OutOfBoundsWithFixedY(*root, {0.2, 9, 0.1}), Vector3(0.2, 9, 0.1));
}

TEST_F(SceneHelpersTest, ATurnedBoxCoversTheSquareAroundItsTips) {
  root->SetLocalEulerAngles({0, 0, 45});
  // Turned by 45 degrees, a box 2 wide has its corners on the axes, so the square around it
  // measures 2 times sqrt 2, or 2.828.
  const Bounds flat = BoundsExtensions::Get2DAxisAlignedWorldBounds({{}, Vector3(2)}, *root);
  EXPECT_NEAR(flat.size.x, 2.828, 1e-3);
  EXPECT_NEAR(flat.size.y, 2.828, 1e-3);
  EXPECT_EQ(flat.size.z, 0);
  EXPECT_NEAR(flat.center.x, 0, 1e-6);
  // The tips of the diamond, topmost, rightmost, lowest and leftmost, each sqrt 2 from the middle.
  const auto tips = BoundsExtensions::GetWorld2DExtents({{}, Vector3(2)}, *root);
  const Vector2 expected[] = {{0, 1.414f}, {1.414f, 0}, {0, -1.414f}, {-1.414f, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(tips[i].x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR(tips[i].y, expected[i].y, 1e-3) << i;
  }
  // Moved off the middle, the flat box stands from its leftmost and lowest point.
  root->SetLocalEulerAngles({});
  root->SetLocalPosition({3, -5, 7});
  // The box covers x from 2 to 4 and y from -7 to -3, hence the centre (3, -5). The object's z of
  // 7 and the box's depth of 6 are dropped.
  const Bounds moved = BoundsExtensions::Get2DAxisAlignedWorldBounds({{}, Vector3(2, 4, 6)}, *root);
  EXPECT_EQ(moved.center, Vector3(3, -5, 0));
  EXPECT_EQ(moved.size, Vector3(2, 4, 0));
}

TEST_F(SceneHelpersTest, AScreenRectWithoutAnyCameraIsNoRect) {
  const Bounds box({}, Vector3(2));
  EXPECT_TRUE(RectExtensions::IsNullRect(BoundsExtensions::GetScreenRect(box)));

  root->SetTag("MainCamera");
  const Ref<Camera> camera = root->AddComponent<Camera>();
  EXPECT_FALSE(RectExtensions::IsNullRect(BoundsExtensions::GetScreenRect(box)));
  // A disabled camera counts as none, though its object keeps the component and the tag.
  camera->SetEnabled(false);
  EXPECT_TRUE(RectExtensions::IsNullRect(BoundsExtensions::GetScreenRect(box)));
}

TEST_F(SceneHelpersTest, CurvesPassThroughTheirPoints) {
  const auto arc = Spawn<BezierCurve>();
  arc->SetControlPoint1({1, 2, 0});
  arc->SetTarget({2, 0, 0});
  // With the start at the origin, halfway is half of control point (1, 2) plus a quarter of target
  // (2, 0), which makes (1, 1).
  EXPECT_EQ(arc->GetPoint(0.5f), Vector3(1, 1, 0));
  EXPECT_EQ(arc->GetPoint(1.5f), Vector3(2, 0, 0));
  // The point is held at the curve's end past 1, but the derivative isn't: at 1.5 it is -1 times
  // (1, 2) plus 3 times (1, -2), or (2, -8).
  EXPECT_EQ(arc->GetFirstDerivative(1.5f), Vector3(2, -8, 0));
  EXPECT_NEAR(Spawn<CircleCurve>()->GetPoint(0.25f).z, 1, 1e-6);

  // A mode read from content that neither formula knows draws nothing and moves nothing.
  const auto unknown = Spawn<BezierCurve>();
  unknown->SetUseDynamicControlPoints(true);
  unknown->SetDynamicMin1(1);
  unknown->SetTarget({2, 0, 0});
  unknown->SetMode(static_cast<Bezier::BezierMode>(2));
  unknown->GenerateDynamicControlPoints();
  // Midway to the target with no offset added, although a minimum of 1 was set.
  EXPECT_EQ(unknown->ControlPoint1(), Vector3(1, 0, 0));
  EXPECT_EQ(unknown->GetPoint(0.5f), Vector3());
  EXPECT_EQ(unknown->GetFirstDerivative(0.5f), Vector3());
}

TEST_F(SceneHelpersTest, ADynamicCurveTakesANewArcEachTimeItIsEnabled) {
  const auto arc = Spawn<BezierObjectAnchoredCurve>();
  right->SetPosition({10, 0, 0});
  arc->SetAnchors(left, right);
  arc->SetUseDynamicControlPoints(true);
  arc->SetDynamicMin1(1);
  // The offset is drawn at random, so one round could fall within the range by luck.
  for (int i = 0; i < 20; ++i) {
    const Vector3 before = arc->ControlPoint1();
    arc->SetEnabled(false);
    arc->SetEnabled(true);
    EXPECT_NE(arc->ControlPoint1(), before);
    // The anchors are at 0 and 10 on x, so the middle is (5, 0, 0), and the control point must lie
    // between about 1 and 2 from it.
    EXPECT_NEAR(glm::distance(arc->ControlPoint1(), Vector3(5, 0, 0)), 1.5, 0.501);
  }
}

class CurveTemplateTest : public Testing::EngineTest {};

TEST_F(CurveTemplateTest, ATemplateMaySetTheOffsetsLastDrawn) {
  Testing::BuiltContent content;
  EXPECT_THAT(
      content.Build({{"test/arc.yaml",
                      "BezierCurve: {mode: cubic, target: [4, 0, 0], currentOffset1: [0, 1, "
                      "0], currentOffset2: [0, 0, 2]}\n"}}),
      ElementsAre());
  // The old engine ends before the new one starts, so no Ref to its objects may be used after
  // this.
  engine.reset();
  engine.emplace(content.Options());
  const auto arc =
      GOE::GetRequiredComponent<BezierCurve>(Instantiate(*Resources::Load<SceneObject>("arc")));
  arc->SetUseDynamicControlPoints(true);
  arc->Refresh();
  // The template's offsets are added to points on the line to the target: (2, 0, 0) + (0, 1, 0),
  // and (3, 0, 0) + (0, 0, 2).
  EXPECT_EQ(arc->ControlPoint1(), Vector3(2, 1, 0));
  EXPECT_EQ(arc->ControlPoint2(), Vector3(3, 0, 2));
}

}  // namespace
}  // namespace Tarnix::Core

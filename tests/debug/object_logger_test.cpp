#include "debug/object_logger.h"

#include <sstream>

#include "core/curves/circle_curve.h"
#include "engine/graphics/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Testing {
namespace {

using Core::CurveContainerPlotter;
using Core::DebugObjectLogger;

class ObjectLoggerTest : public ClientTest {};

// An object with two children, one of which has three, has five below it; switched off, none. The
// listing goes child by child down to the deepest level and sums what is below there.
TEST_F(ObjectLoggerTest, DescendantsAreCountedAndListedToTheDeepestLevel) {
  StartClient();
  const Ref<SceneObject> root = SceneObject::Create("Root");
  const Ref<SceneObject> a = SceneObject::Create("A");
  const Ref<SceneObject> b = SceneObject::Create("B");
  a->SetParent(root);
  b->SetParent(root);
  for (int i = 0; i < 3; ++i) SceneObject::Create("Leaf")->SetParent(a);
  EXPECT_EQ(DebugObjectLogger::GetDescendantCount(*root), 5);

  std::ostringstream listing;
  DebugObjectLogger logger;
  logger.SetOutputStream(&listing);
  logger.DisplayObjectHierarchy(*root, DebugObjectLogger::MaximumDepth - 1);
  EXPECT_EQ(listing.str(),
            "      [2] Root\n"
            "        [3] Root/A\n"
            "        [0] Root/B\n");

  b->SetActive(false);
  EXPECT_EQ(DebugObjectLogger::GetDescendantCount(*b), 0);
  EXPECT_EQ(DebugObjectLogger::GetDescendantCount(*root), 5) << "b counts itself, not below it";
  root->SetActive(false);
  EXPECT_EQ(DebugObjectLogger::GetDescendantCount(*root), 0);
}

// Only behaviours that take the engine's per-frame callback answer to "Update"; an unknown name
// finds none, and still gives a list.
TEST_F(ObjectLoggerTest, ComponentsAreFoundByTheCallbackTheyTake) {
  StartClient();
  const Ref<SceneObject> object = SceneObject::Create("Object");
  const auto canvas = object->AddComponent<Canvas>();
  const std::vector<Ref<Component>> components{canvas};
  EXPECT_EQ(DebugObjectLogger::GetNumberOfObjectsOfType<Behaviour>(components), 1);
  EXPECT_EQ(DebugObjectLogger::GetNumberOfObjectsOfType<Camera>(components), 0);
  EXPECT_TRUE(
      DebugObjectLogger::GetComponentsContainingPrivateMethod(components, "NoSuchMethod").empty());
  EXPECT_EQ(DebugObjectLogger::GetComponentsContainingPrivateMethod(components, "Update").size(),
            canvas->Type().hasCallback[static_cast<int>(FrameCallback::Frame)] ? 1u : 0u);
}

// Four containers with an offset of a quarter sit at a quarter, a half, three quarters and the
// start, the last with the start's scale; a new offset places them again, and the plain objects
// they were go back to the pool.
TEST_F(ObjectLoggerTest, TheContainersSitAlongTheCurveWithTheirScales) {
  StartClient();
  const auto curve = SceneObject::Create("Curve")->AddComponent<Core::CircleCurve>();
  curve->SetRadius(10);
  const auto plotter = New<CurveContainerPlotter>(curve, 4, 0.25f, 1.0f, 3.0f);
  ASSERT_EQ(plotter->Segments(), 4);
  const float expected[] = {0.25f, 0.5f, 0.75f, 0};
  for (int i = 0; i < 4; ++i) {
    const Vector3 at = (*plotter)[i]->LocalPosition();
    const Vector3 want = curve->GetPoint(expected[i]);
    EXPECT_NEAR(at.x, want.x, 1e-4f) << i;
    EXPECT_NEAR(at.y, want.y, 1e-4f) << i;
    EXPECT_NEAR((*plotter)[i]->LocalScale().x, plotter->GetScale(expected[i]), 1e-5f) << i;
    EXPECT_EQ((*plotter)[i]->Name(), "Container " + std::to_string(i));
  }
  EXPECT_FLOAT_EQ((*plotter)[3]->LocalScale().x, 1);
  plotter->SetCurveOffset(0);
  const Vector3 first = (*plotter)[0]->LocalPosition();
  EXPECT_NEAR(first.x, curve->GetPoint(0).x, 1e-4f);
  // The containers came from the shared pool of plain objects, and go back to it.
  const Ref<SceneObject> container = (*plotter)[0];
  plotter->Cleanup();
  EXPECT_EQ(plotter->Segments(), 0);
  EXPECT_FALSE(container->IsDoomed());
}

}  // namespace
}  // namespace Tarnix::Testing

#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "platform/device/device_orientation_event_manager.h"
#include "tests/support/engine/engine_test.h"
#include "ui/widgets/floating/follow_ui_object.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// A 1000 by 500 screen whose main camera shows 100 pixels to a world unit, centred on the origin,
/// and an overlay canvas, on which a point of the screen is the same point of the world.
class FollowTest : public EngineTest {
 protected:
  void SetUp() override {
    Screen::SetDisplay({.width = 1000, .height = 500});
    const Ref<Camera> camera = Spawn<Camera>();
    camera->Owner().SetTag("MainCamera");
    camera->Owner().SetPosition({0, 0, -10});
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(2.5f);
    _canvas = Spawn<Canvas>();
    _target = SceneObject::Create("Target");
  }

  template <class Follower>
  Ref<Follower> Follow() {
    const Ref<SceneObject> object = SceneObject::Create("Label", &_canvas->Owner());
    object->AddComponent<RectTransform>();
    const Ref<Follower> follower = object->AddComponent<Follower>();
    follower->SetTargetTransform(_target);
    return follower;
  }

  static Vector2 Shown(const Component& follower) { return Vector2(follower.Owner().Position()); }

  Ref<Canvas> _canvas;
  Ref<SceneObject> _target;
};

TEST_F(FollowTest, ATargetMoreThanAScreenBeyondTheEdgeLeavesTheLabelWhereItWas) {
  const Ref<FollowTransformUIObject> label = Follow<FollowTransformUIObject>();
  const struct {
    float worldX;
    float shownX;
  } kSteps[] = {
      {1, 600},      {15, 2000},   // exactly two screens wide is still placed
      {15.1f, 2000},               // beyond it the label stays
      {-5, 0},       {-15.1f, 0},  // and the same on the left
  };
  for (const auto& [worldX, shownX] : kSteps) {
    _target->SetPosition({worldX, 0, 0});
    RunFrames(1);
    EXPECT_NEAR(Shown(*label).x, shownX, 0.01) << worldX;
  }
}

// The bounds are those of the screen as it is: once the device turns, or the window takes a new
// size, a target that was beyond them may be within them, and the label follows it there.
TEST_F(FollowTest, TheSafeBoundsFollowTheScreensNewSize) {
  const Ref<FollowTransformUIObject> label = Follow<FollowTransformUIObject>();
  _target->SetPosition({20, 0, 0});
  RunFrames(1);
  EXPECT_NE(Shown(*label).x, 2500) << "beyond two screens of 1000";
  Screen::SetDisplay({.width = 2000, .height = 500});
  RunFrames(1);
  EXPECT_NEAR(Shown(*label).x, 3000, 0.01) << "within two screens of 2000";

  // And so after a turn of the device.
  _target->SetPosition({0, 7, 0});
  Screen::SetDisplay({.width = 500, .height = 1000});
  Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged();
  RunFrames(1);
  EXPECT_NEAR(Shown(*label).y, 1900, 0.01) << "beyond two screens of 500, within two of 1000";
}

TEST_F(FollowTest, OnlyANewOffsetMovesTheLabelAtOnce) {
  const Ref<FollowTransformUIObject> label = Follow<FollowTransformUIObject>();
  RunFrames(1);
  ASSERT_NEAR(Shown(*label).x, 500, 0.01);

  // Moved by hand, the label stays until the next frame unless the offset changes.
  label->Owner().SetPosition({0, 0, 0});
  label->SetOffset({0, 0, 0});
  EXPECT_NEAR(Shown(*label).x, 0, 0.01);
  label->SetOffset({30, 0, 0});
  EXPECT_NEAR(Shown(*label).x, 530, 0.01);
  label->SetWorldSpaceOffset({1, 0, 0});
  EXPECT_NEAR(Shown(*label).x, 630, 0.01);
}

TEST_F(FollowTest, ZoomScalingFollowsTheShareOfTheScreenThatAUnitTakesUpToItsLimit) {
  const Ref<FollowTransformUIObject> label = Follow<FollowTransformUIObject>();
  label->changeScaleWhenZoom = true;
  label->zoomBaseScale = 10;  // a unit is a tenth of the screen's width, and no height
  RunFrames(1);
  EXPECT_NEAR(label->Owner().LocalScale().x, 1, 1e-4);

  label->hasZoomLimit = true;
  label->zoomLimit = 0.8f;
  RunFrames(1);
  EXPECT_NEAR(label->Owner().LocalScale().y, 0.8, 1e-4);
}

TEST_F(FollowTest, ALostTargetIsReportedBeforeTheLabelGoesUnlessItIsToStay) {
  for (const bool destroy : {true, false}) {
    SCOPED_TRACE(destroy);
    _target->SetActive(true);
    const Ref<FollowTransformUIObject> label = Follow<FollowTransformUIObject>();
    label->SetDestroyIfTargetLost(destroy);
    int reports = 0;
    label->targetLostCallback = Closure([&] {
      EXPECT_TRUE(label) << "reported after the label went";
      ++reports;
    });
    RunFrames(1);
    _target->SetActive(false);
    RunFrames(2);
    EXPECT_EQ(static_cast<bool>(label), !destroy);
    EXPECT_EQ(reports, destroy ? 1 : 2);
    if (label) Destroy(label->Owner());
  }
}

// The report is its listener's own: one that throws still lets the label go with its target, where
// the label once stayed and reported the loss again in every frame.
TEST_F(FollowTest, ALostTargetWhoseReportThrowsStillTakesTheLabelAlong) {
  ExpectLoggedError("a report that fails");
  const Ref<FollowTransformUIObject> label = Follow<FollowTransformUIObject>();
  int reports = 0;
  label->targetLostCallback = Closure([&] {
    ++reports;
    throw std::runtime_error("a report that fails");
  });
  RunFrames(1);
  _target->SetActive(false);
  RunFrames(3);
  EXPECT_FALSE(label);
  EXPECT_EQ(reports, 1);
}

TEST_F(FollowTest, ALabelOnAnotherLabelKeepsItsOffsetAndIgnoresTheWorldsOne) {
  _target->AddComponent<RectTransform>();
  _target->SetParent(&_canvas->Owner());
  _target->SetPosition({200, 100, 0});
  const Ref<FollowRectTransformUIObject> label = Follow<FollowRectTransformUIObject>();
  label->SetWorldSpaceOffset({50, 50, 0});
  label->SetOffset({0, 20, 0});
  EXPECT_EQ(Shown(*label), Vector2(200, 120));
  RunFrames(1);
  EXPECT_EQ(Shown(*label), Vector2(200, 120));

  Destroy(*_target);
  RunFrames(2);
  EXPECT_FALSE(label);
}

TEST_F(FollowTest, APointOfTheWorldIsFollowedAndOutsideACanvasTheLabelGoes) {
  const Ref<SceneObject> object = SceneObject::Create("Marker", &_canvas->Owner());
  object->AddComponent<RectTransform>();
  const auto marker = object->AddComponent<FollowWorldPositionUIObject>();
  marker->WorldPosition = {2, -1, 0};
  marker->SetOffset({0, 10, 0});
  RunFrames(1);
  EXPECT_EQ(Shown(*marker), Vector2(700, 160));
  marker->WorldPosition = {-3, 0, 0};
  RunFrames(1);
  EXPECT_EQ(Shown(*marker), Vector2(200, 260));

  // Neither kind of follower can place anything without a canvas: its object goes.
  const auto loose = SceneObject::Create("Loose")->AddComponent<FollowWorldPositionUIObject>();
  const auto lost = SceneObject::Create("Lost")->AddComponent<FollowTransformUIObject>();
  lost->SetTargetTransform(_target);
  RunFrames(2);
  EXPECT_FALSE(loose);
  EXPECT_FALSE(lost);
}

// Enabled while its target is far beyond the screen, the label waits off screen, not where it was.
TEST_F(FollowTest, ALabelEnabledFarFromItsTargetWaitsOffScreen) {
  const Ref<FollowTransformUIObject> label = Follow<FollowTransformUIObject>();
  RunFrames(1);
  label->SetEnabled(false);
  _target->SetPosition({40, 0, 0});
  label->SetEnabled(true);
  EXPECT_EQ(Shown(*label), Vector2(-1000, -500));
  RunFrames(1);
  EXPECT_EQ(Shown(*label), Vector2(-1000, -500));
}

}  // namespace
}  // namespace Tarnix::UI

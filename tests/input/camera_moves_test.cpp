#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"
#include "engine/runtime/time.h"
#include "input/camera/camera_bounds.h"
#include "input/camera/camera_focus_zoom.h"
#include "input/camera/camera_input_handler.h"
#include "input/camera/camera_relative_scale.h"
#include "tests/engine/animation/animation_fixture.h"
#include "tests/support/engine/engine_test.h"
#include "ui/cameras/camera_state_animations.h"
#include "ui/cameras/camera_state_center.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;
using CameraState = CameraStateBehaviour::CameraState;

MATCHER_P(Near, expected, fmt::format("near ({}, {}, {})", expected.x, expected.y, expected.z)) {
  *result_listener << fmt::format("is ({}, {}, {})", arg.x, arg.y, arg.z);
  return glm::length(arg - expected) < 1e-3f;
}

/// A board camera 10 up and 10 back from the middle of a flat 20 by 20 ground, looking down at 45
/// degrees: its line of sight meets the ground's middle 14.14 away.
class CameraMovesTest : public EngineTest {
 protected:
  CameraMovesTest() {
    cameraObject = SceneObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<Camera>();
    cameraObject->SetPosition({0, 10, -10});
    cameraObject->SetLocalEulerAngles({45, 0, 0});

    ground = SceneObject::Create("Ground");
    ground->SetLayer(Layers::kGround);
    ground->AddComponent<BoxCollider>()->SetSize({20, 0, 20});
  }

  Ref<CameraBoundaryChecker> Checker(float minHeight = 5, float maxHeight = 30) {
    ground->SetActive(false);  // so that the limits are in place when it wakes
    const auto checker = ground->AddComponent<CameraBoundaryChecker>();
    checker->SetAttachedCamera(camera);
    checker->SetHeightLimits(minHeight, maxHeight);
    ground->SetActive(true);
    RunFrames();
    return checker;
  }

  /// A camera that moves freely within the checker's bounds, now dragging an item over the board.
  struct Dragging {
    Ref<CameraStateFreeMotion> free;
    Ref<CameraController> controller;
    Ref<CameraStateDragItem> drag;
  };
  Dragging DragAnItem() {
    Dragging dragging;
    dragging.free = cameraObject->AddComponent<CameraStateFreeMotion>();
    dragging.free->SetBoundaryChecker(Checker());
    dragging.controller = cameraObject->AddComponent<CameraController>();
    dragging.controller->StartingState = dragging.free;
    dragging.drag = cameraObject->AddComponent<CameraStateDragItem>();
    RunFrames();
    dragging.controller->ChangeState(CameraState::DragScroll);
    return dragging;
  }

  /// The camera's position with its line of sight on the ground point, from that far away.
  Vector3 Seeing(Vector3 groundPoint, float distance = std::sqrt(200.0f)) const {
    return groundPoint - cameraObject->Forward() * distance;
  }

  Ref<SceneObject> cameraObject;
  Ref<Camera> camera;
  Ref<SceneObject> ground;
};

// Flights.

TEST_F(CameraMovesTest, AFlightTakesItsTimeArrivesAndCallsBackOnce) {
  const auto flight = cameraObject->AddComponent<CameraStateAnimateTo>();
  flight->OnEnterState();
  EXPECT_EQ(flight->CameraCachePosition(), Vector3(0, 10, -10));

  int arrived = 0;
  flight->PlayAnimationToPosition({0, 10, -10}, {4, 10, -10}, Closure([&] { ++arrived; }), 0);
  RunSeconds(0.5);  // an override of 0 takes the default second
  EXPECT_FALSE(flight->HasReachedDestination());
  EXPECT_NEAR(cameraObject->Position().x, 2, 0.1f);
  RunSeconds(0.55);
  EXPECT_TRUE(flight->HasReachedDestination());
  EXPECT_THAT(cameraObject->Position(), Near(Vector3(4, 10, -10)));
  EXPECT_EQ(arrived, 1);
  cameraObject->GetComponent<UI::TweenController>()->ResetController();
  EXPECT_EQ(arrived, 1);  // a later reset doesn't call again

  // A second flight ends the first, which calls back then; its own waits for its arrival.
  int first = 0, second = 0;
  flight->PlayAnimationToPositionAndRotation({4, 10, -10}, {0, 5, -5}, {45, 0, 0}, {60, 90, 0},
                                             Closure([&] { ++first; }), 0.5f);
  RunSeconds(0.25);
  flight->PlayAnimationToPosition({0, 5, -5}, {0, 10, -10}, Closure([&] { ++second; }), 0.5f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  RunSeconds(0.3);
  EXPECT_EQ(second, 0);
  RunSeconds(0.25);
  EXPECT_EQ(second, 1);
  EXPECT_THAT(cameraObject->Position(), Near(Vector3(0, 10, -10)));
  // The position-only flight kept the rotation's last start and target, and so ends turned.
  EXPECT_THAT(cameraObject->LocalEulerAngles(), Near(Vector3(60, 90, 0)));

  // Leaving the state pauses a flight with its callback pending.
  int third = 0;
  flight->PlayAnimationToPosition({0, 10, -10}, {8, 10, -10}, Closure([&] { ++third; }), 1);
  RunSeconds(0.5);
  flight->OnExitState();
  const Vector3 paused = cameraObject->Position();
  RunSeconds(1);
  EXPECT_EQ(cameraObject->Position(), paused);
  EXPECT_EQ(third, 0);
}

// A flight cut short may start the next one from its own callback, as a step that gives up does:
// that flight is the one that flies, and its callback is the one that hears its arrival, while
// the flight it replaced is told once that it ended.
TEST_F(CameraMovesTest, AFlightStartedByTheCallbackOfOneCutShortIsTheOneThatFlies) {
  const auto flight = cameraObject->AddComponent<CameraStateAnimateTo>();
  flight->OnEnterState();
  int cutShort = 0, replacing = 0, fromCallback = 0;
  flight->PlayAnimationToPosition({0, 10, -10}, {4, 10, -10}, Closure([&] {
                                    ++cutShort;
                                    flight->PlayAnimationToPosition(
                                        {0, 10, -10}, {-6, 10, -10},
                                        Closure([&] { ++fromCallback; }), 0.5f);
                                  }),
                                  0.5f);
  RunSeconds(0.25);
  flight->PlayAnimationToPosition({0, 10, -10}, {0, 10, -2}, Closure([&] { ++replacing; }), 0.5f);
  EXPECT_EQ(cutShort, 1);
  EXPECT_EQ(replacing, 1) << "the flight it started took over from it";
  RunSeconds(0.6);
  EXPECT_EQ(fromCallback, 1);
  EXPECT_EQ(replacing, 1);
  EXPECT_THAT(cameraObject->Position(), Near(Vector3(-6, 10, -10)));
}

TEST_F(CameraMovesTest, CentringGlidesTheGroundPointToTheMiddleThenHandsBack) {
  const auto handler = ground->AddComponent<CameraInputHandler>();
  const auto flight = cameraObject->AddComponent<CameraStateAnimateTo>();
  const auto center = cameraObject->AddComponent<CameraStateCenter>();
  center->SetCameraInputHandler(handler);
  const auto controller = cameraObject->AddComponent<CameraController>();
  controller->StartingState = flight;
  handler->SetCameraController(controller);
  RunFrames();

  struct Case {
    Vector3 target;
    Vector3 centred;  // where the middle of the screen then meets the ground
  };
  for (const Case& each : {
           Case{{3, 0.005f, 2}, {3, 0, 2}},  // low enough to count as on the ground
           Case{{-2, 2, 1}, {-2, 0, 3}},     // brought down along the view
       }) {
    SCOPED_TRACE(each.target.y);
    bool backFirst = false;
    int called = 0;
    controller->ChangeState<CameraStateCenter>(CameraState::CenterPosition)
        ->CenterBoardPosition(each.target, CameraState::AnimateToPosition, Closure([&] {
                                backFirst = controller->GetCurrentState() == flight;
                                ++called;
                              }));
    RunSeconds(0.4);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(backFirst);
    const auto middle = handler->Raycast(camera->ViewportPointToRay({0.5f, 0.5f}));
    ASSERT_TRUE(middle);
    EXPECT_THAT(*middle, Near(each.centred));
  }
}

// A centring asked for while one glides is told to come back to the centring itself, as the
// state it was asked from: it comes back where the one it cut short would have, or the camera
// would stay centred for good, deaf to the player's pans.
TEST_F(CameraMovesTest, ACentringDuringACentringHandsBackWhereTheFirstWould) {
  const auto handler = ground->AddComponent<CameraInputHandler>();
  const auto flight = cameraObject->AddComponent<CameraStateAnimateTo>();
  const auto center = cameraObject->AddComponent<CameraStateCenter>();
  center->SetCameraInputHandler(handler);
  const auto controller = cameraObject->AddComponent<CameraController>();
  controller->StartingState = flight;
  handler->SetCameraController(controller);
  RunFrames();

  controller->ChangeState<CameraStateCenter>(CameraState::CenterPosition)
      ->CenterBoardPosition({3, 0, 2}, CameraState::AnimateToPosition);
  RunSeconds(0.1);
  int called = 0;
  const CameraState asked = controller->GetCurrentState()->StateID();
  EXPECT_EQ(asked, CameraState::CenterPosition);
  controller->ChangeState<CameraStateCenter>(CameraState::CenterPosition)
      ->CenterBoardPosition({-2, 0, 1}, asked, Closure([&] { ++called; }));
  RunSeconds(0.4);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(controller->GetCurrentState(), flight);

  // Once back, a later centring from the flight comes back to it as before.
  controller->ChangeState<CameraStateCenter>(CameraState::CenterPosition)
      ->CenterBoardPosition({0, 0, 0}, CameraState::AnimateToPosition);
  RunSeconds(0.4);
  EXPECT_EQ(controller->GetCurrentState(), flight);
}

TEST_F(CameraMovesTest, AFingerRestingInTheEdgeBandScrollsAfterTheDelay) {
  const auto [free, controller, drag] = DragAnItem();

  // 1280 wide: the band is 192 pixels; 182 is 10 inside it.
  drag->UpdateTouchPosition({182, 360});
  const Vector3 step = -cameraObject->Right() * Time::Delta() * 10.0f * 0.06f;
  EXPECT_THAT(drag->LastMovementVector(), Near(step));
  drag->UpdateTouchPosition({182, 360});  // held still: the same scroll
  EXPECT_THAT(drag->LastMovementVector(), Near(step));

  const Vector3 before = free->TargetPosition();
  for (int i = 0; i < 15; ++i) drag->OnFixedUpdateState();  // 0.3 s
  EXPECT_THAT(free->TargetPosition(), Near(before));
  drag->OnFixedUpdateState();
  drag->OnFixedUpdateState();
  EXPECT_THAT(free->TargetPosition(), Near(before + step * 2.0f));
}

// A drag that ended in the edge band leaves nothing to the next: until its finger moves, the next
// one scrolls nothing, and a finger that comes down where the last one left off scrolls as a
// finger anywhere in the band does. The next drag scrolled on the last one's scroll.
TEST_F(CameraMovesTest, ADragBeginsWithoutTheLastDragsScroll) {
  const auto [free, controller, drag] = DragAnItem();
  drag->UpdateTouchPosition({182, 360});
  const Vector3 step = drag->LastMovementVector();
  for (int i = 0; i < 20; ++i) drag->OnFixedUpdateState();
  controller->ChangeState(CameraState::PlaneLocomotion);  // dropped at the edge

  controller->ChangeState(CameraState::DragScroll);
  const Vector3 before = free->TargetPosition();
  for (int i = 0; i < 20; ++i) drag->OnFixedUpdateState();
  EXPECT_THAT(free->TargetPosition(), Near(before)) << "the last drag's scroll";
  drag->UpdateTouchPosition({182, 360});
  EXPECT_THAT(drag->LastMovementVector(), Near(step));
}

// Bounds.

TEST_F(CameraMovesTest, TheCheckerTestsTheAreaAndTheHeightAlongTheView) {
  const auto checker = Checker();
  Vector3 corrected;
  const Vector3 inside = Seeing({3, 0, 3});
  EXPECT_FALSE(checker->IsOutOfBounds(inside, corrected));
  EXPECT_EQ(corrected, inside);

  // Too near is out even over the area, and is put back at the least height.
  EXPECT_TRUE(checker->IsOutOfBounds(Seeing({3, 0, 3}, 2), corrected));
  EXPECT_THAT(corrected, Near(Seeing({3, 0, 3}, 5)));
  // Past the edge is pulled back onto it at the same height.
  EXPECT_TRUE(checker->IsOutOfBounds(Seeing({14, 0, 3}), corrected));
  EXPECT_THAT(corrected, Near(Seeing({10, 0, 3})));

  // The larger area reaches 5 further each way.
  EXPECT_TRUE(checker->IsOutOfHorizontalBoundsSmaller(Seeing({14, 0, 3})));
  EXPECT_FALSE(checker->IsOutOfHorizontalBoundsLarger(Seeing({14, 0, 3})));
  EXPECT_THAT(checker->CalculateCorrectedPositionLarger(Seeing({18, 0, -20})),
              Near(Seeing({15, 0, -15})));
  EXPECT_NEAR(checker->CameraHeight(), std::sqrt(200.0f), 1e-3f);
  EXPECT_THAT(checker->GroundPositionFromScreenPoint({640, 360}), Near(Vector3(0)));

  // Limits the wrong way round are mended.
  checker->SetHeightLimits(20, 10);
  EXPECT_EQ(checker->CameraMaxHeight(), 21);

  const auto other = SceneObject::Create("Other")->AddComponent<BoxCollider>();
  other->SetSize({4, 0, 4});
  checker->ReassignCameraBounds(*other);
  EXPECT_TRUE(checker->IsOutOfHorizontalBoundsSmaller(Seeing({3, 0, 0})));
  EXPECT_EQ(checker->LargerArea()->Size(), Vector3(14, 0, 14));
}

TEST_F(CameraMovesTest, FreeMotionFollowsTheFingerAndReboundsWhenLetGo) {
  const auto checker = Checker();
  const auto free = cameraObject->AddComponent<CameraStateFreeMotion>();
  free->SetBoundaryChecker(checker);
  free->angleZoomMin = free->angleZoomMax = 45;  // a fixed tilt, so that the view stays as it is
  RunFrames();
  free->OnEnterState();

  // A drag past the edge: the target is held at the edge while the finger is down.
  free->MoveCameraTarget({15, 0, 0});
  for (int i = 0; i < 40; ++i) free->OnFixedUpdateState();
  EXPECT_THAT(free->TargetPosition(), Near(Seeing({10, 0, 0})));

  // Let go just outside: the camera snaps on and moves a further 0.9 of the way.
  cameraObject->SetPosition(Seeing({10.05f, 0, 0}));
  free->HandleEndMovment();
  free->OnFixedUpdateState();
  EXPECT_THAT(cameraObject->Position(), Near(Seeing({10 - 0.045f, 0, 0})));
  EXPECT_THAT(free->TargetPosition(), Near(Seeing({10, 0, 0})));

  // The tilt follows the height: 40 degrees at the least height, 80 at the most.
  free->angleZoomMin = 40;
  free->angleZoomMax = 80;
  EXPECT_NEAR(free->CameraAngle(), 40 + (checker->CameraHeight() - 5) / 25 * 40, 1e-3f);
}

TEST_F(CameraMovesTest, AFreeMotionZoomKeepsTheGroundUnderThePinch) {
  const auto checker = Checker();
  const auto free = cameraObject->AddComponent<CameraStateFreeMotion>();
  free->SetBoundaryChecker(checker);
  free->angleZoomMin = free->angleZoomMax = 45;  // no tilt, so that the ground point stays put
  RunFrames();
  free->OnEnterState();
  const Vector2 pinch{900, 500};
  const Vector3 under = checker->GroundPositionFromScreenPoint(pinch);
  free->ZoomCameraTarget(-4, pinch, {});
  EXPECT_EQ(cameraObject->Position(), Vector3(0, 10, -10));  // it moves in the steps
  for (int i = 0; i < 60; ++i) free->OnFixedUpdateState();
  EXPECT_NEAR(checker->CameraHeight(), std::sqrt(200.0f) - 4, 1e-3f);
  EXPECT_THAT(checker->GroundPositionFromScreenPoint(pinch), Near(under));
}

TEST_F(CameraMovesTest, PlaneLocomotionSlowsAtTheVolumesEdgeAndComesBack) {
  const auto volume = SceneObject::Create("Volume")->AddComponent<BoxCollider>();
  volume->SetSize({10, 40, 10});
  volume->SetIsTrigger(true);
  cameraObject->SetPosition({0, 0, 0});
  cameraObject->AddComponent<SphereCollider>()->SetRadius(0.1f);
  cameraObject->AddComponent<Rigidbody>();
  const auto plane = cameraObject->AddComponent<CameraStateLocomotionPlane>();
  RunFrames(2);
  EXPECT_FALSE(plane->CameraOutOfBounds());

  plane->MoveCameraTarget({7, 0, 0});
  plane->OnFixedUpdateState();
  EXPECT_THAT(cameraObject->Position(), Near(Vector3(7, 0, 0)));
  RunFrames(2);  // the camera has left the volume
  ASSERT_TRUE(plane->CameraOutOfBounds());
  plane->MoveCameraTarget({3, 0, 0});  // 5 beyond the edge: eased to 0.001 of that
  plane->OnFixedUpdateState();
  EXPECT_THAT(cameraObject->Position(), Near(Vector3(5.005f, 0, 0)));

  plane->HandleEndMovment();
  EXPECT_THAT(plane->TargetPosition(), Near(Vector3(5, 0, 0)));
  plane->OnFixedUpdateState();
  EXPECT_THAT(cameraObject->Position(), Near(Vector3(5.0005f, 0, 0)));
}

TEST_F(CameraMovesTest, PlaneLocomotionPullsBackACameraThatDriftsOutAfterTheGesture) {
  const auto volume = SceneObject::Create("Volume")->AddComponent<BoxCollider>();
  volume->SetSize({10, 40, 10});
  volume->SetIsTrigger(true);
  cameraObject->SetPosition({0, 0, 0});
  cameraObject->AddComponent<SphereCollider>()->SetRadius(0.1f);
  cameraObject->AddComponent<Rigidbody>();
  const auto plane = cameraObject->AddComponent<CameraStateLocomotionPlane>();
  RunFrames(2);

  plane->MoveCameraTarget({7, 0, 0});
  plane->HandleEndMovment();  // let go while still inside, with the target beyond the edge
  plane->OnFixedUpdateState();
  RunFrames(2);
  ASSERT_TRUE(plane->CameraOutOfBounds());
  EXPECT_THAT(plane->TargetPosition(), Near(Vector3(5, 0, 0)));
  for (int i = 0; i < 10; ++i) plane->OnFixedUpdateState();
  EXPECT_THAT(cameraObject->Position(), Near(Vector3(5, 0, 0)));
}

// Focus zoom.

class FocusZoomTest : public CameraMovesTest {
 protected:
  FocusZoomTest() {
    const auto checker = Checker();
    cameraObject->SetPosition({0, 20, -20});
    zoom = cameraObject->AddComponent<CameraStateFreeMotionFocusZoom>();
    zoom->SetBoundaryChecker(checker);
    RunFrames();
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) zoom->OnFixedUpdateState();
  }

  Ref<CameraStateFreeMotionFocusZoom> zoom;
};

TEST_F(FocusZoomTest, TheZoomLevelSetsDistanceAndPitch) {
  EXPECT_NEAR(zoom->ZoomLevel(), 0.4406f, 1e-3f);  // from the height of 20

  zoom->ZoomCameraTarget(0.3f, {}, {});  // clamped to a step of 0.15
  EXPECT_NEAR(zoom->ZoomLevel(), 0.5906f, 1e-3f);
  for (int i = 0; i < 5; ++i) zoom->ZoomCameraTarget(0.15f, {}, {});
  EXPECT_EQ(zoom->ZoomLevel(), 1);
  EXPECT_FLOAT_EQ(zoom->CameraAngle(), 50);
  EXPECT_FLOAT_EQ(zoom->CameraDistance(), 45);
  const Vector3 target = zoom->TargetPosition();
  zoom->HandleEndMovment();
  zoom->ZoomCameraTarget(0.15f, {}, {});  // no further: nothing changes
  EXPECT_EQ(zoom->TargetPosition(), target);

  for (int i = 0; i < 10; ++i) zoom->ZoomCameraTarget(-0.15f, {}, {});
  EXPECT_EQ(zoom->ZoomLevel(), 0);
  EXPECT_FLOAT_EQ(zoom->CameraAngle(), 35);
  EXPECT_FLOAT_EQ(zoom->CameraDistance(), 15);
  Steps(200);
  EXPECT_NEAR(cameraObject->LocalEulerAngles().x, 35, 1e-2f);

  // Turning in place about the ground under the middle of the screen.
  const Vector3 here = cameraObject->Position();
  EXPECT_THAT(zoom->GetUpdatedLookatPosition(here, cameraObject->LocalEulerAngles()), Near(here));
  EXPECT_EQ(cameraObject->Position(), here);
}

TEST_F(FocusZoomTest, AfterAZoomPansEaseLikeAZoomUntilTheFifth) {
  zoom->OnEnterState();
  zoom->ZoomCameraTarget(0.1f, {}, {});
  Steps(300);
  const float share = zoom->zoomMoveSpeed * Time::FixedStep() * 100;  // 0.6
  for (int call = 1; call <= 5; ++call) {
    const Vector3 from = cameraObject->Position();
    zoom->MoveCameraTarget({1, 0, 0});
    const Vector3 gap = zoom->TargetPosition() - from;
    zoom->OnFixedUpdateState();
    SCOPED_TRACE(call);
    EXPECT_NEAR(cameraObject->Position().x - from.x, gap.x * (call < 5 ? share : 0.5f), 1e-3f);
  }
}

TEST_F(FocusZoomTest, APanLetGoInTheBufferReboundsIntoTheArea) {
  zoom->OnEnterState();
  const float height = cameraObject->Position().y;
  // Dragged 13 past the middle: 3 into the buffer. The camera stays there while held.
  for (int i = 0; i < 13; ++i) {
    zoom->MoveCameraTarget({1, 0, 0});
    Steps(3);
  }
  Steps(30);
  const auto checker = ground->GetComponent<CameraBoundaryChecker>();
  ASSERT_TRUE(checker->IsOutOfHorizontalBoundsSmaller(cameraObject->Position()));
  ASSERT_FALSE(checker->IsOutOfHorizontalBoundsLarger(cameraObject->Position()));

  zoom->HandleEndMovment();
  Steps(60);
  EXPECT_FALSE(checker->IsOutOfHorizontalBoundsSmaller(cameraObject->Position()));
  EXPECT_NEAR(cameraObject->Position().x, 10, 0.05f);
  EXPECT_NEAR(cameraObject->Position().y, height, 1e-3f);
}

// A stay in the state begins at rest. The glide of a fling let go just before the camera was
// handed to another state (a scripted move) went on when the camera came back, carrying it off the
// place the move had brought it to.
TEST_F(FocusZoomTest, ACameraHandedBackStaysWhereItWasPutRatherThanGlidingOnFromBefore) {
  zoom->OnEnterState();
  for (int i = 0; i < 3; ++i) {
    zoom->MoveCameraTarget({1, 0, 0});
    Steps(1);
  }
  zoom->HandleEndMovment();  // let go mid-fling
  zoom->OnExitState();

  const Vector3 placed{-3, 20, -22};  // where a scripted move leaves it
  cameraObject->SetPosition(placed);
  zoom->OnEnterState();
  Steps(30);
  EXPECT_THAT(cameraObject->Position(), Near(placed));
}

// Scale and focus.

TEST_F(CameraMovesTest, ObjectsScaleWithTheirDepthInFrontOfTheCamera) {
  cameraObject->SetPosition({0, 0, 0});
  cameraObject->SetLocalEulerAngles({0, 0, 0});
  RunFrames();
  struct Case {
    float z;
    bool limit;
    float scale;
  };
  std::vector<Ref<CameraRelativeScale>> scales;
  for (const Case& each : {Case{30, false, 3}, Case{30, true, 2}, Case{-10, false, -1}}) {
    const auto scale = SceneObject::Create("Sign")->AddComponent<CameraRelativeScale>();
    scale->objectScale = 0.1f;
    scale->hasZoomLimit = each.limit;
    scale->zoomLimit = 20;
    scale->Owner().SetPosition({5, 0, each.z});
    scales.push_back(scale);
  }
  RunFrames();  // scaled in the frame they came, whatever the interval
  const std::array expected{3.0f, 2.0f, -1.0f};
  for (size_t i = 0; i < scales.size(); ++i) {
    EXPECT_NEAR(scales[i]->Owner().LocalScale().x, expected[i], 1e-4f);
  }
  scales[0]->SetEnabled(false);
  scales[0]->Owner().SetPosition({5, 0, 40});
  scales[1]->Owner().SetPosition({5, 0, 10});
  RunSeconds(0.1);
  EXPECT_NEAR(scales[0]->Owner().LocalScale().x, 3, 1e-4f);  // switched off, kept
  EXPECT_NEAR(scales[1]->Owner().LocalScale().x, 1, 1e-4f);
}

// Entry animations.

/// A camera whose animator plays the tutorial's entry animation for a third of a second.
class CameraEntryAnimationTest : public AnimationTest {};

// A second entry animation plays as the first did and ends. Disabling the animator at the end of
// the first only paused its graph there, after the animation: enabled again, it went on from there,
// and the play waited for good for an end that never came.
TEST_F(CameraEntryAnimationTest, EveryPlayOfTheEntryAnimationEnds) {
  const Ref<SceneObject> camera =
      Instantiate(*Load("Animator: {graph: entry, enabled: false}\nCameraStatePlayAnimation:",
                        {{"test/entry.graph.yaml", R"(
behaviours: StateEnterAndExitEventRelayStateMachineBehaviour
states:
  tutorialEntryAnimation: {to: {Resting: after 0.3}}
  Resting: {}
)"}}));
  const auto state = camera->GetComponent<CameraStatePlayAnimation>();
  ASSERT_TRUE(state);
  for (const int play : {1, 2}) {
    state->Play();
    RunSeconds(0.1);
    EXPECT_FALSE(state->IsDoneAnimating()) << play;
    RunSeconds(0.5);
    EXPECT_TRUE(state->IsDoneAnimating()) << "play " << play << " never ended";
  }
}

}  // namespace
}  // namespace Tarnix::Core

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/geometry.h"
#include "base/subscription.h"
#include "engine/animation/animator.h"
#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"
#include "engine/ui/canvas_group.h"
#include "features/tutorials/actions/game_actions_camera.h"
#include "features/tutorials/actions/game_actions_ui.h"
#include "features/tutorials/tutorial_action_info.h"
#include "features/tutorials/tutorial_factory.h"
#include "input/camera/camera_bounds.h"
#include "input/touch/selection_manager.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "tests/assets/assets_test.h"
#include "tests/features/tutorials/tutorial_support.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"
#include "ui/cameras/camera_behaviours.h"
#include "ui/cameras/camera_state_animations.h"
#include "ui/cameras/camera_state_center.h"
#include "ui/pointers/bouncing_arrow.h"
#include "ui/spotlight/spotlight_manager.h"

namespace Tarnix::Actions {
namespace {

using namespace Testing;
using GameActionsTest = EngineTest;

TEST_F(GameActionsTest, UIGroupSettingsAreUndoneAndAnAddedGroupGoesAgain) {
  const Ref<SceneObject> bare = SceneObject::Create("Bare");
  const Ref<SceneObject> faded = SceneObject::Create("Faded");
  const auto ownGroup = faded->AddComponent<CanvasGroup>();
  ownGroup->SetAlpha(0.4f);
  ownGroup->SetBlocksRaycasts(false);

  GameActionSetCanvasGroupProperties action({bare, faded, faded});
  action.interactable = false;
  action.alpha = 1.0f;
  action.Execute();
  ASSERT_TRUE(bare->GetComponent<CanvasGroup>());
  EXPECT_FALSE(bare->GetComponent<CanvasGroup>()->IsInteractable());
  EXPECT_FLOAT_EQ(ownGroup->Alpha(), 1.0f);
  // Unset settings keep the panel's own.
  EXPECT_FALSE(ownGroup->BlocksRaycasts());

  action.Undo();
  EXPECT_FALSE(bare->GetComponent<CanvasGroup>());
  // Listed twice, it gets back what it had before the first.
  EXPECT_FLOAT_EQ(ownGroup->Alpha(), 0.4f);
  EXPECT_TRUE(ownGroup->IsInteractable());
  EXPECT_FALSE(ownGroup->BlocksRaycasts());
}

TEST_F(GameActionsTest, WithNoSettingsAGroupIsAddedAndNothingChanges) {
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  GameActionSetCanvasGroupProperties action({panel, nullptr});
  action.Execute();
  const auto group = panel->GetComponent<CanvasGroup>();
  ASSERT_TRUE(group);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  EXPECT_TRUE(group->IsInteractable());
  EXPECT_TRUE(group->BlocksRaycasts());
  EXPECT_FALSE(group->IgnoresParentGroups());
}

TEST_F(GameActionsTest, AHighlightExecutedTwiceKeepsOneArrow) {
  const Ref<SceneObject> target = SceneObject::Create("Target");
  GameActionHighlightTransform action(target, false, 2, Core::Direction::Up, Vector3(0, 1, 0),
                                      false, true, Vector3(0));
  action.Execute();
  action.Execute();
  ASSERT_EQ(target->GetComponents<UI::BouncingArrowBehaviour>().size(), 1u);
  EXPECT_EQ(target->GetComponent<UI::BouncingArrowBehaviour>()->Direction, Core::Direction::Up);
}

// Highlights on one target point with its one arrow, which stays until the last of them ends.
TEST_F(GameActionsTest, AnArrowSharedByTwoHighlightsStaysUntilTheLastEnds) {
  const Ref<SceneObject> target = SceneObject::Create("Target");
  const auto highlight = [&] {
    return New<GameActionHighlightTransform>(target, false, 0, Core::Direction::Down, Vector3(0),
                                             false, true, Vector3(0));
  };
  const auto first = highlight();
  const auto second = highlight();
  first->Execute();
  second->Execute();
  first->Execute();
  const Weak<UI::BouncingArrowBehaviour> arrow = target->GetComponent<UI::BouncingArrowBehaviour>();
  first->Undo();
  first->Undo();
  RunFrames();
  EXPECT_TRUE(arrow) << "the second still points with it";
  second->Undo();
  RunFrames();
  EXPECT_FALSE(arrow);
}

// A highlight step started again, now on another object, takes down the arrow of its first start,
// which would otherwise stand until that object went.
TEST_F(GameActionsTest, AHighlightStartedAgainOnAnotherObjectTakesItsFirstArrowDown) {
  using Tutorials::TutorialActionCellInfo;
  const Ref<SceneObject> first = SceneObject::Create("First");
  const Ref<SceneObject> second = SceneObject::Create("Second");
  Ref<SceneObject> shown = first;
  TutorialActionCellInfo::CellFinderHook() =
      Closure([&](const TutorialActionCellInfo&) { return shown; });
  TutorialActionCellInfo::CellPivotHook() = Closure([&](const SceneObject&) {
    return TutorialActionCellInfo::CellPivot{shown, shown->Position()};
  });
  const auto message = Tutorials::Testing::ActionMessage(1, "HighlightItem");
  message->cellInfo->cellId = 7;
  const auto action = Tutorials::TutorialActionMessageExtensions::MakeAction(*message);
  action->OnActionStarted();
  const Weak<UI::BouncingArrowBehaviour> earlier =
      first->GetComponent<UI::BouncingArrowBehaviour>();
  ASSERT_TRUE(earlier);
  shown = second;
  action->OnActionStarted();
  RunFrames();
  EXPECT_FALSE(earlier);
  EXPECT_TRUE(second->GetComponent<UI::BouncingArrowBehaviour>());
  action->OnActionEnded();
  TutorialActionCellInfo::CellFinderHook() = nullptr;
  TutorialActionCellInfo::CellPivotHook() = nullptr;
}

TEST_F(GameActionsTest, ASelectedObjectRunsItsActionUntilDeselected) {
  const Ref<SceneObject> tile = SceneObject::Create("Tile");
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  const auto fade = New<GameActionSetCanvasGroupProperties>(std::vector<Ref<SceneObject>>{panel});
  fade->alpha = 0.2f;
  tile->AddComponent<PerformActionOnSelectedBehaviour>()->SetAction(fade);

  Core::SelectionManager::Instance()->SelectObject(tile);
  ASSERT_TRUE(panel->GetComponent<CanvasGroup>());
  EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->Alpha(), 0.2f);
  Core::SelectionManager::Instance()->Deselect();
  EXPECT_FALSE(panel->GetComponent<CanvasGroup>());
}

/// Counts what is asked of the overlay and keeps the holes it is given.
class CountingSpotlights final : public Spotlight::ISpotlightManager,
                                 public UI::ISpotlightViewController {
 public:
  Ref<UI::ISpotlightViewController> SpotlightViewController() const override {
    return Ref<UI::ISpotlightViewController>(const_cast<CountingSpotlights*>(this));
  }
  int CurrentSpotlightCount() const override { return static_cast<int>(holes.size()); }
  void AddSpotlight(Ref<UI::ISpotlightObject> spotlight) override { holes.push_back(spotlight); }
  void RemoveSpotlight(const Ref<UI::ISpotlightObject>& spotlight) override {
    std::erase(holes, spotlight);
  }
  Ref<Texture> GetAndUpdateSpotlightTexture() override { return nullptr; }

  bool IsViewShown() const override { return false; }
  void SetSpotlightMaterial(Ref<Material>) override {}
  void Refresh() override {}
  void Present() override { presentedWith.push_back(CurrentSpotlightCount()); }
  void Dismiss() override {}
  bool IsPresenting() const override { return false; }

  std::vector<Ref<UI::ISpotlightObject>> holes;
  /// How many holes there were at each presentation.
  std::vector<int> presentedWith;
};

// Holes that come at once, from a pool or built in, show the overlay once, with all of them.
TEST_F(GameActionsTest, ASpotlightOverTwoObjectsShowsTheOverlayOnceWithBothHoles) {
  const auto spotlights = New<CountingSpotlights>();
  Spotlight::SpotlightManagerFactory::SetManager(spotlights);
  const std::vector<Ref<SceneObject>> targets{SceneObject::Create("First"),
                                              SceneObject::Create("Second")};
  GameActionAddSpotlightToSpotlightContainer action(targets, "spotlight_pill_hole",
                                                    UI::TransformData(Vector3(0)));
  action.Execute();
  ASSERT_TRUE(RunUntil([&] { return action.IsFinishedLoading(); }));
  EXPECT_EQ(spotlights->presentedWith, std::vector<int>{2});
  action.Undo();
  EXPECT_EQ(spotlights->CurrentSpotlightCount(), 0);
  Spotlight::SpotlightManagerFactory::SetManager(nullptr);
}

// A target that goes while its hole loads takes only its own hole away: the overlay still comes,
// over the holes that arrived, once none is left loading. With every target gone it stays away.
class SpotlightLoadsTest : public AssetsTest {
 protected:
  SpotlightLoadsTest() : AssetsTest(WithHole()) {}
  void SetUp() override { StartAssets(); }

  /// Holes in bundles that are fetched when first asked for, so that they take frames to come.
  static std::map<std::string, std::string> WithHole() {
    std::map<std::string, std::string> files = SampleFiles();
    const std::string hole =
        "Canvas: {mode: world}\nImage: {raycastTarget: false}\n"
        "SpotlightImage: {spotlightImage: ., localCanvas: .}";
    files["garden/far_hole.yaml"] = hole;
    files["cellar/bundle.yaml"] = "";
    files["cellar/cellar_hole.yaml"] = hole;
    return files;
  }
};

TEST_F(SpotlightLoadsTest, ASpotlightWhoseTargetGoesMidLoadShowsTheOverlayOverTheRest) {
  server.SetLatency(3);
  const auto spotlights = New<CountingSpotlights>();
  Spotlight::SpotlightManagerFactory::SetManager(spotlights);
  struct Case {
    const char* hole;
    int targets;
    int lost;
    std::vector<int> presentedWith;
  };
  for (const Case& c : {Case{"far_hole", 2, 1, {1}}, Case{"cellar_hole", 1, 1, {}}}) {
    SCOPED_TRACE(c.hole);
    spotlights->presentedWith.clear();
    std::vector<Ref<SceneObject>> targets;
    for (int i = 0; i < c.targets; ++i) targets.push_back(SceneObject::Create("Target"));
    GameActionAddSpotlightToSpotlightContainer action(targets, c.hole,
                                                      UI::TransformData(Vector3(0)));
    action.Execute();
    ASSERT_FALSE(action.IsFinishedLoading()) << "the holes load over frames";
    for (int i = 0; i < c.lost; ++i) Destroy(*targets[i]);
    ASSERT_TRUE(RunUntil([&] { return action.IsFinishedLoading(); }, 120));
    RunFrames(2);
    EXPECT_EQ(spotlights->presentedWith, c.presentedWith);
    action.Undo();
    EXPECT_EQ(spotlights->CurrentSpotlightCount(), 0);
    for (int i = c.lost; i < c.targets; ++i) Destroy(*targets[i]);
  }
  Spotlight::SpotlightManagerFactory::SetManager(nullptr);
}

// What a load delivers that makes no hole, a template saved without one or the empty object of a
// load that failed, is taken away as it arrives, not left standing on the target while the
// tutorial shows the overlay, nor put back in a pool.
TEST_F(GameActionsTest, ASpotlightTemplateThatMakesNoHoleLeavesNothingOnItsTarget) {
  const auto spotlights = New<CountingSpotlights>();
  Spotlight::SpotlightManagerFactory::SetManager(spotlights);
  for (const char* hole : {"spotlight_pill_hole", "no_such_spotlight_hole"}) {
    SCOPED_TRACE(hole);
    AllowLoggedError(hole);
    if (hole == std::string("spotlight_pill_hole")) {
      Core::ObjectPoolFactory::GetObjectPool()->AddObject(SceneObject::Create(hole), hole, 1);
    }
    const Ref<SceneObject> target = SceneObject::Create("Target");
    GameActionAddSpotlightToSpotlightContainer action({target}, hole,
                                                      UI::TransformData(Vector3(0)));
    action.Execute();
    ASSERT_TRUE(RunUntil([&] { return action.IsFinishedLoading(); }));
    RunFrames(2);
    EXPECT_EQ(target->ChildCount(), 0);
    action.Undo();
    RunFrames(2);
    EXPECT_EQ(target->ChildCount(), 0);
    EXPECT_FALSE(Core::ObjectPoolFactory::GetObjectPool()->HasObject(hole));
    Destroy(*target);
  }
  Spotlight::SpotlightManagerFactory::SetManager(nullptr);
}

TEST_F(GameActionsTest, CentringTheCameraHandsItBackToTheStateItWasIn) {
  const Ref<SceneObject> cameraObject = SceneObject::Create("Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<Camera>();
  const auto starting = cameraObject->AddComponent<Core::CameraStateAnimateTo>();
  cameraObject->AddComponent<Core::CameraStateCenter>();
  const auto controller = cameraObject->AddComponent<Core::CameraController>();
  controller->StartingState = starting;
  cameraObject->SetPosition({0, 0, -10});
  RunFrames();
  ASSERT_EQ(controller->GetCurrentState(), starting);

  int arrived = 0;
  GameActionCenterCameraOnTransform(SceneObject::Create("Tile"), Vector3(0),
                                    Closure([&] { ++arrived; }))
      .Execute();
  EXPECT_EQ(arrived, 0);  // the glide takes a moment
  RunSeconds(0.5);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(controller->GetCurrentState(), starting);

  // A zoom is taken back to the pose the camera had when it entered its move.
  GameActionZoomToPosition zoom({2, 3, -10});
  zoom.Execute();
  RunSeconds(1.1);
  EXPECT_EQ(cameraObject->Position(), Vector3(2, 3, -10));
  zoom.Undo();
  RunSeconds(1.1);
  EXPECT_EQ(cameraObject->Position(), Vector3(0, 0, -10));
}

/// A main camera with the animate-to and centring states, starting in the first.
class CameraActionsTest : public EngineTest {
 protected:
  CameraActionsTest() {
    camera = SceneObject::Create("Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    starting = camera->AddComponent<Core::CameraStateAnimateTo>();
    camera->AddComponent<Core::CameraStateCenter>();
    controller = camera->AddComponent<Core::CameraController>();
    controller->StartingState = starting;
    camera->SetPosition({0, 0, -10});
    RunFrames();
  }

  /// What a zoom to a position tells its listeners, in order, until the subscriptions go.
  static Subscriptions HearZoomsToAPosition(std::vector<std::string>& heard) {
    Subscriptions listening;
    const auto note = [&heard](const char* what) {
      return Closure([&heard, what] { heard.emplace_back(what); });
    };
    listening +=
        GameActionZoomToPosition::CameraZoomedToPositionStarted().Subscribe(note("started"));
    listening +=
        GameActionZoomToPosition::CameraZoomedToPositionFinished().Subscribe(note("finished"));
    listening += GameActionZoomToPosition::CameraUndoZoomedToPositionStarted().Subscribe(
        note("undo started"));
    listening += GameActionZoomToPosition::CameraUndoZoomedToPositionFinished().Subscribe(
        note("undo finished"));
    return listening;
  }

  static void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(glm::length(actual - expected), 0, 1e-3f)
        << actual.x << ", " << actual.y << ", " << actual.z;
  }

  Ref<SceneObject> camera;
  Ref<Core::CameraStateAnimateTo> starting;
  Ref<Core::CameraController> controller;
};

TEST_F(CameraActionsTest, ZoomAndRotateArrivesTellsItsListenersAFrameLaterAndComesBack) {
  int started = 0, finished = 0, undoFinished = 0;
  Subscriptions listening;
  listening += GameActionZoomToTransformAndRotate::CameraActionStarted().Subscribe(
      Closure([&] { ++started; }));
  listening += GameActionZoomToTransformAndRotate::CameraActionFinished().Subscribe(
      Closure([&] { ++finished; }));
  listening += GameActionZoomToTransformAndRotate::CameraUndoActionFinished().Subscribe(
      Closure([&] { ++undoFinished; }));

  const Ref<SceneObject> tile = SceneObject::Create("Tile");
  tile->SetPosition({4, 0, 0});
  // Looking down the y axis from 6 above, and a little to the side.
  GameActionZoomToTransformAndRotate zoom(tile, 6, Vector3(90, 0, 0), Vector3(1, 0, 0));
  ExpectNear(zoom.TargetPosition(),
             tile->Position() - FromEuler({90, 0, 0}) * Vector3(0, 0, 1) * 6.0f + Vector3(1, 0, 0));
  zoom.Execute();
  EXPECT_EQ(started, 1);
  RunSeconds(1.1);
  ExpectNear(camera->Position(), zoom.TargetPosition());
  ExpectNear(camera->Forward(), FromEuler({90, 0, 0}) * Vector3(0, 0, 1));
  EXPECT_EQ(finished, 1);

  zoom.Undo();
  RunSeconds(1.1);
  ExpectNear(camera->Position(), {0, 0, -10});
  EXPECT_EQ(undoFinished, 1);
  EXPECT_EQ(controller->GetCurrentState(), starting);

  // Without an object nothing moves.
  GameActionZoomToTransformAndRotate(nullptr, 6, Vector3(0), Vector3(0)).Execute();
  RunSeconds(1.1);
  EXPECT_EQ(undoFinished, 1);
  EXPECT_EQ(started, 1);
}

// Without a cell to centre on, centring waits, as the zooms do, for a move under way to arrive.
TEST_F(CameraActionsTest, CentringOnNoCellWaitsForTheMoveUnderWay) {
  const Ref<SceneObject> tile = SceneObject::Create("Tile");
  tile->SetPosition({4, 0, 0});
  GameActionZoomToTransform zoom(tile, 6, Vector3(0));
  zoom.Execute();
  const auto message = Tutorials::Testing::ActionMessage(1, "CenterCameraOnItem");
  message->cellInfo->itemId = 12;
  const auto center = Tutorials::TutorialActionMessageExtensions::MakeAction(*message);
  center->OnActionStarted();
  EXPECT_FALSE(center->IsFinishedLoading());
  EXPECT_FALSE(center->IsExitConditionMet());
  RunSeconds(1.1);
  EXPECT_TRUE(center->IsFinishedLoading());
  EXPECT_TRUE(center->IsExitConditionMet());
}

// The introduction's step waits for the camera's entry animation, but not for ever on a camera
// without an animator to play it, nor on one whose animator went while it played.
TEST_F(GameActionsTest, TheCamerasIntroductionWaitsOnlyWhileAnAnimatorCanPlayIt) {
  for (const bool withAnimator : {false, true}) {
    const Ref<SceneObject> camera = SceneObject::Create("Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    const Ref<Animator> animator = withAnimator ? camera->AddComponent<Animator>() : nullptr;
    const auto starting = camera->AddComponent<Core::CameraStateAnimateTo>();
    camera->AddComponent<Core::CameraStatePlayAnimation>();
    const auto controller = camera->AddComponent<Core::CameraController>();
    controller->StartingState = starting;
    RunFrames();
    const auto action = Tutorials::TutorialActionMessageExtensions::MakeAction(
        *Tutorials::Testing::ActionMessage(1, "IntroductionCameraMovement"));
    action->OnActionStarted();
    ASSERT_TRUE(As<Core::CameraStatePlayAnimation>(controller->GetCurrentState()));
    if (withAnimator) {
      RunFrames(3);
      EXPECT_FALSE(action->IsFinishedLoading()) << "the animation plays";
      DestroyImmediate(animator);
    }
    EXPECT_TRUE(action->IsFinishedLoading()) << withAnimator;
    EXPECT_TRUE(action->IsExitConditionMet()) << withAnimator;
    action->OnActionEnded();
    EXPECT_EQ(controller->GetCurrentState(), starting);
    DestroyImmediate(camera);
  }
}

TEST_F(CameraActionsTest, AFocusZoomWithoutADistanceStopsFiveInFrontOfThePoint) {
  for (const float distance : {0.0f, -3.0f}) {
    const GameActionFocusZoomToTransformAndRotate zoom({1, 2, 3}, distance, Vector3(0), 0);
    ExpectNear(zoom.TargetPosition(), Vector3(1, 2, 3) - camera->Forward() * 5.0f);
  }
  // Zooming and rotating takes its distance as it is.
  const Ref<SceneObject> tile = SceneObject::Create("Tile");
  ExpectNear(GameActionZoomToTransformAndRotate(tile, 0, Vector3(0), Vector3(0)).TargetPosition(),
             Vector3(0));
}

// A listener of the focus zoom that fails is its own: the camera still comes back and is told.
TEST_F(CameraActionsTest, AFocusZoomWhoseListenerFailsStillComesBackAndTellsTheRest) {
  GameActionFocusZoomToTransformAndRotate zoom({0, 0, 0}, 5, Vector3(0), 0.5f);
  int undoFinished = 0;
  zoom.UndoActionStarted = Closure([](IGameAction&, const GameActionEventArgs&) {
    throw std::runtime_error("an undo listener fails");
  });
  zoom.UndoActionFinished =
      Closure([&](IGameAction&, const GameActionEventArgs&) { ++undoFinished; });
  ExpectLoggedError("an undo listener fails");
  zoom.Undo();
  RunSeconds(1.1);
  ExpectNear(camera->Position(), {0, 0, -10});
  EXPECT_EQ(undoFinished, 1);
  EXPECT_EQ(controller->GetCurrentState(), starting);
}

TEST_F(CameraActionsTest, AZoomToAPositionIsHeardByItsListeners) {
  std::vector<std::string> heard;
  const Subscriptions listening = HearZoomsToAPosition(heard);
  GameActionZoomToPosition zoom({0, 5, -10});
  zoom.Execute();
  RunSeconds(1.1);
  zoom.Undo();
  RunSeconds(1.1);
  EXPECT_EQ(heard,
            (std::vector<std::string>{"started", "finished", "undo started", "undo finished"}));

  // Once the camera has left the animate-to state, there is nothing to take back.
  heard.clear();
  zoom.Execute();
  RunSeconds(1.1);
  controller->ChangeState(Core::CameraController::CameraState::CenterPosition);
  const Vector3 settled = camera->Position();
  zoom.Undo();
  RunSeconds(1.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"started", "finished"}));
  ExpectNear(camera->Position(), settled);
}

// A move is told as ended only when it arrives. One that its undo takes over says nothing, and an
// undo that the next zoom cuts short neither says that it came back nor hands the camera to the
// player from under the next zoom.
TEST_F(CameraActionsTest, AMoveCutShortIsNotToldAndHandsNoCameraBack) {
  controller->StartingState = camera->GetComponent<Core::CameraStateCenter>();
  std::vector<std::string> heard;
  const Subscriptions listening = HearZoomsToAPosition(heard);

  GameActionZoomToPosition zoom({0, 5, -10});
  zoom.Execute();
  RunSeconds(0.3);
  zoom.Undo();
  RunSeconds(1.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"started", "undo started", "undo finished"}));
  ExpectNear(camera->Position(), {0, 0, -10});
  EXPECT_EQ(controller->GetCurrentState(), controller->StartingState);

  heard.clear();
  zoom.Execute();
  RunSeconds(1.1);
  zoom.Undo();
  RunSeconds(0.3);
  GameActionZoomToPosition next({3, 0, -10});
  next.Execute();
  RunSeconds(1.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"started", "finished", "undo started", "started",
                                             "finished"}));
  ExpectNear(camera->Position(), {3, 0, -10});
  EXPECT_TRUE(As<Core::CameraStateAnimateTo>(controller->GetCurrentState()));
}

TEST_F(CameraActionsTest, AZoomToAnObjectStopsFiveBeforeItAndWithoutOneStaysPut) {
  const Ref<SceneObject> tile = SceneObject::Create("Tile");
  tile->SetPosition({4, 0, 0});
  GameActionZoomToTransform zoom(tile);
  tile->SetPosition({9, 9, 9});  // it goes where the object stood when it was made
  zoom.Execute();
  RunSeconds(1.1);
  ExpectNear(camera->Position(), Vector3(4, 0, 0) - camera->Forward() * 5.0f);

  zoom.Undo();
  RunSeconds(1.1);
  GameActionZoomToTransform nowhere(Ref<SceneObject>(), 2, Vector3(1));
  nowhere.Execute();
  RunSeconds(1.1);
  ExpectNear(camera->Position(), {0, 0, -10});
}

TEST_F(CameraActionsTest, WithoutCameraBoundsTheObjectComesUnderTheMiddleOfTheScreen) {
  // Looking straight down at the board.
  camera->SetPosition({0, 10, 0});
  camera->SetEulerAngles({90, 0, 0});
  const Ref<SceneObject> tile = SceneObject::Create("Tile");
  tile->SetPosition({3, 0, 2});
  GameActionCenterCameraOnTransformOnScreenPoint(tile, {10, 10}).Execute();
  RunSeconds(0.5);
  ExpectNear(camera->Position(), {3, 10, 2});
  EXPECT_EQ(controller->GetCurrentState(), starting);
}

// A piece that centres the camera on its selection, as the game has it from its start, brings the
// camera over itself when the player picks it, and hands the camera back; a piece switched off
// hears nothing of its selection.
TEST_F(CameraActionsTest, APieceThatCentresTheCameraBringsItOverThePieceWhenSelected) {
  auto& hook = UI::CenterCameraOnSelect::CenterCameraHook();
  const auto before = hook;
  GameActionCenterCameraOnTransform::CenterOnEachSelection();
  // Looking straight down at the board.
  camera->SetPosition({0, 10, 0});
  camera->SetEulerAngles({90, 0, 0});
  const Ref<SceneObject> piece = SceneObject::Create("Piece");
  piece->SetPosition({3, 0, 2});
  piece->AddComponent<UI::CenterCameraOnSelect>();
  Core::SelectionManager::Instance()->SelectObject(piece);
  RunSeconds(0.5);
  ExpectNear(camera->Position(), {3, 10, 2});
  EXPECT_EQ(controller->GetCurrentState(), starting);
  Core::SelectionManager::Instance()->Deselect();

  const Ref<SceneObject> away = SceneObject::Create("Away");
  away->SetPosition({-4, 0, 1});
  const auto asleep = away->AddComponent<UI::CenterCameraOnSelect>();
  away->SetActive(false);
  EXPECT_FALSE(asleep->IsActive());
  Core::SelectionManager::Instance()->SelectObject(away);
  RunSeconds(0.5);
  ExpectNear(camera->Position(), {3, 10, 2});
  Core::SelectionManager::Instance()->Deselect();
  hook = before;
}

// A point is centred where the camera's line of sight to it meets the plane through the origin
// that faces the camera; a point of the UI camera's world is centred where the main camera sees
// that point of the screen at the target's distance. Each hands the camera back as it was.
TEST_F(CameraActionsTest, CentringOnAPointFindsItOnTheBoardsPlaneAndAUIOffsetThroughTheScreen) {
  const auto main = camera->GetComponent<Camera>();
  main->SetOrthographic(false);
  // Seen from 10 in front of the plane, a point 5 behind it meets the plane at two thirds.
  GameActionCenterCameraOnPosition({3, -4.5f, 5}).Execute();
  RunSeconds(0.5);
  ExpectNear(camera->Position(), {2, 0, -10});
  EXPECT_EQ(controller->GetCurrentState(), starting);

  // Two cameras of one view: two units right of the middle of the UI's view is two units right
  // on the main camera's, at any depth.
  main->SetOrthographic(true);
  camera->SetPosition({0, 0, -10});
  const Ref<SceneObject> uiObject = SceneObject::Create("UICamera");
  uiObject->SetPosition({100, 50, -10});
  const auto ui = uiObject->AddComponent<Camera>();
  ui->SetOrthographicSize(main->OrthographicSize());
  GameActionCenterCameraWithUIOffset(ui, {2, 0, 0}, {0, 0, 10}).Execute();
  RunSeconds(0.5);
  ExpectNear(camera->Position(), {2, 0, 0});
  EXPECT_EQ(controller->GetCurrentState(), starting);
}

// The board's bounds sit on its ground: with them the object comes under the given point, counted
// from the top left of the screen.
TEST_F(CameraActionsTest, WithTheGroundsBoundsTheObjectComesUnderTheScreenPoint) {
  camera->SetPosition({0, 10, 0});
  camera->SetEulerAngles({90, 0, 0});
  const Ref<SceneObject> ground = SceneObject::Create("Ground");
  ground->AddComponent<BoxCollider>()->SetSize({40, 0, 40});
  const auto bounds = ground->AddComponent<Core::CameraBoundaryChecker>();
  bounds->SetAttachedCamera(camera->GetComponent<Camera>());
  RunFrames();
  const Ref<SceneObject> tile = SceneObject::Create("Tile");
  tile->SetPosition({3, 0, 2});
  const Vector2 point(100, 80);
  GameActionCenterCameraOnTransformOnScreenPoint(tile, point).Execute();
  RunSeconds(0.5);
  const auto height = static_cast<float>(Core::DeviceUtils::ScreenHeight());
  ExpectNear(bounds->GroundPositionFromScreenPoint({point.x, height - point.y}), {3, 0, 2});
  EXPECT_NEAR(camera->Position().y, 10, 1e-3f);
}

// A cell of several slots stands on its corner slot; the arrow and the zoom aim at its middle.
TEST_F(CameraActionsTest, ACellsArrowAndZoomAimAtItsPivot) {
  using Tutorials::TutorialActionCellInfo;
  const Ref<SceneObject> cell = SceneObject::Create("Cell");
  cell->SetPosition({2, 0, 2});
  const Ref<SceneObject> pivot = SceneObject::Create("Pivot", cell.Get());
  pivot->SetLocalPosition({0.5f, 0, 0.5f});
  TutorialActionCellInfo::CellFinderHook() = Closure(
      [&](const TutorialActionCellInfo& info) { return info.CellId() == 7 ? cell : nullptr; });
  TutorialActionCellInfo::CellPivotHook() = Closure([&](const SceneObject&) {
    return TutorialActionCellInfo::CellPivot{pivot, pivot->Position()};
  });
  const auto make = [](std::string type) {
    const auto message = Tutorials::Testing::ActionMessage(1, std::move(type));
    message->cellInfo->cellId = 7;
    message->positionInfo->distance = 3;
    return Tutorials::TutorialActionMessageExtensions::MakeAction(*message);
  };

  const auto zoom = make("ZoomToItem");
  zoom->OnActionStarted();
  RunSeconds(1.1);
  EXPECT_TRUE(zoom->IsFinishedLoading());
  ExpectNear(camera->Position(), Vector3(2.5f, 0, 2.5f) - camera->Forward() * 3.0f);

  const auto highlight = make("HighlightItem");
  highlight->OnActionStarted();
  EXPECT_TRUE(pivot->GetComponent<UI::BouncingArrowBehaviour>());
  EXPECT_FALSE(cell->GetComponent<UI::BouncingArrowBehaviour>());
  // No frame runs after it, so its view, which needs the dialogs' layer, isn't asked for.

  TutorialActionCellInfo::CellFinderHook() = nullptr;
  TutorialActionCellInfo::CellPivotHook() = nullptr;
}

}  // namespace
}  // namespace Tarnix::Actions

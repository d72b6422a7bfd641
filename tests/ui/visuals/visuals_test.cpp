#include <limits>
#include <tuple>

#include "assets/pools/object_pool.h"
#include "base/format.h"
#include "base/strings.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/lifecycle/managed_singleton.h"
#include "core/routines/coroutine_helper.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/random.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout_group.h"
#include "platform/device/screen_rotation.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/engine_test.h"
#include "ui/cameras/camera_behaviours.h"
#include "ui/cameras/camera_utils.h"
#include "ui/layout/safe_area_adjuster.h"
#include "ui/layout/safe_area_utils.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/visuals/effects/particle_effects.h"
#include "ui/visuals/effects/tap_effects.h"
#include "ui/visuals/layout/quad_grid_layout.h"
#include "ui/visuals/layout/qz_disable_layout_components.h"
#include "ui/visuals/models/ui_3d_model.h"
#include "ui/visuals/objects/styles.h"
#include "ui/visuals/packing/dynamic_two_dimensional_array.h"
#include "ui/visuals/packing/packing_canvas.h"
#include "ui/visuals/packing/rectangle_packer.h"
#include "ui/visuals/screen/match_reference_resolution_manager.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;
using Core::IntVector2;
using VisualsTest = EngineTest;

struct Box final : IPackedRectangle {
  explicit Box(IntVector2 size) : size(size) {}

  IntVector2 Size() override { return size; }
  IntVector2 Position() const override { return position; }
  void SetPosition(IntVector2 to) override { position = to; }
  void SetCanvas(Ref<IPackingCanvas>) override {}
  void OnRepackingComplete() override {}

  IntVector2 size;
  IntVector2 position;
};

Rect AreaOf(IPackedRectangle& box) {
  return Rect::FromMinMax(box.Position().floatVector2(),
                          (box.Position() + box.Size()).floatVector2());
}

TEST_F(VisualsTest, PackedRectanglesNeverOverlap) {
  std::vector<Ref<IPackedRectangle>> boxes;
  for (int i = 0; i < 150; ++i) {
    boxes.push_back(New<Box>(IntVector2{Random::Range(1, 40), Random::Range(1, 40)}));
  }
  RectanglePacker<PackingSprite> packer(New<PackingCanvas>(3000, 3000), 1, 1);
  ASSERT_TRUE(packer.PackRectangles(boxes));
  for (int i = 0; i < Count(boxes); ++i) {
    for (int j = 0; j < i; ++j) ASSERT_FALSE(AreaOf(*boxes[i]).Overlaps(AreaOf(*boxes[j])));
  }
}

TEST_F(VisualsTest, ThePackerFindsATightLayoutOrNone) {
  const std::vector<Ref<IPackedRectangle>> boxes{
      New<Box>(IntVector2{2, 4}), New<Box>(IntVector2{3, 2}), New<Box>(IntVector2{3, 2})};
  EXPECT_EQ(RectanglePacker<PackingSprite>(New<PackingCanvas>()).PackRectangles(boxes)->Area(), 20);
  EXPECT_FALSE(RectanglePacker<PackingSprite>(New<PackingCanvas>(4, 7)).PackRectangles(boxes));

  // However tall a rectangle says it is, the canvas grown towards it stops at its highest.
  const std::vector<Ref<IPackedRectangle>> tower{
      New<Box>(IntVector2{1, std::numeric_limits<int>::max()})};
  EXPECT_FALSE(RectanglePacker<PackingSprite>(New<PackingCanvas>(10, 10)).PackRectangles(tower));
  EXPECT_FALSE(RectanglePacker<PackingSprite>(New<PackingCanvas>(10, 10)).PackRectangles(tower, 5));
}

// A search that goes on past its first layout may try others after the best: the rectangles
// come back where the best one put them, inside it and apart.
TEST_F(VisualsTest, AfterALongSearchTheRectanglesStandWhereTheBestLayoutPutThem) {
  Random::Seed(7);
  for (int set = 0; set < 20; ++set) {
    std::vector<Ref<IPackedRectangle>> boxes;
    for (int i = 0; i < 12; ++i) {
      boxes.push_back(New<Box>(IntVector2{Random::Range(1, 12), Random::Range(1, 12)}));
    }
    const auto sprite =
        RectanglePacker<PackingSprite>(New<PackingCanvas>(60, 400), 0.99f, 6).PackRectangles(boxes);
    ASSERT_TRUE(sprite);
    for (int i = 0; i < Count(boxes); ++i) {
      const IntVector2 corner = boxes[i]->Position() + boxes[i]->Size();
      ASSERT_LE(corner.x, sprite->Width()) << "set " << set;
      ASSERT_LE(corner.y, sprite->Height()) << "set " << set;
      for (int j = 0; j < i; ++j) ASSERT_FALSE(AreaOf(*boxes[i]).Overlaps(AreaOf(*boxes[j])));
    }
  }
}

// Every split copies its line, so a grid that grows past its store still reads what each cell
// held; lines that aren't there, or a store of no size, are refused by name. Its table for
// debugging gives each line's number and size, and each cell's value.
TEST(PackingGrid, GrowingKeepsEveryCellAndMisuseIsRefused) {
  DynamicTwoDimensionalArray<int> grid;
  grid.Initialize(2, 2, 300, 300, 7);
  for (int i = 0; i < 150; ++i) {
    grid.InsertColumn(i, 299 - i);
    grid.InsertRow(i, 299 - i);
    grid.SetItem(i + 1, i + 1, i);
  }
  ASSERT_EQ(grid.NbrColumns(), 151);
  EXPECT_EQ(grid.ColumnWidth(0), 1);
  EXPECT_EQ(grid.RowHeight(150), 150);
  for (int i = 0; i < 150; ++i) {
    ASSERT_EQ(grid.Item(i + 1, i + 1), i);
    ASSERT_EQ(grid.Item(i + 1, 0), 7) << "the first row as the column was split off";
  }

  const auto message = [&](auto misuse) {
    try {
      misuse();
    } catch (const ArgumentError& error) {
      return std::string(error.what());
    }
    return std::string("accepted");
  };
  DynamicTwoDimensionalArray<int> small;
  small.Initialize(2, 2, 30, 4, 7);
  small.InsertColumn(0, 10);
  EXPECT_EQ(small.ToString(),
            "\n X          0     1 \nY        ( 20) ( 10)\n 0 (  4)    7     7  \n");

  EXPECT_EQ(message([&] { grid.InsertColumn(151, 1); }), "x is 151 but width is only 151");
  EXPECT_EQ(message([&] { grid.InsertRow(200, 1); }), "y is 200 but height is only 151");
  EXPECT_EQ(message([&] { grid.Initialize(0, 5, 1, 1, 0); }), "capacityX cannot be 0 or smaller");
  EXPECT_EQ(message([&] { grid.Initialize(5, -1, 1, 1, 0); }), "capacityY cannot be 0 or smaller");
  EXPECT_EQ(message([&] { grid.Initialize(2, 2, 40000, 1, 0); }),
            "40000 is beyond the grid's reach");
}

// A column that is too low for a rectangle falls short by what its lowest free cell leaves: the
// cells taken above that are passed over, since the rectangle could not stand on them however tall
// the canvas grew. Here the first column is taken up to 2 of 3, so a rectangle 3 high falls short
// there by 2, and the second column takes it; it had been 1, from the first taken cell.
TEST(PackingCanvas, AColumnFallsShortByWhatItsLowestFreeCellLeaves) {
  PackingCanvas canvas;
  canvas.SetCanvasDimensions(2, 3);
  ASSERT_EQ(canvas.AddRectangle(1, 1).offset, IntVector2(0, 0));
  ASSERT_EQ(canvas.AddRectangle(1, 1).offset, IntVector2(0, 1));
  const auto tall = canvas.AddRectangle(1, 3);
  EXPECT_EQ(tall.offset, IntVector2(1, 0));
  EXPECT_EQ(tall.lowestFreeHeightDeficit, 2);

  // A canvas with no maximum is as large as its grid can measure.
  canvas.SetCanvasDimensions(INT32_MAX, INT32_MAX);
  EXPECT_EQ(IntVector2(canvas.Width(), canvas.Height()), IntVector2(INT16_MAX, INT16_MAX));
  EXPECT_EQ(canvas.AddRectangle(40000, 1).offset, std::nullopt);
  EXPECT_EQ(canvas.AddRectangle(1, 1).offset, IntVector2(0, 0));
}

TEST_F(VisualsTest, ALayerShownDuringAPauseAppearsOnResuming) {
  const auto camera = Spawn<Camera>();
  camera->SetCullingMask(LayerMask::Of({"Default"}));
  CameraUtils::PauseAllCameras();
  CameraUtils::PauseAllCameras();
  CameraExtensions::LayerCullingShow(camera, "UI");
  EXPECT_EQ(camera->CullingMask(), LayerMask());
  CameraUtils::ResumeAllCameras();
  EXPECT_EQ(camera->CullingMask(), LayerMask::Of({"Default", "UI"}));
  EXPECT_EQ(camera->GetClearMode(), ClearMode::SolidColor);
}

TEST_F(VisualsTest, CamerasAreFoundByTheNameAndKindTheyRegisteredUnder) {
  using CU = CameraUtils;
  const std::vector<Ref<Camera>>& models = CU::GetAllCamerasByType(CU::CameraType::UI3DCamera);
  EXPECT_TRUE(models.empty());
  const auto camera = Spawn<Camera>();
  CU::RegisterCamera(CU::kUI3DCameraName, CU::CameraType::UI3DCamera, camera);
  EXPECT_EQ(CU::GetCameraByName(CU::kUI3DCameraName), camera);
  EXPECT_EQ(models, std::vector{camera}) << "the kind's list is the one handed out before";

  // A name is taken once, and only a known one can be given back; both leave things as they were.
  EXPECT_THROW(CU::RegisterCamera(CU::kUI3DCameraName, CU::CameraType::UI3DCamera, Spawn<Camera>()),
               Error);
  EXPECT_EQ(CU::GetCameraByName(CU::kUI3DCameraName), camera);
  EXPECT_THROW(CU::UnregisterCamera("Nobody", CU::CameraType::UI3DCamera), Error);
  EXPECT_EQ(models.size(), 1u);

  // The same camera under a second name is listed once for its kind.
  CU::RegisterCamera("Second", CU::CameraType::UI3DCamera, camera);
  EXPECT_EQ(models.size(), 1u);
  CU::UnregisterCamera("Second", CU::CameraType::UI3DCamera);
  CU::UnregisterCamera(CU::kUI3DCameraName, CU::CameraType::UI3DCamera);
  EXPECT_FALSE(CU::GetCameraByName(CU::kUI3DCameraName));
  EXPECT_TRUE(models.empty());
}

// The renderers' bounds are taken in the world with the object at rest (its parent's scale
// still counts), their centre brought back to the object, and the object put back where it was.
TEST_F(VisualsTest, TheRendererBounderMeasuresTheObjectAtRestAndPutsItBack) {
  const Ref<SceneObject> parent = SceneObject::Create("Shelf");
  parent->SetPosition({10, 0, 0});
  parent->SetLocalScale(Vector3(2));
  const Ref<SceneObject> model = SceneObject::Create("Model");
  model->SetParent(parent, Keep::Local);
  model->SetLocalPosition({1, 2, 3});
  model->SetEulerAngles({0, 0, 90});
  model->SetLocalScale(Vector3(3));
  const Ref<SceneObject> part = SceneObject::Create("Part");
  part->SetParent(model, Keep::Local);
  part->SetLocalPosition({0.5f, 0, 0});
  part->AddComponent<MeshRenderer>()->SetSharedMesh(Mesh::BuiltIn(Mesh::Shape::Cube));
  const Ref<SceneObject> sparks = SceneObject::Create("Sparks");
  sparks->SetParent(model, Keep::Local);
  sparks->SetLocalPosition({50, 50, 0});
  sparks->AddComponent<ParticleSystem>();
  const Matrix4 placement = model->LocalToWorld();

  const Bounds bounds = New<UI3DRendererBounder>(model)->LocalBounds();
  EXPECT_NEAR(glm::distance(bounds.center, Vector3(0.5f, 0, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(bounds.size, Vector3(2)), 0, 1e-4f) << "the particles don't count";
  const Matrix4 after = model->LocalToWorld();
  for (int column = 0; column < 4; ++column) {
    EXPECT_NEAR(glm::distance(after[column], placement[column]), 0, 1e-4f);
  }

  EXPECT_EQ(New<UI3DRendererBounder>(sparks)->LocalBounds().size, Vector3(0)) << "nothing drawn";
}

// An orthographic camera of half-height 5 on a 2:1 screen, looking along z from the origin.
TEST_F(VisualsTest, ACamerasViewIsMeasuredInTheWorldAndItsEdgesAreOffScreen) {
  Screen::SetDisplay({.width = 1000, .height = 500});
  const auto camera = Spawn<Camera>();
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(5);
  EXPECT_EQ(CameraUtils::GetViewportSize(*camera), Vector2(20, 10));
  for (const auto& [x, y, seen] : {std::tuple{0.0f, 0.0f, true},
                                   {9.9f, 4.9f, true},
                                   {10.0f, 0.0f, false},
                                   {0.0f, -5.0f, false},
                                   {-12.0f, 0.0f, false}}) {
    EXPECT_EQ(CameraUtils::IsOnScreen(*camera, {x, y, 3}), seen) << x << ", " << y;
  }

  // The top layer alone reads as none, as a signed mask would.
  camera->SetCullingMask({1u << 31});
  EXPECT_FALSE(CameraExtensions::LayerCullingIncludes(camera, LayerMask{1u << 31}));
  camera->SetCullingMask({(1u << 31) | 1u});
  EXPECT_TRUE(CameraExtensions::LayerCullingIncludes(camera, LayerMask{1u}));
  // Toggled on a layer it already shows, nothing changes; off, only that layer goes.
  CameraExtensions::LayerCullingToggle(camera, LayerMask{1u}, true);
  EXPECT_EQ(camera->CullingMask().bits, (1u << 31) | 1u);
  CameraExtensions::LayerCullingToggle(camera, LayerMask{1u}, false);
  EXPECT_EQ(camera->CullingMask().bits, 1u << 31);
}

// The frustum of a camera looking along z from the origin takes a box inside its view or across its
// edge, and none beside it or behind the camera; without a camera beside it, it can't wake.
TEST_F(VisualsTest, AFrustumTakesTheBoxesItsCameraSeesWhollyOrInPart) {
  Screen::SetDisplay({.width = 1000, .height = 500});
  const auto camera = Spawn<Camera>();
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(5);
  const auto frustum = camera->Owner().AddComponent<CameraFrustum>();
  for (const auto& [center, seen] : {std::pair{Vector3(0, 0, 3), true},
                                     {Vector3(10.5f, 0, 3), true},
                                     {Vector3(12, 0, 3), false},
                                     {Vector3(0, 7, 3), false},
                                     {Vector3(0, 0, -5), false}}) {
    EXPECT_EQ(frustum->IsInsideFrustum({center, Vector3(2)}), seen)
        << center.x << ", " << center.y << ", " << center.z;
  }

  // Its sides are those of the frame's drawing: a camera moved since shows where it moved to only
  // once the next frame is drawn.
  camera->Owner().SetPosition({20, 0, 0});
  EXPECT_TRUE(frustum->IsInsideFrustum({Vector3(0, 0, 3), Vector3(2)}));
  EXPECT_FALSE(frustum->IsInsideFrustum({Vector3(20, 0, 3), Vector3(2)}));
  RunFrames();
  EXPECT_FALSE(frustum->IsInsideFrustum({Vector3(0, 0, 3), Vector3(2)}));
  EXPECT_TRUE(frustum->IsInsideFrustum({Vector3(20, 0, 3), Vector3(2)}));

  ExpectLoggedError("Trying to get missing component of type Tarnix.Camera");
  SceneObject::Create("NoCamera")->AddComponent<CameraFrustum>();
  RunFrames();
}

using Resolution = MatchReferenceResolutionManager;

/// Matches the reference's height, with no floor.
SharedConstantsMessage& MatchHeight(Vector2Int reference) {
  SharedConstantsMessage& constants = EditSharedConstants();
  constants.matchReferenceResolution = true;
  constants.matchToReferenceResolutionHeight = true;
  constants.referenceResolutionWidth = reference.x;
  constants.referenceResolutionHeight = reference.y;
  constants.minDownsizePercentage = 0;
  return constants;
}

// A phone that starts full screen, in a game played upright: one side of the start resolution is
// scaled to the reference's, truncated, and never by less than the floor.
TEST_F(VisualsTest, AFullScreenPhoneIsDrawnAtTheReferenceResolutionAboveTheFloor) {
  struct Case {
    Vector2Int start, reference;
    bool matchHeight;
    float floor;
    Vector2 drawn;
  };
  for (const Case& c : {
           Case{{1440, 2960}, {1080, 1920}, false, 0.5f, {1080, 2220}},
           Case{{1440, 2960}, {1080, 1920}, false, 0.8f, {1152, 2368}},
           // 2960 × (1920 ÷ 2960) is 1919.9999 in floats.
           Case{{1440, 2960}, {1080, 1920}, true, 0.5f, {934, 1919}},
           // A reference given lying down is matched against the side that it runs along.
           Case{{1440, 2960}, {1920, 1080}, true, 0.5f, {1080, 2220}},
           // Held the other way at start, the phone's resolution is turned to the game's.
           Case{{2960, 1440}, {1080, 1920}, false, 0.5f, {1080, 2220}},
           Case{{720, 1280}, {1080, 1920}, true, 0.5f, {720, 1280}},
           // A server that sends no reference downsizes nothing.
           Case{{1440, 2960}, {0, 0}, true, 0.5f, {1440, 2960}},
           // A floor above the whole picture never draws it larger than the screen.
           Case{{1440, 2960}, {1080, 1920}, false, 2.0f, {1440, 2960}},
           Case{{1440, 2960}, {1080, 1920}, false, 1e30f, {1440, 2960}},
           Case{{1440, 2960},
                {1080, 1920},
                false,
                std::numeric_limits<float>::quiet_NaN(),
                {1080, 2220}},
       }) {
    engine.emplace(TestEngineOptions());
    Core::ScreenRotation::Current() = {.mode = Core::ScreenRotation::Mode::Portrait,
                                       .allowPortrait = true,
                                       .allowLandscapeLeft = false,
                                       .allowLandscapeRight = false};
    Screen::SetDisplay({.width = c.start.x, .height = c.start.y, .fullScreen = true});
    SharedConstantsMessage& constants = MatchHeight(c.reference);
    constants.matchToReferenceResolutionHeight = c.matchHeight;
    constants.minDownsizePercentage = c.floor;
    Resolution::Initialize();
    Resolution::FinishInitialization();
    EXPECT_EQ(Screen::Size(), c.drawn) << c.start.x << "x" << c.start.y;

    // The start is kept, so switching matching off draws it again.
    Resolution::SetMatchReferenceResolution(false);
    const Vector2 upright(std::min(c.start.x, c.start.y), std::max(c.start.x, c.start.y));
    EXPECT_EQ(Screen::Size(), upright) << c.start.x << "x" << c.start.y;
  }
}

// A window is neither turned nor held to the size it started at: the player may resize it, and a
// picture of another shape would be stretched over it.
TEST_F(VisualsTest, AWindowIsDrawnAtItsPresentSize) {
  Screen::SetDisplay({.width = 2960, .height = 1440});
  SharedConstantsMessage& constants = MatchHeight({1920, 1080});
  Resolution::Initialize();
  Resolution::FinishInitialization();
  EXPECT_EQ(Screen::Size(), Vector2(2220, 1080));
  constants.minDownsizePercentage = 0.8f;
  Resolution::FinishInitialization();
  EXPECT_EQ(Screen::Size(), Vector2(2368, 1152));

  Screen::SetDisplay({.width = 1600, .height = 900});
  Resolution::SetMatchReferenceResolution(false);
  EXPECT_EQ(Screen::Size(), Vector2(1600, 900));
  EXPECT_EQ(Resolution::kStartResolution(), Vector2(2960, 1440));
}

/// Notes how things stand whenever its canvas fits itself to the screen, once armed.
class ResizeWitness final : public Behaviour {
 public:
  void OnRectChanged() override {
    if (!armed) return;
    ++heard;
    camerasPaused = CameraExtensions::IsPaused(camera);
    snapshotsOff = Snapshotter::IsSnapshotterDisabled();
    otherCanvasOn = otherCanvas->IsEnabled();
    if (doomed) DestroyImmediate(*doomed);
  }

  bool armed = false;
  Ref<Camera> camera;
  Ref<Canvas> otherCanvas;
  Ref<SceneObject> doomed;

  int heard = 0;
  bool camerasPaused = false;
  bool snapshotsOff = false;
  bool otherCanvasOn = true;
};

// The canvases come back on only once the resolution has changed, while the cameras and snapshots
// are still held; a canvas destroyed meanwhile is passed over, and one that was off stays off.
TEST_F(VisualsTest, AChangeOfResolutionHoldsTheCanvasesAndCamerasUntilItIsMade) {
  Screen::SetDisplay({.width = 2960, .height = 1440});
  const auto camera = Spawn<Camera>();
  const auto first = Spawn<Canvas>();
  const auto second = Spawn<Canvas>();
  const auto doomed = Spawn<Canvas>();
  const auto idle = Spawn<Canvas>();
  idle->SetEnabled(false);
  const auto witness = first->Owner().AddComponent<ResizeWitness>();
  witness->camera = camera;
  witness->otherCanvas = second;
  witness->doomed = &doomed->Owner();
  RunFrames();

  MatchHeight({1920, 1080});
  Resolution::Initialize();
  witness->armed = true;
  Resolution::FinishInitialization();

  ASSERT_EQ(witness->heard, 1);
  EXPECT_TRUE(witness->camerasPaused);
  EXPECT_TRUE(witness->snapshotsOff);
  EXPECT_FALSE(witness->otherCanvasOn);
  EXPECT_FALSE(doomed);
  EXPECT_TRUE(first->IsEnabled());
  EXPECT_TRUE(second->IsEnabled());
  EXPECT_FALSE(idle->IsEnabled());
  EXPECT_FALSE(CameraExtensions::IsPaused(camera));
  EXPECT_FALSE(Snapshotter::IsSnapshotterDisabled());
  EXPECT_EQ(first->GetRectTransform().Size(), Vector2(2220, 1080));
}

// A screen that already has the target size is left alone: a camera paused by a dialog stays
// paused, whether the settings arrive or the same switch is set again.
TEST_F(VisualsTest, NothingIsHeldWhenTheScreenHasTheTargetSize) {
  Screen::SetDisplay({.width = 1280, .height = 720});
  const auto camera = Spawn<Camera>();
  const auto canvas = Spawn<Canvas>();
  const auto witness = canvas->Owner().AddComponent<ResizeWitness>();
  witness->camera = camera;
  witness->otherCanvas = canvas;
  RunFrames();
  CameraExtensions::Pause(camera);

  MatchHeight({1920, 1080});
  Resolution::Initialize();
  witness->armed = true;
  Resolution::FinishInitialization();
  Resolution::SetMatchReferenceResolution(true);
  Resolution::RefreshResolution();

  EXPECT_EQ(Screen::Size(), Vector2(1280, 720));
  EXPECT_EQ(witness->heard, 0);
  EXPECT_TRUE(CameraExtensions::IsPaused(camera));
}

TEST_F(VisualsTest, TheDelayedSwitchOnWaitsAFrameUnlessItIsDoneSooner) {
  const auto camera = Spawn<Camera>();
  CameraUtils::PauseAllCameras();
  Snapshotter::DisableSnapshotter();
  Resolution::EnableAndClearAllCachedBehavioursAfterTwoFrames();
  EXPECT_TRUE(CameraExtensions::IsPaused(camera));
  EXPECT_TRUE(Snapshotter::IsSnapshotterDisabled());
  RunFrames();
  EXPECT_FALSE(CameraExtensions::IsPaused(camera));
  EXPECT_FALSE(Snapshotter::IsSnapshotterDisabled());

  // Switched on at once, the waiting run is stopped and doesn't resume a later pause.
  const auto waiting = Resolution::EnableAndClearAllCachedBehavioursAfterTwoFrames();
  Resolution::EnableAndClearAllCachedBehaviours();
  EXPECT_FALSE(waiting->IsRunning());
  CameraUtils::PauseAllCameras();
  RunFrames(3);
  EXPECT_TRUE(CameraExtensions::IsPaused(camera));
}

TEST_F(VisualsTest, TheAutomaticGridFitsAndCentresItsChildren) {
  const auto grid = Spawn<AutoQuadGridLayout>();
  for (int i = 0; i < 4; ++i) SceneObject::Create("Card", &grid->Owner());
  grid->SetColumnCount(2);
  grid->UpdateBounds(10, 6);
  RunFrames(2);
  EXPECT_EQ(grid->Owner().Child(0).LocalScale(), Vector3(3));
  EXPECT_EQ(grid->Owner().Child(0).LocalPosition(), Vector3(-1.5, 1.5, 0));
  EXPECT_EQ(grid->Owner().Child(3).LocalPosition(), Vector3(1.5, -1.5, 0));
}

// Counts at either end of an int, as a template or a caller can set them, still lay the children
// out: one row of them for a column count that no child count reaches, and cells that stay finite.
TEST_F(VisualsTest, TheAutomaticGridTakesCountsAtEitherEndOfTheirRange) {
  const auto grid = Spawn<AutoQuadGridLayout>();
  for (int i = 0; i < 2; ++i) SceneObject::Create("Card", &grid->Owner());
  grid->SetColumnCount(std::numeric_limits<int>::max());
  EXPECT_EQ(grid->RowCount(), 1);
  grid->UpdateBounds(10, 6);
  EXPECT_EQ(grid->Owner().Child(0).LocalScale(), Vector3(1));

  grid->SetColumnCount(2);
  grid->SetRowCount(std::numeric_limits<int>::min());
  grid->UpdateBounds(10, 6);
  for (int i = 0; i < 2; ++i) {
    const Vector3 position = grid->Owner().Child(i).LocalPosition();
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y)) << i;
  }
}

// A bound of 0 or less is the main camera's view at the grid's distance, less the padding; with no
// main camera there is no view to fill, and the cells keep their least size.
TEST_F(VisualsTest, TheAutomaticGridStretchesToTheMainCamerasViewAndKeepsItsLeastSizeWithout) {
  const auto grid = Spawn<AutoQuadGridLayout>();
  for (int i = 0; i < 4; ++i) SceneObject::Create("Card", &grid->Owner());
  grid->SetColumnCount(2);
  EXPECT_NO_THROW(grid->UpdateBounds(0, 0));
  EXPECT_EQ(grid->Owner().Child(0).LocalScale(), Vector3(1));

  const Ref<SceneObject> eye = SceneObject::Create("Eye");
  eye->SetTag("MainCamera");
  const auto camera = eye->AddComponent<Camera>();
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(3);
  eye->SetPosition({0, 0, -10});
  grid->UpdateBounds(0, 0);
  const Vector2 view = camera->ViewSizeAt(10);
  EXPECT_FLOAT_EQ(grid->BoundingRectHeight(), view.y);
  EXPECT_FLOAT_EQ(grid->BoundingRectWidth(), view.x);
  EXPECT_FLOAT_EQ(grid->Owner().Child(0).LocalScale().x, std::min(view.x / 2, view.y / 2));
}

// Centred, the fixed grid starts as far left as one row of all its children would, whatever its
// column count, and adds the spacing once; a vertical one fills its columns first.
TEST_F(VisualsTest, TheFixedGridLaysItsChildrenFromWhereARowOfAllOfThemWouldStart) {
  struct Case {
    int children;
    GridLayout::Flow axis;
    std::vector<Vector3> positions;
  };
  using enum GridLayout::Flow;
  for (const Case& c : {
           Case{3, Horizontal, {{-2.25, 0, 0}, {0.25, 0, 0}, {2.75, 0, 0}}},
           Case{6,
                Horizontal,
                {{-5.25, 0, 0},
                 {-2.75, 0, 0},
                 {-0.25, 0, 0},
                 {2.25, 0, 0},
                 {-5.25, -1.25, 0},
                 {-2.75, -1.25, 0}}},
           Case{5,
                Vertical,
                {{-4.25, 0, 0},
                 {-4.25, -1.25, 0},
                 {-4.25, -2.5, 0},
                 {-4.25, -3.75, 0},
                 {-1.75, 0, 0}}},
       }) {
    const auto grid = Spawn<QuadGridLayoutGroup>();
    grid->SetCellSize({2, 1});
    grid->SetSpacing({0.5f, 0.25f});
    grid->SetColumns(4);
    grid->SetStartingAxis(c.axis);
    grid->SetChildAlignment(ChildAlignment::Center);
    for (int i = 0; i < c.children; ++i) SceneObject::Create("Tile", &grid->Owner());
    grid->ExecuteGridLayout();
    for (int i = 0; i < c.children; ++i) {
      EXPECT_EQ(grid->Owner().Child(i).LocalPosition(), c.positions[i]) << c.children << " " << i;
    }
    Destroy(grid->Owner());
  }
}

// The switch-off lets the fitter and the group lay out until their rectangle has taken its size, or
// for ten seconds at the most; switched off itself, it gives them back their work.
TEST_F(VisualsTest, TheLayoutSwitchOffStopsItsComponentsOnceTheRectangleChangesOrAtTheLatest) {
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  panel->SetActive(false);
  const auto rect = panel->AddComponent<RectTransform>();
  rect->SetSize({100, 50});
  const auto fitter = panel->AddComponent<ContentSizeFitter>();
  const auto group = panel->AddComponent<ColumnLayout>();
  const auto watcher = panel->AddComponent<QzDisableLayoutComponentsOnEnable>();
  Author<Ref<ContentSizeFitter>>(*watcher, "contentFitter", fitter);
  Author<Ref<LayoutGroup>>(*watcher, "layoutGroup", group);
  panel->SetActive(true);

  RunSeconds(3);
  EXPECT_TRUE(fitter->IsEnabled());
  EXPECT_TRUE(group->IsEnabled());
  rect->SetSize({100, 80});
  RunSeconds(1.1);
  EXPECT_FALSE(fitter->IsEnabled());
  EXPECT_FALSE(group->IsEnabled());

  watcher->SetEnabled(false);
  EXPECT_TRUE(fitter->IsEnabled());
  EXPECT_TRUE(group->IsEnabled());

  // Enabled again, it watches afresh: a rectangle that keeps its size is let go after ten seconds.
  watcher->SetEnabled(true);
  RunSeconds(9.5);
  EXPECT_TRUE(fitter->IsEnabled());
  EXPECT_TRUE(group->IsEnabled());
  RunSeconds(0.6);
  EXPECT_FALSE(fitter->IsEnabled());
  EXPECT_FALSE(group->IsEnabled());

  // Once, at its start, for the other kind; one that watches nothing else watches its own.
  const Ref<SceneObject> other = SceneObject::Create("Other");
  other->AddComponent<RectTransform>()->SetSize({10, 10});
  const auto otherFitter = other->AddComponent<ContentSizeFitter>();
  Author<Ref<ContentSizeFitter>>(*other->AddComponent<QzDisableLayoutComponentsOnStart>(),
                                 "contentFitter", otherFitter);
  RunSeconds(1.5);
  EXPECT_TRUE(otherFitter->IsEnabled());
  other->GetRectTransform()->SetSize({20, 10});
  RunSeconds(1.1);
  EXPECT_FALSE(otherFitter->IsEnabled());
}

TEST_F(VisualsTest, AOneShotEffectGoesWhenItsParticlesCanHaveFinished) {
  const auto system = Spawn<ParticleSystem>();
  system->SetDuration(2);
  system->Owner().AddComponent<OneShotParticle>();
  RunSeconds(2.9);
  EXPECT_TRUE(system);
  RunSeconds(0.2);
  EXPECT_FALSE(system);
}

// Constants count as written; a curve counts a tenth more than the highest of its ten samples,
// which stop at 0.9 of the cycle.
TEST_F(VisualsTest, AOneShotEffectReadsTheLongestStartOfEachMode) {
  struct Case {
    const char* what;
    ParticleValue value;
    float longest;
  };
  const AnimationCurve plateau({{0, 1}, {0.2f, 2}, {0.4f, 2}, {1, 0}});
  const std::initializer_list<Case> cases = {
      {"constant", 0.5f, 0.5f},
      {"range", {0.5f, 1.5f}, 1.5f},
      {"curve", ParticleValue::FromCurve(plateau), 2.2f},
      {"peak after the last sample", ParticleValue::FromCurve(AnimationCurve::Linear(0, 0, 1, 5)),
       4.95f},
      {"upper of two curves", ParticleValue::BetweenCurves(AnimationCurve::Constant(9), plateau),
       2.2f},
      {"scaled curve", ParticleValue::FromCurve(AnimationCurve::Constant(1), 2), 2.2f},
      {"curve below zero", ParticleValue::FromCurve(AnimationCurve::Constant(-1)), 0},
  };
  const auto system = Spawn<ParticleSystem>();
  for (const Case& c : cases) {
    system->SetStartDelay(c.value);
    system->SetStartLifetime(c.value);
    EXPECT_NEAR(OneShotParticle::GetMaxStartDelay(*system), c.longest, 1e-5) << c.what;
    EXPECT_NEAR(OneShotParticle::GetMaxStartLifetime(*system), c.longest, 1e-5) << c.what;
  }
}

TEST_F(VisualsTest, AOneShotEffectWaitsForItsLongestCurvedLifetime) {
  const Ref<SceneObject> object = SceneObject::Create("Effect");
  object->SetActive(false);
  const auto system = object->AddComponent<ParticleSystem>();
  system->SetDuration(1);
  system->SetStartDelay(0.5f);
  system->SetStartLifetime(
      ParticleValue::FromCurve(AnimationCurve({{0, 1}, {0.2f, 2}, {0.4f, 2}, {1, 0}})));
  object->AddComponent<OneShotParticle>();
  object->SetActive(true);
  RunSeconds(3.6);
  EXPECT_TRUE(system);
  RunSeconds(0.2);
  EXPECT_FALSE(system);
}

TEST_F(VisualsTest, APooledOneShotEffectReturnsToItsPoolUnlessThePoolIsFull) {
  const auto pool = Core::ObjectPoolFactory::GetObjectPool();
  for (const bool full : {false, true}) {
    const std::string key = full ? "sparkle_full" : "sparkle";
    if (full) ASSERT_TRUE(pool->AddObject(SceneObject::Create("earlier"), key, 1));
    const auto system = Spawn<ParticleSystem>();
    system->SetDuration(0.5f);
    const auto effect = system->Owner().AddComponent<OneShotParticle>();
    effect->poolKey = key;
    effect->limit = 1;
    effect->shouldPool = true;
    RunSeconds(1.6);  // half a second of emission, and a second for the last particle to fade
    EXPECT_EQ(static_cast<bool>(system), !full) << key;
    if (!full) EXPECT_EQ(pool->InstantiateObject(key), &system->Owner());
  }
}

TEST_F(VisualsTest, AnIconsEmitterSwitchesItsParticlesAndWithoutThemOnlyRemembers) {
  const auto icon = Spawn<IconParticleController>();
  icon->EmitterOn();
  EXPECT_TRUE(icon->emitterOn);

  const auto system = Spawn<ParticleSystem>();
  system->SetEmissionEnabled(false);
  icon->iconParticle = system;
  icon->EmitterOn();
  EXPECT_TRUE(system->EmissionEnabled());
  EXPECT_TRUE(system->IsPlaying());
  icon->EmitterOff();
  EXPECT_FALSE(icon->emitterOn);
  EXPECT_FALSE(system->EmissionEnabled());

  // A setter without a system of its own given takes the one on its object.
  const auto setter = system->Owner().AddComponent<ParticleSystemPropertySetter>();
  setter->SetDuration(4);
  setter->SetLoop(true);
  setter->SetConstantStartColor(Color{1, 0, 0, 1});
  EXPECT_EQ(system->Duration(), 4);
  EXPECT_TRUE(setter->Loop());
  EXPECT_EQ(setter->ConstantStartColor(), (Color{1, 0, 0, 1}));

  // One on an object without a system, as a template may leave it, is skipped by the bindings
  // that drive it, rather than failing at each of their steps.
  const auto bare = Spawn<ParticleSystemPropertySetter>();
  EXPECT_NO_THROW({
    bare->SetDuration(4);
    bare->SetLoop(true);
    bare->SetConstantStartColor(Color{1, 0, 0, 1});
    EXPECT_EQ(bare->Duration(), 0);
    EXPECT_FALSE(bare->Loop());
    EXPECT_EQ(bare->ConstantStartColor(), (Color{1, 1, 1, 1}));
  });
}

TEST_F(VisualsTest, TapEffectsEndWhereTheyBegan) {
  Spawn<Core::EngineLifecycleHelper>();  // which steps the bounce while it wobbles
  const auto grow = Spawn<TapGrow>();
  const auto bounce = Spawn<TapBounce>();
  bounce->jiggleAmount = 1;
  RunFrames(2);
  Core::SelectionManager::Instance()->SelectObject(&grow->Owner());
  bounce->Owner().SendMessage("OnObjectTapEnded");
  RunFrames(1);
  EXPECT_NEAR(bounce->Owner().LocalScale().x, 1.0082, 0.0001);
  RunSeconds(0.3);
  EXPECT_FLOAT_EQ(grow->Owner().LocalScale().y, 1.55f);
  Core::SelectionManager::Instance()->Deselect();
  RunSeconds(0.3);
  EXPECT_EQ(grow->Owner().LocalScale(), Vector3(1));
  EXPECT_EQ(bounce->Owner().LocalScale(), Vector3(1));
  EXPECT_FALSE(bounce->IsEnabled());
}

// The two curves are made when the effect starts: they dip before they rise and overshoot at the
// end, and a grow amount changed later moves no curve.
TEST_F(VisualsTest, TapGrowsCurvesAreMadeWhenItStarts) {
  const auto grow = Spawn<TapGrow>();
  RunFrames(2);
  grow->growAmount = 1;
  const AnimationCurve& growing = grow->growScaleCurve;
  EXPECT_NEAR(growing.Evaluate(0.1f), -0.0206f, 0.0001f);
  EXPECT_NEAR(growing.Evaluate(0.5f), 0.275f, 0.0001f);
  EXPECT_NEAR(growing.Evaluate(0.9f), 0.5706f, 0.0001f);
  EXPECT_NEAR(grow->shrinkScaleCurve.Evaluate(0.5f), 0.275f, 0.0001f);
  EXPECT_NEAR(grow->shrinkScaleCurve.Evaluate(0.9f), -0.0206f, 0.0001f);
}

TEST_F(VisualsTest, AGrowPutAwayMidwayEndsWhereItWasGoing) {
  const auto grow = Spawn<TapGrow>();
  RunFrames(2);
  Core::SelectionManager::Instance()->SelectObject(&grow->Owner());
  RunSeconds(0.3);
  Core::SelectionManager::Instance()->Deselect();
  RunSeconds(0.05);
  grow->Owner().SetActive(false);
  RunSeconds(0.3);
  EXPECT_EQ(grow->Owner().LocalScale(), Vector3(1));
}

TEST_F(VisualsTest, AStyleIsListedOnlyOnce) {
  struct Case {
    bool replaces;
    int index;
    std::string style, expected;
  };
  for (const Case& each : std::initializer_list<Case>{{false, 0, "C", "CAB"},
                                                      {false, 2, "A", "BAC"},
                                                      {false, 5, "A", "BCA"},
                                                      {true, 0, "C", "CB"},
                                                      {true, 2, "A", "BA"},
                                                      {true, 1, "D", "ADC"}}) {
    const auto styled = Spawn<StyledObject>();
    for (const char* style : {"A", "B", "C"}) styled->AddStyle(style);
    if (each.replaces) {
      styled->ReplaceStyleAtIndex(each.index, each.style);
    } else {
      styled->InsertStyleAtIndex(each.index, each.style);
    }
    EXPECT_EQ(Join(styled->StyleGuids(), ""), each.expected);
  }
}

TEST_F(VisualsTest, ASafeAreaMovesOnlyTheEdgesThatTouchTheScreensBorder) {
  using Adjustment = SafeAreaAdjuster::AdjustmentType;
  using Scaling = SafeAreaAdjuster::ScalingType;
  Screen::SetDisplay({.width = 1080, .height = 1920});
  const Rect notched{0, 100, 1080, 1700};  // centred 10 pixels below the screen's middle
  struct Case {
    Vector2 anchorMin, anchorMax;
    Adjustment adjustment;
    Scaling scaling;
    Vector2 wantMin, wantMax, wantPosition, wantScale;
  };
  const Case cases[] = {
      // Only the x of a width-stretched bar moves, to the safe area's sides.
      {{0, 0.2f},
       {1, 0.2f},
       Adjustment::Default,
       Scaling::FitSafeArea,
       {0, 0.2f},
       {1, 0.2f},
       {0, 0},
       {1, 1}},
      // A top-left corner keeps its right x and bottom y.
      {{0, 1},
       {0, 1},
       Adjustment::Default,
       Scaling::FitSafeArea,
       {0, 1},
       {0, 1800.0f / 1920},
       {0, 0},
       {1, 1}},
      // Half the centres' difference, and the safe area's share of each side.
      {{0.5f, 0.5f},
       {0.5f, 0.5f},
       Adjustment::ScaleAndPosition,
       Scaling::MatchSafeArea,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, -5},
       {1, 1700.0f / 1920}},
      {{0.5f, 0.5f},
       {0.5f, 0.5f},
       Adjustment::ScaleOnly,
       Scaling::ByHeight,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {1700.0f / 1920, 1700.0f / 1920}},
      // Anchors that are no preset are left alone.
      {{0.5f, 0.5f},
       {0.5f, 0.5000001f},
       Adjustment::Default,
       Scaling::FitSafeArea,
       {0.5f, 0.5f},
       {0.5f, 0.5000001f},
       {0, 0},
       {1, 1}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(Format("{0},{1} to {2},{3}", each.anchorMin.x, each.anchorMin.y, each.anchorMax.x,
                        each.anchorMax.y));
    const Ref<SceneObject> object = SceneObject::Create("Panel");
    RectTransform& rect = *object->AddComponent<RectTransform>();
    rect.SetAnchors(each.anchorMin, each.anchorMax);
    const Ref<SafeAreaAdjuster> adjuster = object->AddComponent<SafeAreaAdjuster>();
    adjuster->SetAdjustmentType(each.adjustment);
    adjuster->SetScalingType(each.scaling);
    adjuster->HandleSafeAreaUpdate(notched);

    EXPECT_NEAR(rect.AnchorMin().x, each.wantMin.x, 1e-6);
    EXPECT_NEAR(rect.AnchorMin().y, each.wantMin.y, 1e-6);
    EXPECT_NEAR(rect.AnchorMax().x, each.wantMax.x, 1e-6);
    EXPECT_NEAR(rect.AnchorMax().y, each.wantMax.y, 1e-6);
    EXPECT_NEAR(rect.AnchoredPosition().x, each.wantPosition.x, 1e-4);
    EXPECT_NEAR(rect.AnchoredPosition().y, each.wantPosition.y, 1e-4);
    EXPECT_NEAR(object->LocalScale().x, each.wantScale.x, 1e-6);
    EXPECT_NEAR(object->LocalScale().y, each.wantScale.y, 1e-6);
  }
}

// A centred panel fitted to a safe area keeps the larger of the two ratios while it lies inside
// the safe area, and takes the smaller once it reaches out of it. It is measured through its own
// canvas's camera, which the main camera's different zoom doesn't change, and in the screen's
// present pixels, so a resized window gives the same answer.
TEST_F(VisualsTest, FittingToTheSafeAreaMeasuresThePanelThroughItsCanvasAtThePresentSize) {
  using Scaling = SafeAreaAdjuster::ScalingType;
  const auto main = Spawn<Camera>();
  main->Owner().SetTag("MainCamera");
  main->SetOrthographic(true);
  main->SetOrthographicSize(10);
  const auto uiCamera = Spawn<Camera>();
  uiCamera->SetOrthographic(true);
  uiCamera->SetOrthographicSize(3.6f);
  const auto canvas = Spawn<Canvas>();
  canvas->SetRenderMode(RenderMode::Camera);
  canvas->SetWorldCamera(uiCamera);
  struct Case {
    Vector2Int screen;
    Rect safeArea;
    float width;
    float scale;
  };
  // 1280 by 720 with 40 pixels cut from each side: the ratios are 0.9375 and 1.
  for (const Case& each : {Case{{1280, 720}, {40, 0, 1200, 720}, 900, 1},
                           Case{{1280, 720}, {40, 0, 1200, 720}, 1240, 0.9375f},
                           Case{{2560, 1440}, {80, 0, 2400, 1440}, 900, 1},
                           Case{{2560, 1440}, {80, 0, 2400, 1440}, 1240, 0.9375f}}) {
    SCOPED_TRACE(Format("{0} wide on {1}x{2}", each.width, each.screen.x, each.screen.y));
    Screen::SetDisplay({.width = each.screen.x, .height = each.screen.y});
    RunFrames();
    const Ref<SceneObject> panel = SceneObject::Create("Panel", &canvas->Owner());
    RectTransform& rect = *panel->AddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // In the canvas's units, which are the screen's pixels.
    rect.SetSizeDelta({each.width * static_cast<float>(each.screen.x) / 1280, 400});
    const Ref<SafeAreaAdjuster> adjuster = panel->AddComponent<SafeAreaAdjuster>();
    adjuster->SetScalingType(Scaling::FitSafeArea);
    adjuster->HandleSafeAreaUpdate(each.safeArea);
    EXPECT_NEAR(panel->LocalScale().x, each.scale, 1e-5);
    EXPECT_NEAR(panel->LocalScale().y, each.scale, 1e-5);
    DestroyImmediate(*panel);
  }
}

// The safe area's follower hears the device's notice for as long as it lives, and lets go of it in
// its disposal; one let go without that disposal goes all the same with its last holder, where the
// notice's list kept it, and it went on polling the device beside its successor.
TEST_F(VisualsTest, ASafeAreaFollowerLetGoWithoutItsDisposalGoes) {
  Weak<SafeAreaUtils> follower;
  {
    const Ref<SafeAreaUtils> utils = SafeAreaUtils::Instance();
    utils->Initialize();
    follower = utils;
    Core::ManagedSingletonDictionary::Instances().Remove(typeid(SafeAreaUtils));
  }
  RunFrames(1);
  EXPECT_FALSE(follower);
}

}  // namespace
}  // namespace Tarnix::UI

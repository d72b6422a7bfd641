#include "assets/pools/object_pool.h"
#include "base/format.h"
#include "base/strings.h"
#include "engine/display/screen.h"
#include "engine/runtime/random.h"
#include "engine/scene/rect_transform.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/engine_test.h"
#include "ui/visuals/cameras/camera_utils.h"
#include "ui/visuals/effects/particle_effects.h"
#include "ui/visuals/effects/tap_effects.h"
#include "ui/visuals/layout/quad_grid_layout.h"
#include "ui/visuals/objects/styles.h"
#include "ui/visuals/packing/rectangle_packer.h"
#include "ui/visuals/screen/match_reference_resolution_manager.h"
#include "ui/visuals/screen/safe_area_adjuster.h"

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

TEST_F(VisualsTest, ALargeDisplayIsDrawnAtTheReferenceResolution) {
  Screen::SetDisplay({.width = 2960, .height = 1440});
  SharedConstantsMessage& constants = EditSharedConstants();
  constants.matchReferenceResolution = true;
  constants.matchToReferenceResolutionHeight = true;
  constants.referenceResolutionWidth = 1920;
  constants.referenceResolutionHeight = 1080;
  MatchReferenceResolutionManager::Initialize();
  MatchReferenceResolutionManager::FinishInitialization();
  EXPECT_EQ(Screen::Size(), Vector2(2220, 1080));

  constants.minDownsizePercentage = 0.8f;
  MatchReferenceResolutionManager::FinishInitialization();
  EXPECT_EQ(Screen::Size(), Vector2(2368, 1152));
  MatchReferenceResolutionManager::SetMatchReferenceResolution(false);
  EXPECT_EQ(Screen::Size(), Vector2(2960, 1440));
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
}

TEST_F(VisualsTest, TapEffectsEndWhereTheyBegan) {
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
    adjuster->adjustmentType = each.adjustment;
    adjuster->scalingType = each.scaling;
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

}  // namespace
}  // namespace Tarnix::UI

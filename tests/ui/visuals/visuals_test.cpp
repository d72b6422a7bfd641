#include "base/strings.h"
#include "engine/display/screen.h"
#include "engine/runtime/random.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/engine_test.h"
#include "ui/visuals/cameras/camera_utils.h"
#include "ui/visuals/effects/particle_effects.h"
#include "ui/visuals/effects/tap_effects.h"
#include "ui/visuals/layout/quad_grid_layout.h"
#include "ui/visuals/objects/styles.h"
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

TEST_F(VisualsTest, AOneShotEffectGoesWhenItsParticlesCanHaveFinished) {
  const auto system = Spawn<ParticleSystem>();
  system->SetDuration(2);
  system->Owner().AddComponent<OneShotParticle>();
  RunSeconds(2.9);
  EXPECT_TRUE(system);
  RunSeconds(0.2);
  EXPECT_FALSE(system);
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

}  // namespace
}  // namespace Tarnix::UI

#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "engine/runtime/engine.h"
#include "engine/scene/rect_transform.h"
#include "engine/text/text_graphic.h"
#include "tests/support/engine/engine_test.h"
#include "ui/text/font_controller.h"
#include "ui/text/score_effect.h"
#include "ui/widgets/behaviours/fps_counter.h"
#include "ui/widgets/behaviours/rotate_towards_rect_transform.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;
using SmallBehavioursTest = EngineTest;

void RunFramesOf(double seconds, int count) {
  for (int frame = 0; frame < count; ++frame) Engine::Current().RunFrame(seconds);
}

TEST_F(SmallBehavioursTest, ThePointerTurnsTheChosenSideTowardsItsTarget) {
  const Ref<RectTransform> target = SceneObject::Create("Target")->AddComponent<RectTransform>();
  target->Owner().SetPosition({5, 0, 0});
  for (const auto& [side, turn] :
       std::vector<std::pair<Core::Direction, float>>{{Core::Direction::Right, 0},
                                                      {Core::Direction::Up, 270},
                                                      {Core::Direction::Down, 90},
                                                      {Core::Direction::Left, 180}}) {
    const Ref<SceneObject> arrow = SceneObject::Create("Arrow");
    arrow->SetActive(false);
    const auto pointer = arrow->AddComponent<RotateTowardsRectTransform>();
    *static_cast<Core::Direction*>(pointer->Type().FindField("forward")->Address(*pointer)) = side;
    pointer->SetTarget(target);
    arrow->SetActive(true);
    RunFrames();
    EXPECT_NEAR(std::fmod(arrow->EulerAngles().z + 360, 360.0f), turn, 1e-3)
        << static_cast<int>(side);
  }
}

// A score glides a tenth of the way per tenth of a second at speed 1, and lands once within 1.
TEST_F(SmallBehavioursTest, AScoreGlidesTowardsItsTargetAndLandsOnIt) {
  const Ref<SceneObject> label = Instantiate(*Resources::Load<SceneObject>("label"));
  const auto score = label->AddComponent<ScoreEffect>();
  const Ref<FontController> text = label->GetComponent<FontController>();
  RunFrames();
  EXPECT_EQ(text->Text(), "0");
  score->AddScore(500);
  RunFramesOf(0.1, 1);
  EXPECT_EQ(text->Text(), "50");
  RunFramesOf(0.1, 1);
  EXPECT_EQ(text->Text(), "95");
  RunFramesOf(0.1, 60);
  EXPECT_EQ(text->Text(), "500");
  score->AddScore(-200);
  RunFramesOf(0.1, 1);
  EXPECT_EQ(text->Text(), "300");  // a falling target is reached at once
  score->ForceSetScore(0);
  EXPECT_EQ(text->Text(), "");
}

TEST_F(SmallBehavioursTest, TheFrameRateShowsEveryHalfSecondInItsColour) {
  struct Case {
    double frameSeconds;
    std::string text;
    Color color;
  };
  for (const Case& c : {Case{1.0 / 60, "60.00 FPS\n0.0 MEM", {0, 1, 0}},
                        Case{1.0 / 20, "20.00 FPS\n0.0 MEM", {1, 0.92156863f, 0.015686275f}},
                        Case{1.0 / 8, "8.00 FPS\n0.0 MEM", {1, 0, 0}}}) {
    const auto counter = Spawn<FPSCounter>();
    RunFramesOf(c.frameSeconds, 1);
    EXPECT_EQ(counter->FpsInfo(), "N/A");
    RunFramesOf(c.frameSeconds, static_cast<int>(0.5 / c.frameSeconds));
    EXPECT_EQ(counter->FpsInfo(), c.text);
    EXPECT_EQ(counter->GetComponent<TextGraphic>()->GetColor(), c.color);
    Destroy(counter->Owner());
  }
}

}  // namespace
}  // namespace Tarnix::UI

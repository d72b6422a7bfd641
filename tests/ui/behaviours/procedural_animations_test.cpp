#include "ui/behaviours/procedural_animations.h"

#include <gtest/gtest.h>

#include "engine/graphics/material.h"
#include "engine/graphics/sprite_renderer.h"
#include "tests/support/engine/engine_test.h"
#include "ui/behaviours/selection_pulsing_effect.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class ProceduralAnimationsTest : public EngineTest {};

// Each motion starts and ends at rest, and moves in between.
TEST_F(ProceduralAnimationsTest, TheMotionsStartAndEndAtRest) {
  const Ref<AnimationSqueeze> squeeze = Spawn<AnimationSqueeze>();
  squeeze->StartAnimation(1);
  RunFrames();
  EXPECT_NEAR(squeeze->Owner().LocalScale().x, 1, 0.03f);
  RunSeconds(0.4);
  EXPECT_GT(std::abs(squeeze->Owner().LocalScale().x - 1), 0.05f);
  EXPECT_FLOAT_EQ(squeeze->Owner().LocalScale().x + squeeze->Owner().LocalScale().y, 2);
  RunSeconds(0.7);
  EXPECT_EQ(squeeze->Owner().LocalScale(), Vector3(1));

  // With a magnitude of 1 the first drop is 1 × (1 − 1) = 0.
  const Ref<AnimationShake> shake = Spawn<AnimationShake>();
  const Ref<SceneObject> shaken = SceneObject::Create("Shaken");
  shaken->SetPosition({2, 3, 0});
  shake->StartAnimation(shaken, 1, 1);
  RunFrames();
  EXPECT_NEAR(shaken->Position().y, 3, 0.05f);
  RunSeconds(0.5);
  EXPECT_NE(shaken->Position().y, 3);
  EXPECT_EQ(shaken->Position().x, 2) << "only up and down";
  RunSeconds(0.6);
  EXPECT_EQ(shaken->Position(), Vector3(2, 3, 0));

  // Shaken again mid-shake, it still comes to rest where it stood.
  shake->StartAnimation(shaken, 1, 1);
  RunSeconds(0.5);
  ASSERT_NE(shaken->Position().y, 3);
  shake->StartAnimation(shaken, 1, 1);
  RunSeconds(1.1);
  EXPECT_EQ(shaken->Position(), Vector3(2, 3, 0));
}

// Without a turn the rotation is left as it was until the landing, which rights it.
TEST_F(ProceduralAnimationsTest, AJumpArcsToItsEndGrowingAsItRises) {
  const Ref<AnimationJump> jump = Spawn<AnimationJump>();
  SceneObject& jumper = jump->Owner();
  jumper.SetLocalEulerAngles({0, 0, 30});
  jump->StartAnimation({4, 0, 0}, 1, false, 2);
  RunSeconds(0.5);
  EXPECT_NEAR(jumper.Position().x, 2, 0.1f);
  EXPECT_NEAR(jumper.Position().y, 2, 0.1f) << "the top of the arc at half way";
  EXPECT_NEAR(jumper.LocalScale().x, 3, 0.1f);
  EXPECT_NEAR(jumper.LocalEulerAngles().z, 30, 0.01f);

  RunSeconds(0.6);
  EXPECT_EQ(jumper.Position(), Vector3(4, 0, 0));
  EXPECT_EQ(jumper.LocalScale(), Vector3(1));
  EXPECT_NEAR(jumper.LocalEulerAngles().z, 0, 0.01f);
}

// The tint runs from white to half as bright again while selected, and fades back once deselected
// at 4π × 0.75 a second, so from the brightest in about 0.106 s.
TEST_F(ProceduralAnimationsTest, APulseFadesBackToWhiteSoonAfterTheDeselection) {
  const Ref<SelectionPulsingEffect> pulse = Spawn<SelectionPulsingEffect>();
  const Ref<SpriteRenderer> renderer = Spawn<SpriteRenderer>(&pulse->Owner());
  const auto red = [&] { return renderer->GetMaterial()->GetColor().r; };

  pulse->OnManagedSelection();
  RunFrames();
  EXPECT_EQ(pulse->colorStart.r, 1) << "raised by white as it starts";
  EXPECT_EQ(pulse->colorEnd.g, 1.5f);
  float brightest = 0;
  for (int frame = 0; frame < 30; ++frame) {
    RunFrames();
    brightest = std::max(brightest, red());
    EXPECT_GE(red(), 1 - 1e-5f);
    EXPECT_LE(red(), 1.5f + 1e-5f);
  }
  EXPECT_GT(brightest, 1.45f);

  while (red() < 1.45f) RunFrames();
  pulse->OnManagedDeselection();
  RunSeconds(0.05);
  EXPECT_GT(red(), 1) << "still fading";
  RunSeconds(0.07);
  EXPECT_EQ(red(), 1);
  EXPECT_FALSE(pulse->IsPulsing());
}

}  // namespace
}  // namespace Tarnix::Game

/*
 * Checks what value tweens write to their targets, mostly by calling UpdateTween with a clip time
 * from 0 to 1 and reading the text, colour, slider, field or particle state straight back, with no
 * frames run. The tint's replay is the exception: a controller plays it over simulated seconds,
 * because the play itself sets the new start. Some targets are wired through Author, which sets a
 * field by its name, or through a setter; others are found on the tween's own object. The order of
 * updates matters within a test, since a tween can keep state between them, such as its start
 * colour or a trigger already fired.
 */
#include "ui/tweens/value_tweens.h"

#include "engine/content/resources.h"
#include "engine/graphics/material.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"
#include "ui/text/font_controller.h"
#include "ui/text/text_tweens.h"
#include "ui/tweens/color_tweens.h"
#include "ui/tweens/control_tweens.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;
using ValueTweensTest = EngineTest;

Ref<FontController> MakeLabel() {
  // Both results are used unchecked, so the content must hold a "label" object that carries a
  // FontController. Each call makes a new instance, so a test can change its text and colour
  // freely.
  return Instantiate(*Resources::Load<SceneObject>("label"))->GetComponent<FontController>();
}

/// Up to 1.2 at the middle and back to 1 at the end.
AnimationCurve Overshoot() {
  // The tests sample this only at its three keys, so they don't depend on how the curve bends
  // between them.
  return AnimationCurve(
      {{.time = 0, .value = 0}, {.time = 0.5f, .value = 1.2f}, {.time = 1, .value = 1}});
}

TEST_F(ValueTweensTest, ACountedNumberRoundsHalvesToEvenAndNeverPassesItsTarget) {
  const Ref<FontController> label = MakeLabel();
  const Ref<TweenTextNumber> count = label->Owner().AddComponent<TweenTextNumber>();
  Author(*count, "label", label);
  count->SetSource(0);
  count->SetTarget(5);
  struct Case {
    float clipTime;
    const char* shown;
  };
  // From 0 to 5, a clip time of 0.5 gives 2.5, a tie that goes to the even 2 where rounding up
  // would show 3. At 0.75 the 3.75 shows as 4.
  for (const Case& c : {Case{0, "0"}, Case{0.5f, "2"}, Case{0.75f, "4"}, Case{1, "5"}}) {
    count->UpdateTween(c.clipTime);
    EXPECT_EQ(label->Text(), c.shown) << c.clipTime;
  }

  Author(*count, "curve", Overshoot());
  // The curve gives 1.2 here, which would count to 6 if the number weren't held at 5.
  count->UpdateTween(0.5f);
  EXPECT_EQ(label->Text(), "5") << "the curve overshoots, the count doesn't";

  count->textFormatter = [](double number) {
    return "#" + std::to_string(static_cast<int>(number));
  };
  // A target below the source counts downwards, and the formatter gets the number with its sign.
  count->SetTarget(-3);
  count->UpdateTween(1);
  EXPECT_EQ(label->Text(), "#-3");

  // A score past a float's seven digits reaches the formatter as it is.
  count->SetTarget(16777217);
  // 16777217 is 2^24 + 1, the first whole number that a float can't hold: a single pass through
  // one would show 16777216.
  count->UpdateTween(1);
  EXPECT_EQ(label->Text(), "#16777217");
}

TEST_F(ValueTweensTest, ATextTurnsGreyHalfwayToBlackAndKeepsItsOwnAlpha) {
  const Ref<FontController> label = MakeLabel();
  label->SetColor({1, 1, 1, 0.4f});
  const Ref<TweenTextColor> tint = label->Owner().AddComponent<TweenTextColor>();
  tint->TargetColor = {0, 0, 0, 1};
  tint->UpdateTween(0.5f);
  const Color shown = label->GetColor();
  EXPECT_NEAR(shown.r, 0.5f, 1e-4);
  EXPECT_NEAR(shown.g, 0.5f, 1e-4);
  EXPECT_NEAR(shown.b, 0.5f, 1e-4);
  // Blending the alpha too would give 0.7, midway between 0.4 and the target's 1.
  EXPECT_NEAR(shown.a, 0.4f, 1e-4);
}

TEST_F(ValueTweensTest, ASliderIsAskedForTheOvershootAndANumericFieldTakesTheValue) {
  const Ref<Slider> slider = SceneObject::Create("Slider")->AddComponent<Slider>();
  const Ref<TweenSliderValue> move = slider->Owner().AddComponent<TweenSliderValue>();
  move->SetTargetSlider(slider);
  move->SetSource(0.2f);
  move->SetTarget(0.8f);
  Author(*move, "curve", Overshoot());
  move->UpdateTween(0.5f);
  // 0.2 + 1.2 * (0.8 - 0.2) = 0.92: unlike the counted number, the slider is sent past its target
  // of 0.8.
  EXPECT_NEAR(slider->Value(), 0.92f, 1e-4);

  // The same tween drives a number field of another component by its name.
  const Ref<TweenNumericProperty> field = slider->Owner().AddComponent<TweenNumericProperty>();
  Author(*field, "component", Ref<Component>(move));
  Author(*field, "property", std::string("from"));
  field->SetSource(10);
  field->SetTarget(20);
  field->UpdateTween(1);
  // Source() reads back the field named "from", so the write is seen through the other tween's own
  // getter.
  EXPECT_NEAR(move->Source(), 20, 1e-4);
  const Ref<TweenNumericProperty> lost = slider->Owner().AddComponent<TweenNumericProperty>();
  Author(*lost, "component", Ref<Component>(move));
  Author(*lost, "property", std::string("nothing_by_this_name"));
  EXPECT_EQ(lost->PropertyInfo(), nullptr);
  lost->UpdateTween(0);
  EXPECT_NEAR(move->Source(), 20, 1e-4) << "a name that finds nothing writes nothing";
}

TEST_F(ValueTweensTest, AHueTintGoesRoundTheNearSideAsANumberAndAPlayCanStartWhereTheLastStopped) {
  // From a red towards orange to a red towards pink: halfway is a hue of 180, cyan.
  const Color from{1, 10 / 60.0f, 0, 1};
  const Color to{1, 0, 10 / 60.0f, 1};
  // The hues are 10 and 350 degrees. Blended as plain numbers they meet at 180, while the shorter
  // arc across 0 would meet at pure red.
  const Color middle = TweenShaderTint::LerpUnclamped(ColorSpace::HSV, from, to, 0.5f);
  EXPECT_NEAR(middle.r, 0, 1e-3);
  EXPECT_NEAR(middle.g, 1, 1e-3);
  EXPECT_NEAR(middle.b, 1, 1e-3);
  const Color beyond =
      TweenShaderTint::LerpUnclamped(ColorSpace::RGB, {0, 0, 0, 1}, {1, 1, 1, 1}, 1.5f);
  EXPECT_NEAR(beyond.r, 1.5f, 1e-4) << "unclamped";

  const Ref<SpriteRenderer> sprite =
      SceneObject::Create("Backdrop")->AddComponent<SpriteRenderer>();
  sprite->SetSharedMaterial(New<Material>(&Shader::Default()));
  sprite->SharedMaterial()->SetColor("_Color", {0, 0, 0, 1});
  const Ref<TweenShaderTint> tint = sprite->Owner().AddComponent<TweenShaderTint>();
  Author(*tint, "renderer", Ref<Renderer>(sprite));
  tint->SetSmoothTweenFromSubsequentPlays(true);
  tint->SetSource({0, 0, 0, 1});
  tint->SetTarget({1, 1, 1, 1});
  const Ref<TweenControllerBase> controller = tint->ParentController();
  controller->PlayOneShot();
  RunSeconds(0.5);
  const Color shown = sprite->SharedMaterial()->GetColor("_Color");
  // The colour must be caught strictly between the ends: at 0 it would equal the original source,
  // and the check after the replay would pass without a new start being taken.
  ASSERT_GT(shown.r, 0.2f);
  ASSERT_LT(shown.r, 0.8f);
  // Played again before it ended: the reset takes the colour on show as the new start.
  tint->SetTarget({0, 0, 1, 1});
  controller->PlayOneShot();
  // No frame has run since PlayOneShot, so the source is already replaced when that call returns.
  EXPECT_NEAR(tint->Source().r, shown.r, 1e-4);
  RunSeconds(1.2);
  EXPECT_NEAR(sprite->SharedMaterial()->GetColor("_Color").b, 1, 1e-4);
}

TEST_F(ValueTweensTest, ParticlesStartOnceAtTheirMomentAndAgainAfterAReset) {
  const Ref<ParticleSystem> sparks = SceneObject::Create("Sparks")->AddComponent<ParticleSystem>();
  const Ref<TweenParticleSystem> trigger = sparks->Owner().AddComponent<TweenParticleSystem>();
  trigger->TriggerTime = 0.5f;
  trigger->UpdateTween(0);
  trigger->UpdateTween(0.4f);
  EXPECT_FALSE(sparks->IsPlaying());
  trigger->UpdateTween(0.6f);
  EXPECT_TRUE(sparks->IsPlaying());
  // Stopped by hand, so that a second start within the same pass would show up as playing.
  sparks->Stop();
  sparks->Clear();
  trigger->UpdateTween(0.9f);
  EXPECT_FALSE(sparks->IsPlaying()) << "once per pass";
  trigger->UpdateTween(0);
  // Exactly 0.5 is enough: the trigger time itself counts as reached.
  trigger->UpdateTween(0.5f);
  EXPECT_TRUE(sparks->IsPlaying()) << "the pass from 0 arms it again";
}

void ExpectColor(Color shown, Color wanted, const char* what) {
  EXPECT_NEAR(shown.r, wanted.r, 1e-4) << what;
  EXPECT_NEAR(shown.g, wanted.g, 1e-4) << what;
  EXPECT_NEAR(shown.b, wanted.b, 1e-4) << what;
  EXPECT_NEAR(shown.a, wanted.a, 1e-4) << what;
}

TEST_F(ValueTweensTest, FadesKeepTheColourAndATintTakesTheAlphaAlongButNoFurtherThanItsTarget) {
  const Ref<SceneObject> badge = SceneObject::Create("Badge");
  const Ref<Image> image = badge->AddComponent<Image>();
  image->SetColor({1, 0.5f, 0, 1});
  badge->AddComponent<TweenImageAlpha>()->UpdateTween(0.25f);
  ExpectColor(image->GetColor(), {1, 0.5f, 0, 0.25f}, "an image's fade");

  // The tint starts from the colour that the image has when the tint wakes.
  const Ref<TweenImageColor> tint = badge->AddComponent<TweenImageColor>();
  tint->TargetColor = {0, 0.5f, 1, 1};
  tint->imageColorCurve = Overshoot();
  tint->UpdateTween(0.5f);
  // Unclamped, the factor of 1.2 would take red to -0.2 and blue to 1.2.
  ExpectColor(image->GetColor(), {0, 0.5f, 1, 1}, "an overshooting tint stops at its target");
  tint->UpdateTween(0);
  // The image held the target colour just before this, so the start, with the fade's alpha of
  // 0.25, comes from what the tint stored.
  ExpectColor(image->GetColor(), {1, 0.5f, 0, 0.25f}, "a tint at its start");

  const Ref<SpriteRenderer> sprite = SceneObject::Create("Star")->AddComponent<SpriteRenderer>();
  sprite->SetColor({0.2f, 0.4f, 0.6f, 1});
  sprite->Owner().AddComponent<TweenSpriteAlpha>()->UpdateTween(0.5f);
  ExpectColor(sprite->GetColor(), {0.2f, 0.4f, 0.6f, 0.5f}, "a sprite's fade");

  // The shader fade writes the shared material, so every user of it fades along.
  sprite->SetSharedMaterial(New<Material>(&Shader::Default()));
  sprite->Owner().AddComponent<Game::TweenShaderAlphaFade>()->UpdateTween(0.3f);
  EXPECT_NEAR(sprite->SharedMaterial()->GetFloat("_Alpha"), 0.3f, 1e-4);
  // Expected before the component is added, since adding it to an object without a renderer is
  // enough to log the error.
  ExpectLoggedError("Trying to get missing component of type Tarnix.Renderer");
  SceneObject::Create("Bare")->AddComponent<Game::TweenShaderAlphaFade>();
}

}  // namespace
}  // namespace Tarnix::UI

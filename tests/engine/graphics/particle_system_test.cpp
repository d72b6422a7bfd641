/*
 * Effects are spawned in a running engine, time is advanced by seconds or frames, and the particle
 * counts, bounds and drawn vertices are compared with what rate, delay and lifetime predict.
 * SpawnEffect writes fields through the type's reflection while the object is inactive, so that a
 * system starts with its settings in place. The tests of start values instead build YAML content,
 * replace the fixture's engine with one opened on that content, and load the effects from it.
 */
#include "engine/graphics/particle_system.h"

#include "engine/content/resources.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_particles.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/built_content.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix {
namespace {

using namespace Testing;

class ParticleSystemTest : public EngineTest {
 protected:
  /// Sets numeric fields as a clip would, then lets the system start.
  static Ref<ParticleSystem> SpawnEffect(
      std::initializer_list<std::pair<std::string_view, float>> values,
      SceneObject* parent = nullptr) {
    const Ref<SceneObject> object = SceneObject::Create("Effect", parent);
    // The object stays inactive until the fields are written; activated earlier, the system could
    // start with its default values.
    object->SetActive(false);
    const Ref<ParticleSystem> system = object->AddComponent<ParticleSystem>();
    for (const auto& [name, value] : values) {
      // The result is dereferenced unchecked, so each name must be a field of ParticleSystem.
      const Field& field = *system->Type().FindField(name);
      // The one number fills all four channels, which lets the same call set float, whole and
      // true-or-false fields, with true passed as 1.
      field.type->setChannels(field.Address(*system), Vector4(value));
    }
    object->SetActive(true);
    return system;
  }
};

TEST_F(ParticleSystemTest, ABurstWaitsForItsDelayAndDiesOut) {
  const auto system = SpawnEffect({{"burst", 12}, {"delay", 0.5f}, {"duration", 0.1f}});
  // The delay ends at 0.5 s: the count is read before it at 0.4 s and after it at 0.8 s. By 1.6 s
  // the burst has died and the cycle of 0.1 s is long over.
  RunSeconds(0.4);
  EXPECT_EQ(system->ParticleCount(), 0);
  RunSeconds(0.4);
  EXPECT_EQ(system->ParticleCount(), 12);
  RunSeconds(0.8);
  EXPECT_FALSE(system->IsPlaying());

  // As a pool does when it hands the effect out again.
  system->Owner().SetActive(false);
  system->Owner().SetActive(true);
  // The delay counts afresh from the activation, so 0.6 s is just past it.
  RunSeconds(0.6);
  EXPECT_EQ(system->ParticleCount(), 12);
}

TEST_F(ParticleSystemTest, StoppingReachesChildrenAndLetsParticlesFinish) {
  // The cycle of 0.25 s repeats, so emission goes on without a gap. A steady count of 30 at a rate
  // of 30 per second means that each particle lives about one second.
  const auto parent = SpawnEffect({{"rate", 30}, {"loop", true}, {"duration", 0.25f}});
  const auto child = SpawnEffect(
      {{"rate", 500}, {"loop", true}, {"maxParticles", 40}, {"prewarm", true}}, &parent->Owner());
  // No time has run yet: prewarming alone has filled the child up to its limit of 40.
  EXPECT_EQ(child->ParticleCount(), 40);
  RunSeconds(3);
  EXPECT_NEAR(parent->ParticleCount(), 30, 1);

  parent->Stop();
  // Half a second after the stop, the half of the particles born in the last half second is left,
  // about 15. Another 0.6 s takes the total past their life of one second.
  RunSeconds(0.5);
  EXPECT_NEAR(parent->ParticleCount(), 15, 1);
  RunSeconds(0.6);
  EXPECT_FALSE(child->IsPlaying());

  // Play still reaches the child when the parent's own emission is off, so only the child has
  // particles afterwards.
  parent->SetEmissionEnabled(false);
  parent->Play();
  RunSeconds(0.5);
  EXPECT_EQ(parent->ParticleCount(), 0);
  EXPECT_GT(child->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehind) {
  const auto system = SpawnEffect({{"burst", 1}, {"speed", 0}, {"worldSpace", true}});
  RunFrames(2);
  system->Owner().SetPosition({3, 0, 0});
  RunFrames();
  // The resting particle was born at the origin and its box reaches 0.1 to each side. Had it
  // followed its object to x = 3, the lower edge would be at 2.9.
  EXPECT_NEAR(system->WorldBounds().Min().x, -0.1f, 0.001f);
}

TEST_F(ParticleSystemTest, ManyEffectsTakeOneDrawCall) {
  Spawn<Camera>()->Owner().SetPosition({0, 0, -10});
  // The additive field alternates between 0 and 1, so additive and ordinary effects must share the
  // one draw call.
  for (int i = 0; i < 10; ++i) SpawnEffect({{"burst", 20}, {"additive", i % 2}});
  RunFrames(5);
  const FrameRenderer::Statistics frame = FrameRenderer::Instance().DrawFrame();
  EXPECT_EQ(frame.drawCalls, 1);
  // Each particle is a quad of four vertices, which makes 800.
  EXPECT_EQ(frame.vertices, 10 * 20 * 4);
}

TEST_F(ParticleSystemTest, OnACanvasOnlyTheCanvasDrawsThem) {
  Spawn<Camera>()->Owner().SetPosition({640, 360, -10});
  const Ref<Canvas> canvas = Spawn<Canvas>();
  SpawnEffect({{"burst", 5}, {"size", 20}}, &canvas->Owner())
      ->Owner()
      .AddComponent<CanvasParticles>();
  RunFrames(2);
  EXPECT_EQ(FrameRenderer::Instance().DrawFrame().vertices, 5 * 4);
  // With the canvas off nothing is drawn at all, which shows that the system doesn't also draw its
  // particles into the scene by itself.
  canvas->SetEnabled(false);
  EXPECT_EQ(FrameRenderer::Instance().DrawFrame().vertices, 0);
}

TEST_F(ParticleSystemTest, StartValuesAreReadInEachMode) {
  BuiltContent content;
  ASSERT_EQ(content.Build({{"test/effects.yaml", R"(
children:
  One: {ParticleSystem: {lifetime: 1.5, delay: 0.25}}
  Range: {ParticleSystem: {lifetime: [0.5, 1.5]}}
  Curve: {ParticleSystem: {lifetime: {curve: {0: 1, 1: 3}}, delay: {curve: 2, multiplier: 0.5}}}
  Curves: {ParticleSystem: {lifetime: {curves: [{0: 0, 1: 2}, {0: 2, 1: 4}], multiplier: 0.5}}}
)"}}),
            std::vector<std::string>());
  engine.reset();
  engine.emplace(content.Options());
  const Ref<SceneObject> effects = Resources::Load<SceneObject>("effects");
  ASSERT_TRUE(effects);

  using enum ParticleValue::Mode;
  struct Case {
    const char* name;
    ParticleValue::Mode mode;
    float lowest, highest;  // halfway through the cycle
    float max, maxDelay;
  };
  // Halfway, Curve gives 2 between 1 and 3, with 3 as its maximum; its delay is 2 times the
  // multiplier 0.5, so 1. Curves gives 1 and 3 halfway, which the multiplier halves to 0.5 and
  // 1.5, and its highest key of 4 becomes a maximum of 2.
  for (const Case& c :
       {Case{"One", Constant, 1.5f, 1.5f, 1.5f, 0.25f},
        Case{"Range", TwoConstants, 0.5f, 1.5f, 1.5f, 0}, Case{"Curve", Curve, 2, 2, 3, 1},
        Case{"Curves", TwoCurves, 0.5f, 1.5f, 2, 0}}) {
    const ParticleSystem& system = *effects->FindChild(c.name)->GetComponent<ParticleSystem>();
    const ParticleValue& lifetime = system.StartLifetime();
    EXPECT_EQ(lifetime.GetMode(), c.mode) << c.name;
    // The second argument picks the place between the two values: 0 gives the low one and 1 the
    // high one. Modes with a single value ignore it.
    EXPECT_FLOAT_EQ(lifetime.Evaluate(0.5f, 0), c.lowest) << c.name;
    EXPECT_FLOAT_EQ(lifetime.Evaluate(0.5f, 1), c.highest) << c.name;
    EXPECT_FLOAT_EQ(system.MaxLifetime(), c.max) << c.name;
    EXPECT_FLOAT_EQ(system.MaxStartDelay(), c.maxDelay) << c.name;
  }
}

TEST_F(ParticleSystemTest, AStartValueInNoModeIsRefused) {
  struct Case {
    const char* value;
    const char* complaint;
  };
  const std::vector<Case> cases = {
      {"{curve: 1, curves: [1, 2]}", "either a curve or two curves"},
      {"{multiplier: 2}", "either a curve or two curves"},
      {"{curves: [1]}", "the curves are [low, high]"},
      {"{curve: 1, speed: 2}", "has a curve, curves and a multiplier"},
      {"[1, 2, 3]", "a particle value is a number"},
  };
  std::map<std::string, std::string> files;
  for (size_t i = 0; i < cases.size(); ++i) {
    files["test/effect" + std::to_string(i) + ".yaml"] =
        std::string("ParticleSystem: {lifetime: ") + cases[i].value + "}\n";
    AllowLoggedError(cases[i].complaint);
  }
  BuiltContent content;
  // The build itself reports nothing for these values; the complaint comes when the effect is
  // loaded.
  ASSERT_EQ(content.Build(files), std::vector<std::string>());
  engine.reset();
  engine.emplace(content.Options());
  for (size_t i = 0; i < cases.size(); ++i) {
    // Two cases share one complaint, so each load is judged by how much the count grows, not by
    // the total.
    const int before = CountLogged(cases[i].complaint);
    Resources::Load<SceneObject>("effect" + std::to_string(i));
    EXPECT_EQ(CountLogged(cases[i].complaint) - before, 1) << cases[i].value;
  }
}

// The lifetime follows its curve over the cycle: short in the first half, long in the second.
TEST_F(ParticleSystemTest, ALifetimeCurveIsReadWhereTheCycleIsAsEachParticleStarts) {
  const Ref<SceneObject> object = SceneObject::Create("Effect");
  object->SetActive(false);
  const Ref<ParticleSystem> system = object->AddComponent<ParticleSystem>();
  system->Type().FindField("rate")->type->setChannels(
      system->Type().FindField("rate")->Address(*system), Vector4(20));
  system->SetDuration(2);
  // The curve jumps between 0.49 and 0.5 of a cycle of 2 s, so particles born before about 1 s
  // live 0.2 s and later ones 3 s.
  system->SetStartLifetime(
      ParticleValue::FromCurve(AnimationCurve({{0, 0.2f}, {0.49f, 0.2f}, {0.5f, 3}, {1, 3}})));
  object->SetActive(true);

  RunSeconds(0.9);
  // At 0.45 of the cycle, 20 per second times a life of 0.2 s leaves about 4 alive.
  EXPECT_NEAR(system->ParticleCount(), 4, 1);
  RunSeconds(1.1);
  // At 2 s the short-lived ones are gone, and all of the roughly 20 born in the second half are
  // still alive.
  EXPECT_NEAR(system->ParticleCount(), 20, 2);
}

}  // namespace
}  // namespace Tarnix

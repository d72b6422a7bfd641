#include "engine/graphics/particle_system.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_particles.h"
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
    object->SetActive(false);
    const Ref<ParticleSystem> system = object->AddComponent<ParticleSystem>();
    for (const auto& [name, value] : values) {
      const Field& field = *system->Type().FindField(name);
      field.type->setChannels(field.Address(*system), Vector4(value));
    }
    object->SetActive(true);
    return system;
  }
};

TEST_F(ParticleSystemTest, ABurstWaitsForItsDelayAndDiesOut) {
  const auto system = SpawnEffect({{"burst", 12}, {"delay", 0.5f}, {"duration", 0.1f}});
  RunSeconds(0.4);
  EXPECT_EQ(system->ParticleCount(), 0);
  RunSeconds(0.4);
  EXPECT_EQ(system->ParticleCount(), 12);
  RunSeconds(0.8);
  EXPECT_FALSE(system->IsPlaying());

  // As a pool does when it hands the effect out again.
  system->Owner().SetActive(false);
  system->Owner().SetActive(true);
  RunSeconds(0.6);
  EXPECT_EQ(system->ParticleCount(), 12);
}

TEST_F(ParticleSystemTest, StoppingReachesChildrenAndLetsParticlesFinish) {
  const auto parent = SpawnEffect({{"rate", 30}, {"loop", true}, {"duration", 0.25f}});
  const auto child = SpawnEffect(
      {{"rate", 500}, {"loop", true}, {"maxParticles", 40}, {"prewarm", true}}, &parent->Owner());
  EXPECT_EQ(child->ParticleCount(), 40);
  RunSeconds(3);
  EXPECT_NEAR(parent->ParticleCount(), 30, 1);

  parent->Stop();
  RunSeconds(0.5);
  EXPECT_NEAR(parent->ParticleCount(), 15, 1);
  RunSeconds(0.6);
  EXPECT_FALSE(child->IsPlaying());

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
  EXPECT_NEAR(system->WorldBounds().Min().x, -0.1f, 0.001f);
}

TEST_F(ParticleSystemTest, ManyEffectsTakeOneDrawCall) {
  Spawn<Camera>()->Owner().SetPosition({0, 0, -10});
  for (int i = 0; i < 10; ++i) SpawnEffect({{"burst", 20}, {"additive", i % 2}});
  RunFrames(5);
  const FrameRenderer::Statistics frame = FrameRenderer::Instance().DrawFrame();
  EXPECT_EQ(frame.drawCalls, 1);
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
  canvas->SetEnabled(false);
  EXPECT_EQ(FrameRenderer::Instance().DrawFrame().vertices, 0);
}

}  // namespace
}  // namespace Tarnix

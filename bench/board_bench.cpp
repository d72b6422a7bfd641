// What a board of 200 cells costs to draw, each a little house of five boxes: as its own renderers,
// and merged into combined meshes.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/game_session.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/gl_device.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/shader.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/engine_test.h"
#include "ui/visuals/merging/mesh_merge.h"

namespace Tarnix::Bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCellsAlong = 20;
constexpr int kCellsAcross = 10;  // 200 cells
constexpr int kFrames = 300;

/// A house of walls, a door, a window and a stepped roof, in its own colours.
void BuildHouse(SceneObject& parent, const Ref<Material>& solid, Color walls, Color roof) {
  // Offsets and sizes are local to the cell and fit a cube of side 1: walls 0.8 high centred at
  // 0.4 stand on the ground, and the door, 0.02 deep at z = -0.41, lies against their front at
  // -0.4.
  struct Part {
    Vector3 position;
    Vector3 scale;
    Color color;
  };
  for (const Part& part :
       {Part{{0, 0.4f, 0}, {0.8f, 0.8f, 0.8f}, walls},
        Part{{0, 0.24f, -0.41f}, {0.16f, 0.48f, 0.02f}, Color{0.2f, 0.1f, 0, 1}},
        Part{{0.24f, 0.5f, -0.41f}, {0.16f, 0.2f, 0.02f}, Color{1, 0.9f, 0.6f, 1}},
        Part{{0, 0.87f, 0}, {0.9f, 0.13f, 0.9f}, roof},
        Part{{0, 0.98f, 0}, {0.6f, 0.11f, 0.6f}, roof}}) {
    const Ref<SceneObject> box = SceneObject::Create("Part", &parent);
    box->SetLocalPosition(part.position);
    box->SetLocalScale(part.scale);
    const Ref<MeshRenderer> renderer = box->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(solid);
    renderer->SetSharedMesh(Mesh::BuiltIn(Mesh::Shape::Cube));
    // The colour is set on the renderer, as the material and the mesh are shared by all 1000
    // boxes.
    renderer->SetColor(part.color);
  }
}

/// The board looked at from above at an angle, its houses merged or not.
void DrawBoard(benchmark::State& state) {
  const bool merged = state.range(0) != 0;
  // Only one engine may live at a time, so a shared session left by an earlier benchmark must end
  // before the one below is made.
  GameSession::EndShared();
  EngineOptions options = Testing::TestEngineOptions();
  options.display = DisplayMode::Offscreen;
  // Declared ahead of the references below, so they are released before the engine is.
  Engine engine(options);

  const Ref<SceneObject> eye = SceneObject::Create("Camera");
  eye->SetPosition({kCellsAlong / 2.0f, 14, -6});
  eye->SetLocalEulerAngles({55, 0, 0});
  const Ref<Camera> camera = eye->AddComponent<Camera>();
  camera->SetOrthographic(false);
  camera->SetFieldOfView(50);

  if (merged) {
    const auto manager = SceneObject::Create("Merging")->AddComponent<UI::MeshMergeManager>();
    manager->SetGrid({0, 0}, {kCellsAlong, kCellsAlong});
    manager->MIN_TIME_BETWEEN_MERGES = 0;
  }
  const auto solid = New<Material>(Shader::Find("Diffuse"));
  const Ref<SceneObject> board = SceneObject::Create("Board");
  for (int x = 0; x < kCellsAlong; ++x) {
    for (int z = 0; z < kCellsAcross; ++z) {
      const Ref<SceneObject> cell = SceneObject::Create("Cell", board.Get());
      cell->SetPosition({static_cast<float>(x), 0, static_cast<float>(z)});
      // Walls differ from cell to cell: red runs from 0.3 to 0.87 along x, blue from 0.8 down to
      // 0.35 along z, so no two houses match.
      BuildHouse(*cell, solid, Color{0.3f + 0.03f * x, 0.4f, 0.8f - 0.05f * z, 1},
                 Color{1, 0.75f, 0.3f, 1});
      if (merged) {
        // Added once the boxes have their mesh, material and colour, one component to each of the
        // five.
        for (const auto& renderer : cell->GetComponentsInChildren<MeshRenderer>()) {
          renderer->Owner().AddComponent<UI::MeshMergeComponent>();
        }
      }
    }
  }
  Testing::RunFrames(5);  // the merge waits a frame at least

  int drawCalls = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    Engine::Current().RunFrame(Testing::kFrameSeconds);
    drawCalls = FrameRenderer::Instance().DrawFrame().drawCalls;
    // Waiting for the device puts the drawing itself into the measured time, not just the handing
    // over of it.
    if (GlDevice* device = GlDevice::Current()) device->Finish();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  // Holds the last frame's count, since each frame overwrites it.
  state.counters["draw_calls"] = drawCalls;
  Destroy(*board);
  Testing::RunFrames(2);
}

// Runs twice, unmerged and merged, 300 frames each; the building and the first five frames stay
// outside the reported time.
BENCHMARK(DrawBoard)
    ->Name("Frame/Board200")
    ->ArgName("merged")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Tarnix::Bench

#include "engine/graphics/frame_renderer.h"

#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>

#include "base/log.h"
#include "base/static.h"
#include "engine/display/screen.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/gl/gl_device.h"
#include "engine/graphics/render_texture.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"

namespace Tarnix {
namespace {

constexpr float kOverlayDepth = 10000;

Static<FrameRenderer> instance;

const FrameStep kDrawStep{FramePhase::Draw, [] { instance->RunPhase(); }};

}  // namespace

FrameRenderer& FrameRenderer::Instance() {
  return *instance;
}

FrameRenderer::Statistics FrameRenderer::DrawFrame() {
  BeginFrame();
  DrawTextureCameras();
  DrawScreen();
  return _statistics;
}

void FrameRenderer::RunPhase() {
  if (!GlDevice::Current()) return;

  BeginFrame();
  DrawTextureCameras();
  if (!Engine::Current().Options().steppedClock) DrawScreen();
}

void FrameRenderer::DrawCamera(const Camera& camera) {
  WillDraw();
  if (GlDevice::Current()) DrawView(camera);
}

Bitmap FrameRenderer::CaptureScreen() {
  GlDevice* device = GlDevice::Current();
  if (!device) throw InvalidOperationError("There is no screen to capture: nothing is drawn.");

  BeginFrame();
  DrawScreen();
  Bitmap screen = device->ScreenTarget().Read();
  for (Color32& pixel : screen.pixels) pixel.a = 255;
  return screen;
}

bool FrameRenderer::Entry::operator<(const Entry& other) const {
  if (const auto outer = group.order <=> other.group.order; outer != 0) return outer < 0;
  if (group.id != other.group.id) return group.id < other.group.id;
  if (const auto inner = order <=> other.order; inner != 0) return inner < 0;
  return drawable->CreationOrder() < other.drawable->CreationOrder();
}

void FrameRenderer::BeginFrame() {
  WillDraw();
  _statistics = {};
  // Drawables may ask for cameras, which sorts their list, so the frame walks a copy.
  const std::span<Camera* const> cameras = Camera::Sorted();
  _cameras.assign(cameras.begin(), cameras.end());
}

void FrameRenderer::DrawTextureCameras() {
  for (const Camera* camera : _cameras) {
    if (camera->TargetTexture()) DrawView(*camera);
  }
}

void FrameRenderer::DrawScreen() {
  bool anyCamera = false;
  for (const Camera* camera : _cameras) {
    if (camera->TargetTexture()) continue;
    DrawView(*camera);
    anyCamera = true;
  }
  if (GlDevice* device = GlDevice::Current(); device && !anyCamera) {
    device->ScreenTarget().Clear(kBlack);
  }
  DrawOverlay();
}

void FrameRenderer::DrawView(const Camera& camera) {
  _list.Begin(camera.WorldToClip(), camera.PixelWidth(), camera.PixelHeight(), &camera);
  _list.ReplaceShader(camera.ReplacementShader());
  Collect(&camera);

  GlDevice* device = GlDevice::Current();
  if (!device) return;
  const Ref<RenderTexture>& texture = camera.TargetTexture();
  GlTarget& target = texture ? texture->Target() : device->ScreenTarget();
  if (camera.GetClearMode() == ClearMode::SolidColor) target.Clear(camera.BackgroundColor());
  device->Draw(_list, target, Time::Now());
}

void FrameRenderer::DrawOverlay() {
  const Vector2 size = Screen::Size();
  _list.Begin(glm::orthoLH_NO(0.f, size.x, 0.f, size.y, -kOverlayDepth, kOverlayDepth),
              Screen::Width(), Screen::Height());
  Collect(nullptr);

  if (GlDevice* device = GlDevice::Current()) {
    device->Draw(_list, device->ScreenTarget(), Time::Now());
  }
}

void FrameRenderer::Collect(const Camera* camera) {
  _entries.clear();
  if (!camera || camera->CullingMask() != LayerMask{}) {
    for (Drawable* drawable : Drawable::Listed()) {
      std::optional<DrawOrder> order = drawable->OrderFor(camera);
      if (!order) continue;
      if (std::isnan(order->distance)) order->distance = 0;
      _entries.push_back(
          {drawable->GroupFor(camera).value_or(Drawable::Group{*order}), *order, drawable});
    }
  }
  std::sort(_entries.begin(), _entries.end());

  for (const Entry& entry : _entries) {
    if (!Log::Guard("drawing", [&] { entry.drawable->Draw(_list); })) _list.CloseClipsAndMasks();
  }
  _list.End();
  _statistics.drawCalls += _list.Batches().size();
  _statistics.vertices += _list.Vertices().size();
}

}  // namespace Tarnix

#include "engine/graphics/frame_renderer.h"

#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>
#include <cstddef>
#include <type_traits>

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

/// A running hash of what decides a picture. Fields go in one by one: structs have padding.
class Fingerprint {
 public:
  template <class T>
    requires std::is_arithmetic_v<T> || std::is_pointer_v<T>
  void Add(T value) {
    Bytes(&value, sizeof value);
  }
  void Add(const Color& color) {
    for (const float channel : {color.r, color.g, color.b, color.a}) Add(channel);
  }

  void Add(const DrawList& list) {
    for (const DrawList::Batch& batch : list.Batches()) {
      const DrawList::State& state = batch.state;
      Add(state.code);
      Add(state.texture);
      Add(state.secondTexture);
      Bytes(state.parameters.data(), sizeof state.parameters);
      Bytes(state.secondArea.data(), sizeof state.secondArea);
      Add(static_cast<int>(state.blend));
      Add(state.solid);
      Add(static_cast<int>(state.stencilUse));
      Add(state.maskDepth);
      for (const int side :
           {batch.scissor.left, batch.scissor.bottom, batch.scissor.right, batch.scissor.top}) {
        Add(side);
      }
      Add(batch.firstIndex);
      Add(batch.indexCount);
    }
    Bytes(list.Indices().data(), list.Indices().size_bytes());
    for (const DrawList::DeviceVertex& vertex : list.Vertices()) {
      Bytes(&vertex, offsetof(DrawList::DeviceVertex, spread) + sizeof vertex.spread);
    }
  }

  uint64_t Value() const { return _hash | 1; }

 private:
  void Bytes(const void* bytes, size_t size) {
    // FNV-1a: quick enough for a frame's few thousand vertices, and never 0 once or-ed with 1.
    const auto* byte = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) _hash = (_hash ^ byte[i]) * 0x100000001B3;
  }

  uint64_t _hash = 0xCBF29CE484222325;
};

}  // namespace

FrameRenderer& FrameRenderer::Instance() {
  return *instance;
}

FrameRenderer::Statistics FrameRenderer::DrawFrame() {
  _shownFingerprint = 0;
  BeginFrame();
  DrawTextureCameras();
  DrawScreen();
  return _statistics;
}

void FrameRenderer::RunPhase() {
  GlDevice* device = GlDevice::Current();
  if (!device) return;

  BeginFrame();
  if (Engine::Current().Options().steppedClock) {
    _shownFingerprint = 0;
    DrawTextureCameras();
    return;
  }
  const uint64_t fingerprint = CollectViews(*device);
  if (fingerprint != 0 && fingerprint == _shownFingerprint) return;
  PlayViews(*device);
  _shownFingerprint = fingerprint;
  ++_shownFrames;
}

void FrameRenderer::DrawCamera(const Camera& camera) {
  WillDraw();
  if (!GlDevice::Current()) return;
  _shownFingerprint = 0;
  DrawView(camera);
}

Bitmap FrameRenderer::CaptureScreen() {
  GlDevice* device = GlDevice::Current();
  if (!device) throw InvalidOperationError("There is no screen to capture: nothing is drawn.");

  _shownFingerprint = 0;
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
  ++_shownFrames;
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
  Collect(&camera, _list);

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
  Collect(nullptr, _list);

  if (GlDevice* device = GlDevice::Current()) {
    device->Draw(_list, device->ScreenTarget(), Time::Now());
  }
}

void FrameRenderer::Collect(const Camera* camera, DrawList& list) {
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
    if (!Log::Guard("drawing", [&] { entry.drawable->Draw(list); })) list.CloseClipsAndMasks();
  }
  list.End();
  _statistics.drawCalls += list.Batches().size();
  _statistics.vertices += list.Vertices().size();
}

uint64_t FrameRenderer::CollectViews(GlDevice& device) {
  Fingerprint print;
  print.Add(GlDevice::CurrentId());
  print.Add(Screen::Width());
  print.Add(Screen::Height());
  print.Add(Texture::Revision());

  // Those that draw into textures first, as the screen's cameras may show them.
  size_t count = 0;
  const auto next = [&]() -> DrawList& {
    if (_views.size() == count) _views.emplace_back();
    return _views[count++];
  };
  bool animated = false;
  const auto take = [&](const DrawList& list) {
    print.Add(list);
    for (const DrawList::Batch& batch : list.Batches())
      animated |= device.IsAnimated(batch.state.code);
  };
  for (const bool toTexture : {true, false}) {
    for (const Camera* camera : _cameras) {
      if (static_cast<bool>(camera->TargetTexture()) != toTexture) continue;
      DrawList& list = next();
      list.Begin(camera->WorldToClip(), camera->PixelWidth(), camera->PixelHeight(), camera);
      list.ReplaceShader(camera->ReplacementShader());
      Collect(camera, list);
      print.Add(camera->TargetTexture().Get());
      print.Add(static_cast<int>(camera->GetClearMode()));
      print.Add(camera->BackgroundColor());
      take(list);
    }
  }
  const Vector2 size = Screen::Size();
  DrawList& overlay = next();
  overlay.Begin(glm::orthoLH_NO(0.f, size.x, 0.f, size.y, -kOverlayDepth, kOverlayDepth),
                Screen::Width(), Screen::Height());
  Collect(nullptr, overlay);
  take(overlay);
  _views.resize(count);
  return animated ? 0 : print.Value();
}

void FrameRenderer::PlayViews(GlDevice& device) {
  // The views are in the order that `CollectViews` made them, the overlay last.
  const float now = Time::Now();
  size_t view = 0;
  bool anyScreenCamera = false;
  for (const bool toTexture : {true, false}) {
    for (const Camera* camera : _cameras) {
      if (static_cast<bool>(camera->TargetTexture()) != toTexture) continue;
      const Ref<RenderTexture>& texture = camera->TargetTexture();
      GlTarget& target = texture ? texture->Target() : device.ScreenTarget();
      if (camera->GetClearMode() == ClearMode::SolidColor) target.Clear(camera->BackgroundColor());
      device.Draw(_views[view++], target, now);
      anyScreenCamera |= !toTexture;
    }
  }
  if (!anyScreenCamera) device.ScreenTarget().Clear(kBlack);
  device.Draw(_views[view], device.ScreenTarget(), now);
}

}  // namespace Tarnix

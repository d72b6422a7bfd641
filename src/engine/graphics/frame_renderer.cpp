#include "engine/graphics/frame_renderer.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/log.h"
#include "base/static.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/geometry.h"
#include "engine/graphics/gl_device.h"
#include "engine/graphics/picture_hash.h"
#include "engine/graphics/post_effect.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/texture.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"

namespace Tarnix {
namespace {

constexpr float kOverlayDepth = 10000;

Static<FrameRenderer> instance;

const FrameStep kDrawStep{FramePhase::Draw, [] { instance->RunPhase(); }};

/// What decides a picture, taken as `PictureHash` takes it.
class Fingerprint : public PictureHash {
 public:
  using PictureHash::Add;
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
    list.HashVertices(*this);
  }
};

}  // namespace

FrameRenderer& FrameRenderer::Instance() {
  return *instance;
}

FrameRenderer::Statistics FrameRenderer::DrawFrame() {
  Forget();
  BeginFrame();
  DrawTextureCameras();
  DrawScreen();
  return _statistics;
}

void FrameRenderer::RunPhase() {
  GlDevice* device = GlDevice::Current();
  if (!device) return;

  if (Engine::Current().Options().steppedClock) {
    BeginFrame();
    // A texture drawn again may have changed under a picture that shows it.
    if (std::ranges::any_of(_cameras, [](const Camera* camera) {
          return static_cast<bool>(camera->TargetTexture());
        }))
      Forget();
    DrawTextureCameras();
    return;
  }
  DrawChanges();
  // The rest of the frame after drawing: ending it, and handing the picture over.
  constexpr double kKeptForTheFramesEnd = 0.002;
  ReadAheadBeneathCover(Engine::Current().SpareSeconds() - kKeptForTheFramesEnd);
}

void FrameRenderer::ReadAheadSoon(Texture& texture) {
  if (!CoverStands()) return;
  Texture& page = texture.Storage();
  if (page.WaitsToBeRead() && std::ranges::find(_soon, &page, &Ref<Texture>::Get) == _soon.end())
    _soon.emplace_back(&page);
}

void FrameRenderer::ReadAheadBeneathCover(double seconds) {
  if (_shownCover.view < 0) _soon.clear();
  if (seconds <= 0 || _shownCover.view < 0 || !GlDevice::Current()) return;
  FindPagesBeneathCover();
  for (const Ref<Texture>& page : _soon) {
    if (page->WaitsToBeRead() && std::ranges::find(_ahead, page.Get()) == _ahead.end())
      _ahead.push_back(page.Get());
  }
  // What goes up now is what the frame in which the cover goes would otherwise read, all of it
  // drawn there: until then it stands on the device beside the cover's own art, and no longer.
  // A page goes only if it is expected to take no longer than what is left of the frame.
  using Clock = std::chrono::steady_clock;
  constexpr double kMargin = 1.25;
  constexpr double kSecondsAPage = 0.0002;  // finding and opening it, whatever its size
  constexpr size_t kPageThatTellsTheRate = size_t{256} << 10;
  for (Texture* page : _ahead) {
    const size_t bytes = page->BytesToRead();
    if ((kSecondsAPage + static_cast<double>(bytes) * _secondsPerByte) * kMargin > seconds)
      continue;
    const Clock::time_point began = Clock::now();
    page->Uploaded();
    // The reading's buffers go back to the system rather than wait in the heap for the next page.
    malloc_trim(0);
    const double took = std::chrono::duration<double>(Clock::now() - began).count();
    seconds -= took;
    // A page slower than expected makes the next guesses as slow at once; one that went faster
    // only halves the difference, so that a frame seldom runs late. A small page's time is mostly
    // what any page takes, and says little of the rate.
    if (bytes < kPageThatTellsTheRate) continue;
    const double perByte = std::max(took - kSecondsAPage, 0.0) / static_cast<double>(bytes);
    _secondsPerByte = perByte > _secondsPerByte ? perByte : (_secondsPerByte + perByte) / 2;
  }
  std::erase_if(_soon, [](const Ref<Texture>& page) { return !page->WaitsToBeRead(); });
  _ahead.clear();
  _beneath.clear();
}

void FrameRenderer::FindPagesBeneathCover() {
  _ahead.clear();
  _beneath.clear();
  const Cover& cover = _shownCover;
  const DrawList::PixelBox screen{0, 0, Screen::Width(), Screen::Height()};
  // What would show: from the cover down to the next shape that covers the screen. One whose
  // texture isn't on the device may or may not be opaque, so its page, if it waits to be read,
  // goes first, and what lies beneath it waits until that is known.
  int lowestView = 0;
  int lowestBatch = 0;
  for (int view = cover.view; view >= 0; --view) {
    const Camera* camera = _views[_firstScreenView + view].GetCamera();
    if (camera && (camera->PixelWidth() != screen.right || camera->PixelHeight() != screen.top)) {
      continue;
    }
    const std::vector<DrawList::ShapeMark>& marks = _shownMarks[view];
    int found = -1;
    for (int i = view == cover.view ? cover.shape : static_cast<int>(marks.size()); i-- > 0;) {
      const DrawList::ShapeMark& shape = marks[i];
      if (!shape.coversTarget || shape.bounds != screen) continue;
      // Whether a texture that isn't on the device is opaque is known only once it goes there,
      // which is for its own frame to say, or for reading ahead if it waits to be read.
      if (shape.texture && shape.texture->IsOnDevice() && !shape.texture->WaitsToBeRead() &&
          !shape.texture->Uploaded().IsOpaqueWithin(shape.seenArea)) {
        continue;
      }
      found = i;
      break;
    }
    if (found >= 0) {
      lowestView = view;
      lowestBatch = marks[found].batch;
      break;
    }
  }
  for (int view = lowestView; view <= cover.view; ++view) {
    const std::span<const DrawList::Batch> batches = _views[_firstScreenView + view].Batches();
    const int first = view == lowestView ? lowestBatch : 0;
    const int end = view == cover.view ? cover.batch : static_cast<int>(batches.size());
    for (int batch = first; batch < end; ++batch) {
      for (Texture* texture : {batches[batch].state.texture, batches[batch].state.secondTexture}) {
        if (!texture) continue;
        Texture& page = texture->Storage();
        if (std::ranges::find(_beneath, &page) != _beneath.end()) continue;
        _beneath.push_back(&page);
        if (page.WaitsToBeRead()) _ahead.push_back(&page);
      }
    }
  }
}

FrameRenderer::Statistics FrameRenderer::DrawChanges() {
  GlDevice* device = GlDevice::Current();
  if (!device) throw InvalidOperationError("Only a graphics device can draw what changed.");

  BeginFrame();
  const uint64_t fingerprint = CollectViews();
  const int64_t screen = int64_t{Screen::Width()} * Screen::Height();
  const Cover cover = FindCover();
  // Beneath a cover that stands as it stood, nothing shows, whatever changed there.
  // An image effect reworks its camera's whole picture, so while one is on the screen is drawn
  // whole, every frame.
  const bool effects = _effectCameras > 0;
  const bool covered = !effects && cover.view >= 0 && FindDamageAboveCover(*device, cover);
  const bool whole = !covered && (effects || fingerprint == 0 || fingerprint != _shownFingerprint ||
                                  FindDamage(*device));
  // The first picture after a cover goes is of the screen made beneath it: what it doesn't draw,
  // such as the loading screen's own art, lets go of its copy on the device before the new
  // screen's goes up, so that the two aren't held there at once. Covers are counted from the top,
  // as views come and go beneath them.
  const size_t screenViews = _views.size() - _firstScreenView;
  if (whole && _shownCover.view >= 0 &&
      (cover.view < 0 || screenViews - cover.view > _shownScreenViews - _shownCover.view)) {
    ReleaseTexturesNotDrawn();
  }
  if (whole) {
    PlayViews(*device, true, {}, cover);
    _damagedShare = 1;
  } else if (_damageCount > 0) {
    PlayViews(*device, false, {_damage, static_cast<size_t>(_damageCount)}, cover);
    int64_t pixels = 0;
    for (int i = 0; i < _damageCount; ++i) {
      pixels += int64_t{_damage[i].right - _damage[i].left} * (_damage[i].top - _damage[i].bottom);
    }
    _damagedShare = static_cast<float>(static_cast<double>(pixels) / static_cast<double>(screen));
  } else {
    _damagedShare = 0;
  }
  _shownMarks.swap(_marks);
  _shownViewPrints.swap(_viewPrints);
  // What lies beneath a cover is never drawn, so once the cover goes it is all drawn again.
  // Nor is what an effect reworked known shape by shape.
  _shownFingerprint = cover.view >= 0 || effects ? 0 : fingerprint;
  _shownCover = cover;
  _shownScreenViews = _views.size() - _firstScreenView;
  _shownRevision = Texture::Revision();
  _shownDevice = GlDevice::CurrentId();
  if (whole || _damageCount > 0) {
    ++_shownFrames;
    _shownChangeCount = whole ? 0 : _damageCount;
    std::copy_n(_damage, _shownChangeCount, _shownChanges);
  }
  return _statistics;
}

void FrameRenderer::ReleaseTexturesNotDrawn() {
  std::vector<Texture*> drawn;
  for (const DrawList& view : _views) {
    for (const DrawList::Batch& batch : view.Batches()) {
      if (batch.state.texture) drawn.push_back(batch.state.texture);
      if (batch.state.secondTexture) drawn.push_back(batch.state.secondTexture);
    }
  }
  Texture::ReleaseDeviceCopiesBut(drawn);
}

void FrameRenderer::Forget() {
  _shownFingerprint = 0;
  _shownCover = {};
}

void FrameRenderer::DrawCamera(const Camera& camera) {
  WillDraw();
  if (!GlDevice::Current()) return;
  Forget();
  DrawView(camera);
}

Bitmap FrameRenderer::CaptureScreen() {
  GlDevice* device = GlDevice::Current();
  if (!device) throw InvalidOperationError("There is no screen to capture: nothing is drawn.");

  Forget();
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
  FindEffects();
}

void FrameRenderer::FindEffects() {
  _effectCameras = 0;
  const std::span<PostEffect* const> enabled = PostEffect::Enabled();
  // Most frames have none on any camera, and cost no more than this.
  if (!enabled.empty()) {
    for (const Camera* camera : _cameras) {
      const SceneObject& owner = camera->Owner();
      if (std::ranges::none_of(enabled, [&](PostEffect* effect) {
            return &effect->Owner() == &owner && effect->IsActiveAndEnabled();
          })) {
        continue;
      }
      // Keeps a camera's picture from the frame before.
      auto found = std::find_if(_cameraEffects.begin() + static_cast<ptrdiff_t>(_effectCameras),
                                _cameraEffects.end(),
                                [&](const CameraEffects& entry) { return entry.camera == camera; });
      if (found == _cameraEffects.end()) {
        _cameraEffects.push_back({.camera = camera});
        found = _cameraEffects.end() - 1;
      }
      std::iter_swap(found, _cameraEffects.begin() + static_cast<ptrdiff_t>(_effectCameras));
      CameraEffects& entry = _cameraEffects[_effectCameras++];
      entry.effects.clear();
      for (Component* component : owner.Components()) {
        auto* effect = dynamic_cast<PostEffect*>(component);
        if (effect && std::ranges::find(enabled, effect) != enabled.end()) {
          entry.effects.push_back(effect);
        }
      }
    }
  }
  if (_cameraEffects.size() > _effectCameras) _cameraEffects.resize(_effectCameras);
}

FrameRenderer::CameraEffects* FrameRenderer::EffectsOf(const Camera& camera) {
  for (size_t i = 0; i < _effectCameras; ++i) {
    if (_cameraEffects[i].camera == &camera) return &_cameraEffects[i];
  }
  return nullptr;
}

void FrameRenderer::DrawThroughEffects(GlDevice& device, CameraEffects& effects,
                                       const DrawList& list, GlTarget& target, float now) {
  const Camera& camera = *effects.camera;
  const int width = camera.PixelWidth();
  const int height = camera.PixelHeight();
  if (!effects.picture || effects.picture->Width() != width ||
      effects.picture->Height() != height) {
    effects.picture = New<RenderTexture>(width, height);
  }
  RenderTexture& picture = *effects.picture;
  // A camera that keeps what lies beneath it has only its own shapes reworked, and they go on
  // top of that as they would without the effects.
  picture.Clear(camera.GetClearMode() == ClearMode::SolidColor ? camera.BackgroundColor()
                                                               : Color{0, 0, 0, 0});
  device.Draw(list, picture.Target(), now);
  for (PostEffect* effect : effects.effects) {
    if (!Log::Guard("an image effect", [&] { effect->Apply(picture, picture); })) break;
  }

  Geometry quad;
  quad.AddQuad({-1, -1, 2, 2}, {0, 0, 1, 1});
  _composite.Begin(Matrix4(1), width, height);
  _composite.Add(quad, Matrix4(1), {.texture = &picture});
  _composite.End();
  device.Draw(_composite, target, now);
}

void FrameRenderer::DrawTextureCameras() {
  for (const Camera* camera : _cameras) {
    if (camera->TargetTexture()) DrawView(*camera);
  }
}

void FrameRenderer::DrawScreen() {
  ++_shownFrames;
  _shownChangeCount = 0;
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
  const Statistics before = _statistics;
  const uint64_t resizes = Texture::Resizes();
  for (int pass = 0; pass < 2; ++pass) {
    _list.Begin(camera.WorldToClip(), camera.PixelWidth(), camera.PixelHeight(), &camera);
    _list.ReplaceShader(camera.ReplacementShader());
    Collect(&camera, _list);
    if (Texture::Resizes() == resizes) break;
    _statistics = before;  // see CollectViews
  }

  GlDevice* device = GlDevice::Current();
  if (!device) return;
  const Ref<RenderTexture>& texture = camera.TargetTexture();
  GlTarget& target = texture ? texture->Target() : device->ScreenTarget();
  if (camera.GetClearMode() == ClearMode::SolidColor) target.Clear(camera.BackgroundColor());
  if (CameraEffects* effects = EffectsOf(camera)) {
    DrawThroughEffects(*device, *effects, _list, target, Time::Now());
    return;
  }
  device->Draw(_list, target, Time::Now());
}

void FrameRenderer::DrawOverlay() {
  const Vector2 size = Screen::Size();
  const Statistics before = _statistics;
  const uint64_t resizes = Texture::Resizes();
  for (int pass = 0; pass < 2; ++pass) {
    _list.Begin(glm::orthoLH_NO(0.f, size.x, 0.f, size.y, -kOverlayDepth, kOverlayDepth),
                Screen::Width(), Screen::Height());
    Collect(nullptr, _list);
    if (Texture::Resizes() == resizes) break;
    _statistics = before;  // see CollectViews
  }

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

uint64_t FrameRenderer::CollectViews() {
  // A texture that grows while the views are gathered (the glyphs' does, as new text comes) gives
  // the texture coordinates gathered before it other texels. Gathered again, everything sees the
  // new size: what drew from it notices and works its coordinates out afresh.
  const Statistics before = _statistics;
  const uint64_t resizes = Texture::Resizes();
  const uint64_t print = CollectViewsOnce();
  if (Texture::Resizes() == resizes) return print;
  _statistics = before;
  return CollectViewsOnce();
}

uint64_t FrameRenderer::CollectViewsOnce() {
  Fingerprint print;
  print.Add(GlDevice::CurrentId());
  print.Add(Screen::Width());
  print.Add(Screen::Height());
  print.Add(Texture::Revision());

  // Those that draw into textures first, as the screen's cameras may show them. What they draw
  // is taken whole; the screen's views are marked shape by shape.
  size_t count = 0;
  size_t screenViews = 0;
  const auto next = [&]() -> DrawList& {
    if (_views.size() == count) _views.emplace_back();
    return _views[count++];
  };
  const auto mark = [&](const DrawList& list, uint64_t viewPrint) {
    if (_marks.size() == screenViews) {
      _marks.emplace_back();
      _shownMarks.emplace_back();
      _viewPrints.emplace_back();
      _shownViewPrints.emplace_back();
    }
    _viewPrints[screenViews] = viewPrint;
    list.MarkShapes(_marks[screenViews++]);
  };
  for (const bool toTexture : {true, false}) {
    if (!toTexture) _firstScreenView = count;
    for (const Camera* camera : _cameras) {
      if (static_cast<bool>(camera->TargetTexture()) != toTexture) continue;
      DrawList& list = next();
      list.Begin(camera->WorldToClip(), camera->PixelWidth(), camera->PixelHeight(), camera);
      list.ReplaceShader(camera->ReplacementShader());
      Collect(camera, list);
      Fingerprint view;
      view.Add(camera);
      view.Add(camera->TargetTexture().Get());
      view.Add(static_cast<int>(camera->GetClearMode()));
      view.Add(camera->BackgroundColor());
      view.Add(camera->PixelWidth());
      view.Add(camera->PixelHeight());
      print.Add(view.Value());
      if (toTexture) {
        print.Add(list);
      } else {
        mark(list, view.Value());
      }
    }
  }
  const Vector2 size = Screen::Size();
  DrawList& overlay = next();
  overlay.Begin(glm::orthoLH_NO(0.f, size.x, 0.f, size.y, -kOverlayDepth, kOverlayDepth),
                Screen::Width(), Screen::Height());
  Collect(nullptr, overlay);
  mark(overlay, 0);
  print.Add(screenViews);
  _views.resize(count);
  return print.Value();
}

bool FrameRenderer::FindDamage(GlDevice& device) {
  _damageCount = 0;
  // A texture that a camera draws into and that changes by itself changes what shows it.
  const size_t firstScreenView = _firstScreenView;
  for (size_t view = 0; view < firstScreenView; ++view) {
    for (const DrawList::Batch& batch : _views[view].Batches()) {
      if (device.IsAnimated(batch.state.code)) return true;
    }
  }
  for (size_t view = firstScreenView; view < _views.size(); ++view) {
    AddChangedShapes(device, _shownMarks[view - firstScreenView], _marks[view - firstScreenView]);
  }
  return DamageIsMostOfTheScreen();
}

bool FrameRenderer::DamageIsMostOfTheScreen() const {
  int64_t pixels = 0;
  for (int i = 0; i < _damageCount; ++i) {
    pixels += int64_t{_damage[i].right - _damage[i].left} * (_damage[i].top - _damage[i].bottom);
  }
  // Past about two thirds of the screen, drawing it in parts costs more than drawing it whole.
  return pixels * 3 > int64_t{Screen::Width()} * Screen::Height() * 2;
}

void FrameRenderer::AddChangedShapes(GlDevice& device, std::span<const DrawList::ShapeMark> before,
                                     std::span<const DrawList::ShapeMark> now) {
  const auto same = [](const DrawList::ShapeMark& a, const DrawList::ShapeMark& b) {
    return a.hash == b.hash && a.bounds == b.bounds;
  };
  // What lies before and after the shapes that changed is drawn in the same order as before,
  // so outside the changed shapes' old and new places the picture stays as it is.
  size_t head = 0;
  const size_t shorter = std::min(before.size(), now.size());
  while (head < shorter && same(before[head], now[head])) ++head;
  size_t tail = 0;
  while (tail < shorter - head &&
         same(before[before.size() - 1 - tail], now[now.size() - 1 - tail])) {
    ++tail;
  }
  if (before.size() == now.size()) {
    // The same shapes, some of them changed: a hint that pulses early in a card and a token
    // that pulses late in another leave everything drawn between them as it was.
    for (size_t i = head; i < now.size() - tail; ++i) {
      if (same(before[i], now[i])) continue;
      AddDamage(before[i].bounds);
      AddDamage(now[i].bounds);
    }
  } else {
    for (size_t i = head; i < before.size() - tail; ++i) AddDamage(before[i].bounds);
    for (size_t i = head; i < now.size() - tail; ++i) AddDamage(now[i].bounds);
  }

  // A shader that reads the time draws something new every frame.
  const char* code = nullptr;
  bool animated = false;
  for (const DrawList::ShapeMark& shape : now) {
    if (shape.code != code) {
      code = shape.code;
      animated = device.IsAnimated(code);
    }
    if (animated) AddDamage(shape.bounds);
  }
}

FrameRenderer::Cover FrameRenderer::FindCover() const {
  // The overlay is the last of the screen's views; a camera's view covers only when it fills the
  // screen.
  const DrawList::PixelBox screen{0, 0, Screen::Width(), Screen::Height()};
  for (size_t view = _views.size() - _firstScreenView; view-- > 0;) {
    const Camera* camera = _views[_firstScreenView + view].GetCamera();
    if (camera && (camera->PixelWidth() != screen.right || camera->PixelHeight() != screen.top)) {
      continue;
    }
    const std::vector<DrawList::ShapeMark>& marks = _marks[view];
    for (size_t i = marks.size(); i-- > 0;) {
      const DrawList::ShapeMark& shape = marks[i];
      if (shape.coversTarget && shape.bounds == screen &&
          (!shape.texture || shape.texture->Uploaded().IsOpaqueWithin(shape.seenArea))) {
        return {static_cast<int>(view), static_cast<int>(i), shape.batch};
      }
    }
  }
  return {};
}

bool FrameRenderer::FindDamageAboveCover(GlDevice& device, const Cover& cover) {
  // Views that come or go beneath the cover, as a scene is loaded or unloaded under a loading
  // screen, move it along the list of views without changing what shows: the cover and what lies
  // above it are compared with what lay above it before, wherever it stands in the list.
  const size_t screenViews = _views.size() - _firstScreenView;
  if (_shownCover.view < 0 || _shownDevice != GlDevice::CurrentId() ||
      screenViews - cover.view != _shownScreenViews - _shownCover.view) {
    return false;
  }
  const auto shownView = [&](size_t view) { return _shownCover.view + (view - cover.view); };
  const DrawList::ShapeMark& standing = _marks[cover.view][cover.shape];
  const DrawList::ShapeMark& stood = _shownMarks[_shownCover.view][_shownCover.shape];
  if (standing.hash != stood.hash || standing.bounds != stood.bounds ||
      (standing.texture && standing.texture->ChangedSince(_shownRevision))) {
    return false;
  }
  // The views after the cover's are drawn over it, cameras and all.
  for (size_t view = cover.view + 1; view < screenViews; ++view) {
    if (_viewPrints[view] != _shownViewPrints[shownView(view)]) return false;
  }
  _damageCount = 0;
  for (size_t view = cover.view; view < screenViews; ++view) {
    const bool coverView = view == static_cast<size_t>(cover.view);
    const std::span<const DrawList::ShapeMark> now =
        std::span(_marks[view]).subspan(coverView ? cover.shape + 1 : 0);
    const std::span<const DrawList::ShapeMark> before =
        std::span(_shownMarks[shownView(view)]).subspan(coverView ? _shownCover.shape + 1 : 0);
    AddChangedShapes(device, before, now);
    for (const DrawList::ShapeMark& shape : now) {
      if (!shape.texture) continue;
      // What a camera draws into a texture is only drawn with everything else.
      if (dynamic_cast<RenderTexture*>(shape.texture)) return false;
      if (shape.texture->ChangedSince(_shownRevision)) AddDamage(shape.bounds);
    }
  }
  return !DamageIsMostOfTheScreen();
}

void FrameRenderer::AddDamage(const DrawList::PixelBox& box) {
  DrawList::PixelBox added = box.Intersection({0, 0, Screen::Width(), Screen::Height()});
  if (added.Empty()) return;
  const auto area = [](const DrawList::PixelBox& b) {
    return int64_t{b.right - b.left} * (b.top - b.bottom);
  };
  for (;;) {
    // Overlapping or touching rectangles become one.
    int touching = -1;
    for (int i = 0; i < _damageCount && touching < 0; ++i) {
      const DrawList::PixelBox& other = _damage[i];
      if (added.left <= other.right && other.left <= added.right && added.bottom <= other.top &&
          other.bottom <= added.top) {
        touching = i;
      }
    }
    if (touching < 0 && _damageCount < kMaxDamage) break;
    if (touching < 0) {
      // Too many: merge with the one that grows least by it.
      int64_t leastGrowth = INT64_MAX;
      for (int i = 0; i < _damageCount; ++i) {
        const int64_t growth = area(added.Union(_damage[i])) - area(_damage[i]);
        if (growth < leastGrowth) {
          leastGrowth = growth;
          touching = i;
        }
      }
    }
    added = added.Union(_damage[touching]);
    _damage[touching] = _damage[--_damageCount];
  }
  _damage[_damageCount++] = added;
}

void FrameRenderer::PlayViews(GlDevice& device, bool withTextures,
                              std::span<const DrawList::PixelBox> limits, const Cover& cover) {
  // The views are in the order that `CollectViews` made them, the overlay last.
  const float now = Time::Now();
  size_t view = 0;
  bool anyScreenCamera = false;
  for (const bool toTexture : {true, false}) {
    if (!toTexture) device.LimitTo(limits);
    for (const Camera* camera : _cameras) {
      if (static_cast<bool>(camera->TargetTexture()) != toTexture) continue;
      const DrawList& list = _views[view++];
      if (toTexture && !withTextures) continue;
      anyScreenCamera |= !toTexture;
      CameraEffects* effects = EffectsOf(*camera);
      if (!toTexture && cover.view >= 0 && !effects) {
        const int screenView = static_cast<int>(view - 1 - _firstScreenView);
        if (screenView < cover.view) continue;
        // The cover hides whatever its camera clears to.
        if (screenView == cover.view) {
          device.Draw(list, device.ScreenTarget(), now, cover.batch);
          continue;
        }
      }
      const Ref<RenderTexture>& texture = camera->TargetTexture();
      GlTarget& target = texture ? texture->Target() : device.ScreenTarget();
      if (camera->GetClearMode() == ClearMode::SolidColor) {
        device.Clear(target, camera->BackgroundColor());
      }
      if (effects) {
        DrawThroughEffects(device, *effects, list, target, now);
      } else {
        device.Draw(list, target, now);
      }
    }
  }
  if (!anyScreenCamera) device.Clear(device.ScreenTarget(), kBlack);
  const bool overlayCovers = cover.view == static_cast<int>(_views.size() - _firstScreenView - 1);
  device.Draw(_views[view], device.ScreenTarget(), now, overlayCovers ? cover.batch : 0);
  device.LimitTo({});
}

}  // namespace Tarnix

/*
 * Adds three pages to the debug menu and runs the behaviours behind them. The resolution page
 * rewrites its text on the engine's update for as long as it shows. The shader page keeps one flag
 * per button and passes a replacement shader to the camera it finds by name. The rebuild
 * visualiser is static and outlives the page that switches it on: before the canvases are drawn it
 * compares rebuild counts with those it noted last time, and its update then fades the canvases
 * found dirty. What a page subscribes to in OnEnable it gives up in OnDisable.
 */
#include "debug/rendering_views.h"

#include <array>
#include <chrono>
#include <vector>

#include "base/format.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/numbers.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/types/type_table.h"
#include "debug/debug_menu.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/gl_texture.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/shader_globals.h"
#include "engine/graphics/texture.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphic.h"
#include "platform/device/device_utils.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"
#include "ui/visuals/screen/match_reference_resolution_manager.h"

namespace Tarnix::Core {

namespace {

using Resolution = UI::MatchReferenceResolutionManager;

struct InGameDebugMatchReferenceResolutionMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Match Resolution"; }
  std::string PrefabName() const override { return "DebugMatchReferenceResolution"; }
};
// Not read by name here: constructing it during static initialisation is its whole use, so it must
// not be removed as an unused constant.
const TypeRegistration<InGameDebugMatchReferenceResolutionMenuItem, InGameDebugMenuItem>
    kResolutionItem;

struct InGameDebugShadersMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Shaders"; }
  std::string PrefabName() const override { return "DebugShadersView"; }
};
const TypeRegistration<InGameDebugShadersMenuItem, InGameDebugMenuItem> kShadersItem;

struct InGameDebugUIRebuildVisualizer final : InGameDebugMenuItem {
  std::string Name() const override { return "UI"; }
  std::string PrefabName() const override { return "DebugUI"; }
};
const TypeRegistration<InGameDebugUIRebuildVisualizer, InGameDebugMenuItem> kUIItem;

// The reference resolution is the server's, and the largest of floats until it comes.
int Whole(float value) {
  // The largest float, about 3.4e38, lies far beyond the range of int, where a plain cast is
  // undefined in C++; hence the helper.
  return TruncateToInt(value);
}

Ref<Camera> CameraNamed(const char* name) {
  // A scene without the object gives null, which overrideShaders and resetShaders both test for
  // before they touch the camera.
  const Ref<SceneObject> object = SceneObject::Find(name);
  return object ? object->GetComponent<Camera>() : nullptr;
}

/// Real seconds since the process began.
float Now() {
  // The start is fixed by the first call, which therefore returns about zero. The visualiser only
  // compares these times with one another, and the steady clock never runs backwards, so a later
  // reading is never the smaller one.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Resolution.

void DebugMatchReferenceResolutionView::Describe(
    Fields<DebugMatchReferenceResolutionView>& fields) {
  using Self = DebugMatchReferenceResolutionView;
  fields.Required("matchReferenceResolutionToggle", &Self::_matchReferenceResolutionToggle);
  fields.Required("infoText", &Self::_infoText);
}
REGISTER_TYPE(DebugMatchReferenceResolutionView);

// Holds no state: the five lines are put together from the current values on each call, so Refresh
// needs only to call it again to follow a change of the screen.
std::string DebugMatchReferenceResolutionView::InfoText() {
  const Vector2 start = Resolution::kStartResolution();
  const Vector2 reference = Resolution::kReferenceResolution();
  return Format("| Start Resolution {0}x{1} |", Whole(start.x), Whole(start.y)) + "\n" +
         Format("| Reference Resolution {0}x{1} |", Whole(reference.x), Whole(reference.y)) + "\n" +
         Format("| Current Resolution {0}x{1} |", Screen::Width(), Screen::Height()) + "\n" +
         Format("| DPI {0} |", Screen::Dpi()) + "\n" +
         Format("| Screen Size in Inches: {0} |", DeviceUtils::DeviceSizeInInches());
}

void DebugMatchReferenceResolutionView::OnEnable() {
  // Copies the setting into the switch. A notice here would look to listeners like a press by the
  // user.
  _matchReferenceResolutionToggle->SetIsOnWithoutNotify(Resolution::MatchReferenceResolution());
  _toggled = _matchReferenceResolutionToggle->onValueChanged.Subscribe(Bind(this, [](bool on) {
    Resolution::SetMatchReferenceResolution(on);
    // Runs on either flip, off as well as on, so 120 frames a second is asked for both times.
    Engine::Current().SetTargetFrameRate(kTargetFrameRate);
  }));
  // Fills the text at once, so that the page doesn't show its earlier text until the first update.
  Refresh();
  EngineLifecycleHelper::RegisterForUpdate(Bind(this, &DebugMatchReferenceResolutionView::Refresh));
}

void DebugMatchReferenceResolutionView::OnDisable() {
  _toggled.Reset();
  // This is a second binding, equal to the one registered in OnEnable only because it names the
  // same object and method; change the two together.
  EngineLifecycleHelper::UnregisterForUpdate(
      Bind(this, &DebugMatchReferenceResolutionView::Refresh));
}

void DebugMatchReferenceResolutionView::Refresh() {
  _infoText->SetText(InfoText());
}

// Shaders.

void DebugShadersView::Describe(Fields<DebugShadersView>& fields) {
  fields.Method("PressOverdrawWorld", &DebugShadersView::PressOverdrawWorld);
  fields.Method("PressTexelWorld", &DebugShadersView::PressTexelWorld);
  fields.Method("PressOverdrawUI", &DebugShadersView::PressOverdrawUI);
  fields.Method("PressTexelUI", &DebugShadersView::PressTexelUI);
}
REGISTER_TYPE(DebugShadersView);

void DebugShadersView::PressOverdrawWorld() {
  // The button's own flag comes before the other mode's flag, and both belong to the same camera.
  // Swapped, a press would switch the wrong mode.
  Press(_overdrawWorldPresses, _worldmapCameraName, _overdrawWorldOn, _texelWorldOn,
        _overdrawShaderPath);
}
void DebugShadersView::PressTexelWorld() {
  Press(_texelWorldPresses, _worldmapCameraName, _texelWorldOn, _overdrawWorldOn, _texelShaderPath);
}
void DebugShadersView::PressOverdrawUI() {
  Press(_overdrawUIPresses, _uiCameraName, _overdrawUIOn, _texelUIOn, _overdrawShaderPath);
}
void DebugShadersView::PressTexelUI() {
  Press(_texelUIPresses, _uiCameraName, _texelUIOn, _overdrawUIOn, _texelShaderPath);
}

// A camera takes one replacement shader at a time, so switching a mode on clears the flag of the
// other mode on that camera. With overdraw on, a press of texel sets texel, clears overdraw and
// puts the new shader straight over the old one; a second press of texel finds its flag set and
// goes to resetShaders instead.
void DebugShadersView::Press(Time::OncePerFrame& presses, const char* cameraName, bool& on,
                             bool& other, const char* shader) {
  // Asked before any flag is touched. The counter belongs to one button, so presses of two
  // different buttons in the same frame both count.
  if (!presses.First()) return;
  const Ref<Camera> camera = CameraNamed(cameraName);
  if (on) return resetShaders(camera);
  on = true;
  other = false;
  overrideShaders(camera, shader);
}

void DebugShadersView::overrideShaders(const Ref<Camera>& camera, const char* shader) {
  if (camera) camera->SetReplacementShader(Shader::Find(shader));
}

void DebugShadersView::resetShaders(const Ref<Camera>& camera) {
  _overdrawWorldOn = _texelWorldOn = _overdrawUIOn = _texelUIOn = false;
  // Null takes the replacement away, and the camera draws with the ordinary shaders again.
  if (camera) camera->SetReplacementShader(nullptr);
}

namespace {

/// Each of its levels filled with a colour of its own and sent to the device as it is, not worked
/// out from the level above, so that a drawing shows which level it was sampled from.
class MipColorsTexture final : public Texture {
 public:
  // Halves to 32, 16, 8, 4, 2 and 1: six levels, one for each of the six colours.
  static constexpr int kSize = 32;

  MipColorsTexture() : Texture(kSize, kSize) {
    // Blue, light blue, white, orange, red orange and red, each with its own alpha.
    constexpr std::array<Color, 6> kColors{{{0, 0, 1, 0.8f},
                                            {0, 0.5f, 1, 0.4f},
                                            {1, 1, 1, 0},
                                            {1, 0.7f, 0, 0.2f},
                                            {1, 0.3f, 0, 0.6f},
                                            {1, 0, 0, 0.8f}}};
    // Stops at whichever runs out first, the colours or the size. With 32, level 5 has side 1 and
    // is the last for both; a size of 16 would end after five levels and leave the last colour
    // unused.
    for (int level = 0; level < Count(kColors) && kSize >> level >= 1; ++level) {
      const int side = kSize >> level;
      _levels.emplace_back(side, side, Color32::From(kColors[level]));
    }
    SetFilter(TextureFilter::Mipmapped);
    // The base texture gets only the largest level as its pixels. The smaller ones are kept in
    // `_levels` until Uploaded sends them.
    SetPixels(0, 0, kSize, kSize, Bytes(_levels.front()));
  }

  // Builds the device texture on first use and keeps it while it belongs to the current device.
  // After a change of device it is built again from `_levels`.
  GlTexture& Uploaded() override {
    if (_device && _device->IsOnCurrentDevice()) return *_device;
    // Six levels give 5 here: the full-size one is level 0, and mipmaps 1 to 5 follow in the loop.
    _device = std::make_unique<GlTexture>(kSize, kSize, TextureFormat::Rgba8, Count(_levels) - 1);
    _device->BlendBetweenMipmaps();
    _device->Upload(0, kSize, Bytes(_levels.front()));
    for (int mipmap = 1; mipmap < Count(_levels); ++mipmap) {
      // The two spans are temporaries, but both view the pixels of the same level, so their
      // iterators form one valid range after the spans are gone.
      std::vector<uint8_t> bytes(Bytes(_levels[mipmap]).begin(), Bytes(_levels[mipmap]).end());
      _device->UploadMipmapInPlace(mipmap, bytes);
    }
    // Must follow the loop, as it declares the levels below the first to be in place.
    _device->MarkMipmapsUploaded();
    return *_device;
  }

 private:
  // A view, not a copy: it holds only while the bitmap's pixels stay where they are, which they do
  // once the constructor has filled `_levels`. The largest level is 32 x 32 texels of four bytes,
  // so 4096 bytes.
  static std::span<const uint8_t> Bytes(const Bitmap& level) {
    return {reinterpret_cast<const uint8_t*>(level.pixels.data()),
            level.pixels.size() * sizeof(Color32)};
  }

  // Kept after the upload, as the source for another one on a new device.
  std::vector<Bitmap> _levels;
  std::unique_ptr<GlTexture> _device;
};

}  // namespace

Ref<Texture> DebugShadersView::CreateMipColorsTexture() {
  // Later calls end here, so the shader global is set only once, by the call that makes the
  // texture.
  if (*s_MipColorsTexture) return *s_MipColorsTexture;
  *s_MipColorsTexture = New<MipColorsTexture>();
  ShaderGlobals::SetTexture(_globalTexelTextureName, *s_MipColorsTexture);
  return *s_MipColorsTexture;
}

// The rebuild visualiser.

bool DebugUIRebuildVisualizer::Enabled() {
  return *_enabled;
}

// The only place where the flag changes. Calling Enable or Disable directly starts or stops the
// work but leaves the answer of Enabled as it was.
void DebugUIRebuildVisualizer::SetEnabled(bool enabled) {
  *_enabled = enabled;
  if (enabled) {
    Enable();
  } else {
    Disable();
  }
}

void DebugUIRebuildVisualizer::Enable() {
  // Counts left from an earlier run would make every rebuild since then look like part of the
  // latest drawing: a graphic noted at 5 and now at 9 would mark its canvas dirty at once.
  _seen->clear();
  *_seenAt = Now();
  // The canvases settle after this event and are drawn after that, so each one tells what the
  // drawing before it rebuilt.
  *_willRender = Canvas::WillRender().Subscribe(
      Delegate<void()>(&DebugUIRebuildVisualizer::OnWillRenderCanvases));
  // Taken off first, so that a second Enable without a Disable between them leaves one
  // registration and not two.
  EngineLifecycleHelper::UnregisterForUpdate(Delegate<void()>(&DebugUIRebuildVisualizer::Update));
  EngineLifecycleHelper::RegisterForUpdate(Delegate<void()>(&DebugUIRebuildVisualizer::Update));
}

void DebugUIRebuildVisualizer::Disable() {
  // The groups stay on their canvases and in the mapping, where a later Enable finds them again;
  // only their alpha goes back to 1.
  for (auto& [object, group] : *_canvasGroupMapping) {
    if (group) group->SetAlpha(1);
  }
  _willRender->Reset();
  EngineLifecycleHelper::UnregisterForUpdate(Delegate<void()>(&DebugUIRebuildVisualizer::Update));
}

// Works in two halves. The first compares the counts noted at the previous event with those of
// now: 3 then and 4 now means that the drawing in between rebuilt the graphic, so its canvas is
// stamped with the time of that previous event. The second half notes the counts afresh for the
// next call.
void DebugUIRebuildVisualizer::OnWillRenderCanvases() {
  const float drawnAt = *_seenAt;
  // Moves the list out and leaves `_seen` empty for the second half to fill. The loop keeps the
  // moved list alive until it ends.
  for (const auto& [seen, rebuilds] : std::exchange(*_seen, {})) {
    // The list holds graphics weakly, so one destroyed since the last event comes back null and is
    // passed over.
    const Ref<Graphic> graphic = seen.Lock();
    if (!graphic || graphic->Rebuilds() == rebuilds) continue;
    const Ref<Canvas> canvas = graphic->GetCanvas();
    if (!canvas) continue;
    // A reference into the map: a canvas met for the first time gets an empty entry, and the two
    // lines below fill that entry in place.
    Ref<CanvasGroup>& group = (*_canvasGroupMapping)[&canvas->Owner()];
    // A group the canvas already has is used before one is added.
    if (!group) group = canvas->GetComponent<CanvasGroup>();
    if (!group) group = canvas->Owner().AddComponent<CanvasGroup>();
    (*_canvasGroupLastDirtyTime)[group.Get()] = drawnAt;
    (*_gameObjectLastDirtyTime)[&graphic->Owner()] = drawnAt;
  }
  *_lastRenderTime = drawnAt;

  for (Canvas* canvas : Canvas::All()) {
    // The search below goes down through the children, so graphics of nested canvases are found
    // from their root; starting from the nested ones too would note them twice.
    if (!canvas->IsRoot()) continue;
    for (const Ref<Graphic>& graphic : canvas->Owner().GetComponentsInChildren<Graphic>())
      _seen->emplace_back(graphic, graphic->Rebuilds());
  }
  *_seenAt = Now();
}

void DebugUIRebuildVisualizer::Update() {
  for (auto& [object, group] : *_canvasGroupMapping) {
    if (!group) continue;
    const auto time = _canvasGroupLastDirtyTime->find(group.Get());
    // Both times come from the same event, so a canvas stamped 2.00 is dirty while the last render
    // time is 2.00 and clean once the next event moves that on to 2.02. With `>` in place of `>=`
    // nothing would ever be dirty.
    const bool dirty = time != _canvasGroupLastDirtyTime->end() && time->second >= *_lastRenderTime;
    group->SetAlpha(dirty ? _kCanvasDirtyAlpha : 1);
  }
}

// The UI view.

void DebugUIView::Describe(Fields<DebugUIView>& fields) {
  fields.Required("viewPresentationManagerText", &DebugUIView::_viewPresentationManagerText);
  fields.Required("rebuildVisualizerToggle", &DebugUIView::_rebuildVisualizerToggle);
  fields.Method("HandleClearPressed", &DebugUIView::HandleClearPressed);
}
REGISTER_TYPE(DebugUIView);

void DebugUIView::OnEnable() {
  _rebuildVisualizerToggle->SetIsOnWithoutNotify(DebugUIRebuildVisualizer::Enabled());
  _toggled = _rebuildVisualizerToggle->onValueChanged.Subscribe(
      Bind(this, [](bool on) { DebugUIRebuildVisualizer::SetEnabled(on); }));
  // Read once per showing; the text doesn't follow the queue while the page stays open.
  _viewPresentationManagerText->SetText(UI::ViewPresentationManager::Instance()->ToString());
}

void DebugUIView::OnDisable() {
  // Drops only the page's listener. The visualiser keeps running with the menu closed, and
  // OnEnable reads its state back into the switch.
  _toggled.Reset();
  _viewPresentationManagerText->SetText("");
}

// Unlike the presentation view's, this leaves the queue stopped until it is initialised again.
void DebugUIView::HandleClearPressed() {
  const auto manager = UI::ViewPresentationManager::Instance();
  manager->Reset();
  // Written after the reset, so the text shows the queue as the reset left it.
  _viewPresentationManagerText->SetText(manager->ToString());
}

}  // namespace Tarnix::Core

#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"

namespace Tarnix {
class Camera;
class CanvasGroup;
class Graphic;
class Texture;
class TextGraphic;
class Toggle;
namespace UI {
class FontController;
}
}  // namespace Tarnix

// Views of the debug menu that look at how the game draws: the reference-resolution switch and the
// screen's figures, replacement shaders for overdraw and texel density, and the UI rebuild
// visualiser.
namespace Tarnix::Core {

/// The switch that fits the UI to its reference resolution, and the screen's figures.
class DebugMatchReferenceResolutionView final : public Behaviour {
 public:
  static constexpr int kTargetFrameRate = 120;

  static void Describe(Fields<DebugMatchReferenceResolutionView>& fields);

  static std::string InfoText();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();

  Ref<Toggle> _matchReferenceResolutionToggle;
  Ref<UI::FontController> _infoText;
  Subscription _toggled;
};

/// Draws the world or the UI with the overdraw or the texel-density shader. A second press of the
/// same button draws normally again.
class DebugShadersView final : public Behaviour {
 public:
  static constexpr char _worldmapCameraName[] = "WorldMapCamera";
  static constexpr char _uiCameraName[] = "UI Camera";
  static constexpr char _overdrawShaderPath[] = "Custom/Debug/Overdraw";
  static constexpr char _texelShaderPath[] = "Custom/Debug/Texel Density";
  static constexpr char _globalTexelTextureName[] = "_SceneViewMipcolorsTexture";

  static void Describe(Fields<DebugShadersView>& fields);

  void PressOverdrawWorld();
  void PressTexelWorld();
  void PressOverdrawUI();
  void PressTexelUI();

  static void overrideShaders(const Ref<Camera>& camera, const char* shader);
  void resetShaders(const Ref<Camera>& camera);

  /// A 32-texel square whose six levels each have a colour of their own, blended between as it is
  /// drawn smaller; made once and handed to every shader under `_globalTexelTextureName`. The
  /// buttons don't need it: the texel density shader works its colours out from what it draws.
  static Ref<Texture> CreateMipColorsTexture();

 private:
  void Press(Time::OncePerFrame& presses, const char* cameraName, bool& on, bool& other,
             const char* shader);

  bool _overdrawWorldOn = false;
  bool _texelWorldOn = false;
  bool _overdrawUIOn = false;
  bool _texelUIOn = false;
  // Each button switches its mode on and off: two fingers on one in a frame press it once, not on
  // and straight back off.
  Time::OncePerFrame _overdrawWorldPresses;
  Time::OncePerFrame _texelWorldPresses;
  Time::OncePerFrame _overdrawUIPresses;
  Time::OncePerFrame _texelUIPresses;
  static inline Static<Ref<Texture>> s_MipColorsTexture;
};

/// While enabled, every canvas that had a graphic rebuilt for the latest frame is shown half
/// transparent.
class DebugUIRebuildVisualizer final {
 public:
  static constexpr float _kCanvasDirtyAlpha = 0.5f;

  static bool Enabled();
  static void SetEnabled(bool enabled);
  static void Enable();
  static void Disable();

  /// Called before the canvases rebuild, and in each frame after; public for tests.
  static void OnWillRenderCanvases();
  static void Update();

 private:
  static inline Static<bool> _enabled;
  static inline Static<std::map<const SceneObject*, Ref<CanvasGroup>>> _canvasGroupMapping;
  static inline Static<std::map<const CanvasGroup*, float>> _canvasGroupLastDirtyTime;
  static inline Static<std::map<const SceneObject*, float>> _gameObjectLastDirtyTime;
  static inline Static<float> _lastRenderTime;
  /// Each graphic of the canvases as the last drawing began, with how many times it had been
  /// rebuilt then. The engine keeps no list of the graphics waiting to be rebuilt to look up and
  /// keep (a `_graphicRebuildQueue`), only each graphic's count of its rebuilds, so this stands in
  /// for that list. A graphic that nothing draws (under a group at alpha 0, or out of its camera's
  /// sight) waits to be rebuilt for good, so only those that the drawing did rebuild count.
  static inline Static<std::vector<std::pair<Weak<Graphic>, uint32_t>>> _seen;
  static inline Static<float> _seenAt;
  static inline Static<Subscription> _willRender;
};

/// The rebuild visualiser's switch and the dialog queue's state, with a button that clears the
/// queue and leaves it stopped.
class DebugUIView final : public Behaviour {
 public:
  static void Describe(Fields<DebugUIView>& fields);

  void HandleClearPressed();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<UI::FontController> _viewPresentationManagerText;
  Ref<Toggle> _rebuildVisualizerToggle;
  Subscription _toggled;
};

}  // namespace Tarnix::Core

#pragma once

#include "assets/forward.h"
#include "base/color.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/graphics/bitmap.h"
#include "engine/input/event_trigger.h"
#include "engine/scene/component.h"
#include "ui/views/configurable.h"

namespace Tarnix::UI {

/// The rig that does the scratching: its camera draws an eraser into a mask wherever a finger drags
/// over the surface, and whatever is not transparent in the mask is scratched. There is at most
/// one.
class ScratcherEffectManager final : public Behaviour,
                                     public IConfigurable<Ref<RawImage>>,
                                     public Core::IDisposable {
 public:
  using LoadedCallback = Delegate<void(const Ref<ScratcherEffectManager>&)>;

  static void Describe(Fields<ScratcherEffectManager>& fields);

  /// While a rig exists or is on its way, the callback gets none, at once.
  static void LoadScratcherEffectManager(LoadedCallback loadedCallback);
  static void CancelLoadScratcherEffectManager();

  /// Gives the surface a mask with a texel for each of its screen pixels.
  void Configure(const Ref<RawImage>& targetImage) override;
  void Dispose() override;

  /// The scratched share. It reads the mask back from the device, which is slow.
  float GetProgress();
  /// Covers everything again. This and the next also disable scratching.
  void ResetScratcher() { Fill(kClear); }
  /// Uncovers everything.
  void ClearScratcher() { Fill(kBlack); }
  /// Paints the whole mask in one colour, whose alpha says whether it is scratched.
  void SetRenderTextureColor(Color color);

  /// Only every so manyth pixel is measured.
  int SampleDivider() const { return _sampleDivider; }
  void SetSampleDivider(int divider) { _sampleDivider = divider; }

 private:
  static void ForgetRig();
  void FrameSurface();
  void Fill(Color color);
  void RegisterForInputEvents(RawImage& targetImage);
  void UnregisterForInputEvents();
  void OnBeginDrag(const Ref<Object>& event);
  void OnDrag(const Ref<Object>& event);
  void OnEndDrag(const Ref<Object>& event);
  void MoveEraserWithTouch(const Ref<Object>& event);
  void TurnOnDrawing();
  void TurnOffDrawing();
  void StopCameraToggle();
  Routine EnableCameraAtEndOfFrame();

  static inline Static<Ref<Core::IPrefabLoadRequest>> _loadRequest;  // the rig on its way
  static inline Static<Ref<ScratcherEffectManager>> _instance;       // the rig in use
  // Made with the request for a rig and kept until the rig's disposal: a second ask meanwhile
  // gets no rig.
  static inline Static<Ref<SceneObject>> _container;

  Ref<Camera> _camera;
  Ref<SceneObject> _eraser;
  Ref<Material> _targetImageMaterial;
  int _sampleDivider = 1;

  Ref<SceneObject> _parent;
  std::vector<Color32> _temporaryPixels;  // the last measurement's
  Bitmap _temporaryTexture;  // as large as the mask, made once for it: every measurement reads here
  Ref<RenderTexture> _renderTexture;
  Ref<RawImage> _targetImage;
  Ref<EventTrigger> _targetEventTrigger;
  Subscriptions _inputEvents;                         // the drags on the trigger above
  Ref<Core::CoroutineHelper> _cameraToggleCoroutine;  // on the shared runner

 public:
  /// Drags draw only while it is on.
  bool IsScratchingEnabled = false;
};

}  // namespace Tarnix::UI

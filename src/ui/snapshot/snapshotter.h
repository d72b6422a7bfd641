#pragma once

#include <vector>

#include "base/multicast.h"
#include "base/static.h"
#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/render_texture.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class SnapshotterCanvasRegistry;
class ViewManager;

/// The depth buffer's bits of a snapshot's texture.
enum class DepthBufferPrecision {
  Zero = 0,
  Sixteen = 16,
  TwentyFour = 24,
};

/// Freezes the scene behind dialogs: renders the cameras once into the image on its object, then
/// pauses them. A dialog's `SnapshotRemovalBehavior` ends that.
class Snapshotter final : public Behaviour {
 public:
  static void Describe(Fields<Snapshotter>& fields);

  /// Empty while there is no main view manager.
  static Ref<Snapshotter> MainCanvasSnapshotter();
  /// `PauseAndDisplay(false)` on that one, if it exists: what comes before creating a dialog.
  static void FreezeMainCanvas();
  /// The server's switch: whether the interface under the top dialog is frozen too.
  static bool FreezesInterface();

  // While disabled, no picture is taken; one that shows can still be removed. Switched back on
  // while the main one shows a picture, that one is taken again at the end of the frame: what
  // disables it (a change of resolution) resumes every camera meanwhile.
  static void DisableSnapshotter();
  static void EnableSnapshotter();
  static bool IsSnapshotterDisabled();

  // The four start with no handler: raised to nobody, an event does nothing.
  static Multicast<void()>& SnapshotWillActivate();
  static Multicast<void()>& SnapshotDidActivate();
  static Multicast<void()>& SnapshotWillRemove();
  static Multicast<void()>& SnapshotDidRemove();

  /// While paused it does nothing, unless `forceRedraw`.
  void PauseAndDisplay(bool forceRedraw = false);
  void ResumeAndHide();
  bool CamerasPaused() const { return _camerasPaused; }

  SnapshotterCanvasRegistry& CanvasRegistry();
  Ref<ViewManager> ParentViewmanager() const;
  Ref<RawImage> CanvasImage();
  Ref<Canvas> OwnCanvas();
  int RenderTextureWidth();
  int RenderTextureHeight();
  /// Gives the image a new texture of that size, and hides it.
  void SetupTexture();

  /// A texture of the new size; while paused, a new picture on it at once.
  void OnResolutionChanged();

  void OnWake() override;
  /// Hears of the screen's resolution changes from the device's orientation manager, when one
  /// exists already.
  void OnStart() override;
  void OnLateFrame() override;
  void OnDestroy() override;

 private:
  /// A camera that runs on during the pause.
  struct CameraData {
    Ref<Camera> _camera;
    ClearMode _storedClearFlags = ClearMode::SolidColor;

    void StoreClearFlags();
    /// A camera that clears nothing clears its depth during the pause.
    void PrepareSnapshot();
    void ResetClearFlags();
  };

  void PrepareRunningCameras();
  void RenderAndPauseCameras();

  /// While it is set, nothing is frozen.
  static inline Static<bool> _disableSnapShotter;
  static inline Static<Ref<Snapshotter>> _mainSnapshotter;
  static inline Static<Multicast<void()>> _snapshotWillActivate;
  static inline Static<Multicast<void()>> _snapshotDidActivate;
  static inline Static<Multicast<void()>> _snapshotWillRemove;
  static inline Static<Multicast<void()>> _snapshotDidRemove;
  /// In include mode, waking turns this into the cameras to pause.
  std::vector<Ref<Camera>> _camerasToNotPause;
  /// Neither rendered nor paused; in include mode, the only ones rendered.
  std::vector<Ref<Camera>> _excludedCameras;
  bool _includeInsteadOfExcludeCameras = false;
  float _resolutionMultiplier = 1;
  DepthBufferPrecision _depthBufferPrecision = DepthBufferPrecision::TwentyFour;
  RenderTextureFormat _renderTextureFormat = RenderTextureFormat::ARGB32;
  std::vector<Ref<PostEffect>> _postEffects;

  Ref<Canvas> _canvas;  // found or added at first use
  std::vector<CameraData> _storedCameraData;
  Ref<SnapshotterCanvasRegistry> _canvasRegistry;
  mutable Ref<ViewManager> _parentViewManager;  // found at first use
  Ref<RawImage> _canvasImage;                   // found or added at first use
  bool _camerasPaused = false;
  /// Set when the snapshotter is switched back on under this one's picture.
  bool _retakeAfterEnable = false;
  Subscriptions _resolutionChanges;
};

}  // namespace Tarnix::UI

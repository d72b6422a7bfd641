#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "core/scene/layer_masks.h"
#include "engine/graphics/camera.h"

namespace Tarnix::UI {

/// Finds cameras by name or kind, and renders or freezes several at once.
class CameraUtils final {
 public:
  CameraUtils() = delete;

  static constexpr char kUICameraName[] = "UI";
  static constexpr char kMainCameraName[] = "Main";
  static constexpr char kUI3DCameraName[] = "UI3D";

  enum class CameraType { GameCamera = 0, UICamera = 1, UI3DCamera = 2 };

  using Cameras = std::span<const Ref<Camera>>;

  /// Throws `ArgumentError` for a name that is taken.
  static void RegisterCamera(const std::string& name, CameraType type, const Ref<Camera>& camera);
  /// Throws `KeyNotFoundError` for an unknown name.
  static void UnregisterCamera(const std::string& name, CameraType type);
  /// Empty for an unknown name.
  static Ref<Camera> GetCameraByName(const std::string& name);
  /// The registry's own list, which follows later registrations.
  static const std::vector<Ref<Camera>>& GetAllCamerasByType(CameraType type);

  // These skip cameras that aren't active and enabled.
  static void RenderCameraToTexture(const Ref<Camera>& camera, const Ref<RenderTexture>& texture);
  static void RenderAllCamerasToTexture(const Ref<RenderTexture>& texture,
                                        Cameras excludedCameras = {});
  static void RenderCamerasToTexture(const Ref<RenderTexture>& texture, Cameras camerasToRender);

  static void PauseAllCameras(Cameras excludedCameras = {});
  static void ResumeAllCameras(Cameras excludedCameras = {});
  static void PauseCameras(Cameras camerasToPause);
  static void ResumeCameras(Cameras camerasToResume);

  /// The world width and height that an orthographic camera sees.
  static Vector2 GetViewportSize(const Camera& camera);
  /// Strictly inside the view's edges, at any depth.
  static bool IsOnScreen(const Camera& camera, Vector3 worldPosition);

 private:
  /// One camera per name.
  static inline Static<OrderedMap<std::string, Ref<Camera>>> _cameraMapByName;
  static inline Static<std::map<CameraType, std::vector<Ref<Camera>>>> _cameraMapByType;
};

/// Pauses a camera and switches its layers. A change made during a pause shows when it resumes.
class CameraExtensions final {
 public:
  CameraExtensions() = delete;

  /// The layers that these operations take: a mask, or one layer.
  struct CullingLayers {
    CullingLayers(LayerMask layerMask) : mask(layerMask) {}
    CullingLayers(const char* layer) : mask(LayerMask::Of({layer})) {}
    CullingLayers(const std::string& layer) : mask(LayerMask::Of({layer})) {}
    CullingLayers(const Core::LayerMaskSingle& layer) : mask(layer.value()) {}

    LayerMask mask;
  };

  static void LayerCullingShow(const Ref<Camera>& cam, CullingLayers layers);
  /// A camera that has gone is ignored.
  static void LayerCullingHide(const Ref<Camera>& cam, CullingLayers layers);
  static void LayerCullingToggle(const Ref<Camera>& cam, CullingLayers layers);
  static void LayerCullingToggle(const Ref<Camera>& cam, CullingLayers layers, bool isOn);
  /// Whether it shows any of them. Layer 31 never counts.
  static bool LayerCullingIncludes(const Ref<Camera>& cam, CullingLayers layers);

  /// The camera stays enabled, but neither clears nor draws. Pausing twice changes nothing.
  static void Pause(const Ref<Camera>& cam);
  /// One that has been disabled stays paused.
  static void Resume(const Ref<Camera>& cam);
  static bool IsPaused(const Ref<Camera>& cam);

 private:
  /// The paused camera's own mask while it is paused, else the camera's.
  static uint32_t MaskInEffect(const Ref<Camera>& cam);
  static void SetMaskInEffect(const Ref<Camera>& cam, uint32_t bits);

  // A camera is paused exactly while it has an entry in these: what it gets back on resuming.
  static inline Static<OrderedMap<Ref<Camera>, ClearMode>> _clearFlagPauseCache;
  static inline Static<OrderedMap<Ref<Camera>, LayerMask>> _cullingMaskPauseCache;
};

}  // namespace Tarnix::UI

/*
 * Replaces the live scene behind dialogs with a still picture. `PauseAndDisplay` first undoes the
 * picture that shows, then renders the chosen cameras into the texture, pauses cameras, shows the
 * image and switches off the canvases beneath the top view; `ResumeAndHide` takes this back.
 * `_camerasPaused` marks the time between the two, so that a repeated resume, or a repeated pause
 * that isn't forced, does nothing. The disabling switch and the four events are shared by all
 * snapshotters.
 */
#include "ui/snapshot/snapshotter.h"

#include "base/lists.h"
#include "base/static.h"
#include "client/context/shared_constants.h"
#include "core/scene/game_object_extensions.h"
#include "engine/graphics/post_effect.h"
#include "engine/graphics/render_texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "platform/device/device_orientation_event_manager.h"
#include "ui/cameras/camera_utils.h"
#include "ui/snapshot/snapshot_behaviours.h"
#include "ui/snapshot/snapshotter_canvas_registry.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_snapshots.h"

namespace Tarnix::UI {

namespace {

using Core::ComponentExtensions::AddComponentIfMissing;

// What the views, which stand below the snapshot, ask of it.
const ViewSnapshots::Serve kFreezesTheViews{{
    .freezesInterface = [] { return Snapshotter::FreezesInterface(); },
    .prepareView =
        [](SnapshottedViewOwner& owner) { AddComponentIfMissing<UISnapshotterBehaviour>(owner); },
    .removeUnneeded =
        [](const Ref<ViewManager>& viewManager) {
          SnapshotRemovalBehavior::ProcessSnapshotRemovals(viewManager);
        },
}};

// Works on its own copy, so the caller's list stays whole. Empty references go too, which is why
// some calls leave out nothing but `{}`.
std::vector<Ref<Camera>> Without(std::vector<Ref<Camera>> cameras,
                                 const std::vector<Ref<Camera>>& leftOut) {
  std::erase_if(cameras, [&](const auto& camera) { return !camera || Contains(leftOut, camera); });
  return cameras;
}

}  // namespace

REGISTER_TYPE(Snapshotter);

void Snapshotter::Describe(Fields<Snapshotter>& fields) {
  fields.Optional("camerasToNotPause", &Snapshotter::_camerasToNotPause);
  fields.Optional("excludedCameras", &Snapshotter::_excludedCameras);
  fields.Optional("includeInsteadOfExcludeCameras", &Snapshotter::_includeInsteadOfExcludeCameras);
  fields.Optional("resolutionMultiplier", &Snapshotter::_resolutionMultiplier);
  fields.Optional("depthBufferPrecision", &Snapshotter::_depthBufferPrecision);
  fields.Optional("renderTextureFormat", &Snapshotter::_renderTextureFormat);
  fields.Optional("postEffects", &Snapshotter::_postEffects);
}

// A miss isn't final: while the reference is empty, each call searches again.
Ref<Snapshotter> Snapshotter::MainCanvasSnapshotter() {
  if (*_mainSnapshotter) return *_mainSnapshotter;
  const auto manager =
      ViewManagerRegistry::NamedViewManager(ViewManagerRegistry::MainViewManagerName);
  if (manager) *_mainSnapshotter = manager->GetComponentInChildren<Snapshotter>();
  return *_mainSnapshotter;
}

void Snapshotter::FreezeMainCanvas() {
  if (const auto snapshotter = MainCanvasSnapshotter()) snapshotter->PauseAndDisplay(false);
}

bool Snapshotter::FreezesInterface() {
  using Core::SharedConstants;
  return SharedConstants::IsAvailable() && SharedConstants::Instance()->ShouldSnapshotUI();
}

void Snapshotter::DisableSnapshotter() {
  *_disableSnapShotter = true;
}

// Does nothing unless the switch was off. The new picture is only asked for here; `OnLateFrame`
// takes it.
void Snapshotter::EnableSnapshotter() {
  if (!std::exchange(*_disableSnapShotter, false)) return;
  const Ref<Snapshotter>& shown = *_mainSnapshotter;
  if (shown && shown->_camerasPaused) shown->_retakeAfterEnable = true;
}

bool Snapshotter::IsSnapshotterDisabled() {
  return *_disableSnapShotter;
}

Multicast<void()>& Snapshotter::SnapshotWillActivate() {
  return *_snapshotWillActivate;
}

Multicast<void()>& Snapshotter::SnapshotDidActivate() {
  return *_snapshotDidActivate;
}

Multicast<void()>& Snapshotter::SnapshotWillRemove() {
  return *_snapshotWillRemove;
}

Multicast<void()>& Snapshotter::SnapshotDidRemove() {
  return *_snapshotDidRemove;
}

SnapshotterCanvasRegistry& Snapshotter::CanvasRegistry() {
  if (!_canvasRegistry) _canvasRegistry = New<SnapshotterCanvasRegistry>(*this);
  return *_canvasRegistry;
}

Ref<ViewManager> Snapshotter::ParentViewmanager() const {
  if (!_parentViewManager) _parentViewManager = ViewManager::GetParentViewManager(Owner());
  return _parentViewManager;
}

Ref<RawImage> Snapshotter::CanvasImage() {
  if (!_canvasImage) _canvasImage = Core::ComponentExtensions::GetOrAddComponent<RawImage>(*this);
  return _canvasImage;
}

Ref<Canvas> Snapshotter::OwnCanvas() {
  if (!_canvas) _canvas = Core::ComponentExtensions::GetOrAddComponent<Canvas>(*this);
  return _canvas;
}

int Snapshotter::RenderTextureWidth() {
  // The fraction is cut off: a width of 1125 at a multiplier of 0.5 gives 562.
  return TruncateToInt(GetRectTransform().Size().x * _resolutionMultiplier);
}

int Snapshotter::RenderTextureHeight() {
  return TruncateToInt(GetRectTransform().Size().y * _resolutionMultiplier);
}

void Snapshotter::SetupTexture() {
  CanvasImage()->SetTexture(New<RenderTexture>(RenderTextureWidth(), RenderTextureHeight(),
                                               static_cast<int>(_depthBufferPrecision),
                                               _renderTextureFormat));
  // The new texture has no picture yet, so the image stays hidden until `PauseAndDisplay` has
  // rendered one.
  CanvasImage()->SetEnabled(false);
}

void Snapshotter::OnWake() {
  if (FreezesInterface()) {
    OwnCanvas()->SetOverrideSorting(false);
  } else {
    CanvasImage()->SetColor(kWhite);
    CanvasImage()->SetMaterial(nullptr);
  }
  CanvasImage()->SetEnabled(false);

  if (_includeInsteadOfExcludeCameras) {
    // With excluded {A, B} and not to pause {B}, this leaves {A}: both are rendered, but only A is
    // paused.
    _camerasToNotPause = Without(_excludedCameras, _camerasToNotPause);
    return;
  }
  // An excluded camera must run on too, as it isn't in the picture. The filtered copy is made
  // once, before the loop, so adding to the list meanwhile is harmless, and cameras already in it
  // aren't added again.
  for (const auto& camera : Without(_excludedCameras, _camerasToNotPause)) {
    _camerasToNotPause.push_back(camera);
  }
  for (const Ref<Camera>& camera : _camerasToNotPause) _storedCameraData.push_back({camera});
}

void Snapshotter::OnStart() {
  // A dialog created in the frame of waking has its picture already.
  if (!CanvasImage()->GetTexture()) SetupTexture();
  using Core::DeviceOrientationEventManager;
  if (!DeviceOrientationEventManager::IsInstantiated()) return;
  const Ref<DeviceOrientationEventManager> orientation = DeviceOrientationEventManager::Instance();
  _resolutionChanges +=
      orientation->DeviceOrientationChanged.Subscribe(Closure([this] { OnResolutionChanged(); }));
  _resolutionChanges +=
      orientation->EditorResolutionChanged.Subscribe(Closure([this] { OnResolutionChanged(); }));
}

void Snapshotter::OnResolutionChanged() {
  SetupTexture();
  // The old picture went with its texture. The redraw must be forced, since `_camerasPaused` is
  // still set and a plain call would return at once.
  if (_camerasPaused) PauseAndDisplay(true);
}

void Snapshotter::OnLateFrame() {
  // By the end of the frame the canvases have laid themselves out at the new size.
  if (!std::exchange(_retakeAfterEnable, false) || !_camerasPaused) return;
  // The request is used up even if the picture was removed meanwhile, so it can't set off a retake
  // under a later one.
  OnResolutionChanged();
}

void Snapshotter::OnDestroy() {
  _resolutionChanges.Clear();
}

void Snapshotter::PauseAndDisplay(bool forceRedraw) {
  if (*_disableSnapShotter || (_camerasPaused && !forceRedraw)) return;
  // Must come before the cameras are prepared: it restores their clear modes and resumes them, and
  // switches the covered canvases on again so that they can be in the new picture. When no picture
  // shows it does nothing.
  ResumeAndHide();

  (*_snapshotWillActivate)();
  if (!CanvasImage()->GetTexture()) SetupTexture();
  PrepareRunningCameras();
  _camerasPaused = true;
  RenderAndPauseCameras();
  CanvasImage()->SetEnabled(true);
  // Only after rendering, or the views under the top one would be missing from the picture.
  CanvasRegistry().DisableHiddenCanvases();

  // When a dialog goes, the picture would otherwise cover the one that is on top now.
  const Ref<Canvas> top = CanvasRegistry().TopCanvas();
  if (top && ParentViewmanager()) ParentViewmanager()->MoveBelowView(&Owner(), &top->Owner());
  (*_snapshotDidActivate)();
}

void Snapshotter::PrepareRunningCameras() {
  if (_includeInsteadOfExcludeCameras) {
    // Include mode gathers the running cameras afresh for each picture; otherwise the list made on
    // waking serves.
    _storedCameraData.clear();
    for (const auto& camera : Without(Camera::All(), _excludedCameras)) {
      _storedCameraData.push_back({camera});
    }
  }
  for (CameraData& data : _storedCameraData) {
    // Stored before it is changed, or a camera that cleared `Nothing` would come back clearing
    // `Depth`.
    data.StoreClearFlags();
    data.PrepareSnapshot();
  }
}

void Snapshotter::CameraData::StoreClearFlags() {
  if (_camera) _storedClearFlags = _camera->GetClearMode();
}

void Snapshotter::CameraData::PrepareSnapshot() {
  if (_camera && _camera->GetClearMode() == ClearMode::Nothing)
    _camera->SetClearMode(ClearMode::Depth);
}

void Snapshotter::CameraData::ResetClearFlags() {
  if (_camera) _camera->SetClearMode(_storedClearFlags);
}

// Outside include mode, take cameras A, B and C, with B excluded and C not to pause. Waking has
// made the second list {C, B}, so A and C are rendered and only A is paused.
void Snapshotter::RenderAndPauseCameras() {
  const bool include = _includeInsteadOfExcludeCameras;
  const auto rendered =
      include ? Without(_excludedCameras, {}) : Without(Camera::All(), _excludedCameras);
  const auto paused =
      include ? Without(_camerasToNotPause, {}) : Without(Camera::All(), _camerasToNotPause);

  const auto picture = Cast<RenderTexture>(CanvasImage()->GetTexture());
  CameraUtils::RenderCamerasToTexture(picture, rendered);
  CameraUtils::PauseCameras(paused);
  // Each effect works in place, on the result of the one before it.
  for (const auto& effect : _postEffects) effect->Apply(*picture, *picture);
}

void Snapshotter::ResumeAndHide() {
  if (!_camerasPaused) return;
  (*_snapshotWillRemove)();

  for (CameraData& data : _storedCameraData) data.ResetClearFlags();
  // This may be wider than what was paused: outside include mode, it also takes in cameras that
  // ran on.
  const auto resumed = _includeInsteadOfExcludeCameras ? Without(_excludedCameras, {})
                                                       : Without(Camera::All(), _excludedCameras);
  CameraUtils::ResumeCameras(resumed);

  // Switches on each registered canvas but the top one, which stays out of a picture taken next;
  // `DisableHiddenCanvases` then turns that round.
  CanvasRegistry().PrepareCanvasesForSnapshot();
  CanvasImage()->SetEnabled(false);
  _camerasPaused = false;
  (*_snapshotDidRemove)();
}

}  // namespace Tarnix::UI

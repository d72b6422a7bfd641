#include "ui/widgets/scratch/scratcher_effect_manager.h"

#include "assets/templates/prefab_loader.h"
#include "base/numbers.h"
#include "base/static.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/graphics/render_texture.h"
#include "engine/input/event_trigger.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_conversions.h"
#include "ui/layout/rect_transform_extensions.h"

namespace Tarnix::UI {
namespace {

constexpr char kRigPrefab[] = "scratcher_effect_rig";

const Camera* CameraOf(const Graphic& graphic) {
  return graphic.GetCanvas()->WorldCamera().Get();
}

}  // namespace

void ScratcherEffectManager::Describe(Fields<ScratcherEffectManager>& fields) {
  fields.Required("camera", &ScratcherEffectManager::_camera);
  fields.Required("eraser", &ScratcherEffectManager::_eraser);
  fields.Optional("targetImageMaterial", &ScratcherEffectManager::_targetImageMaterial);
  fields.Optional("sampleDivider", &ScratcherEffectManager::_sampleDivider);
}
REGISTER_TYPE(ScratcherEffectManager);

void ScratcherEffectManager::LoadScratcherEffectManager(LoadedCallback loadedCallback) {
  if (!loadedCallback) return;
  if (*_container) return loadedCallback(nullptr);

  *_container = SceneObject::Create("ScratcherEffectContainer");
  const auto onLoaded = [loadedCallback](const Ref<SceneObject>& object) {
    const Ref<ScratcherEffectManager> rig = object->GetComponent<ScratcherEffectManager>();
    *_loadRequest = nullptr;
    if (rig) {
      *_instance = rig;
      rig->_parent = *_container;
    } else {
      Destroy(std::exchange(*_container, nullptr));
    }
    loadedCallback(rig);
  };
  // A load that fails still brings an object, which has no rig; one whose container went first
  // brings nothing, and only says so here: the ask is then over, and gets no rig.
  const auto onFailed = [loadedCallback] {
    if (*_container && !(*_container)->IsDoomed()) return;
    ForgetRig();
    loadedCallback(nullptr);
  };
  *_loadRequest = Core::PrefabLoader::InstantiateOnObject(*_container, kRigPrefab,
                                                          Closure(onLoaded), Closure(onFailed));
}

void ScratcherEffectManager::CancelLoadScratcherEffectManager() {
  if (*_instance || !*_loadRequest) return;
  (*_loadRequest)->Cancel();
  // The container was made for the rig that now never comes: left, it would stand empty at the
  // scene's root for the rest of the run.
  Destroy(*_container);
  ForgetRig();
}

void ScratcherEffectManager::ForgetRig() {
  *_loadRequest = nullptr;
  *_instance = nullptr;
  *_container = nullptr;
}

void ScratcherEffectManager::Configure(const Ref<RawImage>& targetImage) {
  _targetImage = targetImage;
  const Rect onScreen = RectTransformExtensions::GetScreenRect(targetImage->GetRectTransform(),
                                                               CameraOf(*targetImage));
  // Only the brush's sprite is drawn into the mask: it needs no depth or stencil buffer.
  _renderTexture = New<RenderTexture>(FloorToInt(onScreen.width), FloorToInt(onScreen.height), 0);
  // Set aside once: every measurement of this mask reads into it.
  _temporaryTexture = Bitmap(_renderTexture->Width(), _renderTexture->Height());
  targetImage->SetTexture(_renderTexture);
  if (_targetImageMaterial) targetImage->SetMaterial(_targetImageMaterial);

  _camera->SetTargetTexture(_renderTexture);
  FrameSurface();
  RegisterForInputEvents(*targetImage);
  ResetScratcher();
}

/// Makes the rig's own space that of the surface, so that one rig serves a surface of any size.
void ScratcherEffectManager::FrameSurface() {
  const Rect& area = _targetImage->GetRectTransform().GetRect();
  _camera->SetOrthographicSize(area.height / 2);
  _camera->Owner().SetLocalPosition({area.Center(), _camera->Owner().LocalPosition().z});
}

void ScratcherEffectManager::Dispose() {
  UnregisterForInputEvents();
  TurnOffDrawing();
  _camera->SetTargetTexture(nullptr);
  if (_renderTexture) std::exchange(_renderTexture, nullptr)->Release();
  _temporaryTexture = {};
  _temporaryPixels = {};
  if (!_parent) return;

  ForgetRig();
  Core::PrefabLoader::DestroyObject(&Owner(), kRigPrefab, 1, "");
  Destroy(std::exchange(_parent, nullptr));
}

float ScratcherEffectManager::GetProgress() {
  if (!_renderTexture) return 0;

  _renderTexture->ReadPixels(_temporaryTexture);
  // Of the same size each time, so that after the first no measurement sets anything aside.
  _temporaryPixels.assign(_temporaryTexture.pixels.begin(), _temporaryTexture.pixels.end());
  const std::vector<Color32>& pixels = _temporaryPixels;
  // A surface with no area on screen has nothing scratched, not a share that is no number.
  if (pixels.empty()) return 0;
  const size_t stride = std::max(_sampleDivider, 1);
  size_t scratched = 0;
  for (size_t i = 0; i < pixels.size(); i += stride) scratched += pixels[i].a != 0;
  return static_cast<float>(scratched * stride) / static_cast<float>(pixels.size());
}

void ScratcherEffectManager::SetRenderTextureColor(Color color) {
  if (_renderTexture) _renderTexture->Clear(color);
}

void ScratcherEffectManager::Fill(Color color) {
  IsScratchingEnabled = false;
  SetRenderTextureColor(color);
  TurnOffDrawing();
}

void ScratcherEffectManager::RegisterForInputEvents(RawImage& targetImage) {
  UnregisterForInputEvents();
  _targetEventTrigger = Core::ComponentExtensions::GetOrAddComponent<EventTrigger>(targetImage);
  const auto& trigger = _targetEventTrigger;
  _inputEvents += trigger->onBeginDrag.Subscribe(Bind(this, &ScratcherEffectManager::OnBeginDrag));
  _inputEvents += trigger->onDrag.Subscribe(Bind(this, &ScratcherEffectManager::OnDrag));
  _inputEvents += trigger->onEndDrag.Subscribe(Bind(this, &ScratcherEffectManager::OnEndDrag));
}

void ScratcherEffectManager::UnregisterForInputEvents() {
  _inputEvents.Clear();
  _targetEventTrigger = nullptr;
}

void ScratcherEffectManager::OnBeginDrag(const Ref<Object>& event) {
  if (!IsScratchingEnabled) return;
  MoveEraserWithTouch(event);
  TurnOnDrawing();
}

void ScratcherEffectManager::OnDrag(const Ref<Object>& event) {
  if (IsScratchingEnabled) MoveEraserWithTouch(event);
}

void ScratcherEffectManager::OnEndDrag(const Ref<Object>&) {
  if (IsScratchingEnabled) TurnOffDrawing();
}

void ScratcherEffectManager::MoveEraserWithTouch(const Ref<Object>& event) {
  const Ref<PointerEventData> pointer = As<PointerEventData>(event);
  if (!pointer) return;
  // The finger's own place: the raycast under it is empty once it is over nothing, and its place
  // then the screen's corner, where the eraser would jump.
  const std::optional<Vector2> point = ScreenPointToLocalPointInRectangle(
      _targetImage->GetRectTransform(), pointer->position, CameraOf(*_targetImage));
  if (point) _eraser->SetLocalPosition({*point, 0});
}

void ScratcherEffectManager::TurnOnDrawing() {
  _eraser->SetActive(true);
  StopCameraToggle();
  _cameraToggleCoroutine = Core::CoroutineHelper::StartCoroutine(EnableCameraAtEndOfFrame());
}

void ScratcherEffectManager::StopCameraToggle() {
  if (const auto pending = std::exchange(_cameraToggleCoroutine, nullptr)) pending->Stop();
}

Routine ScratcherEffectManager::EnableCameraAtEndOfFrame() {
  co_await WaitForEndOfFrame();
  _camera->SetEnabled(true);
}

void ScratcherEffectManager::TurnOffDrawing() {
  // A drag that ends in the frame it began would otherwise see the camera come on after it.
  StopCameraToggle();
  _eraser->SetActive(false);
  _camera->SetEnabled(false);
}

}  // namespace Tarnix::UI

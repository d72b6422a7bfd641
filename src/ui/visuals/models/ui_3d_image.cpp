#include "ui/visuals/models/ui_3d_image.h"

#include "assets/pools/object_pool.h"
#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/scene/game_object_extensions.h"
#include "core/scene/transform_extensions.h"
#include "core/text/string_utils.h"
#include "engine/graphics/render_texture.h"
#include "engine/ui/image.h"
#include "ui/cameras/camera_utils.h"
#include "ui/visuals/models/ui_3d_camera_controller.h"

namespace Tarnix::UI {
namespace {

using namespace Core;

void Cancel(Ref<IPrefabLoadRequest>& request) {
  if (request) request->Cancel();
  request = nullptr;
}

}  // namespace

REGISTER_TYPE(UI3DImage);

const PrefabObjectPoolingConfig UI3DImage::kSpinnerPrefabLoadConfig{
    .objectPoolingPrefix = kObjectPoolPrefix, .objectPoolingLimit = kSpinnerPoolLimit};

void UI3DImage::Describe(Fields<UI3DImage>& fields) {
  fields.Optional("prefabName", &UI3DImage::_prefabName);
  fields.Optional("fallbackSpriteName", &UI3DImage::_fallbackSpriteName);
  fields.Optional("gameObjectCopy", &UI3DImage::_gameObjectCopy);
  fields.Optional("spriteAlignment", &UI3DImage::_spriteAlignment);
  fields.Optional("shouldAnimate", &UI3DImage::_shouldAnimate);
  fields.Optional("isStatic", &UI3DImage::_isStatic);
}

Ref<UI3DCameraController> UI3DImage::CameraController() const {
  if (!_cameraController) _cameraController = UI3DCameraController::Find();
  return _cameraController;
}

Ref<SceneObject> UI3DImage::PrefabParent() const {
  if (!_prefabParent) {
    const Ref<SceneObject> pivot = Owner().FindChild("Pivot");
    _prefabParent = pivot ? pivot : &Owner();
  }
  return _prefabParent;
}

Ref<RawImage> UI3DImage::GetRawImage() const {
  if (!_rawImage) _rawImage = GetComponentInChildren<RawImage>(Inactive::Include);
  return _rawImage;
}

Ref<Image> UI3DImage::FallbackImage() const {
  if (!_fallbackImage) _fallbackImage = GetComponentInChildren<Image>(Inactive::Include);
  return _fallbackImage;
}

// The size is in the model camera's units, where one unit of the main canvas is one texel, not
// where the UI camera's rays through the image's corners meet its plane: the two agree only while
// the UI camera sees the main canvas ten units high, and the stage's sees it less, so that the
// rays would draw every model into fewer texels than it covers on screen, and blur it.
Vector2 UI3DImage::ImageWorldSize() {
  if (!_imageWorldSize) {
    if (!_rectTransform) {
      _rectTransform = ComponentExtensions::GetRequiredComponent<RectTransform>(*this);
    }
    _imageWorldSize = _rectTransform->Size() * UI3DCameraController::WorldUnitsPerCanvasUnit();
  }
  return *_imageWorldSize;
}

void UI3DImage::OnEnable() {
  AssignTargetTexture();
  _initializationComplete = UI3DCameraController::OnInitializationComplete->Subscribe(
      Bind(this, &UI3DImage::AssignTargetTexture));
}

void UI3DImage::OnDisable() {
  _initializationComplete.Reset();
  Cleanup();
}

void UI3DImage::OnFrame() {
  if (!_isStatic && Owner().LocalToWorld() != _lastPlacement) {
    _lastPlacement = Owner().LocalToWorld();
    _imageWorldSize.reset();
    if (_loadedModel && GetRawImage()->Owner().IsActiveSelf()) RefreshUV(*_loadedModel);
  }
  if (_hasLoaded) return;
  if (!_prefabName.empty() || !_fallbackSpriteName.empty()) {
    Setup(_prefabName, _fallbackSpriteName);
  } else if (_gameObjectCopy) {
    Setup(_gameObjectCopy);
  }
}

void UI3DImage::Setup(std::string prefabName, std::string fallbackSpriteName,
                      bool shouldAddLoadingSpinner) {
  Cleanup();
  ForgetGameObjectCopy();
  _prefabName = std::move(prefabName);
  _fallbackSpriteName = std::move(fallbackSpriteName);
  if (!IsActiveAndEnabled()) return;

  // Marked before the load, which may end at once: a listener to the model's arrival that cleans
  // the image up leaves it to load again, where a mark set afterwards would leave it empty.
  _hasLoaded = true;
  if (_prefabName.empty()) return SetupFallback();
  LoadPrefab(shouldAddLoadingSpinner);
}

void UI3DImage::Setup(const Ref<SceneObject>& gameObject) {
  Cleanup();
  if (gameObject != _gameObjectCopy) ForgetGameObjectCopy();
  _prefabName.clear();
  _fallbackSpriteName.clear();
  _gameObjectCopy = gameObject;
  if (!gameObject || !IsActiveAndEnabled()) return;

  _hasLoaded = true;  // first, as above
  gameObject->SetActive(true);
  TransformExtensions::Reset(*gameObject);
  SetupModel(gameObject);
}

void UI3DImage::ForgetGameObjectCopy() {
  if (const Ref<SceneObject> copy = std::exchange(_gameObjectCopy, nullptr)) Destroy(copy);
}

void UI3DImage::OnDestroy() {
  // Shown, it stands under the camera's object rather than the image's, and would outlive it there.
  ForgetGameObjectCopy();
}

void UI3DImage::Cleanup() {
  _hasLoaded = false;
  // An image used again, a pooled view's, may have another size by its next set-up.
  _imageWorldSize.reset();
  Cancel(_prefabLoadRequest);
  if (const auto load = std::exchange(_fallbackLoad, nullptr)) load->Stop();
  CleanupModel();
  if (!ApplicationLifecycleUtils::IsQuitting()) {
    if (const auto rawImage = GetRawImage()) rawImage->Owner().SetActive(false);
    if (const auto fallback = FallbackImage()) fallback->Owner().SetActive(false);
  }
  RemoveLoadingSpinner();
}

void UI3DImage::LoadPrefab(bool shouldAddLoadingSpinner) {
  const PrefabObjectPoolingConfig config = PrefabLoaderConfig();
  const bool isPooled = ObjectPoolFactory::GetObjectPool()->HasObject(config.EntryKey(_prefabName));
  if (!isPooled && shouldAddLoadingSpinner) AddLoadingSpinner();

  // A template that can't be loaded still hands over an empty object: it goes, no model is
  // registered and the spinner stays until the next clean-up.
  const auto failed = std::make_shared<bool>(false);
  const auto onLoaded = [this, isPooled, failed](const Ref<SceneObject>& object) {
    if (*failed) return Destroy(object);
    TransformExtensions::Reset(*object);
    if (isPooled) return SetupModel(object);
    UI3DDecorationNodesGeneratorFactory::GetUIDecorationNodesGenerator()->GenerateNodes(
        *object, *PrefabParent(), Bind(this, [this, object] { SetupModel(object); }));
  };
  _prefabLoadRequest =
      PrefabLoader::InstantiateOnObject(PrefabParent(), _prefabName, Bind(this, onLoaded), nullptr,
                                        Closure([failed] { *failed = true; }), config, false);
}

void UI3DImage::SetupModel(const Ref<SceneObject>& object) {
  // The model leaves its parent for the camera, and takes the pivot's turn along.
  object->SetLocalRotation(PrefabParent()->LocalRotation());
  _loadedModel = ComponentExtensions::GetOrAddComponent<UI3DModel>(object);
  _loadedModel->Setup(this, New<UI3DMeshBounder>(object));
  RemoveLoadingSpinner();
  On3DModelFullyLoaded();
}

void UI3DImage::CleanupModel() {
  const Ref<UI3DModel> model = std::exchange(_loadedModel, nullptr);
  if (!model) return;
  model->Cleanup();
  if (_gameObjectCopy == &model->Owner()) {
    // A ready-made object is the image's own, and is shown again at its next set-up: it waits
    // under the image, put away, where the camera doesn't draw it.
    _gameObjectCopy->SetParent(PrefabParent(), Keep::Local);
    _gameObjectCopy->SetActive(false);
    return;
  }
  PrefabLoader::DestroyObject(&model->Owner(), _prefabName, PrefabLoaderConfig());
}

void UI3DImage::SetupFallback() {
  const Ref<Image> image = FallbackImage();
  image->Owner().SetActive(true);
  using Sprites = SpriteBehaviourExtensions;
  // A kept image given no picture, or one from the web, starts from its template's, not the last.
  if (!StringExtensions::CheckValidURL(_fallbackSpriteName)) {
    _fallbackLoad =
        Sprites::AsyncLoadSpriteOrTemplate(image, _fallbackSpriteName, nullptr, true, true);
    return;
  }
  Sprites::AsyncLoadSpriteOrTemplate(image, "");
  _fallbackLoad = Sprites::AsyncLoadSpriteFromURL(image, _fallbackSpriteName, nullptr, true, true);
}

void UI3DImage::AddLoadingSpinner() {
  // A spinner that can't be loaded is no spinner: kept, the empty object in its place would go to
  // the pool and be handed out for every spinner after it.
  _spinnerLoadRequest = PrefabLoader::InstantiateWholeOnObject(
      &Owner(), _spinnerName,
      Bind(this, [this](const Ref<SceneObject>& spinner) { _spinner = spinner; }), nullptr,
      kSpinnerPrefabLoadConfig);
}

void UI3DImage::RemoveLoadingSpinner() {
  StopAllRoutines();
  Cancel(_spinnerLoadRequest);
  if (const Ref<SceneObject> spinner = std::exchange(_spinner, nullptr)) {
    PrefabLoader::DestroyObject(spinner, _spinnerName, kSpinnerPrefabLoadConfig);
  }
}

void UI3DImage::AssignTargetTexture() {
  GetRawImage()->SetTexture(UI3DCameraController::TargetTexture());
}

Vector2 UI3DImage::GetUVOffsetForAlignment(float x, float y, Vector2 size,
                                           std::span<const Vector2> boundingPoints) const {
  using namespace SpriteAlignmentExtensions;
  if (boundingPoints.size() < 4) return Vector2(0);
  const Vector2 top = boundingPoints[0];
  const Vector2 right = boundingPoints[1];
  const Vector2 bottom = boundingPoints[2];
  const Vector2 left = boundingPoints[3];
  Vector2 offset(0);
  if (IsTopAligned(_spriteAlignment)) offset.y = top.y - (y + size.y / 2);
  if (IsRightAligned(_spriteAlignment)) offset.x = right.x - (x + size.x / 2);
  if (IsBottomAligned(_spriteAlignment)) offset.y = bottom.y - (y - size.y / 2);
  if (IsLeftAligned(_spriteAlignment)) offset.x = left.x - (x - size.x / 2);
  return offset;
}

void UI3DImage::RefreshUV(UI3DModel& model) {
  const Ref<UI3DCameraController> controller = CameraController();
  const Vector2 size = ImageWorldSize();
  const Vector2 view = CameraUtils::GetViewportSize(*controller->TargetCamera());
  const Vector3 center = model.CachedWorldCenter();
  const Vector2 modelCenter = controller->Owner().InverseTransformPoint(center);
  const Vector2 offset =
      GetUVOffsetForAlignment(center.x, center.y, size, model.CachedBoundingPoints());
  const Vector2 corner = modelCenter + (view - size) / 2.0f + offset;

  const Ref<RawImage> rawImage = GetRawImage();
  rawImage->Owner().SetActive(true);
  rawImage->SetUvRect(Rect::FromMinMax(corner / view, (corner + size) / view));
}

}  // namespace Tarnix::UI

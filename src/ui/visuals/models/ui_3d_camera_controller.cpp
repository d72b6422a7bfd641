#include "ui/visuals/models/ui_3d_camera_controller.h"

#include "base/log.h"
#include "base/static.h"
#include "engine/graphics/render_texture.h"
#include "engine/scene/rect_transform.h"
#include "ui/cameras/camera_utils.h"
#include "ui/views/view_manager.h"
#include "ui/visuals/models/mesh_combiner_manager.h"
#include "ui/visuals/models/ui_3d_model.h"

namespace Tarnix::UI {
namespace {

using Performance = PerformanceTracking::PerformanceHandlerFactory;

constexpr float kMainCanvasWorldHeight = 10;
constexpr int kGrowth = 200;    // pixels
constexpr int kDepthBits = 16;  // the models need depth, and no stencil

Vector2 MainCanvasSize() {
  const Ref<ViewManager> main = ViewManagerRegistry::MainViewManager();
  return main ? main->GetRectTransform().Size() : Vector2(0);
}

}  // namespace

REGISTER_TYPE(UI3DCameraController);

Ref<UI3DCameraController> UI3DCameraController::Find() {
  const Ref<Camera> camera = CameraUtils::GetCameraByName(CameraUtils::kUI3DCameraName);
  return camera ? camera->GetComponent<UI3DCameraController>() : nullptr;
}

float UI3DCameraController::WorldUnitsPerCanvasUnit() {
  return kMainCanvasWorldHeight / std::max(MainCanvasSize().y, 1.0f);
}

const Ref<RenderTexture>& UI3DCameraController::TargetTexture() {
  return *_targetTexture;
}

Ref<Camera> UI3DCameraController::TargetCamera() const {
  if (Ref<Camera> kept = _targetCamera.Lock()) return kept;
  Ref<Camera> camera = GetComponent<Camera>();
  _targetCamera = Weak<Camera>(camera);
  return camera;
}

void UI3DCameraController::OnStart() {
  // When it was switched on, the main canvas may have had no size yet, or only its authored one:
  // then it sets up again for the size that the canvas has now. Otherwise its set-up stands.
  const Vector2 size = MainCanvasSize();
  if (_canvas && Core::IntVector2{TruncateToInt(size.x), TruncateToInt(size.y)} == _currentSize) {
    return;
  }
  OnDisable();
  Setup();
}

void UI3DCameraController::OnDisable() {
  _meshUpdated.Reset();
  Performance::GetInstance()->RemoveListener(this);
  // Nothing drives the camera now: a frame drawn on demand, whose routine a deactivation ends
  // before it switches the camera off, or the constant drawing of animated models, stops here.
  // So does a refresh on its way, which would switch the camera on again: switched on, the
  // controller sets up afresh and refreshes then.
  StopAsyncRefresh();
  StopAsyncRender();
  if (const Ref<Camera> camera = TargetCamera()) camera->SetEnabled(false);
}

void UI3DCameraController::Setup() {
  const Vector2 size = MainCanvasSize();
  // Waits while either side is under a whole unit, not only while both are 0: a texture that is 0
  // wide or high can't be made, and a height of 0 would divide the aspect by 0.
  if (size.x < 1 || size.y < 1) return;
  Performance::GetInstance()->AddListener(this);
  _meshUpdated = MeshCombinerManager::MeshUpdated().Subscribe(
      Bind(this, &UI3DCameraController::RenderOneFrame));
  Initialize(TruncateToInt(size.x), TruncateToInt(size.y));
}

void UI3DCameraController::Initialize(int width, int height) {
  _currentSize = {width, height};
  InitializeRenderTexture(width, height);
  InitializeTargetCamera(static_cast<float>(width) / height,
                         height * WorldUnitsPerCanvasUnit() / 2);
  const Vector2 view = CameraUtils::GetViewportSize(*TargetCamera()) + 0.001f;  // 9.9999 is 10
  InitializeCanvas(view.x, view.y);
  InitializePacker(_canvas);
  Refresh();
  OnInitializationComplete->Invoke();
}

void UI3DCameraController::InitializeRenderTexture(int width, int height) {
  Ref<RenderTexture>& texture = *_targetTexture;
  if (texture && texture->Width() == width && texture->Height() == height) return;
  if (texture) texture->Release();
  texture = New<RenderTexture>(width, height, kDepthBits);
}

void UI3DCameraController::InitializeTargetCamera(float aspect, float orthographicSize) {
  const Ref<Camera> camera = TargetCamera();
  camera->SetAspect(aspect);
  camera->SetOrthographicSize(orthographicSize);
  camera->SetEnabled(false);
  camera->SetTargetTexture(*_targetTexture);
}

void UI3DCameraController::InitializeCanvas(float viewportWidth, float viewportHeight) {
  _canvas = New<PackingCanvas>(FloorToInt(viewportWidth), FloorToInt(viewportHeight));
}

void UI3DCameraController::InitializePacker(const Ref<PackingCanvas>& canvas) {
  _packer = New<RectanglePacker<PackingSprite>>(canvas, 1, 1);
}

void UI3DCameraController::AddObject(UI3DModel& model) {
  _activeObjects.push_back(Ref<IPackedRectangle>(&model));
  model.Owner().SetParent(&Owner(), Keep::Local);
}

bool UI3DCameraController::RemoveObject(UI3DModel& model) {
  return RemoveFirst(_activeObjects, Ref<IPackedRectangle>(&model));
}

void UI3DCameraController::Refresh() {
  StopAsyncRefresh();
  StartAsyncRefresh();
}

void UI3DCameraController::StartAsyncRefresh() {
  if (!_canvas || !IsActiveAndEnabled()) return;
  _refreshCoroutine = StartRoutine(RefreshAtEndOfFrame());
}

void UI3DCameraController::StopAsyncRefresh() {
  _refreshCoroutine.Stop();
}

Routine UI3DCameraController::RefreshAtEndOfFrame() {
  co_await WaitForEndOfFrame();
  if (_activeObjects.empty()) {
    TargetCamera()->SetEnabled(false);
    co_return;
  }
  if (!Pack() && Grow()) co_return;

  const bool isAnimated = std::ranges::any_of(_activeObjects, [](const auto& rectangle) {
    const Ref<UI3DModel> model = As<UI3DModel>(rectangle);
    return model && model->ShouldAnimate();
  });
  const bool isFast = _currentPerformanceTier == PerformanceTier::HIGH;
  SetCameraRenderMode(isAnimated && isFast ? RenderMode::Constant : RenderMode::OnDemand);
}

bool UI3DCameraController::Pack() {
  return _packer->PackRectangles(_activeObjects) != nullptr;
}

// Grows by a step up to the largest texture that the engine makes, no further: models that never
// fit would otherwise ask for larger textures for ever.
bool UI3DCameraController::Grow() {
  const int limit = RenderTexture::MaxSide();
  const Core::IntVector2 larger{std::min(_currentSize.x + kGrowth, limit),
                                std::min(_currentSize.y + kGrowth, limit)};
  if (larger == _currentSize) {
    Log::Warning("The models on screen don't fit in the largest texture.");
    return false;
  }
  Initialize(larger.x, larger.y);
  return true;
}

void UI3DCameraController::SetCameraRenderMode(RenderMode mode) {
  _renderMode = mode;
  if (mode == RenderMode::OnDemand) return RenderOneFrame();
  StopAsyncRender();
  TargetCamera()->SetEnabled(true);
}

void UI3DCameraController::RenderOneFrame() {
  if (_activeObjects.empty() || _renderMode == RenderMode::Constant) return;
  StopAsyncRender();
  StartAsyncRender();
}

void UI3DCameraController::StartAsyncRender() {
  _renderCoroutine = StartRoutine(RenderUntilEndOfFrame());
}

void UI3DCameraController::StopAsyncRender() {
  _renderCoroutine.Stop();
}

Routine UI3DCameraController::RenderUntilEndOfFrame() {
  TargetCamera()->SetEnabled(true);
  co_await WaitForEndOfFrame();
  TargetCamera()->SetEnabled(false);
}

}  // namespace Tarnix::UI

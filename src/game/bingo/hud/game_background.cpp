#include "game/bingo/hud/game_background.h"

#include "assets/pools/object_pool.h"
#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/post_effect.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite_renderer.h"
#include "ui/cameras/camera_utils.h"

namespace Tarnix::Game::Bingo {

void GameBackgroundView::Describe(Fields<GameBackgroundView>& fields) {
  fields.Required("backgroundImage", &GameBackgroundView::_backgroundImage);
  fields.Required("backgroundSprite", &GameBackgroundView::_backgroundSprite);
  fields.Optional("imageAspectRatio", &GameBackgroundView::_imageAspectRatio);
  fields.Optional("postEffects", &GameBackgroundView::_postEffects);
}
REGISTER_TYPE(GameBackgroundView);

void GameBackgroundView::Configure(const GameBackgroundConfig& config) {
  _viewDelegate = config.viewDelegate;
  if (_load) _load->Stop();
  _backgroundImage->Owner().SetActive(false);
  _backgroundSprite->Owner().SetActive(true);
  _backgroundSprite->SetSize(Vector2(1));
  // A picture that can't be had completes the background all the same, bare: the world map waits
  // for its completion before it shows, and would otherwise wait for good.
  _load = Core::SpriteBehaviourExtensions::AsyncLoadSprite(
      _backgroundSprite, config.viewDataSource->BackgroundTextureName(),
      Bind(this, [this](bool) { OnTextureLoadComplete(); }));
  ScaleToCover();
  if (const Ref<SceneObject> parent = config.viewDataSource->ParentTransform()) {
    Owner().SetParent(parent, Keep::World);
  }
}

void GameBackgroundView::ScaleToCover() {
  // The room's camera may not be on yet while the room loads; the interface's sees the same view.
  Ref<Camera> camera = Camera::Main();
  if (!camera) camera = UI::CameraUtils::GetCameraByName("UI");
  if (!camera) return;
  ScaleFitImage(2 * camera->OrthographicSize(), camera->Aspect());
  _fittedView = {camera->OrthographicSize(), camera->Aspect()};
}

void GameBackgroundView::ScaleCaptureToView(const Camera& camera) {
  Owner().SetLocalScale(
      Vector3(2 * camera.OrthographicSize() * camera.Aspect(), 2 * camera.OrthographicSize(), 1));
  _fittedView = {camera.OrthographicSize(), camera.Aspect()};
}

void GameBackgroundView::OnLateFrame() {
  // The window may take a new size in the middle of a round: fitted to the view that it had, the
  // picture would leave bands of nothing beside a wider one. The capture, taken of the whole of
  // the old view, is stretched over the new one.
  Ref<Camera> camera = Camera::Main();
  if (!camera && !_postEffectsApplied) camera = UI::CameraUtils::GetCameraByName("UI");
  if (!camera || Vector2(camera->OrthographicSize(), camera->Aspect()) == _fittedView) return;
  if (_postEffectsApplied) {
    ScaleCaptureToView(*camera);
  } else {
    ScaleToCover();
  }
}

void GameBackgroundView::ScaleFitImage(float h, float a) {
  // Cover the whole view, keep the picture's shape, and let the screen cut what overflows.
  const float r = _imageAspectRatio;
  if (r > a) {
    Owner().SetLocalScale(Vector3(r * h, h, 1));
  } else if (r == a) {
    Owner().SetLocalScale(Vector3(h * a, h, 1));
  } else {
    Owner().SetLocalScale(Vector3(h * a, h * a / r, 1));
  }
}

void GameBackgroundView::OnTextureLoadComplete() {
  _load = nullptr;
  // A capture taken while the picture was on its way shows the room without it: the picture takes
  // its place again, and the next capture is taken afresh.
  if (std::exchange(_postEffectsApplied, false)) {
    _backgroundImage->Owner().SetActive(false);
    _backgroundSprite->Owner().SetActive(true);
    ScaleToCover();
  }
  if (const auto delegate = _viewDelegate.Lock()) delegate->HandleBackgroundLoaded();
}

void GameBackgroundView::ApplyPostEffects() {
  if (_postEffects.empty() || _postEffectsApplied) return;
  const Ref<Camera> camera = Camera::Main();
  if (!camera) return;
  // A flat, opaque capture of the screen, to be processed: it needs no depth buffer of its own, and
  // 16-bit colour keeps it at half the memory.
  if (!_renderTexture) {
    _renderTexture = New<RenderTexture>(Screen::Width() / 2, Screen::Height() / 2, 0,
                                        RenderTextureFormat::RGB565);
  }
  UI::CameraUtils::RenderCameraToTexture(camera, _renderTexture);
  for (const Ref<PostEffect>& effect : _postEffects) {
    if (effect) effect->Apply(*_renderTexture, *_renderTexture);
  }
  _postEffectsApplied = true;
  _backgroundImage->GetMaterial()->SetMainTexture(_renderTexture);
  _backgroundImage->Owner().SetActive(true);
  _backgroundSprite->Owner().SetActive(false);
  ScaleCaptureToView(*camera);
}

void GameBackgroundView::Dispose() {
  if (const auto load = std::exchange(_load, nullptr)) load->Stop();
  Destroy(Owner());
}

GameBackground::GameBackground(std::string name) : _backgroundTextureName(std::move(name)) {
  _view = GameBackgroundFactory::MakeGameBackground();
  _view->Configure({.viewDataSource = this, .viewDelegate = this});
}

Ref<GameBackground> GameBackground::MakeForRoom(const std::string& name) {
  try {
    return New<GameBackground>(name);
  } catch (const std::exception& error) {
    Log::Error("The room's backdrop \"{0}\" couldn't be made. {1}", name, error.what());
    return nullptr;
  }
}

Ref<SceneObject> GameBackground::ParentTransform() const {
  return SceneObject::FindWithTag(kParentTagName);
}

void GameBackground::PrepareBackground() {
  if (_view) _view->ApplyPostEffects();
}

void GameBackground::Dispose() {
  if (const auto view = std::exchange(_view, nullptr)) view->Dispose();
}

void GameBackground::HandleBackgroundLoaded() {
  _backgroundLoaded = true;
  ProgressUpdatedEvent(*this);
  ProgressCompleteEvent(*this);
}

Ref<SceneObject>& GameBackgroundFactory::GameBackgroundPrefab() {
  return *_gameBackgroundPrefab;
}

Ref<GameBackgroundView> GameBackgroundFactory::MakeGameBackground() {
  Ref<SceneObject> view = Core::ObjectPoolFactory::GetObjectPool()->InstantiateObject(kPrefabName);
  if (!view && GameBackgroundPrefab()) {
    view = Instantiate(*GameBackgroundPrefab());
    view->SetActive(true);
  }
  if (!view) {
    throw InvalidOperationError(
        Format("Failed to instantiate prefab from factory {0}", "GameBackgroundFactory"));
  }
  view->SetLocalPosition(Vector3(0));
  return Core::ComponentExtensions::TakeRequiredComponent<GameBackgroundView>(*view);
}

}  // namespace Tarnix::Game::Bingo

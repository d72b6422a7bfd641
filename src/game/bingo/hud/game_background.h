#pragma once

#include <string>
#include <vector>

#include "base/static.h"
#include "client/init/progress_notifier.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::Bingo {

class IGameBackgroundViewDataSource : public virtual Object {
 public:
  virtual std::string BackgroundTextureName() const = 0;
  /// Where the picture hangs: the application's object, or nothing.
  virtual Ref<SceneObject> ParentTransform() const = 0;
};

class IGameBackgroundDelegate : public virtual Object {
 public:
  virtual void HandleBackgroundLoaded() = 0;
};

struct GameBackgroundConfig {
  Ref<IGameBackgroundViewDataSource> viewDataSource;
  Ref<IGameBackgroundDelegate> viewDelegate;
};

/// The picture behind a room, scaled to cover the camera's view. It can swap the picture for a
/// processed capture of the screen.
class GameBackgroundView final : public Behaviour,
                                 public UI::IConfigurable<GameBackgroundConfig>,
                                 public Core::IDisposable {
 public:
  static void Describe(Fields<GameBackgroundView>& fields);

  void Configure(const GameBackgroundConfig& config) override;
  void ScaleFitImage(float cameraHeightScale, float cameraAspect);
  void ApplyPostEffects();
  void OnTextureLoadComplete();
  void Dispose() override;
  /// A view of a new shape, as a window's new size makes, is covered again.
  void OnLateFrame() override;

 private:
  void ScaleToCover();
  /// Exactly the camera's view, as the capture was taken of it.
  void ScaleCaptureToView(const Camera& camera);

  Ref<MeshRenderer> _backgroundImage;
  /// The rooms' pictures are sprites; the capture goes on the mesh.
  Ref<SpriteRenderer> _backgroundSprite;
  float _imageAspectRatio = 1.5f;
  std::vector<Ref<PostEffect>> _postEffects;
  /// Weakly: the background that it tells holds it.
  Weak<IGameBackgroundDelegate> _viewDelegate;
  Ref<RenderTexture> _renderTexture;
  bool _postEffectsApplied = false;
  Ref<Core::ICoroutineHelper> _load;
  /// The camera's height and aspect that the scale was last fitted to.
  Vector2 _fittedView{0, 0};
};

/// The room's background: made from a picture's name, it shows the picture and reports once it is
/// in.
class GameBackground final : public IGameBackgroundViewDataSource,
                             public IGameBackgroundDelegate,
                             public Core::IProgressNotifier,
                             public Core::IDisposable {
 public:
  static constexpr char kParentTagName[] = "ApplicationController";

  explicit GameBackground(std::string name);
  /// Let go without its Dispose, it takes its picture with it.
  ~GameBackground() override { Dispose(); }
  /// A room's backdrop only dresses it: one whose template can't be made is logged and the room
  /// goes bare, where the failure would stop its entry under the loading screen for good.
  static Ref<GameBackground> MakeForRoom(const std::string& name);

  const std::string& Name() const { return _backgroundTextureName; }
  void PrepareBackground();
  void Dispose() override;

  float Progress() const override { return _backgroundLoaded ? 1.0f : 0.0f; }
  std::string BackgroundTextureName() const override { return _backgroundTextureName; }
  Ref<SceneObject> ParentTransform() const override;
  void HandleBackgroundLoaded() override;

 private:
  std::string _backgroundTextureName;
  Ref<GameBackgroundView> _view;
  bool _backgroundLoaded = false;
};

/// Makes the room's background from the template "game_background", from the pool first.
class GameBackgroundFactory final : public Object {
 public:
  static constexpr char kPrefabName[] = "game_background";

  /// The kept copy of the template, which is cloned when the pool has none.
  static Ref<SceneObject>& GameBackgroundPrefab();
  static Ref<GameBackgroundView> MakeGameBackground();

 private:
  static inline Static<Ref<SceneObject>> _gameBackgroundPrefab;
};

}  // namespace Tarnix::Game::Bingo

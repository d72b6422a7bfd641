#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "base/subscription.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"
#include "game/bingo/balls/ball.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

// The row of the latest called balls: each call rolls the new ball in at the front and pushes the
// oldest out at the end.
namespace Tarnix::Game::Bingo {

class BallViewController;
class IBallCallerViewDataSource;
class IBallCallerViewDelegate;

class IBallTrainViewDelegate : public virtual Object {
 public:
  virtual void InitializeBallViews(const Ref<SceneObject>& container,
                                   const std::vector<Ref<SceneObject>>& anchors) = 0;
};

class IBallTrainViewDataSource : public virtual Object {
 public:
  virtual bool IsMultipleBallRelease() const = 0;
};

struct BallTrainViewConfig {
  Ref<IBallTrainViewDelegate> ballTrainViewDelegate;
  Ref<IBallTrainViewDataSource> dataSource;
};

/// The HUD's place for the train: its anchors, front first, and the parent of the balls.
class BallTrainView final : public Behaviour {
 public:
  static void Describe(Fields<BallTrainView>& fields);
  void Configure(const BallTrainViewConfig& config);

 private:
  std::vector<Ref<SceneObject>> _ballPositions;
  std::vector<Ref<SceneObject>> _multipleBallReleaseBallPositions;
  Ref<SceneObject> _ballsContainer;
};

/// One ball style: the face with its letter and number, the picture and the tint.
class CustomBallView final : public Behaviour {
 public:
  static void Describe(Fields<CustomBallView>& fields);
  void Configure(const ICustomBallViewDataSource& dataSource);
  void Dismiss();

 private:
  void OnDestroy() override { Dismiss(); }

  Ref<UI::FontController> _letter;
  Ref<UI::FontController> _number;
  /// The number of a ball that shows its letter, lower and smaller, clear of the letter above.
  Ref<UI::FontController> _numberUnderLetter;
  Ref<Image> _image;
  AuthoredEvent<Color> _setColor;
  /// A ball without a style of its own takes the picture of its column.
  std::vector<std::string> _defaultImages;
  int _numbersPerColumn = 15;
  Ref<Core::ICoroutineHelper> _imageHelper;
};

class IBallViewDelegate : public virtual Object {
 public:
  virtual void PlayRevealParticle(const Ref<SceneObject>& container) = 0;
};

struct BallViewConfig {
  Ref<ICustomBallViewDataSource> customBallViewDataSource;
  std::string ballContainerName;
  Ref<SceneObject> startTransform;
  Ref<SceneObject> targetTransform;
  std::string animationParameterName;
  bool isExtraBallState = false;
  Ref<IBallViewDelegate> viewDelegate;
};

class BallView final : public Behaviour, public Core::IPooledPart {
 public:
  static constexpr char kExtraBallStateParameterName[] = "isExtraBallState";
  static void Describe(Fields<BallView>& fields);

  void Configure(const BallViewConfig& config);
  const Ref<SceneObject>& BallContainer() const { return _ballContainer; }
  /// Called by the ball's animation.
  void PlayRevealParticle();
  /// As the view goes back to its pool, which outlives the round and its controllers.
  void Forget() override {
    _delegate = nullptr;
    _restsOnAnchors = false;
  }
  /// A ball at rest is kept where its last move ended, with its anchors where they are now.
  void OnLateFrame() override;

 private:
  Ref<UI::TweenController> _tweenController;
  Ref<UI::TweenToTransform> _tweenToTransform;
  Ref<Animator> _animator;
  Ref<SceneObject> _particleContainer;
  Ref<SceneObject> _ballContainer;
  Ref<IBallViewDelegate> _delegate;
  /// Its last configuration gave it anchors to move between.
  bool _restsOnAnchors = false;
};

/// One ball of the train, which keeps its view while it moves along.
class BallViewController final : public UI::IViewControllerCollectionElement,
                                 public IBallViewDelegate {
 public:
  static constexpr char kBallPrefabName[] = "bingo_ball_called_view";
  static constexpr char kDefaultBallStylePrefabName[] = "bingo_ball_classic";
  static constexpr int kBingoBallPoolLimit = 6;

  explicit BallViewController(Ref<SceneObject> parentObject)
      : _parentObject(std::move(parentObject)) {}

  void ConfigureView(BallViewConfig config, bool forceRefresh);
  void Present() override;
  void Refresh() override;
  void Dismiss() override;
  void PlayRevealParticle(const Ref<SceneObject>& container) override;
  const BallViewConfig& Config() const { return _ballConfig; }

 private:
  void OnBallViewLoaded(const Ref<SceneObject>& view);
  void PresentCustomBall();
  void OnCustomBallLoaded(const Ref<SceneObject>& view, const std::string& prefabName);
  void RefreshCustomBall();
  void DismissCustomBall();
  std::string CustomBallPrefabName() const;

  Ref<SceneObject> _parentObject;
  BallViewConfig _ballConfig;
  Ref<BallView> _ballView;
  Ref<CustomBallView> _customBallView;
  Ref<Core::IPrefabLoadRequest> _ballViewLoadRequest;
  Ref<Core::IPrefabLoadRequest> _customBallViewLoadRequest;
  int _currentBallNumber = -1;
  std::string _currentCustomBallPrefabName;
  /// A style whose template came without its view: the classic style stands in for it.
  std::string _missingCustomBallPrefabName;
};

/// Drives the train from the round's calls and the crystal ball's reveals.
class BallTrainViewController final
    : public IHUDSubviewPresenter,
      public UI::IConfigurable<BallTrainView>,
      public IBallTrainViewDelegate,
      public IBallTrainViewDataSource,
      public UI::IViewControllerCollectionDelegate<BallViewController> {
 public:
  enum class BallTrainState { Normal = 0, CrystalBall = 1 };

  BallTrainViewController(Ref<IBallCallerViewDataSource> viewDataSource,
                          Ref<IBallCallerViewDelegate> viewDelegate, int ballsPerRelease);

  void Configure(const BallTrainView& view) override;
  void Present() override;
  void Dismiss() override;

  void InitializeBallViews(const Ref<SceneObject>& container,
                           const std::vector<Ref<SceneObject>>& anchors) override;
  bool IsMultipleBallRelease() const override { return _isMultipleBallRelease; }
  bool IsExtraBallState() const;

  int PoolCount() override { return static_cast<int>(_visibleBalls.size()); }
  Ref<BallViewController> MakeViewController(int index) override;
  void ConfigureViewController(BallViewController& controller, int index) override;

  const BallList& VisibleBalls() const { return _visibleBalls; }
  std::vector<Ref<BallViewController>> BallViews() const {
    return _ballViewControllerCollection->Controllers();
  }
  BallTrainState State() const { return _ballTrainState; }
  /// The ball index shown by a view, and the view of a ball index: the mapping is its own inverse.
  int BallIndexForView(int viewIndex) const;

  void HandleBallsCalled(const BallList& newBalls, int ballCalledIndex);
  void HandleBallsRevealed(const BallList& revealedBalls, int ballRevealedIndex);

  /// The numbers of the balls that the round's train shows, read off the screen by the names the
  /// balls are given; empty outside a round. For what plays the game from outside it, as the debug
  /// monkey and the tests' player do.
  static std::vector<int> NumbersOnScreen();

 private:
  void ConfigureInitialCalledBalls();
  void SetAndRefreshBallTrainViewStateWithNewBalls(const BallList& balls, BallTrainState state);
  void ConfigureBallView(BallViewController& controller, int viewIndex, bool forceRefresh);
  Ref<SceneObject> Anchor(int index) const;

  Ref<IBallCallerViewDataSource> _viewDataSource;
  Ref<IBallCallerViewDelegate> _viewDelegate;
  bool _isMultipleBallRelease;
  Ref<UI::ViewControllerCollection<BallViewController>> _ballViewControllerCollection;
  BallList _visibleBalls;
  std::unordered_set<Ref<Ball>> _calledBalls;
  std::unordered_set<Ref<Ball>> _revealedBalls;
  BallTrainState _ballTrainState = BallTrainState::Normal;
  int _highestBallCalledIndex = 0;
  Ref<BallTrainView> _ballTrainView;
  Ref<SceneObject> _ballsViewContainer;
  std::vector<Ref<SceneObject>> _ballPositions;
  Subscriptions _balls;
};

}  // namespace Tarnix::Game::Bingo

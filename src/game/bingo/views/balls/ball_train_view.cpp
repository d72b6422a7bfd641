/*
 * Runs a train of called balls that slide from anchor to anchor as new ones arrive.
 * BallTrainViewController keeps the visible balls newest first, turns call and reveal events into
 * a new list and state, and refreshes a collection of BallViewControllers, giving them a start, a
 * target and an animation trigger. Each of those loads a ball view and, inside it, a custom ball
 * that draws the number in some style. Views arrive by callback, so settings are recorded first
 * and applied once the view is there. Configure must come before Present, which subscribes to the
 * events by way of the view.
 */
#include "game/bingo/views/balls/ball_train_view.h"

#include <algorithm>
#include <cstdlib>

#include "assets/pools/prefab_pooler.h"
#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/pooled_effects.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "game/bingo/balls/ball_train.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/translation_tweens.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Game::Bingo {

void BallTrainView::Describe(Fields<BallTrainView>& fields) {
  fields.Required("ballPositions", &BallTrainView::_ballPositions);
  fields.Optional("multipleBallReleaseBallPositions",
                  &BallTrainView::_multipleBallReleaseBallPositions);
  fields.Required("ballsContainer", &BallTrainView::_ballsContainer);
}
REGISTER_TYPE(BallTrainView);

void BallTrainView::Configure(const BallTrainViewConfig& config) {
  // The second set of anchors is optional in the template; without it a multiple release uses the
  // ordinary ones.
  const bool multiple =
      config.dataSource->IsMultipleBallRelease() && !_multipleBallReleaseBallPositions.empty();
  config.ballTrainViewDelegate->InitializeBallViews(
      _ballsContainer, multiple ? _multipleBallReleaseBallPositions : _ballPositions);
}

void CustomBallView::Describe(Fields<CustomBallView>& fields) {
  fields.Required("letter", &CustomBallView::_letter);
  fields.Required("number", &CustomBallView::_number);
  fields.Optional("numberUnderLetter", &CustomBallView::_numberUnderLetter);
  fields.Required("image", &CustomBallView::_image);
  fields.Optional("setColor", &CustomBallView::_setColor);
  fields.Optional("defaultImages", &CustomBallView::_defaultImages);
  fields.Optional("numbersPerColumn", &CustomBallView::_numbersPerColumn);
}
REGISTER_TYPE(CustomBallView);

void CustomBallView::Configure(const ICustomBallViewDataSource& dataSource) {
  // The previous ball's image load is stopped first, or its late picture could land on this one.
  Dismiss();
  std::string image = dataSource.ImageName();
  // With 5 pictures and 15 numbers to a column, number 31 gives (31 - 1) / 15 = 2, the third
  // picture, while 76 gives 5 and is held at 4.
  if (image.empty() && !_defaultImages.empty() && _numbersPerColumn > 0) {
    // In 64 bits: the lowest number a reply can carry takes the first picture, not the last.
    const int64_t column = std::clamp<int64_t>(
        (int64_t{dataSource.Number()} - 1) / _numbersPerColumn, 0, std::ssize(_defaultImages) - 1);
    image = _defaultImages[static_cast<size_t>(column)];
  }
  _imageHelper = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_image, image, nullptr,
                                                                            true, true);
  const std::string letter = dataSource.Letter();
  _letter->Owner().SetActive(!letter.empty());
  if (!letter.empty()) _letter->SetText(letter);
  // A look with letters writes its number under the letter; one without keeps the big number.
  const bool underLetter = !letter.empty() && _numberUnderLetter;
  if (_numberUnderLetter) _numberUnderLetter->Owner().SetActive(underLetter);
  _number->Owner().SetActive(!underLetter);
  (underLetter ? _numberUnderLetter : _number)->SetText(std::to_string(dataSource.Number()));
  _setColor.Invoke(dataSource.Color().ToColor());
}

void CustomBallView::Dismiss() {
  if (const auto helper = std::exchange(_imageHelper, nullptr)) helper->Stop();
}

void BallView::Describe(Fields<BallView>& fields) {
  fields.Required("tweenController", &BallView::_tweenController);
  fields.Required("tweenToTransform", &BallView::_tweenToTransform);
  fields.Required("animator", &BallView::_animator);
  fields.Required("particleContainer", &BallView::_particleContainer);
  fields.Required("ballContainer", &BallView::_ballContainer);
  fields.Method("PlayRevealParticle", &BallView::PlayRevealParticle);
}
REGISTER_TYPE(BallView);

void BallView::Configure(const BallViewConfig& config) {
  _delegate = config.viewDelegate;
  Owner().SetName(config.ballContainerName);
  // Both anchors are needed for a move. Lacking one, the tween is not started and OnLateFrame
  // leaves the ball alone too.
  _restsOnAnchors = config.startTransform && config.targetTransform;
  if (_restsOnAnchors) {
    _tweenToTransform->StartTransform = config.startTransform;
    _tweenToTransform->TargetTransform = config.targetTransform;
    _tweenController->PlayOneShot();
  }
  _animator->SetBool(kExtraBallStateParameterName, config.isExtraBallState);
  _animator->SetTrigger(config.animationParameterName);
}

void BallView::OnLateFrame() {
  // The anchors move with the layout, as when the window takes a new size, and the move reads
  // them only while it plays: a ball at rest would stay where they were, over whatever stands
  // there now, until the next call moves it. Its move's end is set again, read from where they
  // are; a move under way follows them of itself.
  if (!_restsOnAnchors || _tweenController->IsPlaying()) return;
  _tweenController->SetClipTime(_tweenController->ClipTime());
}

void BallView::PlayRevealParticle() {
  if (_delegate) _delegate->PlayRevealParticle(_particleContainer);
}

// Only records the settings; the view takes them at the next Refresh. The number goes into the
// object's name, 0 when there is no ball, and NumbersOnScreen reads it back from there.
void BallViewController::ConfigureView(BallViewConfig config, bool forceRefresh) {
  _ballConfig = std::move(config);
  const int number =
      _ballConfig.customBallViewDataSource ? _ballConfig.customBallViewDataSource->Number() : 0;
  _ballConfig.ballContainerName = Format("{0}_{1}", kBallPrefabName, number);
  // The view is told its delegate as it is configured: a record that named this controller
  // would keep it alive for ever.
  _ballConfig.viewDelegate = nullptr;
  // The -1 makes RefreshCustomBall see a change and draw again even when the number is the same.
  if (forceRefresh) _currentBallNumber = -1;
}

void BallViewController::Present() {
  if (const auto request = std::exchange(_ballViewLoadRequest, nullptr)) request->Cancel();
  if (const auto request = std::exchange(_customBallViewLoadRequest, nullptr)) request->Cancel();
  _ballViewLoadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parentObject, kBallPrefabName, BindWeak(this, &BallViewController::OnBallViewLoaded));
}

void BallViewController::OnBallViewLoaded(const Ref<SceneObject>& view) {
  _ballViewLoadRequest = nullptr;
  _ballView = view ? view->GetComponent<BallView>() : nullptr;
  if (!_ballView) {
    // What a failed load leaves is no ball: it would ride bare in the train.
    if (view) Destroy(*view);
    return;
  }
  view->SetAsFirstSibling();
  Refresh();
}

// Does nothing until the ball view has loaded; OnBallViewLoaded then calls it with the settings
// recorded last.
void BallViewController::Refresh() {
  if (!_ballView) return;
  PresentCustomBall();
  BallViewConfig config = _ballConfig;
  config.viewDelegate = this;
  _ballView->Configure(config);
}

// Falls back to the default style when the ball names none or names the one last found missing.
// Only one missing name is remembered.
std::string BallViewController::CustomBallPrefabName() const {
  const auto& ball = _ballConfig.customBallViewDataSource;
  const std::string name = ball ? ball->ContainerPrefabName() : std::string();
  return name.empty() || name == _missingCustomBallPrefabName ? kDefaultBallStylePrefabName : name;
}

void BallViewController::PresentCustomBall() {
  const std::string prefab = CustomBallPrefabName();
  if (const auto request = std::exchange(_customBallViewLoadRequest, nullptr)) request->Cancel();
  if (_customBallView && _currentCustomBallPrefabName != prefab) DismissCustomBall();
  if (_customBallView) {
    RefreshCustomBall();
    return;
  }
  // The prefab's name is captured, so the callback records the style that was loaded even if the
  // ball's settings have changed since.
  _customBallViewLoadRequest = Core::PrefabLoader::InstantiateOnObject(
      _ballView->BallContainer(), prefab, Bind(this, [this, prefab](const Ref<SceneObject>& view) {
        OnCustomBallLoaded(view, prefab);
      }));
}

void BallViewController::OnCustomBallLoaded(const Ref<SceneObject>& view,
                                            const std::string& prefabName) {
  _customBallViewLoadRequest = nullptr;
  const auto custom = view ? view->GetComponent<CustomBallView>() : nullptr;
  if (!custom) {
    // A style the game lacks gives an empty object: it goes, and the ball shows its number in the
    // classic style, where it rode bare and gathered one such object at every refresh.
    if (view) Destroy(*view);
    if (prefabName == kDefaultBallStylePrefabName) return;
    _missingCustomBallPrefabName = prefabName;
    // With the name remembered, the retry asks for the default style, whose own failure ends above
    // instead of trying again.
    if (_ballView) PresentCustomBall();
    return;
  }
  _currentCustomBallPrefabName = prefabName;
  _customBallView = custom;
  RefreshCustomBall();
}

void BallViewController::RefreshCustomBall() {
  const auto& ball = _ballConfig.customBallViewDataSource;
  // A number already shown is left as it is, so a ball that only moves keeps its picture without a
  // new load.
  if (!_customBallView || !ball || ball->Number() == _currentBallNumber) return;
  _customBallView->Configure(*ball);
  _currentBallNumber = ball->Number();
}

void BallViewController::DismissCustomBall() {
  if (const auto view = std::exchange(_customBallView, nullptr)) {
    view->Dismiss();
    if (_currentCustomBallPrefabName.empty()) {
      Destroy(view->Owner());
    } else {
      Core::PrefabLoader::DestroyObject(&view->Owner(), _currentCustomBallPrefabName,
                                        kBingoBallPoolLimit, "");
    }
  }
  // The next custom view has not drawn this number yet, so it is forgotten here; otherwise
  // RefreshCustomBall would skip the same ball on it.
  _currentBallNumber = -1;
  _currentCustomBallPrefabName.clear();
}

void BallViewController::Dismiss() {
  if (const auto request = std::exchange(_ballViewLoadRequest, nullptr)) request->Cancel();
  if (const auto request = std::exchange(_customBallViewLoadRequest, nullptr)) request->Cancel();
  // The custom ball sits inside the ball view's container, so it leaves first; the ball view would
  // otherwise go back to its pool with it.
  DismissCustomBall();
  if (const auto view = std::exchange(_ballView, nullptr)) {
    Core::PrefabLoader::DestroyObject(&view->Owner(), kBallPrefabName, kBingoBallPoolLimit, "");
  }
}

void BallViewController::PlayRevealParticle(const Ref<SceneObject>& container) {
  // The ball goes back to its pool with the container, and the shimmer with it.
  if (_ballView) Core::PooledEffects::Of(_ballView->Owner())->Play(container, "crystalball");
}

BallTrainViewController::BallTrainViewController(Ref<IBallCallerViewDataSource> viewDataSource,
                                                 Ref<IBallCallerViewDelegate> viewDelegate,
                                                 int ballsPerRelease)
    : _viewDataSource(std::move(viewDataSource)),
      _viewDelegate(std::move(viewDelegate)),
      _isMultipleBallRelease(ballsPerRelease > 1),
      _ballViewControllerCollection(New<UI::ViewControllerCollection<BallViewController>>(this)) {
  Core::PrefabPooler::PoolPrefab(BallViewController::kBallPrefabName,
                                 BallViewController::kBingoBallPoolLimit, nullptr,
                                 BallViewController::kBingoBallPoolLimit);
}

void BallTrainViewController::Configure(const BallTrainView& view) {
  // The const is cast away because Present calls the view's Configure, which isn't const. The view
  // is kept until Dismiss, after which this must be called again.
  _ballTrainView = const_cast<BallTrainView*>(&view);
}

void BallTrainViewController::Present() {
  if (_ballTrainView) {
    _ballTrainView->Configure({.ballTrainViewDelegate = this, .dataSource = this});
  }
}

void BallTrainViewController::Dismiss() {
  _ballViewControllerCollection->Clear();
  _balls.Clear();
  _ballTrainView = nullptr;
}

// Called back by the view during Present. Container and anchors are stored first, as the refresh
// at the end builds balls from them.
void BallTrainViewController::InitializeBallViews(const Ref<SceneObject>& container,
                                                  const std::vector<Ref<SceneObject>>& anchors) {
  _ballsViewContainer = container;
  _ballPositions = anchors;
  // Subscribed once until Dismiss clears the list: a second presentation must not handle each
  // event twice.
  if (_balls.Empty()) {
    _balls += _viewDataSource->BallsCalled.Subscribe(
        BindWeak(this, &BallTrainViewController::HandleBallsCalled));
    _balls += _viewDataSource->BallsRevealed.Subscribe(
        BindWeak(this, &BallTrainViewController::HandleBallsRevealed));
  }
  ConfigureInitialCalledBalls();
}

bool BallTrainViewController::IsExtraBallState() const {
  return _viewDataSource->IsCallingExtraBalls();
}

void BallTrainViewController::ConfigureInitialCalledBalls() {
  _ballTrainState = BallTrainState::Normal;
  const BallList called = _viewDelegate ? _viewDelegate->GetAllCalledBalls() : BallList{};
  const int m = static_cast<int>(_ballPositions.size());
  _visibleBalls.clear();
  // Walks back from the newest ball until the anchors are full: of 12 called with 5 anchors, it
  // takes indexes 11 down to 7.
  for (int i = static_cast<int>(called.size()) - 1;
       i >= 0 && static_cast<int>(_visibleBalls.size()) < m; --i) {
    _visibleBalls.push_back(called[i]);
  }
  _calledBalls.clear();
  // Only the newest counts as just called, so it plays the arrival and the rest slide up from the
  // anchor before, as after a single call.
  if (!_visibleBalls.empty()) _calledBalls.insert(_visibleBalls.front());
  _ballViewControllerCollection->Refresh();
}

void BallTrainViewController::HandleBallsCalled(const BallList& newBalls, int ballCalledIndex) {
  if (newBalls.empty()) return;
  _calledBalls = {newBalls.begin(), newBalls.end()};
  // The larger index is kept: calling a ball that a reveal has already counted must not turn it
  // back, because BallIndexForView depends on it.
  _highestBallCalledIndex = std::max(ballCalledIndex, _highestBallCalledIndex);
  if (_ballTrainState == BallTrainState::Normal) {
    SetAndRefreshBallTrainViewStateWithNewBalls(newBalls, BallTrainState::Normal);
    return;
  }
  const auto found = std::ranges::find(_visibleBalls, newBalls.front());
  // A release whose first ball was not revealed has no crystal-ball display of its own.
  if (found == _visibleBalls.end()) {
    SetAndRefreshBallTrainViewStateWithNewBalls(newBalls, BallTrainState::Normal);
    return;
  }
  const int p = static_cast<int>(found - _visibleBalls.begin());
  std::string trigger = "CrystalBall_CallRevealedBall";
  // The ball at the front was the last of those revealed, so its call ends the crystal-ball state.
  // With C, B, A on show, the calls of A and B play at positions 2 and 1, and C's at 0 returns the
  // train to Normal.
  if (p == 0) {
    _ballTrainState = BallTrainState::Normal;
    trigger = "CrystalBall_CallFirstRevealedBall";
  }
  // BallIndexForView is its own inverse, (c - p) mod n both ways, so it also finds the view for a
  // ball's position.
  const Ref<BallViewController> view = (*_ballViewControllerCollection)[BallIndexForView(p)];
  if (!view) return;
  view->ConfigureView({.customBallViewDataSource = _visibleBalls[p],
                       .startTransform = Anchor(p),
                       .targetTransform = Anchor(p),
                       .animationParameterName = trigger,
                       .isExtraBallState = IsExtraBallState()},
                      false);
  view->Refresh();
}

void BallTrainViewController::HandleBallsRevealed(const BallList& revealedBalls,
                                                  int ballRevealedIndex) {
  _highestBallCalledIndex = std::max(ballRevealedIndex, _highestBallCalledIndex);
  _revealedBalls = {revealedBalls.begin(), revealedBalls.end()};
  SetAndRefreshBallTrainViewStateWithNewBalls(revealedBalls, BallTrainState::CrystalBall);
}

void BallTrainViewController::SetAndRefreshBallTrainViewStateWithNewBalls(const BallList& balls,
                                                                          BallTrainState state) {
  _ballTrainState = state;
  const int m = static_cast<int>(_ballPositions.size());
  // The list may exceed the anchors by one release: balls pushed out stay in it to play their exit
  // and are dropped here at the next. With 5 anchors and single releases it goes from 6 back to 5,
  // then to 6 again.
  if (static_cast<int>(_visibleBalls.size()) > m) _visibleBalls.resize(m);
  const int take = std::min(m, static_cast<int>(balls.size()));
  // Newest first: the last ball of the release goes to the very front.
  BallList front(balls.end() - take, balls.end());
  std::ranges::reverse(front);
  _visibleBalls.insert(_visibleBalls.begin(), front.begin(), front.end());
  _ballViewControllerCollection->Refresh();
}

int BallTrainViewController::BallIndexForView(int viewIndex) const {
  const int n = static_cast<int>(_visibleBalls.size());
  if (n == 0) return 0;
  // Keeps a view with its ball: when the index rises by 1 and n stays the same, each view's
  // position rises by 1, and the view at the end wraps to the front to take the new ball. With n =
  // 6, view 0 goes from (5 - 0 + 10) % 6 = 3 to 4. The second remainder brings a negative first
  // one into 0 to n - 1.
  return ((n - 1 - viewIndex + _highestBallCalledIndex) % n + n) % n;
}

std::vector<int> BallTrainViewController::NumbersOnScreen() {
  std::vector<int> numbers;
  const Ref<SceneObject> balls = SceneObject::Find("game_hud_root_view/Left/Train/Balls");
  if (!balls) return numbers;
  // Each ball is named after the template and its number (`BallViewController::ConfigureView`).
  const std::string prefix = Format("{0}_", BallViewController::kBallPrefabName);
  for (SceneObject* ball : balls->Children()) {
    const std::string& name = ball->Name();
    if (name.starts_with(prefix)) numbers.push_back(std::atoi(name.c_str() + prefix.size()));
  }
  return numbers;
}

Ref<SceneObject> BallTrainViewController::Anchor(int index) const {
  if (_ballPositions.empty()) return nullptr;
  // Positions off either end are held at the nearest anchor: with 5 anchors, -1 gives the first
  // and 6 the last.
  return _ballPositions[std::clamp(index, 0, static_cast<int>(_ballPositions.size()) - 1)];
}

Ref<BallViewController> BallTrainViewController::MakeViewController(int index) {
  const auto controller = New<BallViewController>(_ballsViewContainer);
  ConfigureBallView(*controller, index, false);
  return controller;
}

void BallTrainViewController::ConfigureViewController(BallViewController& controller, int index) {
  ConfigureBallView(controller, index, false);
}

void BallTrainViewController::ConfigureBallView(BallViewController& controller, int viewIndex,
                                                bool forceRefresh) {
  const int b = BallIndexForView(viewIndex);
  // An empty train gives b = 0, which this catches before the list is read.
  if (b < 0 || b >= static_cast<int>(_visibleBalls.size())) return;
  const Ref<Ball>& ball = _visibleBalls[b];
  const int m = static_cast<int>(_ballPositions.size());
  const bool normal = _ballTrainState == BallTrainState::Normal;
  const auto& reference = normal ? _calledBalls : _revealedBalls;
  const int k = static_cast<int>(reference.size());
  const bool inReference = reference.contains(ball);
  // By default a ball slides k places back, k being the size of the newest release: after a single
  // call the ball now at 3 moves from 2 to 3.
  int start = b - k;
  int target = b;
  std::string trigger = "DefaultBall";
  if (inReference) {
    if (normal) {
      // A ball just called starts at the front anchor: with three to a release they fan out from 0
      // to 0, 1 and 2.
      start = 0;
      trigger = b == 0 && !_isMultipleBallRelease ? "FirstNewBall" : "NewBall";
    } else {
      start = b;
      trigger = "CrystalBall_RevealBall";
    }
  } else if (b >= m) {
    // Past the last anchor. In the normal state the ball goes to that anchor; after a reveal start
    // and target are both b - k, so it leaves from where it stood. With 5 anchors and a normal
    // release of 3, the ball at 6 moves from 3 to 4.
    target = normal ? m - 1 : b - k;
    trigger = "PushedOutBall";
  } else if (b == k) {
    // Only a single release shows its front ball large. A train of several balls a release keeps
    // its front ball as small as the rest, so it moves along with them rather than swelling to
    // shrink from a size it never had.
    if (!normal) {
      trigger = "CrystalBall_MoveFirstBallToMakeRoomForCrystalBall";
    } else if (!_isMultipleBallRelease) {
      trigger = "FirstToSecondBall";
    }
  }
  controller.ConfigureView({.customBallViewDataSource = ball,
                            .startTransform = Anchor(start),
                            .targetTransform = Anchor(target),
                            .animationParameterName = trigger,
                            .isExtraBallState = IsExtraBallState()},
                           forceRefresh);
}

}  // namespace Tarnix::Game::Bingo

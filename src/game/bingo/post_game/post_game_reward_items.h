#pragma once

#include <functional>
#include <string>
#include <vector>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "base/delegate.h"
#include "core/forward.h"
#include "engine/animation/state_behaviour.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game_data/currency/reward.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// The two small views that both post-game dialogs use: a reward with its amount, and a picture
// that flies to one.
namespace Tarnix::Game::Bingo {

/// Something due a number of seconds of game time after the start of its list, such as a flight.
struct DueInTurn {
  float delay = 0;
  std::function<void()> action;
};
/// Runs each action once its delay has passed since this call, from the next frame on, in the
/// order of their delays: as separate delays begun together would, all that a long frame made due
/// in that frame, but with one routine however many there are. Stopping the handle stops the rest.
Ref<Core::CoroutineHelper> StartInTurn(std::vector<DueInTurn> due);

class IPostGameRewardItemDataSource : public virtual Object {
 public:
  virtual std::string ForegroundImageName() const = 0;
  virtual std::string RewardString() const = 0;
  virtual std::string SpecialInfoText() const = 0;
};

class IPostGameRewardItemViewDelegate : public virtual Object {
 public:
  virtual void SetViewTransform(const Ref<SceneObject>& transform) = 0;
  virtual void RefreshToOriginalReward() = 0;
};

struct PostGameRewardItemViewConfig {
  Ref<IPostGameRewardItemDataSource> itemDataSource;
  Ref<IPostGameRewardItemViewDelegate> itemViewDelegate;
};

/// A reward's picture and amount. When a flight lands on it, it grows under the landed amount.
class PostGameRewardItemView final : public Behaviour,
                                     public UI::IConfigurable<PostGameRewardItemViewConfig>,
                                     public Core::IPooledPart {
 public:
  /// How long after a landing the item grows, in seconds.
  static constexpr float kScalingDelay = 0.2f;

  static void Describe(Fields<PostGameRewardItemView>& fields);

  void OnWake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Configure(const PostGameRewardItemViewConfig& config) override;
  void Forget() override {
    _delegate = nullptr;
    _data = nullptr;
  }

  void AnimateScaling(int animatingAmount);
  void PlaySpecialInfoAnimation();
  void HideSpecialInfo();

 private:
  void HandleScalingEntered();

  Ref<Image> _foregroundImage;
  Ref<UI::FontController> _rewardLabel;
  Ref<SceneObject> _specialInfoContainer;
  Ref<UI::FontController> _specialInfoLabel;
  Ref<UI::TweenController> _specialInfoTweenController;
  Ref<IPostGameRewardItemViewDelegate> _delegate;
  Ref<IPostGameRewardItemDataSource> _data;
  Ref<Animator> _animator;
  Ref<UI::AnimatorStateMachineAdapter> _adapter;  // the one on its object, taken as it wakes
};

/// One reward of a post-game dialog. Its view comes from a pool of the template's name.
class PostGameRewardItemViewController final : public UI::IViewControllerCollectionElement,
                                               public IPostGameRewardItemDataSource,
                                               public IPostGameRewardItemViewDelegate {
 public:
  static constexpr int kMaxPoolCount = 8;
  static constexpr float kScalingDelay = PostGameRewardItemView::kScalingDelay;
  static constexpr char kDefaultPrefabName[] = "post_bingo_reward_view";

  PostGameRewardItemViewController(Ref<SceneObject> parentObject, std::string prefabName = {});

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  std::string ForegroundImageName() const override;
  /// The reward's own small picture, or ours for a reward that has none: an item with an empty
  /// picture beside its amount would look broken on the dialog.
  static std::string PictureOf(const Rewards::IReward& reward);
  std::string RewardString() const override { return _rewardString; }
  std::string SpecialInfoText() const override { return _specialInfoText; }
  void SetViewTransform(const Ref<SceneObject>& transform) override { _viewTransform = transform; }
  void RefreshToOriginalReward() override;

  const Ref<Rewards::IReward>& RewardItem() const { return _rewardItem; }
  void SetRewardItem(Ref<Rewards::IReward> reward) { _rewardItem = std::move(reward); }
  void SetRewardString(std::string text) { _rewardString = std::move(text); }
  void SetSpecialInfoText(std::string text) { _specialInfoText = std::move(text); }
  const Ref<SceneObject>& ViewTransform() const { return _viewTransform; }
  bool HasView() const { return static_cast<bool>(_itemView); }

  /// The amount callback of a flight: the item grows a moment after the picture has landed.
  void AnimateScalingWithDelay(int animatingAmount);
  void PlaySpecialInfoAnimation();
  void HideSpecialInfo();

 private:
  void HandleViewLoaded(const Ref<SceneObject>& view);

  Ref<SceneObject> _parentObject;
  std::string _prefabName;
  Ref<PostGameRewardItemView> _itemView;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  Ref<SceneObject> _viewTransform;
  Ref<Core::ICoroutineHelper> _scalingCoroutine;
  int64_t _lettingsGo = 0;  // a landing's growth is for the view it came to
  Ref<Rewards::IReward> _rewardItem;
  std::string _rewardString;
  std::string _specialInfoText;
};

/// On the item's scaling state: remembers the landed amount, and shows it floating when it ends.
class PostGameRewardItemScalingState final : public StateBehaviour {
 public:
  static constexpr char kFloatingTextPrefab[] = "floating_text";

  static void Describe(Fields<PostGameRewardItemScalingState>& fields) {}

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;

 private:
  Ref<PostGameRewardItemView> _itemView;
  int _animatingAmount = 0;
};

class IPostGameRewardAnimatingItemDataSource : public virtual Object {
 public:
  virtual std::string ForegroundImageName() const = 0;
  virtual Ref<SceneObject> StartTransform() const = 0;
  virtual Ref<SceneObject> TargetTransform() const = 0;
};

/// A picture flying from one place to another, shown once.
class PostGameAnimatingRewardItemView final
    : public Behaviour,
      public UI::IConfigurable<Ref<IPostGameRewardAnimatingItemDataSource>> {
 public:
  static void Describe(Fields<PostGameAnimatingRewardItemView>& fields);

  void Configure(const Ref<IPostGameRewardAnimatingItemDataSource>& data) override;
  void Dismiss();

 private:
  Ref<Image> _rewardImage;
  Ref<UI::TweenController> _tweenController;
  Ref<UI::TweenTranslationPositions> _tweenAnimator;
};

/// Flies one reward's picture to its item. When it has landed it passes on the amount it carried,
/// then reports the landing. A flight without a start or a target lands at once, unseen.
class PostGameAnimatingRewardItemViewController final
    : public IPostGameRewardAnimatingItemDataSource,
      public UI::IViewDismissSubscriber,
      public UI::IViewShowEndSubscriber {
 public:
  static constexpr char kPrefabName[] = "post_bingo_animating_reward_view";

  /// A callback left empty stays so: an empty delegate does nothing when called, so none needs a
  /// stand-in that does nothing.
  PostGameAnimatingRewardItemViewController(Ref<SceneObject> startTransform,
                                            Ref<SceneObject> targetTransform,
                                            std::string rewardItemImage, int rewardAmount,
                                            Delegate<void()> viewShowCallback,
                                            Delegate<void()> viewDismissCallback,
                                            Delegate<void(int)> setAnimatedAmountCallback);

  static void Present(const Ref<PostGameAnimatingRewardItemViewController>& controller);
  void Dismiss();

  std::string ForegroundImageName() const override { return _rewardItemImage; }
  Ref<SceneObject> StartTransform() const override { return _startTransform; }
  Ref<SceneObject> TargetTransform() const override { return _targetTransform; }
  void OnViewDismiss(SceneObject& view) override;
  void OnViewShowEnd(SceneObject& view) override;

 private:
  void ShowView();
  void HandleViewCreated(UI::ReusableView& view);
  bool HasBothEnds() const { return _startTransform && _targetTransform; }
  /// Once: what a flight does when it has shown and when it has landed.
  void LandWithoutFlying();
  /// The amount, then the landing, each told though the one before it throws.
  void ReportLanding(bool alsoShown);

  Ref<SceneObject> _startTransform;
  Ref<SceneObject> _targetTransform;
  std::string _rewardItemImage;
  int _rewardAmount;
  Delegate<void()> _viewShowCallback;
  Delegate<void()> _viewDismissCallback;
  Delegate<void(int)> _setAnimatedAmountCallback;
  Ref<UI::ReusableView> _view;
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  Subscription _viewEvents;
  bool _landed = false;
};

}  // namespace Tarnix::Game::Bingo

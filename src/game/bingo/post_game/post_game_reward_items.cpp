#include "game/bingo/post_game/post_game_reward_items.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/listeners.h"
#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/ui/image.h"
#include "features/economy/rewards/app_rewards.h"
#include "game_data/app_shared_strings.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/translation_tweens.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/widgets/floating/floating_text.h"

namespace Tarnix::Game::Bingo {

namespace {

Routine RunInTurn(std::vector<DueInTurn> due) {
  const double begun = Time::PreciseNow();
  constexpr double kSlack = 1e-6;
  for (size_t next = 0; next < due.size();) {
    co_await WaitSeconds(begun + due[next].delay - Time::PreciseNow());
    while (next < due.size() && Time::PreciseNow() + kSlack >= begun + due[next].delay) {
      const auto& action = due[next++].action;
      if (action) Log::Guard("an action due in turn", [&] { action(); });
    }
  }
}

}  // namespace

Ref<Core::CoroutineHelper> StartInTurn(std::vector<DueInTurn> due) {
  std::ranges::stable_sort(due, {}, &DueInTurn::delay);
  return Core::CoroutineHelper::StartCoroutine(RunInTurn(std::move(due)));
}

using namespace UI;
using Core::CoroutineHelper;
using Core::PrefabObjectPoolingConfig;

namespace {

constexpr char kScalingState[] = "ItemScalingAnimation";
constexpr char kAnimateAmount[] = "AnimateAmount";
constexpr char kAnimateScaling[] = "AnimateScaling";
/// The pictures of a reward that has none of its own: a bigger daily bonus, and any other kind.
constexpr char kDailyBonusPicture[] = "post_game_daily_bonus";
constexpr char kRewardPicture[] = "post_game_reward_gift";

PrefabObjectPoolingConfig PoolOf(int limit) {
  PrefabObjectPoolingConfig config;
  config.objectPoolingLimit = limit;
  return config;
}

}  // namespace

void PostGameRewardItemView::Describe(Fields<PostGameRewardItemView>& fields) {
  fields.Required("foregroundImage", &PostGameRewardItemView::_foregroundImage);
  fields.Required("rewardLabel", &PostGameRewardItemView::_rewardLabel);
  fields.Optional("specialInfoContainer", &PostGameRewardItemView::_specialInfoContainer);
  fields.Optional("specialInfoLabel", &PostGameRewardItemView::_specialInfoLabel);
  fields.Optional("specialInfoTweenController",
                  &PostGameRewardItemView::_specialInfoTweenController);
}
REGISTER_TYPE(PostGameRewardItemView);

void PostGameRewardItemView::OnWake() {
  _animator = GetComponent<Animator>();
  _adapter = GetComponent<AnimatorStateMachineAdapter>();
  if (_animator && _adapter) {
    _adapter->AddAnimatorStateCallback(kScalingState, AnimatorStateEventBitmask::StateEnter,
                                       Bind(this, &PostGameRewardItemView::HandleScalingEntered));
  }
}

void PostGameRewardItemView::OnDestroy() {
  if (_adapter) _adapter->RemoveAllAnimatorStateEventCallbacks();
}

void PostGameRewardItemView::OnEnable() {
  if (_specialInfoTweenController) _specialInfoTweenController->ResetController();
}

void PostGameRewardItemView::Configure(const PostGameRewardItemViewConfig& config) {
  _data = config.itemDataSource;
  // The view is pooled: a reward that names no picture shows the template's, not the last one's.
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _foregroundImage, _data->ForegroundImageName(), nullptr, true, true);
  _rewardLabel->SetText(_data->RewardString());
  if (_specialInfoContainer) {
    const std::string text = _data->SpecialInfoText();
    _specialInfoContainer->SetActive(!text.empty());
    if (!text.empty() && _specialInfoLabel) _specialInfoLabel->SetText(text);
  }
  _delegate = config.itemViewDelegate;
  _delegate->SetViewTransform(&Owner());
}

void PostGameRewardItemView::HandleScalingEntered() {
  if (_delegate) _delegate->RefreshToOriginalReward();
}

void PostGameRewardItemView::AnimateScaling(int animatingAmount) {
  if (!_animator) return;
  _animator->SetInteger(kAnimateAmount, animatingAmount);
  _animator->SetTrigger(kAnimateScaling);
}

void PostGameRewardItemView::PlaySpecialInfoAnimation() {
  if (!_specialInfoContainer || !_specialInfoContainer->IsActiveInHierarchy() ||
      !_specialInfoTweenController)
    return;
  _specialInfoTweenController->ResetController();
  _specialInfoTweenController->PlayOneShot();
}

void PostGameRewardItemView::HideSpecialInfo() {
  if (_specialInfoTweenController) _specialInfoTweenController->Stop();
  if (_specialInfoContainer) _specialInfoContainer->SetActive(false);
}

PostGameRewardItemViewController::PostGameRewardItemViewController(Ref<SceneObject> parentObject,
                                                                   std::string prefabName)
    : _parentObject(std::move(parentObject)),
      _prefabName(prefabName.empty() ? kDefaultPrefabName : std::move(prefabName)) {}

void PostGameRewardItemViewController::Present() {
  if (const auto pending = std::exchange(_loadRequest, nullptr)) pending->Cancel();
  _loadRequest = Core::PrefabLoader::InstantiateOnObjectWithConfig(
      _parentObject, _prefabName, Bind(this, &PostGameRewardItemViewController::HandleViewLoaded),
      PoolOf(kMaxPoolCount));
}

void PostGameRewardItemViewController::HandleViewLoaded(const Ref<SceneObject>& view) {
  _loadRequest = nullptr;
  _itemView = view ? view->GetComponent<PostGameRewardItemView>() : nullptr;
  // What a failed load leaves is no reward: it would stand bare in the row, and in the pool.
  if (!_itemView && view) Destroy(*view);
  Refresh();
}

void PostGameRewardItemViewController::Refresh() {
  if (_itemView) _itemView->Configure({.itemDataSource = this, .itemViewDelegate = this});
}

void PostGameRewardItemViewController::Dismiss() {
  // An item still on its way for a row that has let it go would stand in it for good.
  if (const auto pending = std::exchange(_loadRequest, nullptr)) pending->Cancel();
  if (const auto scaling = std::exchange(_scalingCoroutine, nullptr)) scaling->Stop();
  ++_lettingsGo;
  if (const auto view = std::exchange(_itemView, nullptr)) {
    Core::PrefabLoader::DestroyObject(&view->Owner(), _prefabName, PoolOf(kMaxPoolCount));
  }
}

std::string PostGameRewardItemViewController::PictureOf(const Rewards::IReward& reward) {
  std::string name = reward.DisplaySpriteName();
  if (!name.empty()) return name;
  return Is<Rewards::DailyBonusReward>(&reward) ? kDailyBonusPicture : kRewardPicture;
}

std::string PostGameRewardItemViewController::ForegroundImageName() const {
  if (!_rewardItem) return "";
  const std::string name = PictureOf(*_rewardItem);
  // A pile reads better than a single piece beside an amount.
  if (name == "icon_coin.png") return "icon_coins.png";
  if (name == "icon_key.png") return "icon_keys.png";
  return name;
}

void PostGameRewardItemViewController::RefreshToOriginalReward() {
  _rewardString =
      FormatRuntime(AppSharedStrings::AddValueString(), _rewardItem ? _rewardItem->Count() : 0);
  Refresh();
}

void PostGameRewardItemViewController::AnimateScalingWithDelay(int animatingAmount) {
  // A later landing replaces the handle without stopping the earlier wait: both items grow. A
  // wait that the letting go stopped still calls back, maybe once the item is shown again, and an
  // earlier one that it could not stop comes all the same: neither grows the view it has now.
  _scalingCoroutine = CoroutineHelper::DoAfterDelay(
      kScalingDelay, Bind(this, [this, animatingAmount, lettingsGo = _lettingsGo](bool stopped) {
        if (!stopped && _itemView && lettingsGo == _lettingsGo)
          _itemView->AnimateScaling(animatingAmount);
      }));
}

void PostGameRewardItemViewController::PlaySpecialInfoAnimation() {
  if (_itemView) _itemView->PlaySpecialInfoAnimation();
}

void PostGameRewardItemViewController::HideSpecialInfo() {
  if (_itemView) _itemView->HideSpecialInfo();
}

void PostGameRewardItemScalingState::OnStateEnter(Animator& animator, const AnimatorStateInfo&,
                                                  int) {
  if (!_itemView) _itemView = animator.GetComponent<PostGameRewardItemView>();
  _animatingAmount = animator.GetInteger(kAnimateAmount);
}

void PostGameRewardItemScalingState::OnStateExit(Animator& animator, const AnimatorStateInfo&,
                                                 int) {
  FloatingTextViewController::Present(New<FollowFloatingTextViewController>(
      kFloatingTextPrefab, &animator.Owner(),
      FormatRuntime(AppSharedStrings::AddValueString(), _animatingAmount)));
}
REGISTER_TYPE(PostGameRewardItemScalingState);

void PostGameAnimatingRewardItemView::Describe(Fields<PostGameAnimatingRewardItemView>& fields) {
  fields.Required("rewardImage", &PostGameAnimatingRewardItemView::_rewardImage);
  fields.Required("tweenController", &PostGameAnimatingRewardItemView::_tweenController);
  fields.Required("tweenAnimator", &PostGameAnimatingRewardItemView::_tweenAnimator);
}
REGISTER_TYPE(PostGameAnimatingRewardItemView);

void PostGameAnimatingRewardItemView::Configure(
    const Ref<IPostGameRewardAnimatingItemDataSource>& data) {
  // The view is reused: a flight that names no picture shows none of the last flight's.
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _rewardImage, data->ForegroundImageName(), nullptr, true, true);
  const Ref<SceneObject> start = data->StartTransform();
  const Ref<SceneObject> target = data->TargetTransform();
  if (!start || !target) {
    Dismiss();
    return;
  }
  Owner().SetPosition(start->Position());
  _tweenAnimator->SetSource(start->Position());
  _tweenAnimator->SetTarget(target->Position());
  _tweenController->ResetController();
  _tweenController->PlayOneShot(Bind(this, &PostGameAnimatingRewardItemView::Dismiss));
}

void PostGameAnimatingRewardItemView::Dismiss() {
  if (const auto view = GetComponent<ReusableView>()) view->Hide();
}

PostGameAnimatingRewardItemViewController::PostGameAnimatingRewardItemViewController(
    Ref<SceneObject> startTransform, Ref<SceneObject> targetTransform, std::string rewardItemImage,
    int rewardAmount, Delegate<void()> viewShowCallback, Delegate<void()> viewDismissCallback,
    Delegate<void(int)> setAnimatedAmountCallback)
    : _startTransform(std::move(startTransform)),
      _targetTransform(std::move(targetTransform)),
      _rewardItemImage(std::move(rewardItemImage)),
      _rewardAmount(rewardAmount),
      _viewShowCallback(std::move(viewShowCallback)),
      _viewDismissCallback(std::move(viewDismissCallback)),
      _setAnimatedAmountCallback(std::move(setAnimatedAmountCallback)) {}

void PostGameAnimatingRewardItemViewController::Present(
    const Ref<PostGameAnimatingRewardItemViewController>& controller) {
  controller->ShowView();
}

void PostGameAnimatingRewardItemViewController::ShowView() {
  // With an end missing there is nowhere to fly: the picture would stay wherever the shared view
  // was last left, and the dialog would wait for a landing that never came.
  if (!HasBothEnds()) return LandWithoutFlying();
  // A picture that can't be made lands without flying too.
  _viewLoadRequest = ViewManagerExtensions::ReuseOrCreate<ReusableView>(
      ViewManagerRegistry::MainViewManager(), kPrefabName,
      Bind(this, &PostGameAnimatingRewardItemViewController::HandleViewCreated), Bind(this, [this] {
        _viewLoadRequest = nullptr;
        LandWithoutFlying();
      }));
}

void PostGameAnimatingRewardItemViewController::HandleViewCreated(ReusableView& view) {
  _viewLoadRequest = nullptr;
  const auto picture = view.GetComponent<PostGameAnimatingRewardItemView>();
  // An end may have gone while the view was loading.
  if (!HasBothEnds() || !picture) {
    if (!picture) {
      // Hidden into its pool, it would be handed to the next flight as bare as it came.
      Log::Error("The flying reward \"{0}\" came without what it shows, so it lands unseen.",
                 kPrefabName);
      view.DiscardWhenHidden();
    }
    view.Hide();
    return LandWithoutFlying();
  }
  _view = &view;
  picture->Configure(this);
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

void PostGameAnimatingRewardItemViewController::Dismiss() {
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  if (_view) _view->Hide();
}

void PostGameAnimatingRewardItemViewController::LandWithoutFlying() {
  if (std::exchange(_landed, true)) return;
  ReportLanding(true);
}

void PostGameAnimatingRewardItemViewController::ReportLanding(bool alsoShown) {
  // Each report's error is its own: the landing is still told, or the dialog would wait for it.
  enum class Report { Shown, Amount, Landed };
  static constexpr Report kReports[] = {Report::Shown, Report::Amount, Report::Landed};
  TellEach(std::span(kReports).subspan(alsoShown ? 0 : 1), [this](Report report) {
    if (report == Report::Shown) _viewShowCallback();
    if (report == Report::Amount) _setAnimatedAmountCallback(_rewardAmount);
    if (report == Report::Landed) _viewDismissCallback();
  });
}

void PostGameAnimatingRewardItemViewController::OnViewShowEnd(SceneObject&) {
  _viewShowCallback();
}

void PostGameAnimatingRewardItemViewController::OnViewDismiss(SceneObject& view) {
  _view = nullptr;
  _viewEvents.Reset();
  if (std::exchange(_landed, true)) return;
  ReportLanding(false);
}

}  // namespace Tarnix::Game::Bingo

/*
 * Shows a task chain's grand prize and, unless the dialog was abandoned, tells the caller when it
 * closes. The controller hands itself to the view as both data source and delegate, and the view's
 * Configure calls straight back for the text, picture names, rewards and token. Taps travel the
 * same way: Okay dismisses the dialog, while Collect returns to the view to play the picture
 * flight. The chain's data is read from the task chain manager at each call, with empty results
 * when there is no manager. Dismissal drops the view and the token before the caller's callback
 * runs.
 */
#include "features/events/task_chains/screen/task_chain_grand_prize_dialog.h"

#include <algorithm>

#include "assets/sprites/picture_loads.h"
#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/events/task_chains/screen/task_chain_token.h"
#include "features/events/task_chains/task_chain_dialog_support.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/translation_tweens.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Game {

struct TaskChainGrandPrizeViewConfig {
  Ref<TaskChain::ITaskChainGrandPrizeViewDataSource> viewDataSource;
  Ref<TaskChain::ITaskChainGrandPrizeViewDelegate> viewDelegate;
};

/// The grand prize's pictures, text and rewards; Collect flies the pictures in from their source.
class TaskChainGrandPrizeView final : public Behaviour {
 public:
  // Configure dereferences the reward list without a test, which is why it is required; each
  // optional field is tested before use, so a template may leave it out.
  static void Describe(Fields<TaskChainGrandPrizeView>& fields) {
    fields.Required("rewardItemViewList", &TaskChainGrandPrizeView::_rewardItemViewList);
    fields.Optional("tweenTranslations", &TaskChainGrandPrizeView::_tweenTranslations);
    fields.Optional("tweenController", &TaskChainGrandPrizeView::_tweenController);
    fields.Optional("animationSource", &TaskChainGrandPrizeView::_animationSource);
    fields.Optional("grandPrizeText", &TaskChainGrandPrizeView::_grandPrizeText);
    fields.Optional("grandPrizeImages", &TaskChainGrandPrizeView::_grandPrizeImages);
    fields.Optional("tokenContainer", &TaskChainGrandPrizeView::_tokenContainer);
    fields.Method("OnOkayTapped", &TaskChainGrandPrizeView::OnOkayTapped);
    fields.Method("OnCollectTapped", &TaskChainGrandPrizeView::OnCollectTapped);
  }

  void Configure(const TaskChainGrandPrizeViewConfig& config) {
    // Stops loads left from an earlier Configure, so that none finishes late on an image that now
    // belongs to another picture.
    _sprites.Stop();
    const auto& data = config.viewDataSource;
    if (_grandPrizeText) _grandPrizeText->SetText(data->GrandPrizeText());
    const std::vector<std::string> names =
        data->GrandPrizeImageNames().value_or(std::vector<std::string>{});
    // Names and images pair by index up to the shorter list: 3 names with 5 images fill images 0
    // to 2 and hide 3 and 4, while names beyond the last image are ignored.
    const size_t shown = std::min(names.size(), _grandPrizeImages.size());
    for (size_t i = 0; i < _grandPrizeImages.size(); ++i) {
      const Ref<Image>& image = _grandPrizeImages[i];
      if (!image) continue;
      image->Owner().SetActive(i < shown);
      if (i < shown) {
        _sprites.Load(image, names[i], true, true, Bind(this, [image](bool applied) {
                        if (applied) image->SetNativeSize();
                      }));
      }
    }
    // Set before the calls below, which go through it. OnDisable clears it, so taps do nothing
    // until the next Configure.
    _delegate = config.viewDelegate;
    _delegate->PresentRewardItemViewList(*_rewardItemViewList);
    if (_tokenContainer) _delegate->PresentTaskChainToken(*_tokenContainer);
  }

  /// Each picture flies from the source to where it stands.
  void PlayAnimation() {
    // Without a controller or a source nothing moves, and no rest position is recorded.
    if (!_tweenController || !_animationSource) return;
    const Vector3 world = _animationSource->Position();
    for (size_t i = 0; i < _tweenTranslations.size(); ++i) {
      const Ref<UI::TweenTranslationPoints>& tween = _tweenTranslations[i];
      // A picture whose flight has gone keeps its place in the rests, and the others still fly.
      if (!_restPlaced) _rest.push_back(tween ? tween->Owner().LocalPosition() : Vector3{0});
      if (!tween) continue;
      // Local positions are in the parent's space: the picture flies from the source to its rest.
      SceneObject& picture = tween->Owner();
      // With an unrotated, unscaled parent at (100, 0) and a source at (300, 50), the flight
      // starts at local (200, 50). For a picture without a parent, local and world space are the
      // same, so the world point serves as it is.
      tween->SetSource(picture.Parent() ? picture.Parent()->InverseTransformPoint(world) : world);
      tween->SetTarget(_rest[i]);
    }
    // Rests are taken on the first play only. A second Collect tap can come mid-flight, and a
    // position read then would become the new target and leave the picture short of its place.
    _restPlaced = true;
    _tweenController->PlayOneShot();
  }

  void OnDisable() override {
    _delegate = nullptr;
    _sprites.Stop();
  }

 private:
  void OnOkayTapped() {
    if (_delegate) _delegate->HandleOkayButtonPressed();
  }
  void OnCollectTapped() {
    if (_delegate) _delegate->HandleCollectButtonPressed();
  }

  Ref<Game::RewardItemViewList> _rewardItemViewList;
  std::vector<Ref<UI::TweenTranslationPoints>> _tweenTranslations;
  Ref<UI::TweenControllerBase> _tweenController;
  Ref<SceneObject> _animationSource;
  Ref<UI::FontController> _grandPrizeText;
  std::vector<Ref<Image>> _grandPrizeImages;
  Ref<SceneObject> _tokenContainer;
  // In each picture's parent space, filled by the first PlayAnimation that gets past its checks
  // and kept from then on.
  std::vector<Vector3> _rest;
  bool _restPlaced = false;
  Core::PictureLoads _sprites;
  Ref<TaskChain::ITaskChainGrandPrizeViewDelegate> _delegate;
};

REGISTER_TYPE(TaskChainGrandPrizeView);

}  // namespace Tarnix::Game

namespace Tarnix::Game::TaskChain {

TaskChainGrandPrizeViewController::TaskChainGrandPrizeViewController(Delegate<void()> onDismiss)
    : DialogController(kPrefabName), _onDismiss(std::move(onDismiss)) {}

void TaskChainGrandPrizeViewController::Present(
    const Ref<TaskChainGrandPrizeViewController>& controller, UI::ViewPresentation presentation) {
  ViewPresenter::Present(controller, presentation);
}

std::string TaskChainGrandPrizeViewController::GrandPrizeText() const {
  const auto manager = TaskChainManagerLocator::GetManager();
  return manager ? manager->GrandPrizeText() : std::string();
}

std::optional<std::vector<std::string>> TaskChainGrandPrizeViewController::GrandPrizeImageNames()
    const {
  const auto manager = TaskChainManagerLocator::GetManager();
  // The view reads nullopt as an empty list and hides all its pictures.
  return manager ? manager->GrandPrizeImageNames() : std::nullopt;
}

void TaskChainGrandPrizeViewController::PresentTaskChainToken(SceneObject& parent) {
  // One token per showing: a repeated call keeps the first, until OnDismissed clears it.
  if (_token) return;
  _token = New<TaskChainTokenViewController>(parent);
  _token->Show();
  // The template may still be loading here; the token controller remembers the target and places
  // the token when it arrives.
  if (RectTransform* rect = parent.GetRectTransform()) _token->Move(*rect, false);
}

void TaskChainGrandPrizeViewController::HandleOkayButtonPressed() {
  Dismiss();
}

void TaskChainGrandPrizeViewController::HandleCollectButtonPressed() {
  if (_view) _view->PlayAnimation();
}

void TaskChainGrandPrizeViewController::PresentRewardItemViewList(
    Game::RewardItemViewList& rewardItemViewList) {
  DialogSupport::ShowGrandPrize(rewardItemViewList);
}

void TaskChainGrandPrizeViewController::OnViewCreated(UI::Dialog& dialog) {
  _view = dialog.GetComponent<TaskChainGrandPrizeView>();
  if (!CameWith(_view)) return;
  _dialog = &dialog;
  _view->Configure({this, this});
}

void TaskChainGrandPrizeViewController::BindBackButton(UI::ViewOwner& view) {
  Core::ComponentExtensions::AddComponentIfMissing<UI::AndroidBackNoOpBehavior>(view);
}

void TaskChainGrandPrizeViewController::OnDismissed() {
  _view = nullptr;
  _dialog = nullptr;
  // _token is emptied before Dismiss runs, so nothing called from there can reach the old token
  // through this controller.
  if (const auto token = std::exchange(_token, nullptr)) token->Dismiss();
  // Unless it never came: the chain collects its prize only from a dialog the player saw.
  if (HowItEnded() != Ending::Abandoned && _onDismiss) _onDismiss();
}

}  // namespace Tarnix::Game::TaskChain

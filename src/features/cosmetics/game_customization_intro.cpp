/*
 * Offers the free intro items through dialogs and hands them over once a dialog is dismissed.
 * Entering a graph state asks the installed manager what the player lacks; the manager presents
 * one of the two controllers, and that controller's dismissal calls back into the manager, which
 * records the gain. The individual controller is both data source and delegate of its view, so the
 * view knows nothing of items or the manager. Without an installed manager nothing is offered or
 * given.
 */
#include "features/cosmetics/game_customization_intro.h"

#include "base/format.h"
#include "client/models/app_strings.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/cosmetics/game_customization_rewards.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "ui/presentation/view_type_priority.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::GameCustomization {

namespace {
const UI::ViewTypePriority::Entry<GameCustomizationIntroViewController> kPriority{7};
}  // namespace

REGISTER_STATE_BEHAVIOUR(GameCustomizationIntroStateMachineBehaviour, "application");

// With no manager installed the entry passes silently, and the offer waits until the state is
// entered again.
void GameCustomizationIntroStateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&,
                                                               int) {
  if (const auto manager = GameCustomizationManagerLocator::GetManager())
    manager->ShowIntroViewIfNecessary();
}

void GameCustomizationIntroViewController::Present(
    const Ref<GameCustomizationIntroViewController>& controller, UI::ViewPresentation type) {
  PresentUnique<GameCustomizationIntroViewController>(controller, type);
}

// Nothing is given before the dialog goes, so one cut short by quitting is offered again. One that
// never showed (its template failed, or the queue let it go) gives nothing either.
void GameCustomizationIntroViewController::OnDismissed() {
  if (HowItEnded() != Ending::Dismissed) return;
  if (const auto manager = GameCustomizationManagerLocator::GetManager())
    manager->HandleIntroViewShown();
}

// Configure dereferences both fields without a null check, so neither can stop being required
// unless a check is added there.
void GameCustomizationIndividualIntroRewardView::Describe(
    Fields<GameCustomizationIndividualIntroRewardView>& fields) {
  fields.Required("descriptionText", &GameCustomizationIndividualIntroRewardView::_descriptionText);
  fields.Required("rewardItemViewList",
                  &GameCustomizationIndividualIntroRewardView::_rewardItemViewList);
}
REGISTER_TYPE(GameCustomizationIndividualIntroRewardView);

// Either half of the config may be empty. The matching field then keeps what it had, which in a
// reused dialog is the previous item's content.
void GameCustomizationIndividualIntroRewardView::Configure(
    const GameCustomizationIndividualIntroRewardViewConfig& config) {
  if (config.DataSource) _descriptionText->SetText(config.DataSource->DescriptionText());
  if (config.Delegate) config.Delegate->PresentRewardItemViewList(*_rewardItemViewList);
}

void GameCustomizationIndividualIntroRewardViewController::Present(
    const Ref<GameCustomizationIndividualIntroRewardViewController>& controller,
    UI::ViewPresentation type) {
  // Uniqueness goes by item id, not by controller type: dialogs for items 7 and 9 can wait
  // together, while a second one for 7 is refused when the state is entered again.
  PresentAs<UI::UniqueValuePresentViewAction<int>>(controller, type,
                                                   controller->GameCustomizationId());
}

std::string GameCustomizationIndividualIntroRewardViewController::DescriptionText() const {
  const auto manager = GameCustomizationManagerLocator::GetManager();
  // The text belongs to the item's category, not to the item: any item of category 3 reads
  // GAME_CUSTOMIZATION:CATEGORY:3:INTRO_REWARD_DESCRIPTION_TEXT. Without a manager the key is
  // built with 0.
  const int category =
      manager ? manager->LoadByCustomizationId(_gameCustomizationId)->Category() : 0;
  return Core::AppStrings::Instance()->StringForKey(Format(kDescriptionKeyFormat, category));
}

void GameCustomizationIndividualIntroRewardViewController::PresentRewardItemViewList(
    Game::RewardItemViewList& rewardItemViewList) {
  const Rewards::RewardList rewards{New<Rewards::GameCustomizationReward>(_gameCustomizationId)};
  rewardItemViewList.Configure(Game::RewardItemViewDataSource::MakeListFromRewards(rewards));
}

void GameCustomizationIndividualIntroRewardViewController::OnViewCreated(
    UI::ReusableDialog& dialog) {
  const auto shown = dialog.GetComponent<GameCustomizationIndividualIntroRewardView>();
  if (!CameWith(shown)) return;
  shown->Configure({.DataSource = this, .Delegate = this});
}

// As with the introduction: the item is given when its dialog goes, and not for one that never
// showed.
void GameCustomizationIndividualIntroRewardViewController::OnDismissed() {
  if (HowItEnded() != Ending::Dismissed) return;
  if (const auto manager = GameCustomizationManagerLocator::GetManager())
    manager->HandleIndividualIntroRewardViewShown(_gameCustomizationId);
}

}  // namespace Tarnix::Game::GameCustomization

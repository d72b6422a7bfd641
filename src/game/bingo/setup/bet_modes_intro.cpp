/*
 * Introduces the bet modes to the user in a dialog with one row for each mode. Entering the
 * animator state asks the manager for the intro, and the manager presents a controller if it is
 * due. Once the dialog exists, the controller hands itself to the view as delegate and fills the
 * rows from the manager; when the showing ends, it reports back so that the intro counts as seen.
 */
#include "game/bingo/setup/bet_modes_intro.h"

#include "client/models/app_strings.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "game/bingo/setup/bet_modes.h"
#include "ui/presentation/view_type_priority.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game::BetModes {
namespace {

using namespace UI;

// Among the dialogs that wait for a quiet moment.
const ViewTypePriority::Entry<BetModesIntroViewController> kPriority{6};

}  // namespace

REGISTER_STATE_BEHAVIOUR(BetModesIntroStateMachineBehaviour, "application");

void BetModesIntroStateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {
  BetModesManagerLocator::GetManager()->ShowIntroViewIfNecessary();
}

void BetModesIntroItemView::Describe(Fields<BetModesIntroItemView>& fields) {
  fields.Required("nameLabel", &BetModesIntroItemView::_nameLabel);
  fields.Required("descriptionLabel", &BetModesIntroItemView::_descriptionLabel);
  // The only optional label, which is why `Configure` checks it for null and uses the other two
  // directly.
  fields.Optional("multiplierLabel", &BetModesIntroItemView::_multiplierLabel);
}
REGISTER_TYPE(BetModesIntroItemView);

void BetModesIntroItemView::Configure(const BetModesIntroItemViewConfig& config) {
  _nameLabel->SetText(config.nameText);
  _descriptionLabel->SetText(config.descriptionText);
  if (_multiplierLabel) _multiplierLabel->SetText(config.multiplierText);
}

void BetModesIntroView::Describe(Fields<BetModesIntroView>& fields) {
  fields.Required("itemViews", &BetModesIntroView::_itemViews);
}
REGISTER_TYPE(BetModesIntroView);

void BetModesIntroView::Configure(const BetModesIntroViewConfig& config) {
  // The view owns the rows but not their content; without a delegate they stay as the template has
  // them.
  if (config.viewDelegate) config.viewDelegate->SetUpItemViews(_itemViews);
}

void BetModesIntroViewController::Present(const Ref<BetModesIntroViewController>& controller,
                                          ViewPresentation type) {
  PresentUnique<BetModesIntroViewController>(controller, type);
}

void BetModesIntroViewController::OnViewCreated(Dialog& dialog) {
  _introView = dialog.GetComponent<BetModesIntroView>();
  if (!CameWith(_introView)) return;
  _introView->Configure({.viewDelegate = this});
}

void BetModesIntroViewController::SetUpItemViews(
    const std::vector<Ref<BetModesIntroItemView>>& itemViews) {
  const auto manager = BetModesManagerLocator::GetManager();
  for (size_t i = 0; i < itemViews.size(); ++i) {
    // A missing row is skipped but still uses up its place, so the rows after it keep their
    // multipliers: the row at index 2 shows mode 3 even if index 1 is empty.
    if (!itemViews[i]) continue;
    // Rows past the configured modes get the null mode.
    const auto mode = manager->GetBetModeForMultiplier(static_cast<int>(i) + 1);
    itemViews[i]->Configure({
        .nameText = mode->ModeName(),
        .descriptionText = mode->Description(),
        .multiplierText =
            Core::AppStrings::Instance()->StringForKey(kMultiplierTextKey, mode->Multiplier()),
    });
  }
}

// Reported after the showing and not when it was requested, so an intro that was still waiting and
// never appeared is not counted as seen.
void BetModesIntroViewController::OnViewShowEnd(SceneObject&) {
  BetModesManagerLocator::GetManager()->HandleIntroViewShown();
}

}  // namespace Tarnix::Game::BetModes

/*
 * Shows the one arrow picture that matches the configured direction, and keeps the configuration
 * so that the owner can be set to follow its target when the view begins to show.
 */
#include "game/shell/lobby/app_arrows_view.h"

#include "engine/authoring/fields.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game {
namespace {

// The arrows are optional fields, so an unset one is passed over.
void Show(const Ref<SceneObject>& arrow, bool shown) {
  if (arrow) arrow->SetActive(shown);
}

}  // namespace

void AppArrowsView::Describe(Fields<AppArrowsView>& fields) {
  fields.Optional("upArrow", &AppArrowsView::_upArrow);
  fields.Optional("downArrow", &AppArrowsView::_downArrow);
  fields.Optional("leftArrow", &AppArrowsView::_leftArrow);
  fields.Optional("rightArrow", &AppArrowsView::_rightArrow);
  fields.Optional("showHideHelper", &AppArrowsView::_showHideHelper);
}
REGISTER_TYPE(AppArrowsView);

void AppArrowsView::OnWake() {
  _viewEvents = UI::HearShowHideHelper(*this, _showHideHelper, this);
}

void AppArrowsView::Configure(const UI::HighlightArrowConfig& config) {
  _highlightArrowConfig = config;
  const Core::Direction direction = config.OffsetDirection;
  // All four are set on every call, so a change from Up to Left also hides the up arrow.
  Show(_downArrow, direction == Core::Direction::Down);
  Show(_upArrow, direction == Core::Direction::Up);
  Show(_leftArrow, direction == Core::Direction::Left);
  Show(_rightArrow, direction == Core::Direction::Right);
}

void AppArrowsView::OnViewShowBegin(SceneObject&) {
  // Uses the last configuration stored, or a default one if `Configure` hasn't run yet.
  UI::FollowTheTargetOf(Owner(), _highlightArrowConfig);
}

}  // namespace Tarnix::Game

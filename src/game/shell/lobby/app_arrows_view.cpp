#include "game/shell/lobby/app_arrows_view.h"

#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/widgets/floating/follow_ui_object.h"

namespace Tarnix::Game {
namespace {

using Core::ComponentExtensions::GetOrAddComponent;

template <class Wanted, class Unwanted>
Ref<UI::FollowUIObjectBase> SwitchFollower(SceneObject& arrow) {
  if (const auto unwanted = arrow.GetComponent<Unwanted>()) DestroyImmediate(*unwanted);
  return GetOrAddComponent<Wanted>(arrow);
}

void Show(const Ref<SceneObject>& arrow, bool shown) {
  if (arrow) arrow->SetActive(shown);
}

}  // namespace

void AppArrowsView::Describe(Fields<AppArrowsView>& fields) {
  fields.Optional("upArrow", &AppArrowsView::_upArrow);
  fields.Optional("downArrow", &AppArrowsView::_downArrow);
  fields.Optional("leftArrow", &AppArrowsView::_leftArrow);
  fields.Optional("rightArrow", &AppArrowsView::_rightArrow);
}
REGISTER_TYPE(AppArrowsView);

void AppArrowsView::OnWake() {
  _showHideHelper = GetOrAddComponent<UI::ViewShowHideHelper>(*this);
  _viewEvents = _showHideHelper->Subscribe(this);
}

void AppArrowsView::OnDestroy() {}

void AppArrowsView::Configure(const UI::HighlightArrowConfig& config) {
  _highlightArrowConfig = config;
  const Core::Direction direction = config.OffsetDirection;
  Show(_downArrow, direction == Core::Direction::Down);
  Show(_upArrow, direction == Core::Direction::Up);
  Show(_leftArrow, direction == Core::Direction::Left);
  Show(_rightArrow, direction == Core::Direction::Right);
}

void AppArrowsView::OnViewShowBegin(SceneObject&) {
  const UI::HighlightArrowConfig& config = _highlightArrowConfig;
  const bool isOnCanvas = config.TargetTransform && config.TargetTransform->GetRectTransform();
  const Ref<UI::FollowUIObjectBase> follower =
      isOnCanvas
          ? SwitchFollower<UI::FollowRectTransformUIObject, UI::FollowTransformUIObject>(Owner())
          : SwitchFollower<UI::FollowTransformUIObject, UI::FollowRectTransformUIObject>(Owner());
  follower->SetDestroyIfTargetLost(config.DestroyIfTargetLost);
  follower->SetTargetTransform(config.TargetTransform);
  follower->SetOffset(config.UISpaceOffset);
  follower->SetWorldSpaceOffset(config.WorldSpaceOffset);
}

}  // namespace Tarnix::Game

#include "features/quests/dialogs/quest_banner_clearance.h"

#include <algorithm>

#include "base/static.h"
#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "ui/layout/rect_transform_extensions.h"

namespace Tarnix::Quests {
namespace {

Static<std::vector<Weak<QuestBannerKeepsClear>>> marked;
Static<std::vector<Weak<QuestBannerGivesWay>>> givenWay;

}  // namespace

REGISTER_TYPE(QuestBannerKeepsClear);
REGISTER_TYPE(QuestBannerRisesClear);
REGISTER_TYPE(QuestBannerGivesWay);

void QuestBannerKeepsClear::Describe(Fields<QuestBannerKeepsClear>&) {}

std::vector<Ref<RectTransform>> QuestBannerKeepsClear::Showing() {
  std::erase_if(*marked, [](const auto& mark) { return !mark; });
  std::vector<Ref<RectTransform>> showing;
  for (const auto& mark : *marked) {
    const auto rect = mark->Owner().GetRectTransform();
    if (rect && mark->Owner().IsActiveInHierarchy()) showing.push_back(rect);
  }
  return showing;
}

void QuestBannerKeepsClear::OnEnable() {
  marked->push_back(this);
}

void QuestBannerKeepsClear::OnDisable() {
  std::erase_if(*marked, [this](const auto& mark) { return !mark || mark.Get() == this; });
}

void QuestBannerGivesWay::Describe(Fields<QuestBannerGivesWay>&) {}

bool QuestBannerGivesWay::AnyShowing() {
  std::erase_if(*givenWay, [](const auto& mark) { return !mark; });
  return std::ranges::any_of(*givenWay,
                             [](const auto& mark) { return mark->Owner().IsActiveInHierarchy(); });
}

void QuestBannerGivesWay::OnEnable() {
  givenWay->push_back(this);
}

void QuestBannerGivesWay::OnDisable() {
  std::erase_if(*givenWay, [this](const auto& mark) { return !mark || mark.Get() == this; });
}

void QuestBannerRisesClear::Describe(Fields<QuestBannerRisesClear>& fields) {
  fields.Required("panel", &QuestBannerRisesClear::_panel);
  fields.Required("panelGroup", &QuestBannerRisesClear::_panelGroup);
  fields.Optional("gap", &QuestBannerRisesClear::_gap);
  fields.Optional("topGap", &QuestBannerRisesClear::_topGap);
}

void QuestBannerRisesClear::OnLateFrame() {
  RectTransform& own = GetRectTransform();
  const Rect area = UI::RectTransformExtensions::GetWorldRect(own);
  if (!_panel || own.Size().x <= 0) return;
  // World units for one of the view's own.
  const float unit = area.width / own.Size().x;
  if (unit <= 0) return;
  // Where the panel stands now without the lift, its show or hide animation's slide included. The
  // view's own edges move with the lift: the screen's are where they stood unlifted.
  const Rect panel = UI::RectTransformExtensions::GetWorldRect(*_panel);
  const float unlifted = panel.y - _lift * unit;
  const float screenFoot = area.y - _lift * unit;
  const float screenTop = area.YMax() - _lift * unit;
  // The band along the screen's foot that the panel takes at rest, with a gap above it: the same
  // however far the animation has slid it, so that it never changes its place halfway in.
  const float bandTop = screenFoot + panel.height + 2 * _gap * unit;
  bool atTop = QuestBannerGivesWay::AnyShowing();
  for (const auto& other : QuestBannerKeepsClear::Showing()) {
    if (atTop) break;
    const Rect clear = UI::RectTransformExtensions::GetWorldRect(*other);
    atTop = clear.x < panel.XMax() && clear.XMax() > panel.x && clear.y < bandTop &&
            clear.YMax() > screenFoot;
  }
  _givingWay = atTop;
  if (_panelGroup && _panelGroup->BlocksRaycasts() == _givingWay)
    _panelGroup->SetBlocksRaycasts(!_givingWay);
  // At the top it stands still where it is, and fades in and out there.
  const float foot = atTop ? screenTop - _topGap * unit - panel.height : unlifted;
  const float lift = (foot - unlifted) / unit;
  if (std::abs(lift - _lift) < 0.5f) return;
  own.SetAnchoredPosition(own.AnchoredPosition() + Vector2(0, lift - _lift));
  _lift = lift;
}

}  // namespace Tarnix::Quests

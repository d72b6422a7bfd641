/*
 * Runs the lobby's strip of event icons: a view that scrolls and draws the arrows, and a
 * controller that decides which events stand in it and in what order. The controller is the view's
 * data source and the collection's delegate, so both pull what they need from one sorted list.
 * That list is fetched from the event manager on first use and kept until Present or Refresh drops
 * it. Configure has to come before Present, and again after each Dismiss, which lets go of the
 * view. Scroll movement flows the other way, from the view through a subscription to the alpha of
 * the icons.
 */
#include "features/events/tray/limited_time_events_tray.h"

#include <algorithm>
#include <cmath>

#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/image.h"
#include "features/events/bingo_event.h"
#include "features/events/limited_time_event_signals.h"
#include "features/events/task_chains/hud/task_chain_hud_icon.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/tray/bingo_events_hud_icon.h"

namespace Tarnix::Game::BingoEvents {

using LimitedTimeEvents::ILimitedTimeEvent;

// The four required references are used below without a null test. The two arrows are optional, so
// OnFrame tests each before touching it.
void LimitedTimeEventsTrayView::Describe(Fields<LimitedTimeEventsTrayView>& fields) {
  fields.Required("scrollRect", &LimitedTimeEventsTrayView::_scrollRect);
  fields.Required("layoutContainer", &LimitedTimeEventsTrayView::_layoutContainer);
  fields.Required("boundaryRect", &LimitedTimeEventsTrayView::_boundaryRect);
  fields.Required("background", &LimitedTimeEventsTrayView::_background);
  using Layout = UI::LayoutElementConfig;
  fields.Optional("cellMinWidth", &LimitedTimeEventsTrayView::_layoutElementConfig,
                  &Layout::minWidth);
  fields.Optional("cellMinHeight", &LimitedTimeEventsTrayView::_layoutElementConfig,
                  &Layout::minHeight);
  fields.Optional("cellWidth", &LimitedTimeEventsTrayView::_layoutElementConfig,
                  &Layout::preferredWidth);
  fields.Optional("cellHeight", &LimitedTimeEventsTrayView::_layoutElementConfig,
                  &Layout::preferredHeight);
  fields.Optional("fadeCurve", &LimitedTimeEventsTrayView::_fadeConfig,
                  &FadeConfig::animationCurve);
  fields.Optional("fadeStartDistance", &LimitedTimeEventsTrayView::_fadeConfig,
                  &FadeConfig::startDistance);
  fields.Optional("fadeEndDistance", &LimitedTimeEventsTrayView::_fadeConfig,
                  &FadeConfig::endDistance);
  fields.Optional("fadeStartAlpha", &LimitedTimeEventsTrayView::_fadeConfig,
                  &FadeConfig::startAlpha);
  fields.Optional("fadeEndAlpha", &LimitedTimeEventsTrayView::_fadeConfig, &FadeConfig::endAlpha);
  fields.Optional("interactableAlphaThreshold", &LimitedTimeEventsTrayView::_fadeConfig,
                  &FadeConfig::interactableAlphaThreshold);
  fields.Optional("cellSpacing", &LimitedTimeEventsTrayView::_cellSpacing);
  fields.Optional("backArrow", &LimitedTimeEventsTrayView::_backArrow);
  fields.Optional("onArrow", &LimitedTimeEventsTrayView::_onArrow);
  fields.Method("ScrollBack", &LimitedTimeEventsTrayView::ScrollBack);
  fields.Method("ScrollOn", &LimitedTimeEventsTrayView::ScrollOn);
}

REGISTER_TYPE(LimitedTimeEventsTrayView);

// With no data source scrolling counts as off. Turning the scroll view off also makes ScrollRange
// return 0, so the next OnFrame hides both arrows.
void LimitedTimeEventsTrayView::Refresh() {
  const bool scrolling = _dataSource && _dataSource->IsScrollingEnabled();
  _background->SetEnabled(scrolling);
  _scrollRect->SetEnabled(scrolling);
  // Movement is stopped before the jump, or what is left of a swipe could carry the icons away
  // from the start again.
  _scrollRect->StopMovement();
  _scrollRect->SetHorizontalNormalizedPosition(0);
}

// Content width less window width: 680 of icons in a window of 400 can move 280. Narrower content
// would give a negative number and is held at 0, which callers read as nothing to scroll.
float LimitedTimeEventsTrayView::ScrollRange() const {
  const Ref<RectTransform>& content = _scrollRect->Content();
  if (!content || !_scrollRect->IsEnabled()) return 0;
  return std::max(content->Size().x - _scrollRect->Viewport().Size().x, 0.0f);
}

void LimitedTimeEventsTrayView::ScrollBy(float cells) {
  const float range = ScrollRange();
  // Also keeps the divisions by range below away from zero.
  if (range <= 0) return;
  // To the nearest whole cell, so that the icons come to rest inside the window.
  const float step = _layoutElementConfig.preferredWidth + _cellSpacing;
  // The normalised position becomes a count of cells. With a range of 280 and a step of 136,
  // position 0.5 is 140 / 136, rounded to cell 1. One cell on gives 2 * 136 / 280, about 0.97;
  // another would give 1.46 and is clamped to 1, the end.
  const float at = std::round(_scrollRect->HorizontalNormalizedPosition() * range / step);
  _scrollRect->StopMovement();
  _scrollRect->SetHorizontalNormalizedPosition(std::clamp((at + cells) * step / range, 0.0f, 1.0f));
}

void LimitedTimeEventsTrayView::ScrollBack() {
  if (_arrowPresses.First()) ScrollBy(-1);
}

void LimitedTimeEventsTrayView::ScrollOn() {
  if (_arrowPresses.First()) ScrollBy(1);
}

void LimitedTimeEventsTrayView::OnFrame() {
  // The content's width follows the icons as the layout places them, so look each frame.
  const float range = ScrollRange();
  const float position = range > 0 ? _scrollRect->HorizontalNormalizedPosition() : 0;
  // The tolerance as a fraction of the range: for 280 it is about 0.007, so an arrow does not
  // linger when the strip rests a hair from its end.
  const float slack = range > 0 ? 2 / range : 0;  // two pixels
  const bool back = range > 0 && position > slack;
  const bool on = range > 0 && position < 1 - slack;
  // The state is compared first, so that SetActive is called on a change and not on each frame.
  if (_backArrow && _backArrow->IsActiveSelf() != back) _backArrow->SetActive(back);
  if (_onArrow && _onArrow->IsActiveSelf() != on) _onArrow->SetActive(on);
}

AuthoredEvent<Vector2>& LimitedTimeEventsTrayView::OnScrollUpdated() {
  return _scrollRect->onValueChanged;
}

void LimitedTimeEventsTrayViewController::Present() {
  if (!_trayView) return;
  // A HUD taken back into sight as it hides begins its show again with no dismissal between: the
  // icons of that first showing go, or a second row of cells would stand beside them.
  if (const auto collection = std::exchange(_collection, nullptr)) collection->Dispose();
  // These subscriptions belong to icons of the collection just disposed of; MakeViewController
  // adds new ones for the next.
  _forceUpdates.Clear();
  _events.reset();
  // The data source must be set before the view's Refresh, which asks it whether to scroll. The
  // event list was dropped above, so the answer comes from a fresh count.
  _trayView->SetDataSource(this);
  _trayView->Refresh();
  _scrolled = _trayView->OnScrollUpdated().Subscribe(
      BindWeak(this, &LimitedTimeEventsTrayViewController::HandleScrollUpdated));
  _collection =
      New<UI::ScrollableViewControllerCollection<ILimitedTimeEventsTrayItemViewController>>(
          _trayView->LayoutContainer(), _trayView->BoundaryRect(),
          Weak<UI::IScrollableViewControllerCollectionDelegate<
              ILimitedTimeEventsTrayItemViewController>>(this),
          "");
  _collection->Refresh();
  _eventsChanged = LimitedTimeEventSignals::OnLimitedTimeEventsChanged().Subscribe(
      BindWeak(this, &LimitedTimeEventsTrayViewController::Refresh));
}

// The exchange empties _collection before Dispose runs, so a Refresh or scroll update arriving
// meanwhile finds none and does nothing. View and controller hold a Ref to each other; clearing
// the data source and then _trayView undoes both.
void LimitedTimeEventsTrayViewController::Dismiss() {
  if (const auto collection = std::exchange(_collection, nullptr)) collection->Dispose();
  _scrolled.Reset();
  _eventsChanged.Reset();
  _forceUpdates.Clear();
  if (_trayView) _trayView->SetDataSource(nullptr);
  _trayView = nullptr;
}

// The cached list goes first, because the view's scrolling and the collection's count are both
// read from it. The view's Refresh also takes the strip back to its start.
void LimitedTimeEventsTrayViewController::Refresh() {
  _events.reset();
  if (_trayView) _trayView->Refresh();
  if (_collection) _collection->Refresh();
}

bool LimitedTimeEventsTrayViewController::IsScrollingEnabled() const {
  return static_cast<int>(LimitedTimeEvents().size()) >= kMinForScrolling;
}

bool LimitedTimeEventsTrayViewController::IsEventComplete(const ILimitedTimeEvent& e) {
  // The answer comes from the one task chain manager, not from the event itself; with no manager
  // the chain counts as incomplete.
  if (e.EventType() != static_cast<int>(LimitedTimeEventType::TaskChain)) return false;
  const auto chains = TaskChain::TaskChainManagerLocator::GetManager();
  return chains && chains->IsComplete();
}

void LimitedTimeEventsTrayViewController::SortEvents(std::vector<Ref<ILimitedTimeEvent>>& events) {
  // Stable, so that equal events keep the manager's order.
  std::ranges::stable_sort(events,
                           [](const Ref<ILimitedTimeEvent>& x, const Ref<ILimitedTimeEvent>& y) {
                             const bool xDone = IsEventComplete(*x);
                             const bool yDone = IsEventComplete(*y);
                             // When just one is done, x goes first if y is that one. A finished
                             // chain ending at 50 thus stands after events 7 and 3 that both end
                             // at 100, and of those two, 3 comes first.
                             if (xDone != yDone) return yDone;
                             if (x->EndTime() != y->EndTime()) return x->EndTime() < y->EndTime();
                             return x->EventId() < y->EventId();
                           });
}

// The list is sorted once, so each index the collection asks about means the same event until the
// next reset. The reference returned dies with that reset; don't hold it across a Refresh.
const std::vector<Ref<ILimitedTimeEvent>>& LimitedTimeEventsTrayViewController::LimitedTimeEvents()
    const {
  if (!_events) {
    _events = LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()
                  ->ActiveEventsUserCanParticipateIn();
    SortEvents(*_events);
  }
  return *_events;
}

Ref<ILimitedTimeEvent> LimitedTimeEventsTrayViewController::EventAt(int index) const {
  const auto& events = LimitedTimeEvents();
  // An index past the end gives the null event object instead of an empty Ref, so callers can call
  // the result without testing it.
  if (index < 0 || index >= static_cast<int>(events.size()))
    return LimitedTimeEvents::NullLimitedTimeEvent::Instance();
  return events[static_cast<size_t>(index)];
}

int LimitedTimeEventsTrayViewController::PoolCount() {
  return static_cast<int>(LimitedTimeEvents().size());
}

// The icon follows the type of the event's first task, while IsEventComplete goes by the event's
// own type. MakeViewController asks this method, so the type announced and the object made agree.
std::type_index LimitedTimeEventsTrayViewController::GetViewControllerType(int index) {
  if (EventAt(index)->GetTaskAtIndex(0)->TaskType() == static_cast<int>(EventTaskType::TaskChain))
    return typeid(TaskChain::TaskChainHUDIconViewController);
  return typeid(BingoEventsHUDIconViewController);
}

Ref<ILimitedTimeEventsTrayItemViewController>
LimitedTimeEventsTrayViewController::MakeViewController(int index) {
  Ref<ILimitedTimeEventsTrayItemViewController> item;
  if (GetViewControllerType(index) == typeid(TaskChain::TaskChainHUDIconViewController))
    item = New<TaskChain::TaskChainHUDIconViewController>();
  else
    item = New<BingoEventsHUDIconViewController>();
  // An icon that asks for an update has the whole tray listed and sorted anew. The weak binding
  // keeps the icon's signal from holding the controller.
  _forceUpdates += item->OnForceUpdate().Subscribe(
      BindWeak(this, &LimitedTimeEventsTrayViewController::Refresh));
  return item;
}

void LimitedTimeEventsTrayViewController::ConfigureViewController(
    ILimitedTimeEventsTrayItemViewController& item, int index) {
  // The event is set even when the view is gone; the fade settings need the view and are skipped
  // then.
  item.SetLimitedTimeEvent(EventAt(index));
  if (!_trayView) return;
  item.SetFadeConfig(_trayView->GetFadeConfig());
  item.SetFadePosition(_trayView->BoundaryRect()->Owner().Position());
}

UI::LayoutElementConfig LimitedTimeEventsTrayViewController::GetViewLayoutConfig(int) {
  return _trayView ? _trayView->GetLayoutElementConfig() : UI::LayoutElementConfig{};
}

// The scroll position is not used: each icon's alpha is worked out anew by UpdateAlpha.
void LimitedTimeEventsTrayViewController::HandleScrollUpdated(Vector2) {
  UpdateItemViewAlpha();
}

void LimitedTimeEventsTrayViewController::UpdateItemViewAlpha() {
  if (!_collection) return;
  for (const auto& item : _collection->Controllers()) UpdateAlpha(item.Get());
}

}  // namespace Tarnix::Game::BingoEvents

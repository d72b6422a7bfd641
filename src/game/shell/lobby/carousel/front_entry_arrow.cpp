/*
 * Keeps an arrow on the element that the ring has brought to rest at the front. Centring requests
 * a view, the creation callback aims and shows it, and the ring's next movement cancels the
 * request or hides the view. A dismissal also drops the reference, so that view is not hidden a
 * second time.
 */
#include "game/shell/lobby/carousel/front_entry_arrow.h"

#include "engine/authoring/fields.h"
#include "game/shell/lobby/carousel/clue_scroll_view.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Lobby {

void FrontEntryArrow::Describe(Fields<FrontEntryArrow>& fields) {
  fields.Optional("target", &FrontEntryArrow::_target);
  fields.Optional("direction", &FrontEntryArrow::_direction);
  fields.Optional("offset", &FrontEntryArrow::_offset);
}
REGISTER_TYPE(FrontEntryArrow);

void FrontEntryArrow::OnStart() {
  const auto ring = GetComponent<ClueScrollView>();
  if (!ring) return;
  _ring += ring->OnElementCentered().Subscribe(Bind(this, &FrontEntryArrow::PointAt));
  _ring += ring->OnScrollDeltaChanged().Subscribe(Closure([this](float) { TakeAway(); }));
  // The first layout ran when the carousel woke, before anyone listened, and left it at rest.
  const PivotScrollData front = ring->ClosestToFront();
  if (front._element) PointAt(front.ElementIndex, front._element);
}

void FrontEntryArrow::OnDestroy() {
  // Listening stops first, so the ring cannot ask for another arrow once this one is taken away.
  _ring.Clear();
  TakeAway();
}

void FrontEntryArrow::PointAt(int, const Ref<SceneObject>& element) {
  const Ref<SceneObject> target = element->FindChild(_target);
  // Falls back to the whole element when the path finds no child. It is kept in a field because
  // the creation callback receives only the view.
  _pointedAt = target ? target : element;
  // In place of the arrow it showed before, which a turn too short to move the ring left up.
  TakeAway();
  _viewLoadRequest = UI::ViewManagerExtensions::ReuseOrCreate<UI::ReusableView>(
      UI::ViewManagerRegistry::MainViewManager(), "app_arrows",
      Bind(this, &FrontEntryArrow::OnArrowCreated));
}

void FrontEntryArrow::OnArrowCreated(UI::ReusableView& view) {
  _view = &view;
  if (const auto arrow = view.GetComponent<UI::IConfigurable<UI::HighlightArrowConfig>>()) {
    arrow->Configure({.DestroyIfTargetLost = true,
                      .OffsetDirection = _direction,
                      .UISpaceOffset = _offset,
                      .TargetTransform = _pointedAt});
  }
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

void FrontEntryArrow::TakeAway() {
  // Both fields are emptied before the call on what they held, so a dismissal told from within
  // Hide finds no view left to clear.
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  if (const auto view = std::exchange(_view, nullptr)) view->Hide();
}

void FrontEntryArrow::OnViewDismiss(SceneObject& view) {
  _viewEvents.Reset();
  if (_view && &_view->Owner() == &view) _view = nullptr;
}

}  // namespace Tarnix::Game::Lobby

/*
 * Loads a table view, shows it and keeps its cells in step with the balls called. A load ends in
 * OnViewReady, which hands the table its delegate before showing it; the start of the show comes
 * back through that delegate, and a cell controller is made and filled with the numbers called so
 * far. Later balls reach it through the BallsCalled subscription. The close button tells the
 * listener and stops the updates, while the dismissal event releases the view, the cell controller
 * and the listener.
 */
#include "game/bingo/views/balls/ball_called_table.h"

#include <algorithm>
#include <utility>

#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "game/bingo/balls/ball_train.h"
#include "ui/collections/collection_view.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Bingo {

void BallCalledCollectionView::Describe(Fields<BallCalledCollectionView>& fields) {
  fields.Required("collectionView", &BallCalledCollectionView::_collectionView);
}
REGISTER_TYPE(BallCalledCollectionView);

void BallCalledTableView::Describe(Fields<BallCalledTableView>& fields) {
  fields.Required("ballCalledCollectionView", &BallCalledTableView::_ballCalledCollectionView);
  fields.Method("OnCloseButtonPressed", &BallCalledTableView::OnCloseButtonPressed);
}
REGISTER_TYPE(BallCalledTableView);

void BallCalledTableView::OnWake() {
  _viewEvents =
      Core::GameObjectExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(Owner())->Subscribe(
          this);
}

void BallCalledTableView::OnDestroy() {
  _viewEvents.Reset();
}

void BallCalledTableView::OnViewShowBegin(SceneObject&) {
  if (_ballCalledTableViewDelegate) {
    _ballCalledTableViewDelegate->PresentCollectionViewController(_ballCalledCollectionView);
  }
}

void BallCalledTableView::OnCloseButtonPressed() {
  if (_ballCalledTableViewDelegate) _ballCalledTableViewDelegate->OnCloseButtonPressed();
}

void BallCalledCellView::Describe(Fields<BallCalledCellView>& fields) {
  fields.Required("ballNumberLabel", &BallCalledCellView::_ballNumberLabel);
  fields.Required("calledContainer", &BallCalledCellView::_calledContainer);
}
REGISTER_TYPE(BallCalledCellView);

void BallCalledCellView::Configure(const BallCalledCellViewConfig& config) {
  _ballNumberLabel->SetText(config.ballNumber);
  _calledContainer->SetActive(config.isCalled);
}

// Attaches this controller for both callbacks and data before the reload, since the cells are set
// up from it. The flag is set last and lets Refresh and AddCalledNumber touch the collection from
// then on.
void BallCalledCollectionViewController::Present() {
  const auto& collection = _ballCalledCollectionView->CollectionView();
  collection->SetElementCallbackSubscriber(this);
  collection->SetDataProvider(this);
  collection->ReloadData();
  _hasBeenPresented = true;
}

// Replaces the whole list rather than adding to it. Before Present the numbers are only stored,
// and the reload in Present picks them up.
void BallCalledCollectionViewController::Refresh(std::vector<int> calledNumbers) {
  _ballCalledNumbers = std::move(calledNumbers);
  if (_hasBeenPresented) _ballCalledCollectionView->CollectionView()->ReloadData();
}

void BallCalledCollectionViewController::AddCalledNumber(int number) {
  // Stored even when no cell is redrawn, so IsCalled knows of it and a later reload shows it. A
  // number added twice changes no mark.
  _ballCalledNumbers.push_back(number);
  // A number beyond the table has no cell to mark.
  if (number < 1 || number > kNumberCount || !_hasBeenPresented) return;
  // Cells count from 0 and numbers from 1: ball 12 redraws cell 11.
  _ballCalledCollectionView->CollectionView()->ReloadIndex(number - 1);
}

bool BallCalledCollectionViewController::IsCalled(int number) const {
  return std::ranges::find(_ballCalledNumbers, number) != _ballCalledNumbers.end();
}

void BallCalledCollectionViewController::OnSetupElement(UI::ICollectionViewElement& element) {
  auto* const cell = dynamic_cast<BallCalledCellView*>(&element);
  if (!cell) return;
  const int number = element.Index() + 1;
  cell->Configure(
      {.ballNumber = std::to_string(number), .isCalled = GetElementData(element.Index()).isCalled});
}

// Detaches from the collection, so that it no longer turns to this controller for its cells. A
// controller never presented has attached nothing and leaves the collection alone.
void BallCalledCollectionViewController::Dispose() {
  if (!_hasBeenPresented) return;
  const auto& collection = _ballCalledCollectionView->CollectionView();
  collection->SetElementCallbackSubscriber(nullptr);
  collection->SetDataProvider(nullptr);
}

BallCalledTableViewController::BallCalledTableViewController(
    Ref<IBallCallerViewDataSource> viewDataSource, Ref<IBallCallerViewDelegate> viewDelegate)
    : _viewDataSource(std::move(viewDataSource)),
      _viewDelegate(std::move(viewDelegate)),
      _listenerOnClose(Closure([] {})) {}

void BallCalledTableViewController::Configure(const Delegate<void()>& onClose) {
  // An empty delegate becomes a closure that does nothing, so the close button can call the
  // listener without a test.
  _listenerOnClose = onClose ? onClose : Closure([] {});
}

void BallCalledTableViewController::Present() {
  Ref<UI::ViewManager> manager = UI::ViewManagerRegistry::NamedViewManager(kViewManagerName);
  if (!manager) manager = UI::ViewManagerRegistry::MainViewManager();
  // A second call during a load keeps the first request instead of starting another.
  if (_viewLoadRequest && _viewLoadRequest->IsLoading()) return;
  _viewLoadRequest = UI::ViewManagerExtensions::FindReuseOrCreate<UI::ReusableView>(
      manager, kViewPrefabName, BindWeak(this, &BallCalledTableViewController::OnViewReady));
}

void BallCalledTableViewController::OnViewReady(UI::ReusableView& view) {
  _viewLoadRequest = nullptr;
  _ballCalledTableView = view.Owner().GetComponent<BallCalledTableView>();
  if (!_ballCalledTableView) {
    // Bare, it would stand empty over the round and then wait in its pool for the next one.
    view.HideAsBare("The called balls' table", kViewPrefabName);
    return;
  }
  _view = &view;
  _ballCalledTableView->Configure({.ballCalledTableViewDelegate = this});
  if (!_ballsCalled.Active()) {
    _ballsCalled = _viewDataSource->BallsCalled.Subscribe(
        BindWeak(this, &BallCalledTableViewController::HandleBallsCalled));
  }
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

void BallCalledTableViewController::PresentCollectionViewController(
    const Ref<BallCalledCollectionView>& view) {
  // The old controller is disposed first: it may share this collection, and disposing it after the
  // new one's Present would detach the new one.
  if (_collectionViewController) _collectionViewController->Dispose();
  _collectionViewController = New<BallCalledCollectionViewController>(view);
  _collectionViewController->Present();
  _collectionViewController->Refresh(_viewDelegate->GetAllCalledBallNumbers());
}

void BallCalledTableViewController::HandleBallsCalled(const BallList& balls, int) {
  // Before the cells exist a ball can be let go, as PresentCollectionViewController later fetches
  // the full list.
  if (!_collectionViewController) return;
  for (const Ref<Ball>& ball : balls) {
    if (ball) _collectionViewController->AddCalledNumber(ball->Number());
  }
}

void BallCalledTableViewController::Unsubscribe() {
  _ballsCalled.Reset();
}

void BallCalledTableViewController::OnCloseButtonPressed() {
  _listenerOnClose();
  Unsubscribe();
}

void BallCalledTableViewController::Dismiss() {
  // A view still loading is cancelled. One already shown is only asked to hide, and the rest is
  // released in OnViewDismiss.
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  if (_view) _view->Hide();
}

void BallCalledTableViewController::OnViewDismiss(SceneObject&) {
  Unsubscribe();
  _view = nullptr;
  _viewEvents.Reset();
  if (_ballCalledTableView) _ballCalledTableView->Configure({});
  _ballCalledTableView = nullptr;
  if (const auto collection = std::exchange(_collectionViewController, nullptr)) {
    collection->Dispose();
  }
  // The listener lasts for one showing: Configure must be called again if the next showing's close
  // button is to reach it.
  _listenerOnClose = Closure([] {});
}

}  // namespace Tarnix::Game::Bingo

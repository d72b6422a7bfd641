/*
 * Draws the tray under a card and its row of lamps, with view classes that set scene state and
 * controllers that decide what it is. The tray controller takes a card in `Configure`, loads the
 * view in `ShowView`, and hands itself over as data source and delegate once `OnViewReady` runs.
 * When the view begins to show, it passes its container back through `PresentProgressionItems`,
 * and the lamp collection is refreshed from there. Card and character events then lead back to
 * `RefreshView`, until `OnViewDismiss` lets go of lamps, listeners and view.
 */
#include "game/bingo/pathfinding/pathfinding_card_progress_view.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/sprite_renderer.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/pathfinding/pathfinding_character_controller.h"
#include "game/bingo/pathfinding/pathfinding_game_manager.h"
#include "game/bingo/pathfinding/pathfinding_interfaces.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Pathfinding {

using Bingo::NullBingoButtonDataSource;

// `ShowView` and `Dismiss` of an item must pass this same config, so that a lamp is given back
// under the pooling terms it was made with.
const Core::PrefabObjectPoolingConfig PathfindingCardProgressItemViewController::kPrefabPoolConfig{
    .objectPoolKey = "", .objectPoolingPrefix = "", .objectPoolingLimit = kPoolLimit};

// The three required fields are used below without a null check. The helper is optional, so
// `OnWake` may pass on a null one.
void PathfindingCardProgressView::Describe(Fields<PathfindingCardProgressView>& fields) {
  fields.Required("backgroundSpriteRenderer",
                  &PathfindingCardProgressView::_backgroundSpriteRenderer);
  fields.Required("autoDaubState", &PathfindingCardProgressView::_autoDaubState);
  fields.Required("progressionItemsContainer",
                  &PathfindingCardProgressView::_progressionItemsContainer);
  fields.Optional("viewShowHideHelper", &PathfindingCardProgressView::_viewShowHideHelper);
}
REGISTER_TYPE(PathfindingCardProgressView);

// This subscription is what brings `OnViewShowBegin` to the tray, and it is held until
// `OnDestroy`.
void PathfindingCardProgressView::OnWake() {
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void PathfindingCardProgressView::OnDestroy() {
  _viewEvents.Reset();
  if (_backgroundLoad) _backgroundLoad->Stop();
}

void PathfindingCardProgressView::Configure(const PathfindingCardProgressViewConfig& config) {
  _delegate = config.viewDelegate;
  // An earlier load is stopped before the new one starts, or a late picture for the former card
  // could land over the present one.
  if (_backgroundLoad) _backgroundLoad->Stop();
  // Drawn again at every daub: a picture still to download shows its spinner, and one loaded is
  // kept for the next drawing.
  _backgroundLoad = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _backgroundSpriteRenderer, config.dataSource->BackgroundSpriteName(), nullptr, true, true);
  _autoDaubState->SetActive(config.dataSource->IsAutoOn());
}

void PathfindingCardProgressView::Forget() {
  if (const auto load = std::exchange(_backgroundLoad, nullptr)) load->Stop();
  _delegate = nullptr;
}

// The delegate is null before the first `Configure` and again after `Forget`; a show in that state
// asks for no lamps.
void PathfindingCardProgressView::OnViewShowBegin(SceneObject&) {
  if (_delegate) _delegate->PresentProgressionItems(_progressionItemsContainer);
}

void PathfindingCardProgressItemView::Describe(Fields<PathfindingCardProgressItemView>& fields) {
  fields.Required("startState", &PathfindingCardProgressItemView::_startState);
  fields.Required("endState", &PathfindingCardProgressItemView::_endState);
}
REGISTER_TYPE(PathfindingCardProgressItemView);

// The two states are set as opposites, so a lamp reused for another step shows one of them and not
// both.
void PathfindingCardProgressItemView::Configure(
    const PathfindingCardProgressItemViewConfig& config) {
  const bool complete = config.dataSource->IsProgressComplete();
  _startState->SetActive(!complete);
  _endState->SetActive(complete);
}

void PathfindingCardProgressItemViewController::ShowView() {
  // Kept apart from `_prefabName`, which may be set anew while this load is still under way.
  _shownPrefabName = _prefabName;
  _prefabLoadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parentObject, _prefabName,
      BindWeak(this, &PathfindingCardProgressItemViewController::OnPrefabLoaded), nullptr, {},
      kPrefabPoolConfig, false);
}

// Progress may have changed during the load, so the closing `Refresh` applies the current state.
// It also swaps the lamp if its name has changed meanwhile.
void PathfindingCardProgressItemViewController::OnPrefabLoaded(const Ref<SceneObject>& object) {
  _prefabLoadRequest = nullptr;
  if (!object) return;
  _view = object->GetComponent<PathfindingCardProgressItemView>();
  if (!_view) {
    // A lamp that can't be made is left out of the tray rather than standing bare in it.
    Destroy(*object);
    return;
  }
  // The lamps stand side by side; the tray centres the row.
  object->SetLocalPosition({kItemSpacing * static_cast<float>(_index), 0, 0});
  Refresh();
}

// Before `ShowView` and after `Dismiss` there is neither a shown name nor a view, so this does
// nothing then. While a load is under way under the same name it does nothing either, and
// `OnPrefabLoaded` catches up.
void PathfindingCardProgressItemViewController::Refresh() {
  if (_shownPrefabName && *_shownPrefabName != _prefabName) {
    // Named afresh for another card's target: that target's lamp takes this one's place.
    Dismiss();
    return ShowView();
  }
  if (_view) _view->Configure({.dataSource = this, .viewDelegate = this});
}

// Covers a lamp on its way as well as one on show. Each member is emptied as it is taken, so a
// second call finds nothing left to cancel or destroy.
void PathfindingCardProgressItemViewController::Dismiss() {
  if (const auto request = std::exchange(_prefabLoadRequest, nullptr)) request->Cancel();
  // The name the lamp was loaded under, since `_prefabName` may already be that of the next card's
  // target.
  const std::string shown = std::exchange(_shownPrefabName, std::nullopt).value_or(_prefabName);
  if (const auto view = std::exchange(_view, nullptr)) {
    Core::PrefabLoader::DestroyObject(&view->Owner(), shown, kPrefabPoolConfig);
  }
}

// The collection is owned by this controller and refers back to it weakly; a strong reference
// would make a cycle that keeps both alive.
PathfindingCardProgressViewController::PathfindingCardProgressViewController(
    Ref<UI::ViewManager> anchorViewManager)
    : _anchorViewManager(std::move(anchorViewManager)),
      _progressItemControllerCollection(
          std::make_unique<UI::ViewControllerCollection<PathfindingCardProgressItemViewController>>(
              Weak<
                  UI::IViewControllerCollectionDelegate<PathfindingCardProgressItemViewController>>(
                  this))) {}

PathfindingCardProgressViewController::~PathfindingCardProgressViewController() = default;

// The order matters: `AddListeners` does nothing while old subscriptions remain, and it subscribes
// to whatever `_cardController` holds. A null card leaves the tray without listeners and on the
// null data source.
void PathfindingCardProgressViewController::Configure(const Ref<IBingoCardController>& card) {
  RemoveListeners();
  _cardController = card;
  AddListeners();
  _dataSource = _cardController ? _cardController->BingoButtonDataSource() : nullptr;
  if (!_dataSource) _dataSource = NullBingoButtonDataSource::Instance();
  const Ref<IPathfindingRoom> room = PathfindingRegistry::GetCurrentPathfindingRoom();
  const Ref<IPathfindingRoomAssetData> assets = room ? room->AssetData() : nullptr;
  _backgroundSpriteName = (assets ? assets->TrayBackgroundImage() : std::string()) + ".png";
  RefreshView();
}

void PathfindingCardProgressViewController::Present(
    const Ref<PathfindingCardProgressViewController>& controller) {
  controller->ShowView();
}

// The callback is bound weakly, so a pending load doesn't keep this controller alive.
void PathfindingCardProgressViewController::ShowView() {
  if (!_anchorViewManager) return;
  _viewLoadRequest = UI::ViewManagerExtensions::ReuseOrCreate<UI::ReusableView>(
      _anchorViewManager, PathfindingCardProgressView::kPrefabName,
      BindWeak(this, &PathfindingCardProgressViewController::OnViewReady));
}

void PathfindingCardProgressViewController::OnViewReady(UI::ReusableView& view) {
  _viewLoadRequest = nullptr;
  _view = view.Owner().GetComponent<PathfindingCardProgressView>();
  if (!_view) {
    // Bare, it would stand empty under its card for the round and then wait in its pool for the
    // next card.
    view.HideAsBare("The card's tray", PathfindingCardProgressView::kPrefabName);
    return;
  }
  _reusableView = &view;
  // Must come before `Show`: it gives the view its delegate, without which `OnViewShowBegin`
  // presents no lamps.
  RefreshView();
  // `OnViewDismiss` drops the listeners but keeps the card, so a tray shown again without a new
  // `Configure` gets them back here. On a first showing they are already in place and the call
  // changes nothing.
  AddListeners();
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

// A tray still loading is cancelled, and one on show is hidden; letting go of its members is left
// to `OnViewDismiss`.
void PathfindingCardProgressViewController::DismissProgress() {
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  if (_reusableView) _reusableView->Hide();
}

// 3 of 4 gives 0.75, and 5 of 4 is held at 1. A maximum of 0 or below gives 0, which also avoids
// the division.
float PathfindingCardProgressViewController::ProgressBarRatio() const {
  const int max = _dataSource ? _dataSource->MaxProgress() : 0;
  if (max <= 0) return 0;
  return std::clamp(static_cast<float>(_dataSource->CurrentProgress()) / static_cast<float>(max),
                    0.0f, 1.0f);
}

bool PathfindingCardProgressViewController::IsAutoOn() const {
  return _cardController && _cardController->IsAutoDaubOn();
}

void PathfindingCardProgressViewController::PresentProgressionItems(
    const Ref<SceneObject>& itemsContainer) {
  // Kept so that later calls of `RefreshView` can place and redraw the row without another show
  // event.
  _progressionItemsContainer = itemsContainer;
  _progressItemControllerCollection->Refresh();
}

// One item per unit of progress, and each unit is a tile of the card: a win condition that the
// server's record makes larger still shows no more items than the card has tiles.
int PathfindingCardProgressViewController::PoolCount() {
  if (!_dataSource) return 0;
  const int most = _cardController ? _cardController->TileCount() : 0;
  // With a maximum of 30 on a card of 25 tiles this gives 25, and without a card 0. The inner
  // `max` keeps the upper bound from falling below 0, as `std::clamp` requires.
  return std::clamp(_dataSource->MaxProgress(), 0, std::max(most, 0));
}

// Configured before it is returned, as `ShowView` of the item needs its name and parent.
Ref<PathfindingCardProgressItemViewController>
PathfindingCardProgressViewController::MakeViewController(int index) {
  const auto controller = New<PathfindingCardProgressItemViewController>();
  ConfigureViewController(*controller, index);
  return controller;
}

void PathfindingCardProgressViewController::ConfigureViewController(
    PathfindingCardProgressItemViewController& controller, int index) {
  std::string targetName;
  if (_cardController) {
    const auto targets = PathfindingRegistry::GetTargetTiles(_cardController->CardIndex());
    // The number of items comes from the maximum progress, not from this list, so an index may lie
    // beyond the last target.
    if (index >= 0 && index < static_cast<int>(targets.size()) && targets[index]) {
      if (const auto tile = targets[index]->PathfindingCardTile()) {
        targetName = tile->PrefabName().value_or("");
      }
    }
  }
  controller.SetIndex(index);
  controller.SetPrefabName(targetName + "_progress");
  controller.SetParentObject(_progressionItemsContainer);
  // Lamps fill by count from the left, whichever targets were reached: a progress of 2 completes
  // indexes 0 and 1.
  controller.SetProgressComplete(_dataSource && index < _dataSource->CurrentProgress());
}

void PathfindingCardProgressViewController::RefreshView() {
  if (!_view) return;
  ++_refreshCount;
  _view->Configure({.dataSource = this, .viewDelegate = this});
  if (_progressionItemsContainer) {
    // A row of n lamps spans n - 1 gaps. Four lamps span 3 * 0.78 = 2.34, so the container moves
    // to -1.17 and the lamps run from -1.17 to 1.17.
    const float width = PathfindingCardProgressItemViewController::kItemSpacing *
                        static_cast<float>(std::max(PoolCount() - 1, 0));
    _progressionItemsContainer->SetLocalPosition({-width / 2, 0, 0});
    _progressItemControllerCollection->Refresh();
  }
}

// The lamps are cleared while their container is still held. The view is then told to forget this
// controller, since each holds a reference to the other.
void PathfindingCardProgressViewController::OnViewDismiss(SceneObject&) {
  _progressItemControllerCollection->Clear();
  _progressionItemsContainer = nullptr;
  RemoveListeners();
  // The tray is shown straight from the card, never through the presentation queue, so no
  // pending step of it is left there.
  if (const auto view = std::exchange(_view, nullptr)) view->Forget();
  _reusableView = nullptr;
  _viewEvents.Reset();
}

void PathfindingCardProgressViewController::AddListeners() {
  // Both `Configure` and `OnViewReady` come here; without the check for existing subscriptions one
  // daub would redraw the tray twice.
  if (!_cardController || !_listeners.Empty()) return;
  _listeners += _cardController->TileCorrectlyDaubed.Subscribe(
      BindWeak(this, &PathfindingCardProgressViewController::HandleTileCorrectlyDaubed));
  _listeners += _cardController->AutoDaubStarted.Subscribe(
      BindWeak(this, &PathfindingCardProgressViewController::RefreshView));
  _listeners += _cardController->GameStarted.Subscribe(
      BindWeak(this, &PathfindingCardProgressViewController::RefreshView));
  // This event comes from the game manager rather than the card, so `HandleCharacterArrived` has
  // to pick out the characters of its own card.
  _listeners += PathfindingGameManager::CharacterArriveAtTarget().Subscribe(
      BindWeak(this, &PathfindingCardProgressViewController::HandleCharacterArrived));
}

void PathfindingCardProgressViewController::RemoveListeners() {
  _listeners.Clear();
}

void PathfindingCardProgressViewController::HandleTileCorrectlyDaubed(
    const Ref<IBingoCardController>&, const Ref<IBingoTileData>&) {
  RefreshView();
}

void PathfindingCardProgressViewController::HandleCharacterArrived(
    const Ref<IPathfindingCharacterController>& character) {
  if (character && _cardController && character->CardIndex() == _cardController->CardIndex()) {
    RefreshView();
  }
}

}  // namespace Tarnix::Game::Pathfinding

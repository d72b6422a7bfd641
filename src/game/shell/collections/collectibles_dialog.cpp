/*
 * Runs the dialog that shows a room's collection: a board of collectibles, a tab per collection
 * level, progress and reward texts, and arrows to other rooms. The dialog's controller holds the
 * state, which is the room and the displayed level, and is both data source and delegate of its
 * view. A tab tap or an arrow changes that state and then calls `Refresh`, which replaces the
 * board and has the tabs and texts read everything again. The board and win pattern cycle are
 * presented when the dialog begins to show, and the tabs once the view has handed over their
 * container. Tabs and board refer back to the controller weakly, and `OnDismissed` undoes the
 * rest.
 */
#include "game/shell/collections/collectibles_dialog.h"

#include "assets/templates/prefab_load_request.h"
#include "assets/templates/prefab_loader.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/toggle.h"
#include "features/collections/collectible_manager.h"
#include "game/bingo/views/hud/win_pattern_cycle.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/world.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Game::Collectibles {

using namespace UI;

// `Refresh` uses the toggle and the title label without a null check, so both have to stay
// required. The animator adapter is checked there and may be missing.
void CollectionLevelTabToggleView::Describe(Fields<CollectionLevelTabToggleView>& fields) {
  using V = CollectionLevelTabToggleView;
  fields.Required("toggle", &V::_toggle);
  fields.Required("titleLabel", &V::_titleLabel);
  fields.Optional("animatorAdapter", &V::_animatorAdapter);
  fields.Method("HandleToggleValueChanged", &V::HandleToggleValueChanged);
}
REGISTER_TYPE(CollectionLevelTabToggleView);

void CollectionLevelTabToggleView::Configure(const CollectionLevelTabToggleViewConfig& config) {
  _dataSource = config.viewDataSource;
  _delegate = config.viewDelegate;
}

void CollectionLevelTabToggleView::OnDestroy() {
  _dataSource = nullptr;
  _delegate = nullptr;
}

// Reads all three states before it writes any. Without a data source, which is how `Dismiss`
// leaves a pooled tab, it changes nothing.
void CollectionLevelTabToggleView::Refresh() {
  if (!_dataSource) return;
  const bool locked = _dataSource->IsLocked();
  const bool selected = _dataSource->IsSelected();
  const bool completed = _dataSource->IsCompleted();
  // This is what keeps a locked level from being picked: the tap handlers further on don't ask
  // about the lock again.
  _toggle->SetInteractable(!locked);
  ToggleExtensions::SetIsOn(*_toggle, selected);
  _titleLabel->SetText(_dataSource->Title());
  if (_animatorAdapter) {
    _animatorAdapter->SetBool(kAnimatorBoolLocked, locked);
    _animatorAdapter->SetBool(kAnimatorBoolSelected, selected);
    _animatorAdapter->SetBool(kAnimatorBoolCompleted, completed);
  }
}

// Two kinds of change stop here: a toggle going off, as the old tab does when its group moves to a
// new one, and a toggle switched without a touch, as `Refresh` does through `SetIsOn`. Were the
// latter let through, a refresh could select a level and so start another refresh.
void CollectionLevelTabToggleView::HandleToggleValueChanged(bool isOn) {
  if (!isOn || !ToggleExtensions::WasTouched(*_toggle)) return;
  if (_delegate) _delegate->HandleToggleSelected();
}

// The source and delegate are weak because the dialog's controller, which passes itself as both,
// also owns the collection of tabs; strong references would form a cycle.
CollectionLevelTabToggleViewController::CollectionLevelTabToggleViewController(
    Ref<SceneObject> parentObject, Ref<ToggleGroup> toggleGroup,
    Weak<ICollectionLevelTabToggleViewControllerDataSource> dataSource,
    Weak<ICollectionLevelTabToggleViewControllerDelegate> delegate)
    : _parentObject(std::move(parentObject)),
      _toggleGroup(std::move(toggleGroup)),
      _dataSource(std::move(dataSource)),
      _delegate(std::move(delegate)) {}

// The request is kept so that `Dismiss` can cancel a load still under way, and the callback is
// bound weakly so that it doesn't keep this controller alive.
void CollectionLevelTabToggleViewController::Present() {
  _prefabLoadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parentObject, kPrefabName,
      BindWeak(this, &CollectionLevelTabToggleViewController::HandleViewLoaded));
}

void CollectionLevelTabToggleViewController::HandleViewLoaded(const Ref<SceneObject>& view) {
  // The load is over, whether it worked or not, so a later `Dismiss` has no request to cancel.
  _prefabLoadRequest = nullptr;
  _view = view ? view->GetComponent<CollectionLevelTabToggleView>() : nullptr;
  if (!_view) {
    // What a failed load leaves is no tab: it would stand bare in the row, and in the pool.
    if (view) Destroy(*view);
    return;
  }
  // The order counts: the view's `Refresh` does nothing until it has a data source, and the toggle
  // joins its group before `Refresh` sets which tab is on.
  _view->Configure({.viewDataSource = this, .viewDelegate = this});
  if (_toggleGroup) _view->GetToggle()->SetGroup(_toggleGroup);
  Refresh();
}

void CollectionLevelTabToggleViewController::Refresh() {
  // A refresh that comes before the prefab has loaded is dropped without loss, since
  // `HandleViewLoaded` refreshes again with the state of that moment.
  if (!_view) return;
  // Tabs load in any order; they stand in the order of their levels.
  _view->Owner().SetSiblingIndex(Index);
  _view->Refresh();
}

// Works at each stage: it cancels a pending load, returns a loaded tab to the pool, and does
// nothing the second time, since both members are emptied before they are acted on.
void CollectionLevelTabToggleViewController::Dismiss() {
  if (const auto request = std::exchange(_prefabLoadRequest, nullptr)) request->Cancel();
  const auto view = std::exchange(_view, nullptr);
  if (!view) return;
  // Out of the group first, so that the pooled tab can't switch a live one off.
  view->GetToggle()->SetGroup(nullptr);
  // The object may live on in the pool, so the view has to let go of this controller here rather
  // than wait for its `OnDestroy`.
  view->Configure({});
  Core::PrefabObjectPoolingConfig pool;
  pool.objectPoolingLimit = kPrefabPoolingLimit;
  Core::PrefabLoader::DestroyObject(&view->Owner(), kPrefabName, pool);
}

// This and the next getters add the tab's `Index` to the view's question and pass it to the
// dialog's controller. Once that controller has gone they answer false or an empty string.
bool CollectionLevelTabToggleViewController::IsLocked() const {
  const auto source = _dataSource.Lock();
  return source && source->IsLocked(Index);
}
bool CollectionLevelTabToggleViewController::IsSelected() const {
  const auto source = _dataSource.Lock();
  return source && source->IsSelected(Index);
}
bool CollectionLevelTabToggleViewController::IsCompleted() const {
  const auto source = _dataSource.Lock();
  return source && source->IsCompleted(Index);
}
std::string CollectionLevelTabToggleViewController::Title() const {
  const auto source = _dataSource.Lock();
  return source ? source->GetTitle(Index) : std::string();
}
void CollectionLevelTabToggleViewController::HandleToggleSelected() {
  if (const auto target = _delegate.Lock()) target->HandleToggleSelected(Index);
}

}  // namespace Tarnix::Game::Collectibles

namespace Tarnix::Game {

using namespace UI;
using Collectibles::CollectionLevelTabToggleViewController;
using Collectibles::ICollectionLevel;

namespace {

// Fetched at each use rather than stored, so no caller here holds on to a manager.
Ref<Collectibles::ICollectibleManager> Manager() {
  return Collectibles::CollectibleManagerFactory::GetManager();
}

// Accepts null, so the optional parts of the view need no check of their own, and leaves alone an
// object that is already in the wanted state.
void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object && object->IsActiveSelf() != active) object->SetActive(active);
}

void SetText(const Ref<FontController>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

// The board keeps its data source alive, and this controller keeps the board: it gets this
// stand-in, which holds the controller weakly.
class CollectiblesViewController::BoardSource final
    : public Collectibles::ICollectibleBoardViewControllerDataSource {
 public:
  // Each getter that needs the owner locks it for that one call. After the owner has gone the
  // answers are empty, 0, false or null, so a board that outlives it can still ask.
  explicit BoardSource(Weak<CollectiblesViewController> owner) : _owner(std::move(owner)) {}
  std::string CollectionCardImageName() const override {
    const auto owner = _owner.Lock();
    return owner ? owner->CollectionCardImageName() : std::string();
  }
  std::string CollectibleBoardContainerName() const override {
    return kCollectibleBoardContainerName;
  }
  std::vector<Ref<Collectibles::ICollectible>>* RewardedCollectibles() const override {
    return nullptr;
  }
  int RoomId() const override {
    const auto owner = _owner.Lock();
    return owner ? owner->RoomId() : 0;
  }
  bool PlayIntroAnimation() const override {
    const auto owner = _owner.Lock();
    return owner && owner->PlayIntroAnimation();
  }
  Ref<ICollectionLevel> CollectionLevel() const override {
    const auto owner = _owner.Lock();
    return owner ? owner->CollectionLevel() : nullptr;
  }
  bool IsCollectionComplete() const override {
    const auto owner = _owner.Lock();
    return owner && owner->IsCollectionComplete();
  }

 private:
  Weak<CollectiblesViewController> _owner;
};

// The required container and toggle group are handed on to the controller, which builds the tabs
// in them. The optional objects and labels are set through `SetActive` and `SetText`, which skip
// missing ones.
void CollectiblesView::Describe(Fields<CollectiblesView>& fields) {
  using V = CollectiblesView;
  fields.Optional("background", &V::_background);
  fields.Optional("backgroundSpecial", &V::_backgroundSpecial);
  fields.Required("collectionTitleLabel", &V::_collectionTitleLabel);
  fields.Optional("multipleCollectionLevelsDisabledContainer",
                  &V::_multipleCollectionLevelsDisabledContainer);
  fields.Required("multipleCollectionLevelsEnabledContainer",
                  &V::_multipleCollectionLevelsEnabledContainer);
  fields.Required("collectionLevelsToggleGroup", &V::_collectionLevelsToggleGroup);
  fields.Required("collectiblesProgressLabel", &V::_collectiblesProgressLabel);
  fields.Optional("completionRewardTitleLabel", &V::_completionRewardTitleLabel);
  fields.Optional("completionRewardDescriptionLabel", &V::_completionRewardDescriptionLabel);
  fields.Optional("completionRewardDailyBonusContainer", &V::_completionRewardDailyBonusContainer);
  fields.Optional("completionRewardNotDailyBonusContainer",
                  &V::_completionRewardNotDailyBonusContainer);
  fields.Optional("viewShowHideHelper", &V::_viewShowHideHelper);
  fields.Method("OnCloseButtonPressed", &V::OnCloseButtonPressed);
  fields.Method("OnPlayThemeButtonPressed", &V::OnPlayThemeButtonPressed);
  fields.Method("OnPreviousCollectionButtonPressed", &V::OnPreviousCollectionButtonPressed);
  fields.Method("OnNextCollectionButtonPressed", &V::OnNextCollectionButtonPressed);
}
REGISTER_TYPE(CollectiblesView);

void CollectiblesView::OnWake() {
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void CollectiblesView::OnDestroy() {
  _viewEvents.Reset();
  ClearImageHelpers();
  _delegate = nullptr;
}

void CollectiblesView::ClearImageHelpers() {
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_imageHelpers);
}

// Called again at each change of room or level, and with an empty config to detach the view. In
// that case the delegate is cleared and the texts stay as they were, since there is no source to
// read.
void CollectiblesView::Configure(const CollectiblesViewConfig& config) {
  ClearImageHelpers();
  _delegate = config.collectiblesViewDelegate;
  const auto& data = config.collectiblesViewDatasource;
  if (!data) return;
  const bool special = data->IsSpecialWorld();
  SetActive(_background, !special);
  SetActive(_backgroundSpecial, special);
  SetText(_collectionTitleLabel, data->CollectionName());
  // Exactly one of the two containers is wanted at a time. The enabled one is also the parent of
  // the tabs.
  const bool levels = data->ShowMultipleCollectionLevelInfo();
  SetActive(_multipleCollectionLevelsEnabledContainer, levels);
  SetActive(_multipleCollectionLevelsDisabledContainer, !levels);
  SetText(_collectiblesProgressLabel, data->CollectiblesProgressLabel());
  SetText(_completionRewardTitleLabel, data->CompletionRewardTitle());
  SetText(_completionRewardDescriptionLabel, data->CompletionRewardDescription());
  const bool dailyBonus = data->ShowDailyBonusCompletionRewardContainer();
  SetActive(_completionRewardDailyBonusContainer, dailyBonus);
  SetActive(_completionRewardNotDailyBonusContainer, !dailyBonus);
}

// The tabs start here and not in `Configure`, which runs again at each refresh, while the
// container and group need handing over only when the view shows.
void CollectiblesView::OnViewShowBegin(SceneObject&) {
  if (_delegate)
    _delegate->PresentCollectionLevels(_multipleCollectionLevelsEnabledContainer,
                                       _collectionLevelsToggleGroup);
}

void CollectiblesView::OnCloseButtonPressed() {
  if (_delegate) _delegate->OnCloseButtonPressed();
}
void CollectiblesView::OnPlayThemeButtonPressed() {
  if (_delegate) _delegate->OnPlayThemeButtonPressed();
}
void CollectiblesView::OnPreviousCollectionButtonPressed() {
  // Both arrows draw on the same `_pageTurns`, so a press of one counts against the other. The
  // delegate is tested first, so a press that nobody would hear doesn't use up the turn.
  if (_delegate && _pageTurns.First()) _delegate->OnPreviousCollectionButtonPressed();
}
void CollectiblesView::OnNextCollectionButtonPressed() {
  if (_delegate && _pageTurns.First()) _delegate->OnNextCollectionButtonPressed();
}

// A null delegate or room is replaced by a null object, so later code calls both unchecked.
// Members are initialised in the order of their declaration, not of this list: `_room` has to be
// declared before `_displayedCollectionLevel`, which reads it.
CollectiblesViewController::CollectiblesViewController(
    Ref<IRoom> room, Ref<ICollectiblesViewControllerDelegate> collectiblesViewDelegate)
    : DialogPresenter(kViewPrefabName),
      _collectiblesViewDelegate(collectiblesViewDelegate
                                    ? std::move(collectiblesViewDelegate)
                                    : Ref<ICollectiblesViewControllerDelegate>(
                                          New<NullCollectiblesViewControllerDelegate>())),
      _roomList(RoomList::Instance()->GetRoomsWithCollectibles()),
      _collectionLevels(Manager()->GetSortedCollectionLevels()),
      _collectionLevelViewControllerCollection(
          New<ViewControllerCollection<CollectionLevelTabToggleViewController>>(this)),
      _room(room ? std::move(room) : NullRoom::Instance()),
      _displayedCollectionLevel(Manager()->GetCurrentCollectionLevel(_room->RoomId())) {}

void CollectiblesViewController::OnViewCreated(ReusableDialog& dialog) {
  _view = dialog.GetComponent<CollectiblesView>();
  if (!CameWith(_view)) return;
  _view->Configure({.collectiblesViewDelegate = this, .collectiblesViewDatasource = this});
}

void CollectiblesViewController::OnViewShowBegin(SceneObject&) {
  // Set before the board is presented, because the board asks for it through `BoardSource`. The
  // dialog opens without the intro animation; a change of room or level turns it on.
  _playCollectibleBoardIntroAnimation = false;
  PresentSubViewControllers();
}

// The win pattern cycle is made once per showing and `Refresh` leaves it alone: the patterns it
// asks for come from `WinPatternList` and don't depend on room or level.
void CollectiblesViewController::PresentSubViewControllers() {
  PresentNewBoard();
  _winPatternCycleVC = New<Bingo::WinPatternCycleViewController>(this);
  _winPatternCycleVC->Configure({.IsAnimated = false});
  _winPatternCycleVC->Present();
}

void CollectiblesViewController::PresentNewBoard() {
  _collectibleBoardVC = New<CollectibleBoardViewController>(New<BoardSource>(this), nullptr);
  _collectibleBoardVC->Present();
}

// Callers set room, level and animation flag first, since everything here reads them anew. The old
// board is dismissed before its successor is presented, as both name the same container.
void CollectiblesViewController::Refresh() {
  DismissCollectibleBoardView();
  PresentNewBoard();
  _collectionLevelViewControllerCollection->Refresh();
  if (_view)
    _view->Configure({.collectiblesViewDelegate = this, .collectiblesViewDatasource = this});
}

void CollectiblesViewController::DismissCollectibleBoardView() {
  if (_collectibleBoardVC) _collectibleBoardVC->Dismiss();
}

void CollectiblesViewController::DismissWinPatterCycleView() {
  if (_winPatternCycleVC) _winPatternCycleVC->Dismiss();
}

// The view is detached first, so its buttons no longer reach this controller while the rest is
// taken down. With the container forgotten at the end, `PoolCount` is 0 and a late refresh asks
// for no tabs.
void CollectiblesViewController::OnDismissed() {
  if (const auto view = std::exchange(_view, nullptr)) {
    view->ClearImageHelpers();
    view->Configure({});
  }
  _collectionLevelViewControllerCollection->Clear();
  // Both refer back to this controller; forgetting them ends those cycles.
  if (const auto board = std::exchange(_collectibleBoardVC, nullptr)) board->Dismiss();
  if (const auto cycle = std::exchange(_winPatternCycleVC, nullptr)) cycle->Dismiss();
  _collectionLevelsContainer = nullptr;
  _collectionLevelsToggleGroup = nullptr;
}

// 0 stands for "no level"; the manager is then asked about level 0.
int CollectiblesViewController::DisplayedLevel() const {
  return _displayedCollectionLevel ? _displayedCollectionLevel->Level() : 0;
}

int CollectiblesViewController::RoomId() const {
  return _room->RoomId();
}

// A world that can't be loaded counts as an ordinary one.
bool CollectiblesViewController::IsSpecialWorld() const {
  const auto world = WorldManager::Instance()->LoadById(_room->WorldId());
  return world && world->IsSpecial();
}

std::string CollectiblesViewController::CollectionName() const {
  return Core::AppStrings::Instance()->StringForKey("COLLECTIBLES_DIALOG:COLLECTION_NAME",
                                                    _room->DisplayName());
}

bool CollectiblesViewController::ShowMultipleCollectionLevelInfo() const {
  return Manager()->MultipleCollectionLevelsEnabled();
}

std::string CollectiblesViewController::CollectiblesProgressLabel() const {
  const auto manager = Manager();
  // The owned count goes in before the possible one, so with 5 of 12 owned the string receives 5,
  // then 12. The placeholders of the localised text rely on that order.
  return Core::AppStrings::Instance()->StringForKey(
      "COLLECTIBLES_DIALOG:COLLECTIBLE_PROGRESS",
      manager->GetOwnedCollectiblesCount(RoomId(), DisplayedLevel()),
      manager->GetPossibleCollectiblesCount(RoomId(), DisplayedLevel()));
}

bool CollectiblesViewController::IsCollectionComplete() const {
  return Manager()->IsCollectionComplete(RoomId(), DisplayedLevel());
}

std::string CollectiblesViewController::CompletionRewardTitle() const {
  if (!_displayedCollectionLevel) return {};
  return IsCollectionComplete() ? _displayedCollectionLevel->CompletionRewardCompleteTitle()
                                : _displayedCollectionLevel->CompletionRewardIncompleteTitle();
}

// Two questions choose one of four texts. A complete collection without a daily bonus, for
// example, gets `CompletionRewardCompleteDescriptionNotDailyBonus`. The view picks its reward
// container by the same daily bonus check, so text and container agree.
std::string CollectiblesViewController::CompletionRewardDescription() const {
  const auto& level = _displayedCollectionLevel;
  if (!level) return {};
  const bool dailyBonus = ShowDailyBonusCompletionRewardContainer();
  if (IsCollectionComplete()) {
    return dailyBonus ? level->CompletionRewardCompleteDescriptionDailyBonus()
                      : level->CompletionRewardCompleteDescriptionNotDailyBonus();
  }
  return dailyBonus ? level->CompletionRewardIncompleteDescriptionDailyBonus()
                    : level->CompletionRewardIncompleteDescriptionNotDailyBonus();
}

bool CollectiblesViewController::ShowDailyBonusCompletionRewardContainer() const {
  return Manager()->HasDailyBonusCompletionReward(RoomId(), DisplayedLevel());
}

void CollectiblesViewController::PresentCollectionLevels(
    const Ref<SceneObject>& collectionLevelsContainer,
    const Ref<ToggleGroup>& collectionLevelsToggleGroup) {
  // Both are stored before the collection refreshes: `PoolCount` is 0 without the container, and
  // `MakeViewController` passes both to each new tab.
  _collectionLevelsContainer = collectionLevelsContainer;
  _collectionLevelsToggleGroup = collectionLevelsToggleGroup;
  _collectionLevelViewControllerCollection->Refresh();
}

void CollectiblesViewController::OnPlayThemeButtonPressed() {
  // The steps after `Dismiss` work from this local reference, so they don't depend on the member
  // still holding the room.
  const Ref<IRoom> room = _room;
  Dismiss();
  _collectiblesViewDelegate->OnPlayThemePressed();
  const auto app = ApplicationControllerLocator::Get();
  if (IRoomExtensions::CanEnterRoom(room)) {
    app->GoToBingoRoom(room->RoomId());
    return;
  }
  // A room that can't be entered still leads somewhere: the lobby is asked to go to that room and
  // its world, and then the reason is shown.
  app->GoToLobby(room->WorldId(), room->RoomId());
  IRoomExtensions::ShowEnterRoomErrorMessage(room);
}

// The level goes back to the new room's current one, so a tab picked in the previous room doesn't
// carry over. A null room becomes the null room, which keeps `_room` free of null.
void CollectiblesViewController::ShowRoom(Ref<IRoom> room) {
  _room = room ? std::move(room) : NullRoom::Instance();
  _displayedCollectionLevel = Manager()->GetCurrentCollectionLevel(_room->RoomId());
  _playCollectibleBoardIntroAnimation = true;
  Refresh();
}

// Both arrows look for the neighbour of the displayed room in the list taken at construction,
// which holds only rooms with collectibles.
void CollectiblesViewController::OnPreviousCollectionButtonPressed() {
  ShowRoom(IRoomListExtensions::GetPreviousRoom(_roomList, RoomId()));
}

void CollectiblesViewController::OnNextCollectionButtonPressed() {
  ShowRoom(IRoomListExtensions::GetNextRoom(_roomList, RoomId()));
}

std::vector<int> CollectiblesViewController::TileIndicesForWinPatternId(int winPatternId) const {
  return Bingo::WinPatternList::Instance()
      ->LoadById(winPatternId, Bingo::WinPatternType::Collection)
      .TileIndices();
}

std::vector<int> CollectiblesViewController::WinPatternForGroup(int groupIndex) const {
  const auto& groups = Bingo::WinPatternList::Instance()->GroupedCollectionWinPatterns();
  // With three groups, indices 0 to 2 pass, while -1 and 3 give an empty list. A null group gives
  // one too although `WinPatternGroupCount` counts it, so callers have to expect empty patterns
  // within the range.
  if (groupIndex < 0 || groupIndex >= static_cast<int>(groups.size()) || !groups[groupIndex])
    return {};
  return groups[groupIndex]->patternIds;
}

int CollectiblesViewController::WinPatternGroupCount() const {
  return static_cast<int>(Bingo::WinPatternList::Instance()->GroupedCollectionWinPatterns().size());
}

std::string CollectiblesViewController::CollectionCardImageName() const {
  return _room->CollectionCardImage();
}

// The index is a tab's position in the sorted levels, not a level number. Out of range it gives
// null, which each caller checks.
Ref<ICollectionLevel> CollectiblesViewController::LevelAt(int index) const {
  if (index < 0 || index >= static_cast<int>(_collectionLevels.size())) return nullptr;
  return _collectionLevels[index];
}

int CollectiblesViewController::PoolCount() {
  // No tabs before the view has handed over where they go.
  return _collectionLevelsContainer ? static_cast<int>(_collectionLevels.size()) : 0;
}

Ref<CollectionLevelTabToggleViewController> CollectiblesViewController::MakeViewController(
    int index) {
  const auto tab = New<CollectionLevelTabToggleViewController>(
      _collectionLevelsContainer, _collectionLevelsToggleGroup, this, this);
  // Set before the tab is handed out, since every question it asks and its place in the row go by
  // this index.
  tab->Index = index;
  return tab;
}

void CollectiblesViewController::ConfigureViewController(
    CollectionLevelTabToggleViewController& viewController, int index) {
  viewController.Index = index;
}

// Compares with the room's current level, not the displayed one. If the current level is 2, the
// tabs of levels 1 and 2 are open and that of 3 is locked, whichever is on show. With either level
// missing the tab counts as unlocked.
bool CollectiblesViewController::IsLocked(int index) const {
  const auto level = LevelAt(index);
  const auto current = Manager()->GetCurrentCollectionLevel(RoomId());
  return level && current && current->Level() < level->Level();
}

bool CollectiblesViewController::IsSelected(int index) const {
  const auto level = LevelAt(index);
  return level && level->Level() == DisplayedLevel();
}

// Asks about the tab's own level, whereas `IsCollectionComplete` asks about the displayed one.
bool CollectiblesViewController::IsCompleted(int index) const {
  const auto level = LevelAt(index);
  return level && Manager()->IsCollectionComplete(RoomId(), level->Level());
}

std::string CollectiblesViewController::GetTitle(int index) const {
  const auto level = LevelAt(index);
  return level ? level->FullName() : std::string();
}

// Only the level changes, the room stays. The refresh then has all tabs read `IsSelected` again,
// which goes by the level stored here.
void CollectiblesViewController::HandleToggleSelected(int index) {
  const auto level = LevelAt(index);
  if (!level) return;
  _displayedCollectionLevel = level;
  _playCollectibleBoardIntroAnimation = true;
  Refresh();
}

}  // namespace Tarnix::Game

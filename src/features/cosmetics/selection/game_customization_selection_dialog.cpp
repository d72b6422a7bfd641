/*
 * Runs the dialog in which the player browses looks by category, downloads them and selects one.
 * The dialog controller holds the categories, the active index and that category's items, and
 * feeds two scrolling collections, one of tabs and one of cards. Each tab or card controller loads
 * its view from a template and asks for its data by index, through weak references. A tab press
 * changes the active index and refreshes the cards, while a card press goes up to the dialog
 * controller, which asks the manager to select the item. The collections are filled when the view
 * begins to show and are disposed on dismissal.
 */
#include "features/cosmetics/selection/game_customization_selection_dialog.h"

#include "assets/packages/package_manager.h"
#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_load_request.h"
#include "assets/templates/prefab_loader.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "game_data/app_shared_strings.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/collections/scroll_spatial_handler.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Game::GameCustomization {

namespace GameCustomizationPreviewOpener {
namespace {
// One pointer for the whole program, null until Register is called; a later registration replaces
// the earlier one.
Open& Registered() {
  static Open open = nullptr;
  return open;
}
}  // namespace

void Register(Open open) {
  Registered() = open;
}

void OpenPreview() {
  // With nothing registered, the preview button does nothing.
  if (const Open open = Registered()) open();
}
}  // namespace GameCustomizationPreviewOpener

using namespace UI;

namespace {

Ref<IGameCustomizationManager> Manager() {
  return GameCustomizationManagerLocator::GetManager();
}

MessageOptions ErrorMessage(const std::string& messageKey) {
  return {
      .header = AppSharedStrings::GeneralErrorMessageHeader(),
      .message = Core::AppStrings::Instance()->StringForKey(messageKey),
  };
}

void PresentError(const std::string& messageKey) {
  MessageViewController::Present(ErrorMessage(messageKey));
}

}  // namespace

// The card.

void GameCustomizationItemView::Describe(Fields<GameCustomizationItemView>& fields) {
  using V = GameCustomizationItemView;
  // The animator and the description are optional, and each use of them is guarded. A card without
  // an animator still shows its name and picture but has no locked, selected or download states.
  fields.Optional("animatorAdapter", &V::_animatorAdapter);
  fields.Required("nameLabels", &V::_nameLabels);
  fields.Required("image", &V::_image);
  fields.Optional("descriptionLabel", &V::_descriptionLabel);
  fields.Method("OnSelectButtonPressed", &V::OnSelectButtonPressed);
  fields.Method("OnDownloadButtonPressed", &V::OnDownloadButtonPressed);
  fields.Method("OnInfoButtonPressed", &V::OnInfoButtonPressed);
  fields.Method("OnInfoContainerPressed", &V::OnInfoContainerPressed);
}
REGISTER_TYPE(GameCustomizationItemView);

void GameCustomizationItemView::Configure(const GameCustomizationItemViewConfig& config) {
  _dataSource = config.ViewDataSource;
  _delegate = config.ViewDelegate;
}

// Pass true for a view that has just been loaded, and false when only the state of a card already
// in place has changed.
void GameCustomizationItemView::Refresh(bool reset) {
  if (!_dataSource) return;
  const std::string name = _dataSource->Name();
  for (const auto& label : _nameLabels) {
    if (label) label->SetText(name);
  }
  // The earlier load is stopped before a new one starts, or a slow old picture could land on the
  // card after the newer one.
  if (const auto helper = std::exchange(_imageHelper, nullptr)) helper->Stop();
  _imageHelper = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _image, _dataSource->ImageName(), nullptr, true, true);
  if (_descriptionLabel) _descriptionLabel->SetText(_dataSource->Description());
  if (!_animatorAdapter) return;
  // A card from the pool may still be flipped to its description, so a reset turns it back. An
  // ordinary refresh leaves the flip alone: a download that ends while the player reads doesn't
  // turn the card over.
  if (reset) {
    _animatorAdapter->SetTrigger(kAnimatorTriggerReset);
    _animatorAdapter->SetBool(kAnimatorBoolFlipped, false);
  }
  _animatorAdapter->SetBool(kAnimatorBoolDownloaded, _dataSource->IsDownloaded());
  _animatorAdapter->SetBool(kAnimatorBoolDownloading, _dataSource->IsDownloading());
  _animatorAdapter->SetBool(kAnimatorBoolLocked, _dataSource->IsLocked());
  _animatorAdapter->SetBool(kAnimatorBoolSelected, _dataSource->IsSelected());
  _animatorAdapter->LateInitialize();
}

// Once switched off, the card has no data source, so Refresh does nothing until Configure is
// called again.
void GameCustomizationItemView::OnDisable() {
  if (const auto helper = std::exchange(_imageHelper, nullptr)) helper->Stop();
  _dataSource = nullptr;
  _delegate = nullptr;
}

void GameCustomizationItemView::OnSelectButtonPressed() {
  if (_delegate) _delegate->HandleGameCustomizationSelected();
}
void GameCustomizationItemView::OnDownloadButtonPressed() {
  if (_delegate) _delegate->HandleGameCustomizationDownload();
}
void GameCustomizationItemView::OnInfoButtonPressed() {
  // The flip lives in the animator alone; neither the delegate nor the controller hears of it.
  if (_animatorAdapter) _animatorAdapter->SetBool(kAnimatorBoolFlipped, true);
}
void GameCustomizationItemView::OnInfoContainerPressed() {
  if (_animatorAdapter) _animatorAdapter->SetBool(kAnimatorBoolFlipped, false);
}

// The card's controller.

Ref<IGameCustomizationManager> GameCustomizationItemViewController::GameCustomizationManager()
    const {
  return Manager();
}

// The item is looked up by the current index on each call and isn't stored, so the card follows a
// change of tab without being told. If the source is gone, the null object answers, and the
// getters below need no check.
Ref<IGameCustomization> GameCustomizationItemViewController::GameCustomization() const {
  const auto source = _dataSource.Lock();
  return source ? source->GetGameCustomization(Index())
                : Ref<IGameCustomization>(NullGameCustomization::Instance());
}

std::string GameCustomizationItemViewController::Name() const {
  return GameCustomization()->Name();
}
std::string GameCustomizationItemViewController::ImageName() const {
  return GameCustomization()->DisplayImage();
}
std::string GameCustomizationItemViewController::Description() const {
  return GameCustomization()->Description();
}
bool GameCustomizationItemViewController::IsLocked() const {
  return !Manager()->UserCanUseGameCustomization(GameCustomization()->Id());
}
bool GameCustomizationItemViewController::IsSelected() const {
  const auto source = _dataSource.Lock();
  return source && source->IsSelected(Index());
}
bool GameCustomizationItemViewController::IsDownloaded() const {
  return IGameCustomizationExtensions::IsDownloaded(GameCustomization());
}
bool GameCustomizationItemViewController::IsDownloading() const {
  return IGameCustomizationExtensions::IsDownloading(GameCustomization());
}

void GameCustomizationItemViewController::HandleGameCustomizationSelected() {
  if (const auto target = _delegate.Lock()) target->HandleGameCustomizationSelected(Index());
}

void GameCustomizationItemViewController::HandleGameCustomizationDownload() {
  const auto item = GameCustomization();
  if (!IGameCustomizationExtensions::IsDownloaded(item)) {
    // The wait is recorded before the download starts, so that an end reported at once still finds
    // it.
    _pendingDownloadCallback = true;
    _pendingDownloadPackage = item->PackageName();
    IGameCustomizationExtensions::Download(item);
  }
  // The refresh also runs when the item was already downloaded, which brings a card that showed an
  // older state up to date.
  RefreshView(false);
}

void GameCustomizationItemViewController::HandlePackageDownloadComplete(
    const std::string& packageName) {
  const auto item = GameCustomization();
  // Items without a package ignore these reports; without the empty checks, an empty name would
  // match an item that has no package.
  if (packageName.empty() || item->PackageName().empty() || item->PackageName() != packageName)
    return;
  // Each listening card that uses the package hears of its end, but just the one whose button
  // started the download tells of a failure. The report itself doesn't mean success: an item that
  // is still not downloaded counts as failed.
  if (_pendingDownloadCallback && _pendingDownloadPackage == packageName) {
    if (!IGameCustomizationExtensions::IsDownloaded(item))
      PresentError("GAME_CUSTOMIZATION:ITEM_VIEW:DOWNLOAD_FAILED_MESSAGE_TEXT");
    // The wait ends on success and on failure alike, so one press leads to at most one message.
    _pendingDownloadCallback = false;
    _pendingDownloadPackage.clear();
  }
  RefreshView(false);
}

// Before the view is loaded and after Dismiss there is nothing to refresh; a view that arrives
// later gets a full refresh in HandleViewLoaded.
void GameCustomizationItemViewController::RefreshView(bool reset) {
  if (_view) _view->Refresh(reset);
}

void GameCustomizationItemViewController::ShowView() {
  // The request is kept so that Dismiss can cancel a load that is still under way.
  _prefabLoadRequest = Core::PrefabLoader::InstantiateOnObject(
      ParentContainer(), _prefabName,
      BindWeak(this, &GameCustomizationItemViewController::HandleViewLoaded));
}

void GameCustomizationItemViewController::HandleViewLoaded(const Ref<SceneObject>& view) {
  _prefabLoadRequest = nullptr;
  _view = view ? view->GetComponent<GameCustomizationItemView>() : nullptr;
  if (!_view) {
    // What a failed load leaves is no item: it would stand bare in the grid, and in the pool.
    if (view) Destroy(*view);
    return;
  }
  // The view needs its data source before the refresh, which otherwise returns without filling
  // anything.
  _view->Configure({.ViewDataSource = this, .ViewDelegate = this});
  RefreshView(true);
  // Listening starts once there is a view to refresh, and a controller that is shown again doesn't
  // subscribe twice.
  if (!_listening.Active()) _listening = ListenWhileHeld();
}

void GameCustomizationItemViewController::Dismiss() {
  // Dismiss may come at either stage: a load under way is cancelled here, and a view that has
  // arrived is given back below.
  if (const auto request = std::exchange(_prefabLoadRequest, nullptr)) request->Cancel();
  if (const auto view = std::exchange(_view, nullptr)) {
    // The empty config makes the view drop its references to this controller before it goes to the
    // pool.
    view->Configure({});
    Core::PrefabLoader::DestroyObject(&view->Owner(), _prefabName, kPrefabPoolingLimit, "");
  }
  _listening.Reset();
  // Put away, it hears no package: kept for its next look, a wait would tell of an end that a
  // later pass brings, long after the one that it asked for.
  _pendingDownloadCallback = false;
  _pendingDownloadPackage.clear();
}

void GameCustomizationItemViewController::OnEventReceived(
    const GameCustomizationSelectionUpdatedEvent& event) {
  // A new choice takes the mark off one card and puts it on another, so the cards of that category
  // all refresh, not just the chosen one.
  if (event.Category() == GameCustomization()->Category()) RefreshView(false);
}

void GameCustomizationItemViewController::AttachToEvents() {
  // A second subscription would handle each finished package twice.
  if (!_attachedEvents.Empty()) return;
  _attachedEvents += Core::PackageManager::PackageDownloadCompleted().Subscribe(
      BindWeak(this, &GameCustomizationItemViewController::HandlePackageDownloadComplete));
  Listen<GameCustomizationSelectionUpdatedEvent>(this);
}

// The tab.

void GameCustomizationSelectionTabToggleView::Describe(
    Fields<GameCustomizationSelectionTabToggleView>& fields) {
  using V = GameCustomizationSelectionTabToggleView;
  fields.Required("toggle", &V::_toggle);
  fields.Required("titleLabel", &V::_titleLabel);
  fields.Method("HandleToggleValueChanged", &V::HandleToggleValueChanged);
}
REGISTER_TYPE(GameCustomizationSelectionTabToggleView);

void GameCustomizationSelectionTabToggleView::Configure(
    const GameCustomizationSelectionTabToggleViewConfig& config) {
  _dataSource = config.viewDataSource;
  _delegate = config.viewDelegate;
}

void GameCustomizationSelectionTabToggleView::Refresh() {
  if (!_dataSource) return;
  ToggleExtensions::SetIsOn(*_toggle, _dataSource->IsSelected());
  _titleLabel->SetText(_dataSource->Title());
}

// The card lets go of its source when it is switched off; the tab keeps its own until it is
// destroyed or configured anew.
void GameCustomizationSelectionTabToggleView::OnDestroy() {
  _dataSource = nullptr;
  _delegate = nullptr;
}

void GameCustomizationSelectionTabToggleView::HandleToggleValueChanged(bool isOn) {
  // One press switches one tab off and another on, and just the one that goes on reports it. The
  // touch test passes over changes made by code, such as the SetIsOn call in Refresh.
  if (!isOn || !ToggleExtensions::WasTouched(*_toggle)) return;
  if (_delegate) _delegate->HandleToggleSelected();
}

}  // namespace Tarnix::Game::GameCustomization

namespace Tarnix::Game {

using namespace UI;
using namespace GameCustomization;

// The source and delegate are weak because the dialog controller, which stands behind both, holds
// the collection that these controllers are made for; strong references back would keep them all
// alive in a ring.
GameCustomizationSelectionTabToggleViewController::
    GameCustomizationSelectionTabToggleViewController(
        std::string prefabName, Ref<ToggleGroup> toggleGroup,
        Weak<IGameCustomizationSelectionTabToggleViewControllerDataSource> viewDataSource,
        Weak<IGameCustomizationSelectionTabToggleViewControllerDelegate> viewDelegate)
    : _prefabName(std::move(prefabName)),
      _toggleGroup(std::move(toggleGroup)),
      _dataSource(std::move(viewDataSource)),
      _delegate(std::move(viewDelegate)) {}

bool GameCustomizationSelectionTabToggleViewController::IsSelected() const {
  const auto source = _dataSource.Lock();
  return source && source->IsSelected(Index());
}
std::string GameCustomizationSelectionTabToggleViewController::Title() const {
  const auto source = _dataSource.Lock();
  return source ? source->GetTitle(Index()) : std::string();
}
void GameCustomizationSelectionTabToggleViewController::HandleToggleSelected() {
  if (const auto target = _delegate.Lock()) target->HandleToggleSelected(Index());
}

void GameCustomizationSelectionTabToggleViewController::Present() {
  // Until HandleViewLoaded runs there is no view, and this request is what Dismiss has to cancel.
  _prefabLoadRequest = Core::PrefabLoader::InstantiateOnObject(
      ParentContainer(), _prefabName,
      BindWeak(this, &GameCustomizationSelectionTabToggleViewController::HandleViewLoaded));
}

void GameCustomizationSelectionTabToggleViewController::HandleViewLoaded(
    const Ref<SceneObject>& view) {
  _prefabLoadRequest = nullptr;
  _view = view ? view->GetComponent<GameCustomizationSelectionTabToggleView>() : nullptr;
  if (!_view) {
    // An object without the tab component is destroyed here, since Dismiss gives back only a view
    // that it has stored and would leave this one standing in the container.
    if (view) Destroy(*view);
    return;
  }
  _view->Configure({.viewDataSource = this, .viewDelegate = this});
  // A tab from the pool still holds the state of its last use: it takes its own before it joins
  // the group, or a tab that was on last time switches off the one that is chosen now.
  Refresh();
  if (_toggleGroup) _view->GetToggle()->SetGroup(_toggleGroup);
}

void GameCustomizationSelectionTabToggleViewController::Refresh() {
  if (_view) _view->Refresh();
}

void GameCustomizationSelectionTabToggleViewController::Dismiss() {
  if (const auto request = std::exchange(_prefabLoadRequest, nullptr)) request->Cancel();
  const auto view = std::exchange(_view, nullptr);
  if (!view) return;
  // The tab leaves the group before it goes to the pool, so that one waiting there takes no part
  // in which tab of the group is on.
  view->GetToggle()->SetGroup(nullptr);
  view->Configure({});
  Core::PrefabLoader::DestroyObject(&view->Owner(), _prefabName, kPrefabPoolingLimit, "");
}

}  // namespace Tarnix::Game

namespace Tarnix::Game::GameCustomization {

// The dialog.

void GameCustomizationSelectionView::Describe(Fields<GameCustomizationSelectionView>& fields) {
  using V = GameCustomizationSelectionView;
  fields.Required("toggleGroup", &V::_toggleGroup);
  // Each list works without its spatial handler; it then isn't moved back to its first entry when
  // a layout completes.
  fields.Optional("toggleSpatialHandler", &V::_toggleSpatialHandler);
  fields.Required("toggleBoundaryContainer", &V::_toggleBoundaryContainer);
  fields.Required("toggleLayoutContainer", &V::_toggleLayoutContainer);
  fields.Required("togglePrefab", &V::_togglePrefab);
  fields.Optional("itemsSpatialHandler", &V::_itemsSpatialHandler);
  fields.Required("itemViewBoundaryContainer", &V::_itemViewBoundaryContainer);
  fields.Required("itemViewLayoutContainer", &V::_itemViewLayoutContainer);
  fields.Required("itemViewPrefab", &V::_itemViewPrefab);
  fields.Optional("viewShowHideHelper", &V::_viewShowHideHelper);
  fields.Method("OnCloseButtonPressed", &V::OnCloseButtonPressed);
  fields.Method("OnPreviewButtonPressed", &V::OnPreviewButtonPressed);
}
REGISTER_TYPE(GameCustomizationSelectionView);

void GameCustomizationSelectionView::OnWake() {
  // The subscription is what brings OnViewShowBegin; its handle is kept so that OnDestroy can end
  // it.
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void GameCustomizationSelectionView::OnDestroy() {
  _viewEvents.Reset();
  _delegate = nullptr;
}

void GameCustomizationSelectionView::OnViewShowBegin(SceneObject&) {
  // The delegate is set in OnViewCreated and cleared on dismissal. A show without one leaves both
  // lists as they are.
  if (!_delegate) return;
  _delegate->PresentGameCustomizationCategoryCollection(_toggleBoundaryContainer,
                                                        _toggleLayoutContainer);
  _delegate->PresentGameCustomizationItemViews(_itemViewBoundaryContainer,
                                               _itemViewLayoutContainer);
}

void GameCustomizationSelectionView::ResetCategoryCollectionPosition() {
  if (_toggleSpatialHandler) _toggleSpatialHandler->MoveToIndex(0, 0.0f, 0.0f, false);
}

void GameCustomizationSelectionView::ResetItemCollectionPosition() {
  if (_itemsSpatialHandler) _itemsSpatialHandler->MoveToIndex(0, 0.0f, 0.0f, false);
}

void GameCustomizationSelectionView::OnCloseButtonPressed() {
  if (_delegate) _delegate->HandleCloseButtonPressed();
}
void GameCustomizationSelectionView::OnPreviewButtonPressed() {
  if (_delegate) _delegate->HandlePreviewButtonPressed();
}

/// The items' collection counts by the same indices as the tabs', so a helper serves it.
class GameCustomizationSelectionViewController::ItemCollectionDelegate final
    : public IScrollableViewControllerCollectionDelegate<GameCustomizationItemViewController>,
      public IGameCustomizationItemViewControllerDataSource,
      public IGameCustomizationItemViewControllerDelegate {
 public:
  explicit ItemCollectionDelegate(Weak<GameCustomizationSelectionViewController> owner)
      : _owner(std::move(owner)) {}

  int PoolCount() override {
    const auto owner = _owner.Lock();
    // Without its owner the helper reports no items, so the collection has nothing to lay out.
    return owner ? owner->ItemCount() : 0;
  }
  std::type_index GetViewControllerType(int) override {
    return typeid(GameCustomizationItemViewController);
  }
  LayoutElementConfig GetViewLayoutConfig(int) override {
    LayoutElementConfig config;
    const auto owner = _owner.Lock();
    // The size comes from the template and not from a loaded card, so room can be set aside before
    // the card's view arrives. Without a template the config keeps its defaults.
    if (const auto prefab = owner ? owner->ItemViewPrefab() : nullptr) {
      config.minWidth = prefab->SizeDelta().x;
      config.minHeight = prefab->SizeDelta().y;
    }
    return config;
  }
  Ref<GameCustomizationItemViewController> MakeViewController(int) override {
    const auto owner = _owner.Lock();
    const auto prefab = owner ? owner->ItemViewPrefab() : nullptr;
    // The name of the template's object is the name that the card later loads by. The card holds
    // this helper weakly as source and delegate, so the owner has to keep the helper for as long
    // as cards are in use.
    return New<GameCustomizationItemViewController>(prefab ? prefab->Owner().Name() : "", this,
                                                    this);
  }
  // Nothing needs setting up for an index, because the card asks for its item, name and state by
  // index each time it refreshes.
  void ConfigureViewController(GameCustomizationItemViewController&, int) override {}

  Ref<IGameCustomization> GetGameCustomization(int index) const override {
    const auto owner = _owner.Lock();
    return owner ? owner->GetGameCustomization(index)
                 : Ref<IGameCustomization>(NullGameCustomization::Instance());
  }
  bool IsSelected(int index) const override {
    const auto owner = _owner.Lock();
    return owner && owner->IsItemSelected(index);
  }
  void HandleGameCustomizationSelected(int index) override {
    if (const auto owner = _owner.Lock()) owner->HandleGameCustomizationSelected(index);
  }

 private:
  // Weak, because the owner holds this helper in _itemDelegate.
  Weak<GameCustomizationSelectionViewController> _owner;
};

/// Both collections call back through one operation without arguments: heard by the controller
/// itself, the two layouts could not be told apart, so each has a helper that says which it is.
class GameCustomizationSelectionViewController::LayoutSubscriber final
    : public IScrollableViewControllerCollectionCallbackSubscriber<
          GameCustomizationSelectionTabToggleViewController>,
      public IScrollableViewControllerCollectionCallbackSubscriber<
          GameCustomizationItemViewController> {
 public:
  LayoutSubscriber(Weak<GameCustomizationSelectionViewController> owner, bool tabs)
      : _owner(std::move(owner)), _tabs(tabs) {}
  void OnLayoutComplete() override {
    if (const auto owner = _owner.Lock()) owner->HandleLayoutComplete(_tabs);
  }

 private:
  Weak<GameCustomizationSelectionViewController> _owner;
  // True for the tabs' layout, false for the cards'.
  bool _tabs;
};

GameCustomizationSelectionViewController::GameCustomizationSelectionViewController()
    : DialogPresenter(kViewPrefabName),
      _categories(Manager()->GetSortedGameCustomizationCategories()) {
  // The dialog opens on the first category. The index is 0 even when there are no categories, so
  // code that uses it on _categories has to check the range, as IsItemSelected does.
  SetActiveIndex(0);
}

void GameCustomizationSelectionViewController::Present(
    const Ref<GameCustomizationSelectionViewController>& controller, ViewPresentation type) {
  PresentUnique<GameCustomizationSelectionViewController>(controller, type);
}

void GameCustomizationSelectionViewController::OnViewCreated(ReusableDialog& dialog) {
  _view = dialog.GetComponent<GameCustomizationSelectionView>();
  if (!CameWith(_view)) return;
  // This has to happen before the view begins to show, or OnViewShowBegin finds no delegate and
  // the dialog stays empty.
  _view->Configure(this);
}

// Returns whether the index changed, which tells HandleToggleSelected whether the cards need a
// refresh. With index 1 active, passing 1 returns false and keeps the items, while passing 2 takes
// the items of the third category and returns true.
bool GameCustomizationSelectionViewController::SetActiveIndex(int index) {
  if (index == _activeIndex) return false;
  _activeIndex = index;
  if (index >= 0 && index < static_cast<int>(_categories.size()))
    _currentGameCustomizations = Manager()->GetSortedGameCustomizations(_categories[index]->Id());
  return true;
}

void GameCustomizationSelectionViewController::HandlePreviewButtonPressed() {
  GameCustomizationPreviewOpener::OpenPreview();
}

void GameCustomizationSelectionViewController::PresentGameCustomizationCategoryCollection(
    const Ref<RectTransform>& boundary, const Ref<RectTransform>& layout) {
  // The collection is made on the first show and reused on later ones, which just refresh it; the
  // containers passed in later calls are not looked at.
  if (!_toggleViewControllerCollection) {
    // The collection takes the layout container before the boundary, the reverse of this method's
    // parameters. Both have the same type, so the compiler wouldn't notice a swap.
    _toggleViewControllerCollection =
        New<ScrollableViewControllerCollection<GameCustomizationSelectionTabToggleViewController>>(
            layout, boundary, this);
    // The collection gets a weak reference, so the member is what keeps the subscriber alive until
    // a layout completes.
    _tabLayoutSubscriber = New<LayoutSubscriber>(this, true);
    _toggleViewControllerCollection->Subscribe(
        Weak<IScrollableViewControllerCollectionCallbackSubscriber<
            GameCustomizationSelectionTabToggleViewController>>(_tabLayoutSubscriber));
  }
  _toggleViewControllerCollection->Refresh();
}

void GameCustomizationSelectionViewController::PresentGameCustomizationItemViews(
    const Ref<RectTransform>& boundary, const Ref<RectTransform>& layout) {
  if (!_gameCustomizationViewControllerCollection) {
    // The helper is made before the collection, which takes it as its delegate, and is held by the
    // member because the collection's reference to it is weak.
    _itemDelegate = New<ItemCollectionDelegate>(this);
    _gameCustomizationViewControllerCollection =
        New<ScrollableViewControllerCollection<GameCustomizationItemViewController>>(
            layout, boundary,
            Weak<IScrollableViewControllerCollectionDelegate<GameCustomizationItemViewController>>(
                _itemDelegate));
    _itemLayoutSubscriber = New<LayoutSubscriber>(this, false);
    _gameCustomizationViewControllerCollection->Subscribe(
        Weak<IScrollableViewControllerCollectionCallbackSubscriber<
            GameCustomizationItemViewController>>(_itemLayoutSubscriber));
  }
  _gameCustomizationViewControllerCollection->Refresh();
}

void GameCustomizationSelectionViewController::HandleLayoutComplete(bool tabs) {
  // A layout may complete when the view is already gone, as after OnDismissed.
  if (!_view) return;
  // Only the list whose layout has finished goes back to its start, so new cards after a change of
  // tab leave the tabs where the player scrolled them.
  if (tabs) {
    _view->ResetCategoryCollectionPosition();
  } else {
    _view->ResetItemCollectionPosition();
  }
}

// This method and the next three serve the tab collection, with one tab for each category;
// ItemCollectionDelegate answers the same questions for the cards.
int GameCustomizationSelectionViewController::PoolCount() {
  return static_cast<int>(_categories.size());
}

std::type_index GameCustomizationSelectionViewController::GetViewControllerType(int) {
  return typeid(GameCustomizationSelectionTabToggleViewController);
}

LayoutElementConfig GameCustomizationSelectionViewController::GetViewLayoutConfig(int) {
  LayoutElementConfig config;
  if (_view && _view->TogglePrefab()) {
    config.minWidth = _view->TogglePrefab()->SizeDelta().x;
    config.minHeight = _view->TogglePrefab()->SizeDelta().y;
  }
  return config;
}

Ref<GameCustomizationSelectionTabToggleViewController>
GameCustomizationSelectionViewController::MakeViewController(int) {
  // Tabs load by the name of the template's object, as the cards do; without a view or template
  // the name is empty.
  const std::string name =
      _view && _view->TogglePrefab() ? _view->TogglePrefab()->Owner().Name() : std::string();
  return New<GameCustomizationSelectionTabToggleViewController>(
      name, _view ? _view->ToggleGroup() : nullptr, this, this);
}

bool GameCustomizationSelectionViewController::IsSelected(int index) const {
  return index == _activeIndex;
}

std::string GameCustomizationSelectionViewController::GetTitle(int index) const {
  const auto& categories = Manager()->GetSortedGameCustomizationCategories();
  // The title comes from the manager's list and not from _categories, so the index is checked
  // against that list's own size.
  if (index < 0 || index >= static_cast<int>(categories.size())) return {};
  return categories[index]->Name();
}

void GameCustomizationSelectionViewController::HandleToggleSelected(int index) {
  // The items are swapped before the refresh, which asks for the new count and contents. If the
  // cards' collection isn't made yet, the new index simply waits for it.
  if (SetActiveIndex(index) && _gameCustomizationViewControllerCollection)
    _gameCustomizationViewControllerCollection->Refresh();
}

Ref<RectTransform> GameCustomizationSelectionViewController::ItemViewPrefab() const {
  return _view ? _view->ItemViewPrefab() : nullptr;
}

Ref<IGameCustomization> GameCustomizationSelectionViewController::GetGameCustomization(
    int index) const {
  // A card can still hold an index from a longer category: index 7 in a category of five items
  // gives the null object. Callers read the id and category of the result without a check.
  if (index < 0 || index >= ItemCount()) return NullGameCustomization::Instance();
  return _currentGameCustomizations[index];
}

bool GameCustomizationSelectionViewController::IsItemSelected(int index) const {
  if (_activeIndex < 0 || _activeIndex >= static_cast<int>(_categories.size())) return false;
  const auto item = GetGameCustomization(index);
  const auto selected = Manager()->SelectedGameCustomization(_categories[_activeIndex]->Id());
  // Ids are compared and not references. IsValid comes first so that an index out of range isn't
  // marked as selected, even when the selection is the null object too.
  return IsValid(item) && selected && item->Id() == selected->Id();
}

void GameCustomizationSelectionViewController::HandleGameCustomizationSelected(int index) {
  const auto item = GetGameCustomization(index);
  // Nothing is refreshed here after a success: the cards redraw themselves when they hear
  // GameCustomizationSelectionUpdatedEvent.
  if (Manager()->SelectGameCustomization(item->Id(), item->Category())) return;
  // One message, presented again: a second refusal while it waits or shows, as two fingers on a
  // locked look in one frame make, stacks no second one.
  if (!_selectionRefused)
    _selectionRefused = New<MessageViewController>(
        ErrorMessage("GAME_CUSTOMIZATION:ITEM_VIEW:SELECTION_FAILED_MESSAGE_TEXT"));
  MessageViewController::Present(_selectionRefused, ViewPresentation::Immediate);
}

void GameCustomizationSelectionViewController::OnDismissed() {
  // The collections go before the view, whose containers hold their tabs and cards. Each member is
  // emptied before its object is told to stop, so code that runs during that call no longer finds
  // it here.
  if (const auto tabs = std::exchange(_toggleViewControllerCollection, nullptr)) tabs->Dispose();
  if (const auto items = std::exchange(_gameCustomizationViewControllerCollection, nullptr))
    items->Dispose();
  // The dialog object can be reused, and without this its buttons and its next show would still
  // reach this controller.
  if (const auto view = std::exchange(_view, nullptr)) view->Configure(nullptr);
  // The clean-up above runs for each kind of ending, but only a real dismissal tells the manager
  // and the listeners.
  if (HowItEnded() != Ending::Dismissed) return;
  // The manager is told before the event goes out, because the avatar refreshes on that event and
  // asks the manager whether there are unseen items.
  Manager()->HandleSelectionViewShown();
  Tarnix::Events::EventManager::Broadcast(GameCustomizationSelectionViewClosedEvent());
}

}  // namespace Tarnix::Game::GameCustomization

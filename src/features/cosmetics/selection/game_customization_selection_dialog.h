/*
 * Declares a dialog in which data is pulled and presses are pushed. Card and tab views keep no
 * values of their own: they ask a data source when refreshed and tell a delegate about presses.
 * Their controllers stand between, turning questions without arguments into questions by index for
 * the owner. At the top, GameCustomizationSelectionViewController holds the categories, the active
 * index and the current items. Tabs and cards arrive by prefab request, so a controller can exist
 * before its view does.
 */
#pragma once

#include <string>
#include <vector>

#include "assets/forward.h"
#include "base/subscription.h"
#include "core/events/event_manager.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "features/cosmetics/game_customization_manager.h"
#include "ui/collections/scrollable_view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// Where the player chooses the looks used in rounds: one tab per category, and a card per item.
namespace Tarnix::Game::GameCustomization {

/// The preview shows the round's own card and ball train in the chosen looks, so it lives with the
/// round, which registers how to open it. With nothing registered, Preview does nothing.
namespace GameCustomizationPreviewOpener {
using Open = void (*)();
// A plain function pointer fits a free function or a lambda without captures, so the opener has to
// reach any state it needs by itself.
void Register(Open open);
void OpenPreview();
}  // namespace GameCustomizationPreviewOpener

// One item's card.

class IGameCustomizationItemViewDataSource : public virtual Object {
 public:
  virtual std::string Name() const = 0;
  virtual std::string ImageName() const = 0;
  virtual std::string Description() const = 0;
  virtual bool IsLocked() const = 0;
  virtual bool IsSelected() const = 0;
  // Downloaded and downloading are separate answers, so a card can also be in neither state: its
  // package is absent and nobody has asked for it yet.
  virtual bool IsDownloaded() const = 0;
  virtual bool IsDownloading() const = 0;
};

class IGameCustomizationItemViewDelegate : public virtual Object {
 public:
  virtual void HandleGameCustomizationSelected() = 0;
  virtual void HandleGameCustomizationDownload() = 0;
};

// Carries the sources to ask rather than finished values, so a config stays valid when the item's
// state changes; the view has to be refreshed to show the change.
struct GameCustomizationItemViewConfig {
  Ref<IGameCustomizationItemViewDataSource> ViewDataSource;
  Ref<IGameCustomizationItemViewDelegate> ViewDelegate;
};

class GameCustomizationItemView final : public Behaviour,
                                        public UI::IConfigurable<GameCustomizationItemViewConfig> {
 public:
  // These strings have to match the animator's parameter names. The compiler can't check that, so
  // rename both sides together.
  static constexpr char kAnimatorTriggerReset[] = "Reset";
  static constexpr char kAnimatorBoolLocked[] = "Locked";
  static constexpr char kAnimatorBoolDownloaded[] = "Downloaded";
  static constexpr char kAnimatorBoolDownloading[] = "Downloading";
  static constexpr char kAnimatorBoolSelected[] = "Selected";
  static constexpr char kAnimatorBoolFlipped[] = "Flipped";

  static void Describe(Fields<GameCustomizationItemView>& fields);

  void Configure(const GameCustomizationItemViewConfig& config) override;
  // The controller's Refresh for the collection arrives here with reset as true. Pass false to
  // update a card without asking for a reset.
  void Refresh(bool reset);
  // Tied to disabling rather than destruction, so it can come more than once in a view's life and
  // has to leave a state from which Configure can start again.
  void OnDisable() override;

  void OnSelectButtonPressed();
  void OnDownloadButtonPressed();
  // The delegate has calls for selecting and downloading but none for this, so the controller is
  // not told that the info was opened.
  void OnInfoButtonPressed();
  void OnInfoContainerPressed();

 private:
  Ref<UI::AnimatorStateMachineAdapter> _animatorAdapter;
  // Several labels can carry the name, though the data source gives one string for the whole card;
  // a refresh has to write it to each of them.
  std::vector<Ref<UI::FontController>> _nameLabels;
  Ref<Image> _image;
  Ref<UI::FontController> _descriptionLabel;
  Ref<Core::ICoroutineHelper> _imageHelper;
  Ref<IGameCustomizationItemViewDataSource> _dataSource;
  Ref<IGameCustomizationItemViewDelegate> _delegate;
};

class IGameCustomizationItemViewControllerDataSource : public virtual Object {
 public:
  /// The null item for an index outside the list.
  virtual Ref<IGameCustomization> GetGameCustomization(int index) const = 0;
  virtual bool IsSelected(int index) const = 0;
};

class IGameCustomizationItemViewControllerDelegate : public virtual Object {
 public:
  // The card reports which index was pressed and leaves the choice to the owner, so its selected
  // look should come from asking IsSelected again, not from the press.
  virtual void HandleGameCustomizationSelected(int index) = 0;
};

// Is both data source and delegate to its view. It stores no index or item: the constructor takes
// neither, because the collection can give the same controller another place in the list.
class GameCustomizationItemViewController final
    : public IGameCustomizationItemViewDataSource,
      public IGameCustomizationItemViewDelegate,
      public UI::IScrollableViewControllerCollectionElement,
      public Tarnix::Events::IEventListener<GameCustomizationSelectionUpdatedEvent> {
 public:
  static constexpr int kPrefabPoolingLimit = 12;

  // Only stores its arguments; nothing is loaded until Present calls ShowView. The links to the
  // owner are Weak, so a card does not keep its owner alive, and each use has to allow for the
  // owner being gone.
  GameCustomizationItemViewController(
      std::string prefabName, Weak<IGameCustomizationItemViewControllerDataSource> dataSource,
      Weak<IGameCustomizationItemViewControllerDelegate> delegate)
      : _prefabName(std::move(prefabName)),
        _dataSource(std::move(dataSource)),
        _delegate(std::move(delegate)) {}

  std::string Name() const override;
  std::string ImageName() const override;
  std::string Description() const override;
  bool IsLocked() const override;
  bool IsSelected() const override;
  bool IsDownloaded() const override;
  bool IsDownloading() const override;
  void HandleGameCustomizationSelected() override;
  void HandleGameCustomizationDownload() override;

  void Present() override { ShowView(); }
  void Refresh() override { RefreshView(true); }
  // Can come while the prefab request is still open and _view is not yet set, so both the waiting
  // and the loaded case have to be handled.
  void Dismiss() override;

  // A new selection concerns two cards, the one losing the mark and the one gaining it, so the
  // pressed card alone can't bring the list up to date.
  void OnEventReceived(const GameCustomizationSelectionUpdatedEvent& event) override;
  void AttachToEvents() override;

  Ref<IGameCustomizationManager> GameCustomizationManager() const;
  // No field keeps the result, so the item is looked up for the index held at that moment. Don't
  // keep it across a callback: the card may show another item by then.
  Ref<IGameCustomization> GameCustomization() const;
  void RefreshView(bool reset);
  void ShowView();
  // Identified by package name, not index. Say a card asks for package A, is then scrolled to an
  // item of package B, and A finishes: the name has to be compared with _pendingDownloadPackage,
  // as the current item would give B.
  void HandlePackageDownloadComplete(const std::string& packageName);

 private:
  void HandleViewLoaded(const Ref<SceneObject>& view);

  std::string _prefabName;
  Weak<IGameCustomizationItemViewControllerDataSource> _dataSource;
  Weak<IGameCustomizationItemViewControllerDelegate> _delegate;
  Ref<Core::IPrefabLoadRequest> _prefabLoadRequest;
  Ref<GameCustomizationItemView> _view;
  // One flag and one package name, so a card can keep track of one requested download at a time.
  bool _pendingDownloadCallback = false;
  // The package this card asked for: the collection gives a card other looks as tabs change or
  // it scrolls, and a failure is told only where it was asked for.
  std::string _pendingDownloadPackage;
  Subscription _listening;  // while its card is out
};

// A category's tab.

class IGameCustomizationSelectionTabToggleViewDataSource : public virtual Object {
 public:
  virtual bool IsSelected() const = 0;
  virtual std::string Title() const = 0;
};

class IGameCustomizationSelectionTabToggleViewDelegate : public virtual Object {
 public:
  virtual void HandleToggleSelected() = 0;
};

struct GameCustomizationSelectionTabToggleViewConfig {
  Ref<IGameCustomizationSelectionTabToggleViewDataSource> viewDataSource;
  Ref<IGameCustomizationSelectionTabToggleViewDelegate> viewDelegate;
};

class GameCustomizationSelectionTabToggleView final
    : public Behaviour,
      public UI::IConfigurable<GameCustomizationSelectionTabToggleViewConfig> {
 public:
  static void Describe(Fields<GameCustomizationSelectionTabToggleView>& fields);

  void Configure(const GameCustomizationSelectionTabToggleViewConfig& config) override;
  void Refresh();
  void OnDestroy() override;
  // Receives both directions of a change, while the delegate has a call for being selected only.
  // Moving from tab 0 to tab 2 means false for tab 0 and true for tab 2, and just the second is a
  // selection to report.
  void HandleToggleValueChanged(bool isOn);
  // The view knows no toggle group; its controller holds one and needs this toggle to join the
  // two.
  const Ref<Toggle>& GetToggle() const { return _toggle; }

 private:
  Ref<Toggle> _toggle;
  Ref<UI::FontController> _titleLabel;
  Ref<IGameCustomizationSelectionTabToggleViewDataSource> _dataSource;
  Ref<IGameCustomizationSelectionTabToggleViewDelegate> _delegate;
};

class IGameCustomizationSelectionTabToggleViewControllerDataSource : public virtual Object {
 public:
  virtual bool IsSelected(int index) const = 0;
  virtual std::string GetTitle(int index) const = 0;
};

class IGameCustomizationSelectionTabToggleViewControllerDelegate : public virtual Object {
 public:
  virtual void HandleToggleSelected(int index) = 0;
};

}  // namespace Tarnix::Game::GameCustomization

namespace Tarnix::Game {

// Sits in Tarnix::Game, one level above the other types, hence the qualified names. Code inside
// GameCustomization still finds it unqualified through the enclosing namespace.
class GameCustomizationSelectionTabToggleViewController final
    : public GameCustomization::IGameCustomizationSelectionTabToggleViewDataSource,
      public GameCustomization::IGameCustomizationSelectionTabToggleViewDelegate,
      public UI::IScrollableViewControllerCollectionElement {
 public:
  static constexpr int kPrefabPoolingLimit = 5;

  // Tabs exclude one another only if they share a group, so pass the same toggleGroup to each tab
  // of a row.
  GameCustomizationSelectionTabToggleViewController(
      std::string prefabName, Ref<ToggleGroup> toggleGroup,
      Weak<GameCustomization::IGameCustomizationSelectionTabToggleViewControllerDataSource>
          viewDataSource,
      Weak<GameCustomization::IGameCustomizationSelectionTabToggleViewControllerDelegate>
          viewDelegate);

  bool IsSelected() const override;
  std::string Title() const override;
  void HandleToggleSelected() override;

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

 private:
  void HandleViewLoaded(const Ref<SceneObject>& view);

  std::string _prefabName;
  Ref<ToggleGroup> _toggleGroup;
  Weak<GameCustomization::IGameCustomizationSelectionTabToggleViewControllerDataSource> _dataSource;
  Weak<GameCustomization::IGameCustomizationSelectionTabToggleViewControllerDelegate> _delegate;
  Ref<Core::IPrefabLoadRequest> _prefabLoadRequest;
  Ref<GameCustomization::GameCustomizationSelectionTabToggleView> _view;
};

}  // namespace Tarnix::Game

namespace Tarnix::Game::GameCustomization {

class IGameCustomizationSelectionViewDelegate : public virtual Object {
 public:
  virtual void HandleCloseButtonPressed() = 0;
  virtual void HandlePreviewButtonPressed() = 0;
  // The view's containers are private, so it hands them over as arguments and the delegate builds
  // the collection in them.
  virtual void PresentGameCustomizationCategoryCollection(const Ref<RectTransform>& boundary,
                                                          const Ref<RectTransform>& layout) = 0;
  virtual void PresentGameCustomizationItemViews(const Ref<RectTransform>& boundary,
                                                 const Ref<RectTransform>& layout) = 0;
};

class GameCustomizationSelectionView final
    : public Behaviour,
      public UI::IViewShowBeginSubscriber,
      public UI::IConfigurable<Ref<IGameCustomizationSelectionViewDelegate>> {
 public:
  static void Describe(Fields<GameCustomizationSelectionView>& fields);

  void OnWake() override;
  void OnDestroy() override;
  // Only stores the delegate and draws nothing. It has to run before the view makes any call
  // through _delegate.
  void Configure(const Ref<IGameCustomizationSelectionViewDelegate>& viewDelegate) override {
    _delegate = viewDelegate;
  }
  void OnViewShowBegin(SceneObject& view) override;

  const Ref<ToggleGroup>& ToggleGroup() const { return _toggleGroup; }
  const Ref<RectTransform>& TogglePrefab() const { return _togglePrefab; }
  const Ref<RectTransform>& ItemViewPrefab() const { return _itemViewPrefab; }
  void ResetCategoryCollectionPosition();
  // Separate from the tab row's reset, because a change of category replaces the items while the
  // tabs stay as they are.
  void ResetItemCollectionPosition();

  void OnCloseButtonPressed();
  void OnPreviewButtonPressed();

 private:
  // Qualified because the ToggleGroup member function hides the type's name inside this class.
  Ref<Tarnix::ToggleGroup> _toggleGroup;
  Ref<UI::ScrollSpatialHandler> _toggleSpatialHandler;
  Ref<RectTransform> _toggleBoundaryContainer;
  Ref<RectTransform> _toggleLayoutContainer;
  Ref<RectTransform> _togglePrefab;
  Ref<UI::ScrollSpatialHandler> _itemsSpatialHandler;
  Ref<RectTransform> _itemViewBoundaryContainer;
  Ref<RectTransform> _itemViewLayoutContainer;
  Ref<RectTransform> _itemViewPrefab;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<IGameCustomizationSelectionViewDelegate> _delegate;
  Subscription _viewEvents;
};

/// Its `_reusableDialog` is the presenter's view while it exists (`GetDialog`), kept once for every
/// controller by the presenter.
class GameCustomizationSelectionViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public IGameCustomizationSelectionViewDelegate,
      public UI::IScrollableViewControllerCollectionDelegate<
          GameCustomizationSelectionTabToggleViewController>,
      public IGameCustomizationSelectionTabToggleViewControllerDataSource,
      public IGameCustomizationSelectionTabToggleViewControllerDelegate {
 public:
  static constexpr char kViewPrefabName[] = "game_customization_dialog";

  GameCustomizationSelectionViewController();

  /// Refused while another one waits or shows.
  static void Present(const Ref<GameCustomizationSelectionViewController>& controller,
                      UI::ViewPresentation type);
  /// Closes it; the next dialog waits until it has gone.
  void Dismiss() { Close(); }
  bool SetActiveIndex(int index);
  int ActiveIndex() const { return _activeIndex; }

  // The button takes the same way out as code calling Dismiss, so the wait for the dialog to go
  // applies to both.
  void HandleCloseButtonPressed() override { Dismiss(); }
  void HandlePreviewButtonPressed() override;
  void PresentGameCustomizationCategoryCollection(const Ref<RectTransform>& boundary,
                                                  const Ref<RectTransform>& layout) override;
  void PresentGameCustomizationItemViews(const Ref<RectTransform>& boundary,
                                         const Ref<RectTransform>& layout) override;

  // The tabs.
  int PoolCount() override;
  std::type_index GetViewControllerType(int index) override;
  UI::LayoutElementConfig GetViewLayoutConfig(int index) override;
  Ref<GameCustomizationSelectionTabToggleViewController> MakeViewController(int index) override;
  // Empty because a tab gets its group and links when constructed and asks for title and state by
  // index later, so there is nothing to push into it.
  void ConfigureViewController(GameCustomizationSelectionTabToggleViewController&, int) override {}
  bool IsSelected(int index) const override;
  std::string GetTitle(int index) const override;
  void HandleToggleSelected(int index) override;

  // The items (the collection's delegate is a helper, as both lists count by index).
  Ref<IGameCustomization> GetGameCustomization(int index) const;
  // Counts items, whereas IsSelected counts tabs. With category 2 active and its first item
  // chosen, IsSelected(2) and IsItemSelected(0) are the true ones; mixing them up compiles, as
  // both take an int.
  bool IsItemSelected(int index) const;
  void HandleGameCustomizationSelected(int index);
  // Cast to int to match the indexes used by the lists. Valid indexes run from 0 to one less than
  // this: with 3 items, index 3 is already outside.
  int ItemCount() const { return static_cast<int>(_currentGameCustomizations.size()); }
  Ref<RectTransform> ItemViewPrefab() const;

 private:
  class ItemCollectionDelegate;
  // Only declared here, so its definition can change without touching this header. Being nested,
  // it may call the private HandleLayoutComplete.
  class LayoutSubscriber;

  void OnViewCreated(UI::ReusableDialog& dialog) override;
  // The dialog outlives this controller and serves later ones, so whatever was attached to it has
  // to be let go here, not left to its destruction.
  void OnDismissed() override;
  // The two lists are laid out separately and share this handler; the flag tells the tab row from
  // the items.
  void HandleLayoutComplete(bool tabs);

  Ref<UI::ScrollableViewControllerCollection<GameCustomizationSelectionTabToggleViewController>>
      _toggleViewControllerCollection;
  Ref<UI::ScrollableViewControllerCollection<GameCustomizationItemViewController>>
      _gameCustomizationViewControllerCollection;
  // Item controllers hold their data source and delegate as Weak, which keeps nothing alive, so
  // the helper needs this Ref for as long as the cards are in use.
  Ref<ItemCollectionDelegate> _itemDelegate;
  Ref<LayoutSubscriber> _tabLayoutSubscriber;
  Ref<LayoutSubscriber> _itemLayoutSubscriber;
  Ref<GameCustomizationSelectionView> _view;
  // No valid index is -1, so no category is active at first, and a first SetActiveIndex(0) still
  // differs from the stored value.
  int _activeIndex = -1;
  GameCustomizationCategories _categories;
  // Belongs to the active category, so an item index loses its meaning when the category changes:
  // index 4 may then name another item or, in a list of 3, none.
  GameCustomizations _currentGameCustomizations;
  Ref<UI::MessageViewController> _selectionRefused;
};

}  // namespace Tarnix::Game::GameCustomization

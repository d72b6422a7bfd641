#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "ui/collections/collection_view_interfaces.h"
#include "ui/subscriber_list.h"

namespace Tarnix::UI {

class IElementFactory;
class IElementRecycler;
class IElementVisibilityDetector;

/// What the two collection views share: their provider, subscribers, factory and selector. Kept
/// once here for both, these come before each view's own fields, as a base's do.
class CollectionViewBase : public Behaviour, public ICollectionView {
 public:
  Ref<ICollectionViewDataProvider> DataProvider() const override { return _dataProvider; }
  void SetDataProvider(Ref<ICollectionViewDataProvider> provider) override;
  Ref<ICollectionElementCallbackSubscriber> ElementCallbackSubscriber() const override {
    return _elementCallbackSubscriber;
  }
  void SetElementCallbackSubscriber(Ref<ICollectionElementCallbackSubscriber> subscriber) override {
    _elementCallbackSubscriber = std::move(subscriber);
  }
  Subscription Subscribe(Ref<ICollectionViewCallbackSubscriber> subscriber) override;
  Ref<IElementSelector> GetElementSelector() const override { return _elementSelector; }
  void SetElementSelector(Ref<IElementSelector> selector) {
    _elementSelector = std::move(selector);
  }
  /// Replaces the factory that it found or made, which is handed the data provider.
  void SetElementFactory(Ref<IElementFactory> factory);

 protected:
  /// The one on its object, or else a new default one.
  IElementFactory& Factory();
  void SetupSelection(ICollectionViewElement& element);
  void CleanupSelection(ICollectionViewElement& element);
  void NotifyLayoutComplete();
  /// Hands the element to the element subscriber's set-up or clean-up. One that throws is logged,
  /// as a table's row source that fails: thrown on, it would end the step that shows or takes away
  /// the elements halfway, with some never shown or never taken away.
  void TellElementSubscriber(
      ICollectionViewElement& element,
      void (ICollectionElementCallbackSubscriber::*callback)(ICollectionViewElement&));
  /// Whether an element made from `templateName` has the part that its callbacks are handed. One
  /// that came without it, as from a template saved broken, would stand blank and be handed on
  /// blank from the pool: it is destroyed, the error says so, and its place stays as it was.
  static bool CameWhole(SceneObject& element, std::string_view templateName);

 private:
  Ref<ICollectionViewDataProvider> _dataProvider;
  Ref<ICollectionElementCallbackSubscriber> _elementCallbackSubscriber;
  SubscriberList<ICollectionViewCallbackSubscriber> _subscribers;
  Ref<IElementFactory> _elementFactory;
  Ref<IElementSelector> _elementSelector;
};

/// A long list or grid that has real objects only for the elements within its rectangle. Child `i`
/// of the container is element `i`, or a placeholder of its size, so a layout group can arrange
/// them. Give it a data provider and an element subscriber, then call `ReloadData`.
class CollectionView final : public CollectionViewBase {
 public:
  static void Describe(Fields<CollectionView>& fields);
  static bool IsElementStandin(const SceneObject& element);

  void ReloadIndex(int index) override;
  /// Real elements appear in the next frame that it is active in.
  void ReloadData() override;
  void Cleanup() override;

  /// Empty unless the object has a scroll view.
  const Ref<ICollectionSpatialHandler>& SpatialHandler() const { return _spatialHandler; }
  void SetSpatialHandler(Ref<ICollectionSpatialHandler> handler) {
    _spatialHandler = std::move(handler);
  }
  std::string ElementDisplayNameForIndex(int index) const;

  void OnWake() override { Prepare(); }
  void OnEnable() override;
  void OnLateFrame() override;

  Ref<RectTransform> elementsContainer;
  Ref<RectTransform> reusableElementsContainer;

 private:
  /// Finds or adds its collaborators, the first time.
  void Prepare();
  void AwaitTheLayout();
  Routine DirtyLayoutLater();
  bool IsElementVisible(int index) const;
  Ref<SceneObject> TakeStandin(int index);
  void ShowElement(int index);
  void ReplaceElement(int index, SceneObject& element);
  void SetupElement(SceneObject& object, int index);
  void CleanupElement(SceneObject& object);
  void Recycle(SceneObject& object, int index);

  int _elementsCount = 0;
  Ref<IElementVisibilityDetector> _visibilityDetector;
  Ref<IElementRecycler> _elementRecycler;
  bool _shouldRecycle = true;
  Ref<ICollectionSpatialHandler> _spatialHandler;
  int _reloads = 0;  // tells a late load that its list has gone
  bool _awaitingLayout = false;
  RoutineHandle _layoutToCome;
  std::vector<int> _indicesToReload;
  Subscriptions _ownSubscribers;
};

}  // namespace Tarnix::UI

#pragma once

#include <optional>
#include <string>

#include "base/multicast.h"
#include "base/subscription.h"
#include "ui/layout/size.h"

// What a screen and a collection view know of each other.

namespace Tarnix::UI {

class ICollectionView;
class IElementSelector;

class ICollectionViewDataProvider : public virtual Object {
 public:
  virtual int GetElementsCount() = 0;
  /// The element's template, and its reuse identifier.
  virtual std::string GetElementName(int index) = 0;
  /// The same for its placeholder. Placeholders of one name must have one size.
  virtual std::string GetStandinName(int index) = 0;
  virtual Size GetElementSize(int index) = 0;
  // Most lists' elements have one size and don't stretch: a provider whose elements shrink or
  // stretch says so by overriding these.
  virtual Size GetElementMinSize(int index) { return GetElementSize(index); }
  virtual int GetElementFlexibleWidth(int index) { return 0; }
  virtual int GetElementFlexibleHeight(int index) { return 0; }
};

/// A component on the root of every element's template.
class ICollectionViewElement : public virtual Object {
 public:
  /// Which element it shows. Every kind of element has one and keeps it alike, so it is kept here
  /// once for all of them; the collection sets it before each set-up.
  int Index() const { return _index; }
  virtual void SetIndex(int index) { _index = index; }

 private:
  int _index = 0;
};

class ISelectableElement;
/// Hears an element picked (`selected`) or unpicked.
using ElementSelectionCallback = Multicast<void(ISelectableElement&, bool selected)>;

class ISelectableElement : public virtual ICollectionViewElement {
 public:
  virtual bool Selected() const = 0;
  virtual void SetSelected(bool selected) = 0;

  /// The element raises it when the player picks or unpicks it.
  ElementSelectionCallback OnElementSelected;
};

/// Fills an element in from its `Index` when it comes into view.
class ICollectionElementCallbackSubscriber : public virtual Object {
 public:
  virtual void OnSetupElement(ICollectionViewElement& element) = 0;
  virtual void OnCleanupElement(ICollectionViewElement& element) = 0;
};

/// What the element at an index shows.
template <class T>
class ICollectionElementDataProvider : public virtual Object {
 public:
  virtual T GetElementData(int index) = 0;
};

class ICollectionViewCallbackSubscriber : public virtual Object {
 public:
  virtual void OnCollectionLayoutComplete(ICollectionView& collectionView) = 0;
};

class ICollectionView : public virtual Object {
 public:
  virtual Ref<ICollectionViewDataProvider> DataProvider() const = 0;
  virtual void SetDataProvider(Ref<ICollectionViewDataProvider> provider) = 0;
  virtual Ref<ICollectionElementCallbackSubscriber> ElementCallbackSubscriber() const = 0;
  virtual void SetElementCallbackSubscriber(
      Ref<ICollectionElementCallbackSubscriber> subscriber) = 0;
  /// The subscriber hears of each layout, and is kept, until the subscription goes. The
  /// subscription stands for an `Unsubscribe`: it removes this one registration however its owner
  /// ends, so that no subscriber is left behind, as every subscription of ours ends itself.
  [[nodiscard]] virtual Subscription Subscribe(
      Ref<ICollectionViewCallbackSubscriber> subscriber) = 0;
  virtual Ref<IElementSelector> GetElementSelector() const = 0;

  /// Sets the element up afresh, if it is visible.
  virtual void ReloadIndex(int index) = 0;
  virtual void ReloadData() = 0;
  virtual void Cleanup() = 0;
};

class ICollectionSpatialHandler : public virtual Object {
 public:
  /// A padding is the share of a reference size that is left before the element.
  virtual void MoveToIndex(int index, std::optional<float> horizontalPadding = {},
                           std::optional<float> verticalPadding = {}, bool animated = false) = 0;
};

}  // namespace Tarnix::UI

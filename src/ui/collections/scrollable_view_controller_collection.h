#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "base/listeners.h"
#include "base/ordered_map.h"
#include "engine/scene/rect_transform.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/layout/layout_element_config.h"

namespace Tarnix {
class LayoutElement;
namespace Core {
class ICoroutineHelper;
}  // namespace Core
}  // namespace Tarnix

namespace Tarnix::UI {

/// An element of a scrolling collection. Its `Index` and `ParentContainer` are fields of every
/// element, which the collection sets alike before each `Present`; they are kept here once rather
/// than repeated in each element class, and an element that must act on a change overrides the
/// setter.
class IScrollableViewControllerCollectionElement : public virtual IViewControllerCollectionElement {
 public:
  int Index() const { return _index; }
  virtual void SetIndex(int index) { _index = index; }
  /// The placeholder under which it shows its view.
  const Ref<SceneObject>& ParentContainer() const { return _parentContainer; }
  virtual void SetParentContainer(Ref<SceneObject> container) {
    _parentContainer = std::move(container);
  }

 private:
  int _index = 0;
  Ref<SceneObject> _parentContainer;
};

template <class T>
class IScrollableViewControllerCollectionDelegate : public IViewControllerCollectionDelegate<T> {
 public:
  /// The exact class of controller that is wanted there.
  virtual std::type_index GetViewControllerType(int index) = 0;
  virtual LayoutElementConfig GetViewLayoutConfig(int index) = 0;
};

template <class T>
class IScrollableViewControllerCollectionCallbackSubscriber : public virtual Object {
 public:
  /// The placeholders are in position.
  virtual void OnLayoutComplete() = 0;
};

/// All of `ScrollableViewControllerCollection` that doesn't depend on the controllers' class.
class ScrollableCollectionBase : public virtual Object {
 public:
  const std::vector<Ref<LayoutElement>>& LayoutElements() const { return _layoutElements; }

 protected:
  using Element = IScrollableViewControllerCollectionElement;

  ScrollableCollectionBase(Ref<RectTransform> layoutContainer, Ref<RectTransform> boundaryRect,
                           std::string containerPrefix);

  void RefreshElements();
  void ClearElements();
  void StopUpdating();
  const OrderedMap<int, Ref<Element>>& Visible() const { return _visibleViewControllers; }

 private:
  virtual int ItemCount() = 0;
  virtual std::type_index TypeAt(int index) = 0;
  virtual LayoutElementConfig LayoutAt(int index) = 0;
  virtual Ref<Element> Make(int index) = 0;
  virtual void Configure(Element& controller, int index) = 0;
  virtual void NotifyLayoutComplete() = 0;

  /// Returns whether the layout changed.
  bool FitPlaceholders(int count);
  Ref<LayoutElement> MakeLayoutElement(int index);
  void OnLayoutSettled();
  void HandleUpdate();
  void PresentViewController(int index);
  void PoolViewController(int index);

  std::string _containerPrefix;
  Ref<RectTransform> _boundaryRect;
  Ref<RectTransform> _layoutContainer;
  OrderedMap<int, Ref<Element>> _visibleViewControllers;
  std::vector<Ref<LayoutElement>> _layoutElements;
  OrderedMap<std::type_index, std::vector<Ref<Element>>> _pooledViewControllers;
  /// Rows in view whose controller threw as it was made: asked again once they come back into
  /// view, or at the next refresh, not every frame.
  OrderedSet<int> _unmade;
  Ref<Core::ICoroutineHelper> _dirtyLayoutCoroutineHelper;
};

/// A sized placeholder for every index, and a controller only for those within the boundary. The
/// others wait in pools by class. It keeps neither its delegate nor its subscribers alive.
template <class T>
class ScrollableViewControllerCollection final : public ScrollableCollectionBase,
                                                 public IViewControllerCollection<T> {
 public:
  using Subscriber = IScrollableViewControllerCollectionCallbackSubscriber<T>;

  ScrollableViewControllerCollection(Ref<RectTransform> layoutContainer,
                                     Ref<RectTransform> boundaryRect,
                                     Weak<IScrollableViewControllerCollectionDelegate<T>> delegate,
                                     std::string containerPrefix = {})
      : ScrollableCollectionBase(std::move(layoutContainer), std::move(boundaryRect),
                                 std::move(containerPrefix)),
        _delegate(std::move(delegate)) {}

  /// Held weakly: a subscriber that goes stops hearing.
  void Subscribe(Weak<Subscriber> subscriber) { _subscribers.push_back(std::move(subscriber)); }
  /// Removes one subscription, the first, of a subscriber that subscribed more than once.
  void Unsubscribe(const Weak<Subscriber>& subscriber) { RemoveFirst(_subscribers, subscriber); }

  std::vector<Ref<T>> Controllers() const override {
    std::vector<Ref<T>> controllers;
    for (const auto& [index, controller] : Visible()) controllers.push_back(Cast<T>(controller));
    return controllers;
  }

  void Refresh() override { RefreshElements(); }
  void Clear() override { ClearElements(); }
  void Dispose() override {
    StopUpdating();
    _subscribers.clear();
    Clear();
  }

 private:
  int ItemCount() override { return _delegate->PoolCount(); }
  std::type_index TypeAt(int index) override { return _delegate->GetViewControllerType(index); }
  LayoutElementConfig LayoutAt(int index) override { return _delegate->GetViewLayoutConfig(index); }
  Ref<Element> Make(int index) override { return _delegate->MakeViewController(index); }
  void Configure(Element& controller, int index) override {
    _delegate->ConfigureViewController(*Cast<T>(&controller), index);
  }
  void NotifyLayoutComplete() override {
    TellEach(std::vector(_subscribers), [](const Weak<Subscriber>& subscriber) {
      if (subscriber) subscriber->OnLayoutComplete();
    });
  }

  Weak<IScrollableViewControllerCollectionDelegate<T>> _delegate;
  std::vector<Weak<Subscriber>> _subscribers;
};

}  // namespace Tarnix::UI

#pragma once

#include <utility>
#include <vector>

#include "base/listeners.h"
#include "base/lists.h"
#include "base/log.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix::UI {

/// The controller of one item. It may be presented again after it was dismissed.
class IViewControllerCollectionElement : public virtual Object {
 public:
  virtual void Present() = 0;
  virtual void Refresh() = 0;
  virtual void Dismiss() = 0;
};

/// The screen's controller. A collection doesn't keep it alive, as it usually owns the collection.
template <class T>
class IViewControllerCollectionDelegate : public virtual Object {
 public:
  /// The number of items.
  virtual int PoolCount() = 0;
  virtual Ref<T> MakeViewController(int index) = 0;
  /// Binds an existing controller to the index.
  virtual void ConfigureViewController(T& controller, int index) = 0;
};

template <class T>
class IViewControllerCollection : public virtual Core::IDisposable {
 public:
  virtual void Refresh() = 0;
  virtual void Clear() = 0;
  /// Those that are presented.
  virtual std::vector<Ref<T>> Controllers() const = 0;
};

/// One controller for every index, for short lists. A new controller is not configured:
/// `MakeViewController` binds it.
template <class T>
class ViewControllerCollection final : public IViewControllerCollection<T> {
 public:
  explicit ViewControllerCollection(Weak<IViewControllerCollectionDelegate<T>> delegate)
      : _delegate(std::move(delegate)) {}

  int Count() const { return Tarnix::Count(_viewControllers); }
  /// Empty for an index outside the list.
  Ref<T> operator[](int index) const {
    return IsIndexOf(_viewControllers, index) ? _viewControllers[index] : nullptr;
  }
  auto begin() const { return _viewControllers.begin(); }
  auto end() const { return _viewControllers.end(); }
  std::vector<Ref<T>> Controllers() const override { return _viewControllers; }

  void Refresh() override {
    for (int index = Count() - 1; index >= 0; --index) {
      const Ref<T> controller = (*this)[index];
      if (!controller) continue;  // a callback has shortened the list
      if (index < _delegate->PoolCount()) {
        _delegate->ConfigureViewController(*controller, index);
        controller->Refresh();
      } else {
        controller->Dismiss();
        RemoveFirst(_viewControllers, controller);
      }
    }
    while (Count() < _delegate->PoolCount()) {
      const Ref<T> controller = _delegate->MakeViewController(Count());
      // The list holds one controller an index: it ends before the first that none was made for.
      if (!controller) {
        Log::Error("No view controller was made for item {0} of {1}; the list ends before it",
                   Count(), _delegate->PoolCount());
        return;
      }
      // Kept before it is presented: one that throws as it is presented is still the list's, to
      // be dismissed at a clear, and the next refresh makes no second one for its index.
      _viewControllers.push_back(controller);
      controller->Present();
    }
  }

  /// Every controller is dismissed, even when one before it throws as it goes: that one is logged.
  void Clear() override {
    TellEach(std::exchange(_viewControllers, {}),
             [](const Ref<T>& controller) { controller->Dismiss(); });
  }
  void Dispose() override { Clear(); }

 private:
  std::vector<Ref<T>> _viewControllers;
  Weak<IViewControllerCollectionDelegate<T>> _delegate;
};

}  // namespace Tarnix::UI

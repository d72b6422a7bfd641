#pragma once

#include "base/subscription.h"
#include "ui/collections/collection_view.h"

namespace Tarnix::UI {

class ScrollRectWrap;

class ICollectionWrapViewDataProvider : public virtual Object {
 public:
  /// How many objects there are: a few more than fit in the view.
  virtual int GetAllocatedElementsCount() = 0;
  virtual int GetStartingElementIndex() = 0;
};

/// A carousel: a few element objects, which the `ScrollRectWrap` on its object moves round, show
/// the provider's data without end.
class CollectionWrapView final : public CollectionViewBase {
 public:
  const Ref<ICollectionWrapViewDataProvider>& WrapDataProvider() const { return _wrapDataProvider; }
  void SetWrapDataProvider(Ref<ICollectionWrapViewDataProvider> provider) {
    _wrapDataProvider = std::move(provider);
  }
  Ref<RectTransform> Content() const;

  void ReloadData() override;
  // These two throw `NotImplementedError`.
  void ReloadIndex(int index) override;
  void Cleanup() override;

  void PageForward();
  void PageBack();

  void OnElementShow(int dataIndex, SceneObject& element);
  void OnElementHide(int dataIndex, SceneObject& element);

  void OnWake() override;

 private:
  Ref<ScrollRectWrap> Wrap() const;
  void BindElement(SceneObject& element, int dataIndex);
  /// Unless another reload begins meanwhile.
  void CompleteNextFrame();
  void Complete();

  mutable Ref<ScrollRectWrap> _scrollRectWrap;  // the one on its object, taken at first use
  Ref<ICollectionWrapViewDataProvider> _wrapDataProvider;
  int _count = 1;  // of the data, at the last reload
  int _startIndex = 0;
  int _unboundCount = 0;
  int _reloads = 0;
  Subscriptions _wrapEvents;
};

}  // namespace Tarnix::UI

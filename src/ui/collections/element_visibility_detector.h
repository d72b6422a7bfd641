#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "ui/views/element_recycler.h"

namespace Tarnix::UI {

class IElementVisibilityDetector : public virtual Object {
 public:
  virtual void SetElementsContainer(Ref<RectTransform> container) = 0;
  virtual void SetVisibilityBoundary(Ref<RectTransform> boundary) = 0;
  /// Setting it starts afresh from the children's rectangles, with nothing visible.
  virtual bool IsLayoutDirty() const = 0;
  virtual void SetIsLayoutDirty(bool dirty) = 0;
  /// Whether there are deltas. Clearing it zeroes them.
  virtual bool IsVisibilityDirty() const = 0;
  virtual void SetIsVisibilityDirty(bool dirty) = 0;

  /// 1 for a visible element, otherwise 0.
  virtual const std::vector<int>& ElementsVisibility() const = 0;
  /// +1 for an element that came into view, and -1 for one that left it.
  virtual std::vector<int>& ElementsVisibilityDelta() = 0;
  virtual void UpdateElementsVisibility() = 0;
};

/// Works out which children of the container overlap the boundary, whenever the container has
/// moved within it.
class ElementVisibilityDetector final : public Behaviour,
                                        public IElementVisibilityDetector,
                                        public IRecyclable {
 public:
  void SetElementsContainer(Ref<RectTransform> container) override {
    _elementsContainer = std::move(container);
  }
  void SetVisibilityBoundary(Ref<RectTransform> boundary) override {
    _visibilityBoundary = std::move(boundary);
  }
  bool IsLayoutDirty() const override { return _isLayoutDirty; }
  void SetIsLayoutDirty(bool dirty) override { _isLayoutDirty = dirty; }
  bool IsVisibilityDirty() const override { return _isVisibilityDirty; }
  void SetIsVisibilityDirty(bool dirty) override;

  const std::vector<int>& ElementsVisibility() const override { return _elementsVisibility; }
  std::vector<int>& ElementsVisibilityDelta() override { return _elementsVisibilityDelta; }
  void UpdateElementsVisibility() override;

  /// For a rectangle in the container's space.
  bool IsVisible(const Rect& rect) const { return rect.Overlaps(_boundaryRect); }

  void OnReuse() override;
  void OnStore() override {}

 private:
  Rect BoundaryInContainer() const;
  void MeasureElements();

  Ref<RectTransform> _elementsContainer;
  Ref<RectTransform> _visibilityBoundary;
  /// The container's local position when visibility was last worked out.
  Vector3 _containerPosition{};
  std::vector<Rect> _elementsRects;
  int _elementsCount = 0;
  Rect _boundaryRect;
  std::vector<int> _elementsVisibility;
  std::vector<int> _elementsVisibilityDelta;
  bool _isVisibilityDirty = false;
  bool _isLayoutDirty = true;
};

}  // namespace Tarnix::UI

#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/collections/collection_view_interfaces.h"

namespace Tarnix::UI {

/// Scrolls its scroll view to a child of the content. It always jumps.
class ScrollSpatialHandler final : public Behaviour, public ICollectionSpatialHandler {
 public:
  enum class ChildAnchor { Min, Center };
  /// What a padding is a share of.
  enum class PaddingType { VisibleArea, ChildRect };

  static void Describe(Fields<ScrollSpatialHandler>& fields);

  void MoveToIndex(int index, std::optional<float> horizontalPadding = {},
                   std::optional<float> verticalPadding = {}, bool animated = false) override;

  void OnWake() override;

 private:
  Ref<ScrollView> _scrollRect;
  ChildAnchor _childAnchor = ChildAnchor::Min;
  PaddingType _paddingType = PaddingType::ChildRect;
  float _horizontalPadding = 0;
  float _verticalPadding = 0;
};

}  // namespace Tarnix::UI

#include "ui/collections/scroll_spatial_handler.h"

#include "base/lists.h"
#include "core/scene/game_object_extensions.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/layout/layout.h"

namespace Tarnix::UI {

namespace {

/// Content that fits its view has nowhere to scroll to.
float Share(float distance, float range) {
  return range > 0 ? Clamp01(distance / range) : 0;
}

}  // namespace

REGISTER_TYPE(ScrollSpatialHandler);

void ScrollSpatialHandler::Describe(Fields<ScrollSpatialHandler>& fields) {
  fields.Optional("scrollRect", &ScrollSpatialHandler::_scrollRect);
  fields.Optional("childAnchor", &ScrollSpatialHandler::_childAnchor);
  fields.Optional("paddingType", &ScrollSpatialHandler::_paddingType);
  fields.Optional("horizontalPadding", &ScrollSpatialHandler::_horizontalPadding);
  fields.Optional("verticalPadding", &ScrollSpatialHandler::_verticalPadding);
}

void ScrollSpatialHandler::OnWake() {
  if (!_scrollRect)
    _scrollRect = Core::ComponentExtensions::GetRequiredComponent<ScrollView>(*this);
}

void ScrollSpatialHandler::MoveToIndex(int index, std::optional<float> horizontalPadding,
                                       std::optional<float> verticalPadding, bool) {
  // Laid out first, so that rows given to the list in this frame are measured where they will
  // stand, and the content has its full size.
  Layout::Settle();
  const Ref<RectTransform>& content = _scrollRect->Content();
  const bool exists = content && IsIndexOf(content->Owner().Children(), index);
  const RectTransform* child = exists ? content->Owner().Child(index).GetRectTransform() : nullptr;
  if (!child) return _scrollRect->SetNormalizedPosition({0, 0});

  // The view is the area that shows the content, which the scroll view's positions are shares of
  // the content's overhang past: its viewport, which is its own rectangle unless one is set.
  const Vector2 viewSize = _scrollRect->Viewport().Size();
  const Vector2 reference = _paddingType == PaddingType::ChildRect ? child->Size() : viewSize;
  const Vector2 padding =
      reference * Vector2(Clamp01(horizontalPadding.value_or(_horizontalPadding)),
                          Clamp01(verticalPadding.value_or(_verticalPadding)));
  const Vector2 corner = _childAnchor == ChildAnchor::Center
                             ? child->AnchoredPosition()
                             : Vector2(child->OffsetMin().x, child->OffsetMax().y);
  const Vector2 range = content->Size() - viewSize;
  _scrollRect->SetNormalizedPosition(
      {Share(corner.x - padding.x, range.x), 1 - Share(-corner.y - padding.y, range.y)});
}

}  // namespace Tarnix::UI

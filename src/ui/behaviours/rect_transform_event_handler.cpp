/*
 * Remembers the last rectangle and invokes the authored event when a rect change brings a
 * different size.
 */
#include "ui/behaviours/rect_transform_event_handler.h"

#include "engine/scene/rect_transform.h"

namespace Tarnix::UI {

void RectTransformEventHandler::Describe(Fields<RectTransformEventHandler>& fields) {
  fields.Optional("onRectTransformDimensionsChangeDelegate",
                  &RectTransformEventHandler::onRectTransformDimensionsChangeDelegate);
}
REGISTER_TYPE(RectTransformEventHandler);

void RectTransformEventHandler::OnRectChanged() {
  const Rect rect = GetRectTransform().GetRect();
  // The exchange stores the new rectangle even when it only moved, so the next comparison is with
  // the latest one.
  if (std::exchange(_previousRect, rect).Size() != rect.Size()) {
    onRectTransformDimensionsChangeDelegate.Invoke();
  }
}

}  // namespace Tarnix::UI

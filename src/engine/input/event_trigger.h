#pragma once

#include "engine/input/pointer_event.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"

namespace Tarnix {

/// Offers its object's pointer events to listeners, authored or added in code. It takes every kind,
/// drags included, so none of them reaches a handler further up.
class EventTrigger final : public Behaviour,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler,
                           public IDropHandler {
 public:
  using Event = AuthoredEvent<Ref<Object>>;  // the argument is the `PointerEventData`

  static void Describe(Fields<EventTrigger>& fields);

  void OnPointerEnter(PointerEventData& event) override { onEnter.Invoke(&event); }
  void OnPointerExit(PointerEventData& event) override { onExit.Invoke(&event); }
  void OnPointerDown(PointerEventData& event) override { onDown.Invoke(&event); }
  void OnPointerUp(PointerEventData& event) override { onUp.Invoke(&event); }
  void OnPointerClick(PointerEventData& event) override { onClick.Invoke(&event); }
  void OnBeginDrag(PointerEventData& event) override { onBeginDrag.Invoke(&event); }
  void OnDrag(PointerEventData& event) override { onDrag.Invoke(&event); }
  void OnEndDrag(PointerEventData& event) override { onEndDrag.Invoke(&event); }
  void OnDrop(PointerEventData& event) override { onDrop.Invoke(&event); }

  Event onEnter;
  Event onExit;
  Event onDown;
  Event onUp;
  Event onClick;
  Event onBeginDrag;
  Event onDrag;
  Event onEndDrag;
  Event onDrop;
};

}  // namespace Tarnix

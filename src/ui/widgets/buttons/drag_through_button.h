#pragma once

#include "engine/ui/controls/button.h"

namespace Tarnix::UI {

/// A button that doesn't click when the press has turned into a drag.
class DragThroughButton final : public Button,
                                public IBeginDragHandler,
                                public IDragHandler,
                                public IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { _didDrag = true; }
  void OnDrag(PointerEventData&) override {}
  void OnEndDrag(PointerEventData&) override { _didDrag = false; }
  void OnPointerClick(PointerEventData& event) override;
  /// Switched off, it hears no end of a drag under way, which must not swallow the next click.
  void OnDisable() override {
    _didDrag = false;
    Button::OnDisable();
  }

 private:
  bool _didDrag = false;
};

}  // namespace Tarnix::UI

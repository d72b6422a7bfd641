#pragma once

#include "engine/ui/selectable.h"

namespace Tarnix {

/// Raises `onClick` when it is pressed and released.
class Button : public Selectable, public IPointerClickHandler {
 public:
  static void Describe(Fields<Button>& fields);

  void OnPointerClick(PointerEventData& event) override;

  AuthoredEvent<> onClick;
};

}  // namespace Tarnix

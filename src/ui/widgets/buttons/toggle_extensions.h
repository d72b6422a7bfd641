#pragma once

#include "base/static.h"
#include "engine/forward.h"

namespace Tarnix::UI {

/// Lets a toggle's handlers tell a change by code from a tap.
class ToggleExtensions {
 public:
  /// The handlers that this raises find `WasTouched` false.
  static void SetIsOn(Toggle& toggle, bool isOn);
  static bool WasTouched(const Toggle& toggle);

 private:
  struct SetByCode;
  /// True from the start. A record, since a `Static` value-initialises what it holds (a bool would
  /// start false): the house's way for a starting value.
  struct TouchFlag {
    bool value = true;
  };

  // One for all toggles, since setting one also switches off the others of its group. True while
  // no code sets a toggle.
  static inline Static<TouchFlag> wasTouched;
};

}  // namespace Tarnix::UI

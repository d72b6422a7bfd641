#include "ui/widgets/buttons/toggle_extensions.h"

#include <utility>

#include "base/static.h"
#include "engine/ui/controls/toggle.h"

namespace Tarnix::UI::ToggleExtensions {
// One for all toggles, since setting one also switches off the others of its group. True while no
// code sets a toggle.
struct TouchFlag {
  bool value = true;
};
Static<TouchFlag> wasTouched;

namespace {

/// Puts the flag back as it was, even if a handler throws: a toggle set in code by the handler of
/// another set in code leaves that handler still hearing code.
struct SetByCode {
  SetByCode() : _was(std::exchange(wasTouched->value, false)) {}
  ~SetByCode() { wasTouched->value = _was; }

 private:
  bool _was;
};

}  // namespace

void SetIsOn(Toggle& toggle, bool isOn) {
  const SetByCode scope;
  toggle.SetIsOn(isOn);
}

bool WasTouched(const Toggle&) {
  return wasTouched->value;
}

}  // namespace Tarnix::UI::ToggleExtensions

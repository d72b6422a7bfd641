#include "ui/widgets/buttons/toggle_extensions.h"

#include <utility>

#include "engine/ui/controls/toggle.h"

namespace Tarnix::UI {

/// Puts the flag back as it was, even if a handler throws: a toggle set in code by the handler of
/// another set in code leaves that handler still hearing code.
struct ToggleExtensions::SetByCode {
  SetByCode() : _was(std::exchange(wasTouched->value, false)) {}
  ~SetByCode() { wasTouched->value = _was; }

 private:
  bool _was;
};

void ToggleExtensions::SetIsOn(Toggle& toggle, bool isOn) {
  const SetByCode scope;
  toggle.SetIsOn(isOn);
}

bool ToggleExtensions::WasTouched(const Toggle&) {
  return wasTouched->value;
}

}  // namespace Tarnix::UI

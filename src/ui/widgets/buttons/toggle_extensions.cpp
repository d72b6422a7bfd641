#include "ui/widgets/buttons/toggle_extensions.h"

#include "base/static.h"
#include "engine/ui/controls/toggle.h"

namespace Tarnix::UI::ToggleExtensions {
namespace {

// One for all toggles, since setting one also switches off the others of its group.
Static<bool> isSetByCode;

/// Lowers the flag again even if a handler throws.
struct SetByCode {
  SetByCode() { *isSetByCode = true; }
  ~SetByCode() { *isSetByCode = false; }
};

}  // namespace

void SetIsOn(Toggle& toggle, bool isOn) {
  const SetByCode scope;
  toggle.SetIsOn(isOn);
}

bool WasTouched(const Toggle&) {
  return !*isSetByCode;
}

}  // namespace Tarnix::UI::ToggleExtensions

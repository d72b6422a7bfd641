#pragma once

#include "engine/forward.h"

/// Lets a toggle's handlers tell a change by code from a tap.
namespace Tarnix::UI::ToggleExtensions {

/// The handlers that this raises find `WasTouched` false.
void SetIsOn(Toggle& toggle, bool isOn);
bool WasTouched(const Toggle& toggle);

}  // namespace Tarnix::UI::ToggleExtensions

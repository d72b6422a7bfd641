#pragma once

#include "base/object.h"
#include "engine/forward.h"

/// The spinners shown over pictures that are being downloaded: at most one for each component.
namespace Tarnix::Core::LoadingSpinners {

/// Attaches a spare one at once, or else a new one when its template has loaded.
void AddLoadingSpinner(const Ref<Component>& component);
/// The component may have been destroyed.
void RemoveLoadingSpinner(const Ref<Component>& component);

}  // namespace Tarnix::Core::LoadingSpinners

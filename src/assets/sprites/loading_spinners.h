#pragma once

#include <cstddef>
#include <cstdint>

#include "base/object.h"
#include "engine/forward.h"

/// The spinners shown over pictures that are being downloaded: at most one for each component.
namespace Tarnix::Core::LoadingSpinners {

/// Attaches a spare one at once, or else a new one when its template has loaded, in place of any
/// that an earlier load put up there. Returns the number by which the load that asked takes it
/// away again.
uint64_t AddLoadingSpinner(const Ref<Component>& component);
/// Whichever load put it up. The component may have been destroyed.
void RemoveLoadingSpinner(const Ref<Component>& component);
/// Only the one that `AddLoadingSpinner` numbered so: a load that ends after another has been asked
/// for onto the same component leaves that one's spinner turning.
void RemoveLoadingSpinner(const Ref<Component>& component, uint64_t number);
/// How many components have a spinner up or on its way, those of stopped loads included.
size_t SpinnersNoted();

}  // namespace Tarnix::Core::LoadingSpinners

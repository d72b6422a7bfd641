#pragma once

namespace Tarnix {

/// Whether the developers' features (environment switching, the debug menu) are compiled in. This
/// is the CMake option GLIMMERHALL_DEBUG_BUILD and has nothing to do with optimisation.
inline constexpr bool kDebugBuild = GLIMMERHALL_DEBUG_BUILD;

}  // namespace Tarnix

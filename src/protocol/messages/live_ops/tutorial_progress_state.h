#pragma once

#include <cstdint>

namespace Tarnix::Tutorials {

/// Travels as a plain number, so a record may hold a value that is none of these.
enum class TutorialProgressState : int32_t { NotStarted, Started, Completed, Skipped };

}  // namespace Tarnix::Tutorials

#pragma once

namespace Tarnix::Core::QzDebug {

/// A place to hang a breakpoint or a trace. It does nothing. The null objects pass it first in
/// each of their members, so that a trace shows where a missing collaborator was stood in for.
inline void LogMethod() {}

}  // namespace Tarnix::Core::QzDebug

#pragma once

// TODO(debug-menu): the menu, the on-screen log and the frame statistics, which start-up starts.
namespace Tarnix::Core {

namespace InGameDebugMenuListener {
inline void Initialize() {}
}  // namespace InGameDebugMenuListener

namespace VisualLogger {
inline void Initialize() {}
}  // namespace VisualLogger

namespace StatsMonitorLoader {
inline void Initialize() {}
}  // namespace StatsMonitorLoader

}  // namespace Tarnix::Core

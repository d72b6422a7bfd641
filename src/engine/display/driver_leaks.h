#pragma once

namespace Tarnix {

/// Mesa never frees its tables, and once it is unloaded the leak checker can't tell whose they
/// were. Under that checker this keeps the driver loaded, so that its reports, and only those, are
/// suppressed. Call it while a context exists.
void ExcuseDriverLeaks();

}  // namespace Tarnix

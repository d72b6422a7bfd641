#pragma once

#include <string>

namespace Tarnix {

/// The functions that led to the caller, innermost first, one a line: the caller itself is left
/// out, and so are the frames of the log that is writing a line. A function whose name the program
/// doesn't export is shown by its library and offset.
std::string StackTrace();

}  // namespace Tarnix

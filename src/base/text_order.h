#pragma once

#include <string_view>

namespace Tarnix {

/// Orders texts as a reader would rather than by byte: letters by the alphabet whatever their case
/// ("coins" before "Gems"), and only between texts that differ in case alone, lower case first.
/// Negative, zero or positive, as `compare` answers. Only the ASCII letters fold.
int CompareInCultureOrder(std::string_view a, std::string_view b);

}  // namespace Tarnix

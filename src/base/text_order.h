#pragma once

#include <string_view>

namespace Tarnix {

/// Orders texts as a reader would rather than by byte: marks and spaces, then digits, then letters
/// by the alphabet whatever their case and accent ("coins" before "Gems", "Émile" between "Ella"
/// and "Fay"); only between texts that differ in accents alone, the unaccented first, and in case
/// alone, lower case first. Negative, zero or positive, as `compare` answers. The Latin letters of
/// the first two blocks past ASCII fold to their base letters; other characters sort after them.
int CompareInCultureOrder(std::string_view a, std::string_view b);

}  // namespace Tarnix

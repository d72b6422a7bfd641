#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/color.h"

namespace Tarnix {

/// A character with what the tags around it ask for.
struct StyledCharacter {
  char32_t character = 0;
  float scale = 1;  // of the text's font size
  std::optional<Color> color;
};

/// Applies `<color=#RRGGBB>`, `<color=red>`, `<size=24>` and `<size=150%>`, which nest and end at
/// their closing tags. Anything else between angle brackets is text. Sizes are taken relative to
/// `fontSize`, so they shrink with the rest.
std::vector<StyledCharacter> ParseRichText(std::string_view text, float fontSize);

std::vector<StyledCharacter> ParsePlainText(std::string_view text);

}  // namespace Tarnix

#pragma once

#include <string>

#include "base/color.h"

namespace Tarnix::CellBoard {

// Slots say "HighlightSlot" to the art below them with the colour as "#RRGGBBAA", which
// `Color::Parse` reads back.
std::string SlotHighlightArgument(Color color);

}  // namespace Tarnix::CellBoard

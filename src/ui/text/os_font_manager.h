#pragma once

#include "base/object.h"
#include "engine/forward.h"

/// The device's font, for texts that the game's own fonts cannot show.
namespace Tarnix::UI::OSFontManager {

/// Chosen once: the server's font for the device's language, or else a usual one.
Ref<FontAsset> FallbackFont();

inline constexpr int _fallbackFontSize = 16;

constexpr int FallbackFontSize() {
  return _fallbackFontSize;
}

}  // namespace Tarnix::UI::OSFontManager

#pragma once

#include <array>
#include <optional>

#include "base/object.h"
#include "base/static.h"
#include "engine/forward.h"

namespace Tarnix::UI {

/// The device's font, for texts that the game's own fonts cannot show.
class OSFontManager final {
 public:
  OSFontManager() = delete;

  /// Chosen once: the server's font for the device's language, or else a usual one.
  static Ref<FontAsset> FallbackFont();
  static constexpr int FallbackFontSize() { return _fallbackFontSize; }

 private:
  static std::string ChooseFontName();

  /// Tried in this order after the server's font for the language.
  static constexpr std::array PREFERRED_ANDROID_FONT{"Roboto", "Droid Sans Mono"};
  /// When the device has none of them.
  static constexpr char _defaultFontName[] = "ARIAL";
  static Static<std::optional<Ref<FontAsset>>> _fallbackFont;
  /// The size that the device's font stands for. It is made without one: a font here is drawn from
  /// distance fields at whatever size each text asks.
  static constexpr int _fallbackFontSize = 16;
};

}  // namespace Tarnix::UI

#include "ui/text/os_font_manager.h"

#include "base/lists.h"
#include "base/log.h"
#include "client/context/shared_constants.h"
#include "engine/text/font_asset.h"
#include "platform/device/device_utils.h"

namespace Tarnix::UI::OSFontManager {
namespace {

constexpr std::array kPreferredFonts{"Roboto", "Droid Sans Mono"};
constexpr char _defaultFontName[] = "ARIAL";

std::string ChooseFontName() {
  std::vector<std::string> candidates{
      Core::SharedConstants::Instance()->LocalizationSystemFontMap().GetOr(
          Core::DeviceUtils::Instance()->LanguageCode())};
  candidates.insert(candidates.end(), kPreferredFonts.begin(), kPreferredFonts.end());

  const std::vector<std::string> installed = FontAsset::InstalledFontNames();
  for (const std::string& name : candidates) {
    if (!name.empty() && Contains(installed, name)) return name;
  }
  Log::Warning(
      "OSFontManager: none of the preferred fonts exist on this device. Falling back to ARIAL.");
  return _defaultFontName;
}

Static<std::optional<Ref<FontAsset>>> _fallbackFont;

}  // namespace

Ref<FontAsset> FallbackFont() {
  if (!*_fallbackFont) *_fallbackFont = FontAsset::FromInstalled(ChooseFontName());
  return _fallbackFont->value();
}

}  // namespace Tarnix::UI::OSFontManager

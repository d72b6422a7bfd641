/*
 * Picks one installed font of the device and keeps it for all later calls. The server's font for
 * the language comes first, then the built-in list, then the default name.
 */
#include "ui/text/os_font_manager.h"

#include "base/lists.h"
#include "base/log.h"
#include "client/context/shared_constants.h"
#include "engine/text/font_asset.h"
#include "platform/device/device_utils.h"

namespace Tarnix::UI {

Static<std::optional<Ref<FontAsset>>> OSFontManager::_fallbackFont;

std::string OSFontManager::ChooseFontName() {
  std::vector<std::string> candidates{
      Core::SharedConstants::Instance()->LocalizationSystemFontMap().GetOr(
          Core::DeviceUtils::Instance()->LanguageCode())};
  candidates.insert(candidates.end(), PREFERRED_ANDROID_FONT.begin(), PREFERRED_ANDROID_FONT.end());

  const std::vector<std::string> installed = FontAsset::InstalledFontNames();
  for (const std::string& name : candidates) {
    if (!name.empty() && Contains(installed, name)) return name;
  }
  Log::Warning(
      "OSFontManager: none of the preferred fonts exist on this device. Falling back to ARIAL.");
  return _defaultFontName;
}

Ref<FontAsset> OSFontManager::FallbackFont() {
  // The optional tells "not chosen yet" from a chosen null, so even a null font is kept and the
  // device is not searched again.
  if (!*_fallbackFont) *_fallbackFont = FontAsset::FromInstalled(ChooseFontName());
  return _fallbackFont->value();
}

}  // namespace Tarnix::UI

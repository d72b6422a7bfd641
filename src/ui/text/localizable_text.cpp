/*
 * Looks up the text for a key when the object wakes and hands it to the font controller beside it,
 * moving that to the device's font first where the constants ask for it. Text that code will set
 * gets only the font change, with no lookup.
 */
#include "ui/text/localizable_text.h"

#include "base/log.h"
#include "base/utf8.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {

void LocalizableText::Describe(Fields<LocalizableText>& fields) {
  fields.Optional("key", &LocalizableText::LocalizationKey);
  fields.Optional("bypassLocalization", &LocalizableText::bypassLocalization);
  fields.Optional("dynamicTextRequiringLocalization",
                  &LocalizableText::dynamicTextRequiringLocalization);
}
REGISTER_TYPE(LocalizableText);

void LocalizableText::OnWake() {
  if (bypassLocalization || !Core::SharedConstants::IsAvailable()) return;

  const bool needsDeviceFont = Core::SharedConstants::Instance()->IsFontsDowngradeRequired();
  const Ref<IFontController> text = GetFontController();
  if (dynamicTextRequiringLocalization && needsDeviceFont) {
    if (text) text->DowngradeFont();
    return;
  }
  if (LocalizationKey.empty()) return;

  FetchLocalizedString();
  // The font changes before the text is set, so a FontController has the last word: its SetText
  // goes back to the game's font if that has every character.
  if (needsDeviceFont && !_localizedText.empty() && text) text->DowngradeFont();
  // Also fails when the object has no text component, so the warning covers both cases.
  if (!AssignLocalizedTextOnTextComponent()) {
    Log::Warning("Localized Text not found for Key: {0}", LocalizationKey.key);
  }
}

bool LocalizableText::HasValidKey() const {
  // "é" is two bytes in UTF-8 but one unit here, so alone it is not a valid key.
  return Utf8::Utf16Length(LocalizationKey.key) > 1;
}

Ref<IFontController> LocalizableText::GetFontController() {
  if (!_fontController) {
    _fontController = GetComponent<IFontController>();
    // Linked at once, so that it works even if the controller has not woken yet. When none is
    // found, the next call looks again.
    if (_fontController) _fontController->LinkComponents();
  }
  return _fontController;
}

void LocalizableText::FetchLocalizedString() {
  _localizedText = Core::AppStrings::Instance()->StringForKey(LocalizationKey.key);
}

bool LocalizableText::AssignLocalizedTextOnTextComponent() {
  if (bypassLocalization) return true;
  if (_localizedText.empty()) return false;
  // A key on an object without a text component is a mistake in content: it shows nothing.
  const Ref<IFontController> text = GetFontController();
  if (!text) return false;
  text->SetText(_localizedText);
  return true;
}

}  // namespace Tarnix::UI

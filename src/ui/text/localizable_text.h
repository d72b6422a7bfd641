#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Tarnix::UI {

class IFontController;

/// Fills its object's text from the string table when it wakes. Before login there is no table,
/// and the authored text stays.
class LocalizableText final : public Behaviour {
 public:
  static void Describe(Fields<LocalizableText>& fields);

  Ref<IFontController> GetFontController();
  void FetchLocalizedString();
  /// False when the key gave no text.
  bool AssignLocalizedTextOnTextComponent();
  /// More than one character: counted as characters, not as the bytes that write them.
  bool HasValidKey() const;

  void OnWake() override;

  StringKey LocalizationKey;
  bool bypassLocalization = false;
  bool dynamicTextRequiringLocalization = false;  // code sets the text; only prepare the font

 private:
  std::string _localizedText;
  Ref<IFontController> _fontController;
};

}  // namespace Tarnix::UI

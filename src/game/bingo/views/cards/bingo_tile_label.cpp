#include "game/bingo/views/cards/bingo_tile_label.h"

#include <string>

#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "engine/text/world_sdf_text.h"
#include "game/bingo/loading/bingo_prefab_loader.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Bingo {

void BingoTileLabel::Describe(Fields<BingoTileLabel>& fields) {
  fields.Required("labelData", &BingoTileLabel::_labelData);
}
REGISTER_TYPE(BingoTileLabel);

void BingoTileLabel::SetText(std::string_view text) {
  if (!_label)
    _label = Core::ComponentExtensions::GetRequiredComponent<UI::WorldSpaceFontController>(*this);
  WorldSdfText& sdfText = _label->GetSdfText();
  // The offset goes after every character, so the number stays centred within a few
  // hundredths of an em, and a single digit, whose offset is 0, is left as it was.
  TextFormat format = sdfText.GetFormat();
  format.letterSpacing = _labelData ? _labelData->KernOffset(std::string(text)) : 0;
  sdfText.SetFormat(format);
  _label->SetText(text);
}

float BingoTileLabel::LetterSpacing() const {
  const auto text = GetComponent<WorldSdfText>();
  return text ? text->GetFormat().letterSpacing : 0;
}

}  // namespace Tarnix::Game::Bingo

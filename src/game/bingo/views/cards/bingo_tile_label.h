#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::Game::Bingo {

class BingoTileLabelData;

/// The number on a tile, drawn with the tile labels' kerning: a pair of digits that the heavy face
/// leaves too far apart, such as "11" or "71", is drawn closer by its offset in ems.
class BingoTileLabel final : public Behaviour {
 public:
  static void Describe(Fields<BingoTileLabel>& fields);

  /// Shows the text on the label of its object, spaced by the table's offset for it.
  void SetText(std::string_view text);
  /// The spacing between its characters now, in ems.
  float LetterSpacing() const;

 private:
  Ref<BingoTileLabelData> _labelData;
  Ref<UI::WorldSpaceFontController> _label;
};

}  // namespace Tarnix::Game::Bingo

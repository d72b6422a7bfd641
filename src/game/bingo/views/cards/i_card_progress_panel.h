#pragma once

#include "base/object.h"

namespace Tarnix::Game::Bingo {

class IBingoCardController;

/// The tray under a card whose game type shows the card's progress, as the card's view drives it.
/// The game type implements it, and registers with the card views how to make one
/// (`BingoCardViewController::CardProgressPanelMaker`).
class ICardProgressPanel : public virtual Object {
 public:
  /// Follows this card from now on, and draws itself again.
  virtual void Configure(const Ref<IBingoCardController>& card) = 0;
  virtual void ShowView() = 0;
  virtual void DismissProgress() = 0;
};

}  // namespace Tarnix::Game::Bingo

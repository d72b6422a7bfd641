#include "game/bingo/hud/bingo_game_message_view_controller.h"

#include "game/bingo/hud/bingo_transition_message.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {

void BingoGameMessageViewController::OnViewCreated(UI::ReusableView& view) {
  _view = view.GetComponent<BingoGameMessageView>();
  // Bare, it would go by without its words and then wait in its pool for the next message.
  if (!CameWith(_view)) return;
  _view->Configure({.messageText = _messageString});
}

void BingoGameMessageViewController::OnDismissed() {
  // The view goes back to its pool for the next message; this controller is done with it.
  _view = nullptr;
  // A message that could not be made has gone as well; one dismissed before it came never was.
  if (HowItEnded() != Ending::Abandoned) ViewControllerDismissed(this);
}

}  // namespace Tarnix::Game::Bingo

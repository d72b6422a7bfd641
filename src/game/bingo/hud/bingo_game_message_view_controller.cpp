#include "game/bingo/hud/bingo_game_message_view_controller.h"

#include "game/bingo/hud/bingo_transition_message.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {

void BingoGameMessageViewController::OnViewCreated(UI::ReusableView& view) {
  const auto message = view.GetComponent<BingoGameMessageView>();
  // Bare, it would go by without its words and then wait in its pool for the next message.
  if (!CameWith(message)) return;
  message->Configure({.messageText = _text});
}

void BingoGameMessageViewController::OnDismissed() {
  // A message that could not be made has gone as well; one dismissed before it came never was.
  if (HowItEnded() != Ending::Abandoned) ViewControllerDismissed(this);
}

}  // namespace Tarnix::Game::Bingo

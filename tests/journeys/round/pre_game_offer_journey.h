#pragma once

#include <cstdint>
#include <string_view>

#include "tests/support/game/journey_test.h"

namespace Tarnix::Testing {

/// A journey through what a room offers between its card picker and the countdown. The player's
/// gems and tickets are noted at the picker, before the choice, so that a test can tell what the
/// offers and the round took.
class PreGameOfferJourney : public JourneyTest {
 protected:
  /// Boots, enters the room and, once its picker has settled, notes the balances and chooses that
  /// many cards.
  void ChooseCardsIn(std::string_view room, int cards) {
    Boot();
    player.EnterRoom(room);
    player.WaitFor("card_picker_dialog");
    player.Wait(0.5);
    gemsBefore = Balance(Currencies::Gems);
    ticketsBefore = Balance(Currencies::Tickets);
    player.ChooseCards(cards);
  }

  /// Waits for the dialog of an offer, and for it to settle.
  void WaitForTheOffer(std::string_view dialog) {
    player.WaitFor(dialog);
    player.Wait(0.5);
  }

  int64_t gemsBefore = 0;
  int64_t ticketsBefore = 0;
};

}  // namespace Tarnix::Testing

#pragma once

#include <cstdint>
#include <string_view>

#include "server/features/player.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Testing {

/// A journey through what a room offers between its card picker and the countdown. The player's
/// gems and tickets are noted at the picker, before the choice, so that a test can tell what the
/// offers and the round took.
class PreGameOfferJourney : public JourneyTest {
 protected:
  /// A player stored at that level who has already been told of the collections' second level,
  /// which from level 5 would come first in the lobby.
  void StoredAtLevel(int level) {
    SetStoredLevel(level);
    server.WithPlayer([](Server::Call& call) {
      Server::UserStat(call, "Collections", "MultipleCollectionLevelsIntroViewSeen") = 1;
    });
  }

  /// Boots, enters the room and, once its picker has settled, notes the balances and chooses that
  /// many cards.
  void ChooseCardsIn(std::string_view room, int cards) {
    Boot();
    player.EnterRoom(room);
    WaitForThePicker();
    gemsBefore = Balance(Currencies::Gems);
    ticketsBefore = Balance(Currencies::Tickets);
    player.ChooseCards(cards);
  }

  /// Waits for the room's card picker, the plain one or the one with stakes, to settle.
  void WaitForThePicker() {
    player.WaitUntil("the card picker", [&] {
      return player.Sees("card_picker_dialog") || player.Sees("card_picker_bet_modes_dialog");
    });
    player.Wait(0.5);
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

#pragma once

#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "server/feature.h"

// Auto-daub, bought with the start of a round: gems for each auto-daubed card, or one token for all
// of them. At least the game's minimum of cards stays for the player to daub by hand.
namespace Tarnix::Server::AutoDaub {

/// What the start's auto-daub costs, added to `price`: nothing in a room without a price per card.
/// A request for more cards than may be auto-daubed is a `Refusal`.
void AddPrice(Call& call, const RoomMessage& room, const GenerateAndStartBingoGameMessage& request,
              GameCurrencyAmountGroupMessage& price);

}  // namespace Tarnix::Server::AutoDaub

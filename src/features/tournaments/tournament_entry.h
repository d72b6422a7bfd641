#pragma once

#include "game_data/currency/currency_cost.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/core/currency.gen.h"

// What entering a match of a regular or a flash tournament takes on the client.
namespace Tarnix::Game::Tournament {

/// Spends a match's entry cost; a cost without amounts costs nothing. The amounts paid, for the
/// entry's event; empty, with nothing spent, when the player can't afford them.
Ref<GameCurrencyAmountGroupMessage> PayEntry(const Ref<Currency::ICurrencyCost>& cost);

/// Marks match `matchId` of the player's record paid, first adding it when it is not one of the
/// matches played.
void MarkMatchPaid(IUserTournamentRoomData& record, int matchId);

}  // namespace Tarnix::Game::Tournament

/*
 * Turns a start's auto-daub request into one more currency amount on the price that the caller is
 * building, which the round's start then compares with the client's stated cost and charges in one
 * go.
 */
#include "server/features/auto_daub.h"

#include "base/format.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/shared_constants.gen.h"
#include "server/core.h"

namespace Tarnix::Server::AutoDaub {

void AddPrice(Call& call, const RoomMessage& room, const GenerateAndStartBingoGameMessage& request,
              GameCurrencyAmountGroupMessage& price) {
  const int count = request.autoDaubCardCount;
  if (count <= 0) return;
  const auto& constants = call.Get(kAppConstants);
  // With 4 cards and a minimum of 1, a count of 3 passes and 4 is refused; when cardCount is no
  // more than the minimum, every positive count is.
  if (count > request.cardCount - constants.minimumNonAutoDaubedCards) {
    throw Refusal(Format("{0} of {1} cards can't be auto-daubed.", count, request.cardCount));
  }
  auto amount = New<GameCurrencyAmountMessage>();
  if (request.chargedAutoDaubCurrency) {
    amount->currencyId = constants.autoDaubCurrencyId;
    amount->amount = 1;
  } else {
    // A room without a price per card gives it away, as the client shows it.
    if (room.autoDaubCardFavorCost <= 0) return;
    amount->currencyId = constants.sharedConstants->favorCurrencyId;
    // Widened before multiplying, so the product is formed in 64 bits.
    amount->amount = int64_t{count} * room.autoDaubCardFavorCost;
  }
  price.currencyAmounts.push_back(amount);
}

}  // namespace Tarnix::Server::AutoDaub

// More balls for a round that has run out. The client says which offer of the round it took; the
// price is worked out here from the room that the round was dealt in. Offers come one after
// another, and each is paid once: an offer of a round can't be one that the round has already had.

#include <algorithm>
#include <string>

#include "base/format.h"
#include "core/random/seeded_hash.h"
#include "protocol/messages/bingo/round/game_data.gen.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/setup/game_type_overrides.gen.h"
#include "server/core.h"
#include "server/features/game_options.h"
#include "server/features/rooms.h"
#include "server/features/round.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

/// The room's price, raised by its increment for every earlier offer of the round.
Ref<GameCurrencyAmountGroupMessage> OfferPrice(const RoomMessage& room, int promptCount) {
  const auto price = New<GameCurrencyAmountGroupMessage>();
  if (!room.buyMoreBallsCurrencyCostGroup) return price;
  price->requireAll = room.buyMoreBallsCurrencyCostGroup->requireAll;
  const int64_t rise = static_cast<int64_t>(promptCount - 1) * room.buyMoreBallsFavorCostIncrement;
  for (const auto& amount : room.buyMoreBallsCurrencyCostGroup->currencyAmounts) {
    const auto raised = New<GameCurrencyAmountMessage>();
    raised->currencyId = amount->currencyId;
    raised->amount = RepeatedPrice(amount->amount, rise);
    price->currencyAmounts.push_back(raised);
  }
  return price;
}

/// The balls that an offer brings, as the client counts them: the room's releases (else its game
/// type's) of the game type's balls, or, for the extra-balls currency that a video grants, the
/// room's count from 0 up, else the game type's.
int64_t BallsOfOffer(Call& call, const RoomMessage& room, bool chargedExtraBallsCurrency) {
  const GameTypeMessage& gameType = FindGameType(call, room.gameTypeId);
  const auto& overrides = room.gameTypeOverrides;
  const int64_t perRelease = std::max(gameType.ballsPerRelease, 1);
  if (chargedExtraBallsCurrency) {
    const int overridden = overrides ? overrides->extraBallsCountForExtraBallsCurrency : -1;
    const int64_t balls =
        std::max(overridden >= 0 ? overridden : gameType.extraBallsCountForExtraBallsCurrency, 0);
    // Released a release at a time, as the round's own are.
    return (balls + perRelease - 1) / perRelease * perRelease;
  }
  const int overridden = overrides ? overrides->extraBallsReleaseCount : 0;
  const int releases = overridden >= 1 ? overridden : gameType.extraBallsReleaseCount;
  return std::max<int64_t>(releases, 0) * perRelease;
}

/// Which deal the offers belong to: its balls, in their order.
int64_t DealKey(Call& call) {
  std::string balls;
  for (const int32_t ball : call.Edit(kBingoGameData).ballTrain)
    balls += std::to_string(ball) + ",";
  return Core::MathUtils::ComputeHash(balls, 0);
}

/// A `Refusal` for an offer that the round has had already; else it is the round's last.
void TakeOffer(Call& call, int promptCount) {
  int64_t& deal = call.Counter("extraBalls:deal");
  int64_t& lastOffer = call.Counter("extraBalls:lastOffer");
  const int64_t key = DealKey(call);
  if (deal != key) {
    deal = key;
    lastOffer = 0;
  }
  if (promptCount <= lastOffer)
    throw Refusal(Format("Offer {0} of this round was taken already.", promptCount));
  lastOffer = promptCount;
}

void BuyExtraBalls(Call& call, const BuyExtraBallsChangeEventMessage& event) {
  if (RoundsInPlay::Count(call) < 1) throw Refusal("There is no round to add balls to.");
  if (event.promptCount < 1) throw Refusal(Format("No offer {0} was made.", event.promptCount));
  const int dealt = RoundStart::DealtRoom(call);
  if (dealt != 0 && event.roomId != dealt)
    throw Refusal(Format("The round was dealt in room {0}, not {1}.", dealt, event.roomId));
  const RoomMessage& room = FindRoom(call, event.roomId);
  // The client offers more balls from the level that opens them, and not in a room that sells them
  // with the start instead.
  if (const int opens = call.Get(kAppConstants).extraBallsMinLevel; call.User().level < opens)
    throw Refusal(Format("More balls are sold from level {0}.", opens));
  if (GameOptions::SellsPrePurchasedBalls(room, FindGameType(call, room.gameTypeId)))
    throw Refusal(Format("Room {0} sells its extra balls with the start.", event.roomId));
  TakeOffer(call, event.promptCount);
  // The round calls only the balls that were sold: an offer brings as many as the client adds.
  RoundStart::NoteExtraBalls(call, BallsOfOffer(call, room, event.chargedExtraBallsCurrency));
  if (event.chargedExtraBallsCurrency) {
    Wallet::Charge(call, call.Get(kAppConstants).extraBallsCurrencyId, 1);
    return;
  }
  if (!room.buyMoreBallsCurrencyCostGroup ||
      room.buyMoreBallsCurrencyCostGroup->currencyAmounts.empty()) {
    throw Refusal(Format("Room {0} sells no balls.", event.roomId));
  }
  Wallet::Charge(call, OfferPrice(room, event.promptCount));
}
const EventHandler<BuyExtraBallsChangeEventMessage> kBuyExtraBalls{BuyExtraBalls};

}  // namespace
}  // namespace Tarnix::Server

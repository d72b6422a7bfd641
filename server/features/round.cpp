#include "server/features/round.h"

#include <algorithm>

#include "base/format.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/round/sound_definitions.gen.h"
#include "protocol/messages/bingo/round/special_tile.gen.h"
#include "server/core.h"
#include "server/features/rooms.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {

const UserModel<GameDataMessage> kBingoGameData{"BingoGameData"};
const GameModel<SpecialTileListMessage> kSpecialTiles{"SpecialTileList", "special_tiles.yaml"};

namespace {

const GameModel<SoundDefinitionListMessage> kSoundDefinitions{"SoundDefinitionList",
                                                              "sound_definitions.yaml"};
constexpr char kPurchasesDeal[] = "InstantPowerUps.Deal";
constexpr char kPurchasesInDeal[] = "InstantPowerUps.BoughtInDeal";

/// A full meter bought in a round. The price is that of the room the round was dealt in, raised by
/// its increment for each purchase earlier in the round: as many as the client reports, but never
/// fewer than the server has counted in this deal, so that a count reported low pays no less.
void BuyInstantPowerUp(Call& call, const BuyInstantPowerUpChangeEventMessage& event) {
  if (event.instantPowerUpUsedCount < 0) throw Refusal("A negative count of purchases.");
  // The client sells one only in a round that it started here (the tutorial's round sells none),
  // so a purchase without a round in play would be paid for nothing: it is refused uncharged.
  if (RoundsInPlay::Count(call) < 1) throw Refusal("There is no round to buy a power-up for.");
  const int dealtRoom = RoundStart::DealtRoom(call);
  if (dealtRoom != 0 && event.roomId != dealtRoom) {
    throw Refusal(
        Format("The round was dealt in room {0}, not in room {1}.", dealtRoom, event.roomId));
  }
  const RoomMessage& room = FindRoom(call, event.roomId);
  // The client sells one where the room's game type allows it, from the level that opens it.
  if (!FindGameType(call, room.gameTypeId).instantPowerUpPurchaseEnabled)
    throw Refusal(Format("Room {0}'s game sells no instant power-up.", event.roomId));
  if (const int opens = call.Get(kAppConstants).instantBoostFeatureMinLevel;
      call.User().level < opens)
    throw Refusal(Format("Instant power-ups are sold from level {0}.", opens));
  if (!room.instantBoostStartingCurrencyCostGroup) {
    throw Refusal(Format("Room {0} sells no instant power-up.", event.roomId));
  }
  int64_t& deal = call.Counter(kPurchasesDeal);
  int64_t& bought = call.Counter(kPurchasesInDeal);
  if (deal != RoundStart::DealNumber(call)) {
    deal = RoundStart::DealNumber(call);
    bought = 0;
  }
  const int64_t earlier = std::max<int64_t>(event.instantPowerUpUsedCount, bought);
  const int64_t raise = earlier * room.instantBoostFavorCostIncrement;
  for (const auto& amount : room.instantBoostStartingCurrencyCostGroup->currencyAmounts) {
    if (amount) Wallet::Charge(call, amount->currencyId, RepeatedPrice(amount->amount, raise));
  }
  bought = earlier + 1;
  RoundStart::NoteInstantPowerUp(call, event.powerUpId);
}
const EventHandler<BuyInstantPowerUpChangeEventMessage> kBuyInstantPowerUp{BuyInstantPowerUp};

}  // namespace
}  // namespace Tarnix::Server

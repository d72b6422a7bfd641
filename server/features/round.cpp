#include "server/features/round.h"

#include "base/format.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/round/sound_definitions.gen.h"
#include "protocol/messages/bingo/round/special_tile.gen.h"
#include "server/features/rooms.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {

const UserModel<GameDataMessage> kBingoGameData{"BingoGameData"};
const GameModel<SpecialTileListMessage> kSpecialTiles{"SpecialTileList", "special_tiles.yaml"};

namespace {

const GameModel<SoundDefinitionListMessage> kSoundDefinitions{"SoundDefinitionList",
                                                              "sound_definitions.yaml"};
/// A full meter bought in a round. The price is the room's, raised by its increment for each
/// purchase earlier in the round; the one that the client reports is not taken on trust.
void BuyInstantPowerUp(Call& call, const BuyInstantPowerUpChangeEventMessage& event) {
  if (event.instantPowerUpUsedCount < 0) throw Refusal("A negative count of purchases.");
  const RoomMessage& room = FindRoom(call, event.roomId);
  if (!room.instantBoostStartingCurrencyCostGroup) {
    throw Refusal(Format("Room {0} sells no instant power-up.", event.roomId));
  }
  const int64_t raise =
      int64_t{event.instantPowerUpUsedCount} * room.instantBoostFavorCostIncrement;
  for (const auto& amount : room.instantBoostStartingCurrencyCostGroup->currencyAmounts) {
    if (amount) Wallet::Charge(call, amount->currencyId, amount->amount + raise);
  }
}
const EventHandler<BuyInstantPowerUpChangeEventMessage> kBuyInstantPowerUp{BuyInstantPowerUp};

}  // namespace
}  // namespace Tarnix::Server

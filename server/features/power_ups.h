#pragma once

#include "protocol/messages/bingo/power_ups/power_up.gen.h"
#include "protocol/messages/bingo/shop/app_item.gen.h"
#include "server/feature.h"

// The player's stock of power-ups. The catalogue is content/power_ups/server/power_ups.yaml.
namespace Tarnix::Server {

extern const GameModel<PowerUpListMessage> kPowerUps;
extern const UserModel<AppUserItemListMessage> kUserItems;

/// An unknown id, a negative count and a stock that is too small are each a `Refusal`.
namespace PowerUpStock {

/// Count by power-up id.
using Counts = OrderedMap<int, int>;

void Grant(Call& call, int powerUpId, int count);
void Grant(Call& call, const Counts& counts);
void Spend(Call& call, int powerUpId, int count);
/// How many the player holds.
int Held(Call& call, int powerUpId);
/// Those held, and those that the client's own draw of a package gave it beyond the server's draw
/// (a client whose count of packages had fallen behind or run ahead of the server's): the client
/// shows them, and a round may fire them, until its next login puts its stock right.
int64_t Shown(Call& call, int powerUpId);
/// Takes `count` of those shown, from the stock first; a `Refusal` beyond them.
void SpendShown(Call& call, int powerUpId, int64_t count);

enum class Odds { PurchaseWeights, Equal };
/// Repeats the client's draw from that hash text. It grants nothing.
Counts Draw(Call& call, const std::string& hashBase, int count, Odds odds);
/// Draws and grants a reward of random power-ups, and counts it in the player's statistics.
void GrantRandom(Call& call, const std::string& hashBase, int count);

}  // namespace PowerUpStock
}  // namespace Tarnix::Server

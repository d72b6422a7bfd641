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

enum class Odds { PurchaseWeights, Equal };
/// Repeats the client's draw from that hash text, which stops at `Core::PowerUpDraws::kMostDraws`.
/// It grants nothing.
Counts Draw(Call& call, const std::string& hashBase, int count, Odds odds);
/// Draws and grants a reward of random power-ups, and counts it in the player's statistics.
void GrantRandom(Call& call, const std::string& hashBase, int count);

}  // namespace PowerUpStock
}  // namespace Tarnix::Server

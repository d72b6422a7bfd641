#pragma once

#include <cstdint>
#include <string>

#include "protocol/messages/bingo/shop/app_item_list.gen.h"
#include "server/feature.h"

// The player's level, statistics and settings.
namespace Tarnix::Server {

extern const GameModel<AppItemListMessage> kItems;

/// Raises the level along with it.
void GainExperience(Call& call, int64_t amount);
/// Where the level begins, as the client's level schedule says.
int64_t ExperienceForLevel(Call& call, int level);
/// One of "UserStats", to read or to change. A stat without subkeys has the empty one.
int64_t& UserStat(Call& call, const std::string& key, const std::string& subkey = "");
/// The reply carries "UserStats" as they are when the request ends.
void SendUserStats(Call& call);

}  // namespace Tarnix::Server

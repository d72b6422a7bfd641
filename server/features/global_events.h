#pragma once

#include "protocol/messages/live_ops/events/global_event.gen.h"
#include "server/feature.h"

// The global events' own models, keyed by the ids of the rotation's events (events.h).
namespace Tarnix::Server::GlobalEvents {

/// Model "GlobalEventProgress": the player's record in each global event met.
inline const UserModel<GlobalEventProgressListMessage> kProgress{"GlobalEventProgress"};
/// Model "GlobalEventRewards": the tiers of every global event.
inline const GameModel<GlobalEventRewardsV2Message> kRewards{"GlobalEventRewards",
                                                             "global_event_rewards.yaml"};

}  // namespace Tarnix::Server::GlobalEvents

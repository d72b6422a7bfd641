#pragma once

#include "protocol/messages/live_ops/promotion_ads.gen.h"
#include "server/feature.h"

namespace Tarnix::Server::CrossPromotion {

/// What the players who log in are promoted; the game's built-in data promotes nothing.
extern const GameModel<PromotionAdsMessage> kSamples;

}  // namespace Tarnix::Server::CrossPromotion

#pragma once

#include <cstdint>
#include <string_view>

#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "server/feature.h"

// The two models that every feature has a share in. A feature's own app_constants.yaml and
// user_info.yaml add its fields.
namespace Tarnix::Server {

extern const GameModel<AppConstantsMessage> kAppConstants;
extern const UserModel<AppUserInfoMessage> kUserInfo;

/// How far the client's corrected clock may stray from ours, in seconds: ahead of it, or back from
/// the player's records on a first start, whose clock ours has not set yet.
inline constexpr int64_t kClockTolerance = 300;

/// The time of an event that a cap counts, checked against what the server knows. A client that
/// plays offline reports late, so a past time is taken; but not one ahead of our clock, nor one
/// before the account's creation, nor one before `last`, the time of the player's last event of
/// its kind, each beyond the tolerance. Returns the time to record: never before `last`, so that
/// the record only moves forward.
int64_t CheckEventTime(Call& call, int64_t time, int64_t last, std::string_view what);

}  // namespace Tarnix::Server

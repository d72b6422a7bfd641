#pragma once

#include <cstdint>
#include <string_view>

#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "server/feature.h"

// What a call and every feature share: the two models that every feature has a share in, and the
// checks of the client's times, defined beside it in core.cpp, below the features; a feature's own
// app_constants.yaml and user_info.yaml add its fields.
namespace Tarnix::Server {

extern const GameModel<AppConstantsMessage> kAppConstants;
extern const UserModel<AppUserInfoMessage> kUserInfo;

/// How far the client's corrected clock may stray from ours, in seconds: ahead of it, or back from
/// the player's records on a first start, whose clock ours has not set yet.
inline constexpr int64_t kClockTolerance = 300;

/// How late an event that needs the network may reach us after its time: the client's
/// change-event timer (20 s), its retries with time-outs that double up to 120 s, and a short wait
/// at the connection-error dialog.
inline constexpr int64_t kNetworkSlack = 900;
/// How near one of the client's other events must be for it to be seen running at a time.
inline constexpr int64_t kRunningSpan = 3600;

/// Whether the client was running at `time`, as far as we can see: the time is near our clock
/// (the client sends as it goes), or the client's own queue holds another event within
/// `kRunningSpan` of it, in this request or as the latest of the ones before. The claims whose time
/// the server judges this way (`IsTimedClaim`) don't count as another event, so a backlog of them
/// alone shows nothing; nor does the event in question, the one of `version`.
bool ShowsRunning(Call& call, int64_t time, uint32_t version);
/// A claim whose time bounds what it pays or seeds its draw: a daily bonus, a free play, a video's
/// reward, a power-up package, a tournament's prize.
bool IsTimedClaim(const ProtobufMessage& event);
/// Says, as a refusal is said, that a claim is a backlog and is taken without pay. It is taken
/// rather than refused so that the client gets no sync error for it; the handler sends the models
/// that put the client right.
void TakeWithoutPay(const ProtobufMessage& event, std::string_view why);

/// The time of an event that a cap counts, checked against what the server knows. A client that
/// plays offline reports late, so a past time is taken; but not one ahead of our clock, nor one
/// before the account's creation, nor one before `last`, the time of the player's last event of
/// its kind, each beyond the tolerance. Returns the time to record: never before `last`, so that
/// the record only moves forward.
int64_t CheckEventTime(Call& call, int64_t time, int64_t last, std::string_view what);

/// A time that the client dated and the server only keeps, taken within the account's life: no
/// earlier than its making and no later than the server's clock allows. Where a refusal would cost
/// the player more than the time is worth, this keeps a time from the far ends of the range out of
/// the record and out of what is worked out from it.
int64_t TimeWithinTheAccountsLife(Call& call, int64_t dated);

}  // namespace Tarnix::Server

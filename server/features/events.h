#pragma once

#include <string>
#include <vector>

#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/live_ops/events/limited_time_event.gen.h"
#include "server/feature.h"
#include "server/features/chests.h"

// The limited-time events: a rotation that keeps one event of each kind running (words of the
// week, mystery puzzle, global event, task chain), the player's copy of the running events with the
// letters and pieces found so far, and the player's progress in each. The global events and the
// task chains keep their own models, keyed by the ids that the rotation gives.
namespace Tarnix::Server::Events {

/// The rotation's events, one kind after another in the order of the file. An event's startTime
/// is its kind's offset from the epoch for the first of its kind, and its endTime is how long
/// each of its runs lasts; the events of one kind take turns. Ids are the template's id times
/// 10000 plus the number of the run.
inline const GameModel<BingoEventListMessage> kRotation{kUnpublished, "bingo_events.yaml"};
/// Model "BingoEventList": the running and just-ended events, with what the player has found.
inline const UserModel<BingoEventListMessage> kEventList{"BingoEventList"};
/// Model "EventProgress".
inline const UserModel<LimitedTimeEventProgressListMessage> kEventProgress{"EventProgress"};

/// Brings the player's list up to the rotation at `call.Now()`: runs that have begun join it,
/// with a progress record each, and runs over for more than a run's length leave it.
void Rotate(Call& call);

/// The player's running event of that kind (the type of its first task); else the one that ended
/// last, within the hour, for the change events that were queued while it ran; else nothing.
Ref<BingoEventMessage> RunningEvent(Call& call, EventTaskType kind);
Ref<BingoEventMessage> FindEvent(Call& call, int eventId);
/// A `Refusal` unless the player has reached the level at which the event opens: the client takes
/// no part in an event before it, so below it nothing of the event is the player's to earn.
void CheckLevel(Call& call, const BingoEventMessage& event);
/// What the chests of an opening that the deal seeds drop for an event's task, as the client draws
/// it: each chest's own seed for the event rolls 0 to 99 against the task's drop rate, and a chest
/// that drops picks one of `candidates` (what the task still needs, in needed order) and takes it
/// from them.
std::vector<std::string> DrawnDrops(const Chests::DrawnOpening& opening, int chests, int eventId,
                                    int dropRate, std::vector<std::string> candidates);
/// Made when the player has none for the event.
LimitedTimeEventProgressMessage& ProgressOf(Call& call, int eventId);

}  // namespace Tarnix::Server::Events

// Global events: the player's points in the running one, its thresholds, paid once each, and a
// leaderboard of the player's bracket among invented players, whose points grow through the run
// on their own. The rotation of events is the events' feature; a global event is the kind whose
// first task is of type 4.

#include "server/features/global_events.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>

#include "base/format.h"
#include "base/numbers.h"
#include "core/random/seeded_hash.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/core/reward.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/live_ops/events/global_event.gen.h"
#include "protocol/messages/live_ops/foreign_user.gen.h"
#include "server/core.h"
#include "server/features/events.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"
#include "server/game_data.h"

namespace Tarnix::Server::GlobalEvents {
namespace {

enum class Kind { None = 0, Personal = 1, Community = 2, Leaderboard = 3, Team = 4 };

/// A change event queued while the event ran may arrive after its end, but no later than this.
constexpr int64_t kLateRoundGrace = 3600;

/// The tuning: the invented players, their pace and the community's.
const YAML::Node& Settings(Call& call) {
  return call.Data().Yaml("global_events.yaml");
}

Ref<BingoEventMessage> RunningGlobalEvent(Call& call) {
  return Events::RunningEvent(call, EventTaskType::GlobalEvent);
}

Kind KindOf(const BingoEventMessage& event) {
  const auto& description = event.eventMessage->globalEventMessage;
  return description ? static_cast<Kind>(description->globalEventType) : Kind::None;
}

/// What the client multiplies a round's score by: the first tier's, since nothing raises it.
int64_t RoundMultiplier(const BingoEventMessage& event) {
  const auto& description = event.eventMessage->globalEventMessage;
  if (!description || description->pointMultiplierTiers.empty()) return 1;
  return std::max(1, description->pointMultiplierTiers.front());
}

/// The most points that the round can bring. The client's score of a round is the sum of its
/// rewarded amounts and experience, which the completion reports and its own handlers have
/// bounded, and for each claim of a bingo the number of bingos on its card; no card of the deal
/// can make more bingos, nor claim more often, than its room allows.
int64_t MostRoundPoints(Call& call, const CompleteBingoGameChangeEventMessage& round,
                        const BingoEventMessage& event) {
  int64_t score = std::max<int64_t>(round.rewardedExperience, 0);
  if (round.rewardedCurrencyAmountGroup) {
    for (const auto& amount : round.rewardedCurrencyAmountGroup->currencyAmounts)
      if (amount) score = SaturatingAdd(score, std::max<int64_t>(amount->amount, 0));
  }
  // Each claim of a bingo counts the bingos of its card: no more, over the deal's cards, than each
  // card's most bingos by the claims that its room lets it make (one, where its first bingo locks
  // it).
  return SaturatingMultiply(SaturatingAdd(score, CompletedRound::MostBingoScore(call)),
                            RoundMultiplier(event));
}

/// A `Refusal` unless the client could have scored the round in the event: the round ended, by
/// its own time, while the event ran, and reaches the server no later than the grace after.
void CheckRoundTime(Call& call, const CompleteBingoGameChangeEventMessage& round,
                    const BingoEventMessage& event) {
  const LimitedTimeEventMessage& times = *event.eventMessage;
  if (call.Now() > int64_t{times.endTime} + kLateRoundGrace) {
    throw Refusal(Format("Global event {0} ended at {1}: too long ago to take points.",
                         times.eventId, times.endTime));
  }
  const int64_t ended = round.changeEventMessage && round.changeEventMessage->time > 0
                            ? round.changeEventMessage->time
                            : call.Now();
  if (ended < times.startTime || ended > times.endTime) {
    throw Refusal(Format("A round that ended at {0} was not played in global event {1}.", ended,
                         times.eventId));
  }
  // Nor can it have ended before it was dealt, as a round dealt after the event's end and dated
  // back into it would say (the client's clock strays from ours by the tolerance at most).
  const int64_t started = CompletedRound::StartedAt(call);
  if (started > 0 && ended < started - kClockTolerance) {
    throw Refusal(
        Format("A round dealt at {0} can't have ended at {1}, before it.", started, ended));
  }
}

Ref<GlobalEventProgressMessage> FindProgress(Call& call, int eventId) {
  for (const auto& record : call.Edit(kProgress).values) {
    if (record && record->promotionEventId == eventId) return record;
  }
  return nullptr;
}

/// The share of the run that has passed, from 0 to 1.
double Elapsed(Call& call, const BingoEventMessage& event) {
  const double start = event.eventMessage->startTime;
  const double length = std::max(1.0, static_cast<double>(event.eventMessage->endTime) - start);
  return std::clamp((static_cast<double>(call.Now()) - start) / length, 0.0, 1.0);
}

/// What the rest of the community has gathered so far: it grows through the run.
int64_t CommunityPoints(Call& call, const BingoEventMessage& event) {
  const int64_t total = Settings(call)["communityPointsPerRun"].as<int64_t>(0);
  return TruncateToInt64(static_cast<double>(total) * Elapsed(call, event));
}

/// The record of the running event, made when the player first meets it. Brackets and teams are
/// given at once: there is no one to wait for here.
GlobalEventProgressMessage& ProgressFor(Call& call, const BingoEventMessage& event) {
  const int eventId = event.eventMessage->eventId;
  auto record = FindProgress(call, eventId);
  if (!record) {
    record = New<GlobalEventProgressMessage>();
    record->promotionEventId = eventId;
    const Kind kind = KindOf(event);
    if (kind == Kind::Leaderboard || kind == Kind::Team || kind == Kind::Community)
      record->bracketId = 1 + (eventId % 97);
    if (kind == Kind::Team) record->teamId = 1 + (call.PlayerId() % 2);
    call.Edit(kProgress).values.push_back(record);
  }
  record->communityPoints = CommunityPoints(call, event);
  return *record;
}

/// The invented players of the bracket with their points at this moment of the run.
Ref<GlobalEventLeaderboardMessage> Leaderboard(Call& call, const BingoEventMessage& event,
                                               const GlobalEventProgressMessage& progress) {
  auto board = New<GlobalEventLeaderboardMessage>();
  board->userList = New<GlobalEventLeaderboardUserListMessage>();
  const YAML::Node& settings = Settings(call);
  const int64_t pace = settings["playerPointsPerRun"].as<int64_t>(0);
  const double elapsed = Elapsed(call, event);
  int64_t id = -1;
  for (const auto& name : settings["players"]) {
    const std::string text = name.as<std::string>();
    // Each player's share of the pace is fixed for the run, so ranks move only as time passes.
    const int share =
        20 + Core::MathUtils::ComputeHash(text, event.eventMessage->eventId) % 81;  // 20..100
    auto user = New<GlobalEventLeaderboardUserMessage>();
    user->userInfo = New<ForeignUserInfoMessage>();
    user->userInfo->userId = id--;
    user->userInfo->name = text;
    user->userInfo->level = 5 + share % 40;
    user->points = TruncateToInt64(static_cast<double>(pace) * share / 100.0 * elapsed);
    board->userList->values.push_back(user);
  }
  auto self = New<GlobalEventLeaderboardUserMessage>();
  self->userInfo = New<ForeignUserInfoMessage>();
  self->userInfo->userId = call.PlayerId();
  self->userInfo->name = call.User().name;
  self->userInfo->level = call.User().level;
  self->points = progress.points;
  board->userList->values.push_back(self);
  std::ranges::stable_sort(board->userList->values, std::ranges::greater{},
                           [](const auto& user) { return user->points; });
  return board;
}

int RankOf(const GlobalEventLeaderboardMessage& board, int playerId) {
  int rank = 0;
  for (const auto& user : board.userList->values) {
    ++rank;
    if (user->userInfo->userId == playerId) return rank;
  }
  return rank;
}

void Publish(Call& call) {
  const auto event = RunningGlobalEvent(call);
  if (!event) return;
  auto& progress = ProgressFor(call, *event);
  const auto board = Leaderboard(call, *event, progress);
  progress.rank = RankOf(*board, call.PlayerId());
  call.Send("GlobalEventLeaderboard", *board);
}

void GetLeaderboard(Call& call, const GlobalEventGetLeaderboardMessage&) {
  Publish(call);
  call.Send(kProgress);
}
const Method<GlobalEventGetLeaderboardMessage> kGetLeaderboard{GetLeaderboard};

void MeetEvent(Call& call) {
  if (const auto event = RunningGlobalEvent(call)) ProgressFor(call, *event);
  // Records of events that have left the player's list go with them.
  std::erase_if(call.Edit(kProgress).values, [&](const auto& record) {
    return !record || !Events::FindEvent(call, record->promotionEventId);
  });
}
// After the rotation, which adds the running event to the player's list.
const LoginHook kMeetEvent{MeetEvent, 10};

/// The round's points, and the thresholds that they newly reach, paid here as the client paid
/// them. What the client says it reached must be what the server's own sum reaches.
void ScoreRound(Call& call, const CompleteBingoGameChangeEventMessage& round) {
  const auto& score = round.globalEventScore;
  if (!score || score->promotionEventId == 0) return;
  const auto event = Events::FindEvent(call, score->promotionEventId);
  if (!event || KindOf(*event) == Kind::None)
    throw Refusal(Format("No global event {0}.", score->promotionEventId));
  Events::CheckLevel(call, *event);
  CheckRoundTime(call, round, *event);
  const int64_t bound = MostRoundPoints(call, round, *event);
  if (score->pointsEarned < 0 || score->pointsEarned > bound) {
    throw Refusal(
        Format("This round can earn at most {0} points, not {1}.", bound, score->pointsEarned));
  }

  auto& progress = ProgressFor(call, *event);
  progress.points = SaturatingAdd(progress.points, score->pointsEarned);
  const Kind kind = KindOf(*event);
  if (kind != Kind::Personal && kind != Kind::Community) {
    if (score->rewardedPoints != 0) throw Refusal("This event pays no thresholds.");
    return;
  }
  const int64_t claimed = score->rewardedPoints;
  if (claimed == 0) return;
  const int64_t reached = kind == Kind::Community
                              ? SaturatingAdd(progress.communityPoints, progress.points)
                              : progress.points;
  if (claimed > reached || claimed <= progress.rewardedPoints)
    throw Refusal(Format("{0} points don't newly reach {1}.", reached, claimed));
  const auto& tiers = call.Get(kRewards).thresholdRewards;
  // The keys are ints: a claim past them names none, whatever its low bits name.
  if (!tiers || claimed > INT32_MAX || !tiers->data.Find(static_cast<int>(claimed)))
    throw Refusal(Format("{0} is no threshold.", claimed));
  // Every threshold up to the one claimed, each once: the client paid the same, lowest first.
  std::vector<int> keys = tiers->data.Keys();
  std::ranges::sort(keys);
  for (const int threshold : keys) {
    if (threshold <= progress.rewardedPoints || threshold > claimed) continue;
    Wallet::Grant(call, tiers->data.GetOr(threshold));
  }
  progress.rewardedPoints = claimed;
}
const EventHandler<CompleteBingoGameChangeEventMessage> kScoreRound{ScoreRound, 5};

}  // namespace
}  // namespace Tarnix::Server::GlobalEvents

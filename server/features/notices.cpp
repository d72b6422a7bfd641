#include "server/features/notices.h"

#include <algorithm>

#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/power_ups/free_power_up_notice.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/features/pathfinding_notice.gen.h"
#include "protocol/messages/live_ops/notice_kinds.gen.h"
#include "server/core.h"
#include "server/features/player.h"
#include "server/features/rooms.h"

// The dialogs that the server asks for: news after a player's first login, the news of a
// pathfinding room at the first login at which the player may enter it (a round that opens it
// tells of it with its level-up), a request for a rating after a round won from their fifth on,
// the login streak on each day's first login from the second day on, the news of a period of free
// power-ups while one runs, an update notice while the sample data asks for one, and the
// maintenance notice while the game is down.
namespace Tarnix::Server {

const GameModel<DisplayNoticesMessage> kMaintenance{kUnpublished, "maintenance_notice.yaml"};

namespace {

/// Down for maintenance, the server answers nothing else.
bool DownForMaintenance(Call& call) {
  const DisplayNoticesMessage& notices = call.Get(kMaintenance);
  if (notices.displayNotices.empty()) return false;
  call.Send("DisplayNotices", notices);
  return true;
}
const Gate kMaintenanceGate{DownForMaintenance};

constexpr int kRoundsBeforeRating = 5;

/// The notices of the sample data, by what they are for; none is sent as it stands.
const GameModel<DisplayNoticesMessage> kSamples{kUnpublished, "notice_samples.yaml"};

/// The streak notice's calendar of amounts, day 1 first.
const GameModel<DailyBonusNoticeMessage> kStreakSample{kUnpublished, "daily_bonus_notice.yaml"};

constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

/// The first login of a day carries the streak on from yesterday's, or starts it again after a
/// day away or at the end of the calendar, and tells the player how far it has come. The very
/// first login starts it without a word: a new player has the welcome and the daily bonus to read,
/// and meets the streak on their second day, with its first day behind them.
void AddStreakNotice(Call& call, DisplayNoticesMessage& notices) {
  const int64_t today = call.Now() / kSecondsPerDay;
  int64_t& lastDay = call.Counter("notice:dailyBonusDay");
  if (lastDay == today) return;
  int64_t& streak = call.Counter("dailyBonusStreak");
  if (lastDay == 0) {
    lastDay = today;
    streak = 1;
    return;
  }
  const auto& shared = call.Get(kAppConstants).sharedConstants;
  const int64_t days = std::max(1, shared ? shared->maxDailyBonusCount : 0);
  streak = lastDay == today - 1 && streak < days ? streak + 1 : 1;
  lastDay = today;
  const auto notice = CopyOf(call.Get(kStreakSample));
  notice->dailyBonusCount = static_cast<int32_t>(streak);
  const auto& amounts = notice->dailyBonusArray;
  notice->bonusAmount = streak <= static_cast<int64_t>(amounts.size()) ? amounts[streak - 1] : 0;
  notices.displayNotices.push_back(notice);
}

/// Each notice once: the counter remembers that it went.
bool Once(Call& call, const std::string& name) {
  return call.Counter("notice:" + name)++ == 0;
}

/// The news of a pathfinding room goes once, as soon as the player may enter the room.
bool RoomNoticeDue(Call& call, const PathfindingRoomNoticeMessage& notice) {
  const std::string name = "notice:pathfindingRoom" + std::to_string(notice.roomId);
  if (call.Counter(name) > 0) return false;
  const auto& rooms = call.Get(kRooms).values;
  const auto room = std::ranges::find_if(
      rooms, [&](const Ref<RoomMessage>& each) { return each && each->roomId == notice.roomId; });
  return room != rooms.end() && call.User().level >= (*room)->minLevel;
}

void AddRoomNotices(Call& call, DisplayNoticesMessage& notices) {
  for (const auto& sample : call.Get(kSamples).displayNotices) {
    const auto notice = As<PathfindingRoomNoticeMessage>(sample);
    if (!notice || !RoomNoticeDue(call, *notice)) continue;
    Once(call, "pathfindingRoom" + std::to_string(notice->roomId));
    notices.displayNotices.push_back(notice);
  }
}

Ref<ProtobufMessage> MakeNotices(Call& call) {
  const auto notices = New<DisplayNoticesMessage>();
  // The game's built-in data, dated 1970, is nobody's login: it carries none.
  if (call.Now() <= 0) return notices;
  const auto& samples = call.Get(kSamples).displayNotices;
  for (size_t index = 0; index < samples.size(); ++index) {
    const auto& sample = samples[index];
    if (const auto update = As<MandatoryNoticeMessage>(sample)) {
      // The update notice is sent to every login while the data switches it on.
      if (update->hasButton) notices->displayNotices.push_back(update);
      continue;
    }
    if (As<AnnouncementNoticeMessage>(sample) && Once(call, "announcement" + std::to_string(index)))
      notices->displayNotices.push_back(sample);
    // Once in each period of free power-ups, while it runs.
    const int64_t freeUntil = call.Get(kAppConstants).freePowerUpEndTime;
    if (As<FreePowerUpNoticeMessage>(sample) && freeUntil > call.Now() &&
        Once(call, "freePowerUps" + std::to_string(freeUntil))) {
      notices->displayNotices.push_back(sample);
    }
  }
  AddRoomNotices(call, *notices);
  AddStreakNotice(call, *notices);
  // Only the reply to a round won asks for the rating: a login has its own news to show.
  if (call.Counter("rateAfterThisRound") > 0 && Once(call, "rate")) {
    for (const auto& sample : samples)
      if (As<RateThisGameNoticeMessage>(sample)) notices->displayNotices.push_back(sample);
  }
  return notices;
}
const ComputedModel kNotices{"DisplayNotices", MakeNotices};

/// Whether the round took the player to a new level, whose dialog comes after its results.
bool LevelledUp(Call& call, const CompleteBingoGameChangeEventMessage& round) {
  const UserInfoMessage& user = call.User();
  const int64_t before = user.experience - std::max(round.rewardedExperience, 0);
  return user.level > 1 && before < ExperienceForLevel(call, user.level);
}

/// From the fifth round on, the reply to a round that the player won asks for the rating at once,
/// when nothing else follows its results: not after a round that brought a new level, whose
/// dialog is the round's news, nor after a lost one. A round that opens a pathfinding room
/// brings the level-up whose dialog offers the room: its news would say the same again, so the
/// room counts as told.
void CountRound(Call& call, const CompleteBingoGameChangeEventMessage& round) {
  for (const auto& sample : call.Get(kSamples).displayNotices) {
    const auto notice = As<PathfindingRoomNoticeMessage>(sample);
    if (notice && RoomNoticeDue(call, *notice))
      Once(call, "pathfindingRoom" + std::to_string(notice->roomId));
  }
  const bool asked = call.Counter("notice:rate") > 0;
  if (++call.Counter("roundsCompleted") >= kRoundsBeforeRating && !asked &&
      round.numberBingos > 0 && !LevelledUp(call, round)) {
    call.Counter("rateAfterThisRound") = 1;
    call.Send(kNotices);
    call.Counter("rateAfterThisRound") = 0;
  }
}
const EventHandler<CompleteBingoGameChangeEventMessage> kCountRound{CountRound, 100};

}  // namespace
}  // namespace Tarnix::Server

#include "server/features/notices.h"

#include <algorithm>

#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/power_ups/free_power_up_notice.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/live_ops/notice_kinds.gen.h"
#include "server/features/core.h"

// The dialogs that the server asks for: news after a player's first login, a request for a rating
// after their fifth round, the login streak on each day's first login, the news of a period of free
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
/// day away or at the end of the calendar, and tells the player how far it has come.
void AddStreakNotice(Call& call, DisplayNoticesMessage& notices) {
  const int64_t today = call.Now() / kSecondsPerDay;
  int64_t& lastDay = call.Counter("notice:dailyBonusDay");
  if (lastDay == today) return;
  int64_t& streak = call.Counter("dailyBonusStreak");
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
  AddStreakNotice(call, *notices);
  if (call.Counter("roundsCompleted") >= kRoundsBeforeRating && Once(call, "rate")) {
    for (const auto& sample : samples)
      if (As<RateThisGameNoticeMessage>(sample)) notices->displayNotices.push_back(sample);
  }
  return notices;
}
const ComputedModel kNotices{"DisplayNotices", MakeNotices};

/// The fifth round's reply asks for the rating at once.
void CountRound(Call& call, const CompleteBingoGameChangeEventMessage&) {
  if (++call.Counter("roundsCompleted") == kRoundsBeforeRating) call.Send(kNotices);
}
const EventHandler<CompleteBingoGameChangeEventMessage> kCountRound{CountRound, 100};

}  // namespace
}  // namespace Tarnix::Server

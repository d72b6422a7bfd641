#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/live_ops/notice.gen.h"
#include "protocol/messages/live_ops/notice_kinds.gen.h"
#include "server/features/core.h"

// The dialogs that the server asks for: news after a player's first login, a request for a rating
// after their fifth round, and an update notice while the sample data asks for one.
namespace Tarnix::Server {
namespace {

constexpr int kRoundsBeforeRating = 5;

/// The notices of the sample data, by what they are for; none is sent as it stands.
const GameModel<DisplayNoticesMessage> kSamples{kUnpublished, "notice_samples.yaml"};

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
  }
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

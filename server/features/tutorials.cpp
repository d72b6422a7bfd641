// The tutorials' scripts, and each player's way through them. A finished or skipped tutorial stays
// so: a late progress event of it is taken and changes nothing.

#include "server/features/tutorials.h"

#include "protocol/messages/live_ops/tutorial.gen.h"
#include "protocol/messages/live_ops/tutorial_progress.gen.h"
#include "server/core.h"

namespace Tarnix::Server {
namespace {

using Tutorials::TutorialProgressState;

const GameModel<TutorialListMessage> kTutorials{"Tutorials", "tutorials.yaml"};
const UserModel<UserTutorialProgressDictionaryMessage> kTutorialProgress{"TutorialProgress"};

// Empty entries in the list are passed over, so a gap in the data matches no id.
bool IsKnown(Call& call, int tutorialId) {
  return std::ranges::any_of(call.Get(kTutorials).values, [&](const Ref<TutorialMessage>& each) {
    return each && each->tutorialId == tutorialId;
  });
}

// Finds the player's record of a tutorial, or makes one on first use. The id is checked before the
// lookup, since indexing the dictionary adds an entry, and a client could otherwise fill it with
// ids of its own making. The send comes before the caller looks at the state, so a repeated skip
// asks for the record to be sent too.
UserTutorialProgressMessage& RecordOf(Call& call, int tutorialId) {
  if (!IsKnown(call, tutorialId)) throw Refusal("There is no such tutorial.");
  // The client changes its own record at a step and at the end, but waits for this one at a skip.
  call.Send(kTutorialProgress);
  auto& records = call.Edit(kTutorialProgress).data;
  Ref<UserTutorialProgressMessage>& record = records[tutorialId];
  if (!record) {
    record = New<UserTutorialProgressMessage>();
    record->tutorialId = tutorialId;
  }
  return *record;
}

void Advance(Call& call, const TutorialProgressUpdatedChangeEventMessage& event) {
  const auto& progress = *event.progressMessage;
  UserTutorialProgressMessage& record = RecordOf(call, progress.tutorialId);
  if (record.IsCompletedOrSkipped()) return;
  record.stepId = progress.stepId;
  record.SetState(TutorialProgressState::Started);
}

// Both endings come through here, and the first one stands: a skip that arrives after a completion
// leaves the record Completed. No earlier step is needed, since the record is made if it is
// absent.
void End(Call& call, int tutorialId, TutorialProgressState state) {
  UserTutorialProgressMessage& record = RecordOf(call, tutorialId);
  if (record.IsCompletedOrSkipped()) return;
  record.SetState(state);
}

const EventHandler<TutorialProgressUpdatedChangeEventMessage> kAdvance{Advance};
const EventHandler<TutorialCompletedChangeEventMessage> kComplete{
    [](Call& call, const TutorialCompletedChangeEventMessage& event) {
      End(call, event.tutorialId, TutorialProgressState::Completed);
    }};
const EventHandler<TutorialSkippedChangeEventMessage> kSkip{
    [](Call& call, const TutorialSkippedChangeEventMessage& event) {
      End(call, event.tutorialId, TutorialProgressState::Skipped);
    }};

/// What the client's script action of that name releases: one ball.
constexpr char kCallBall[] = "CallBall";
constexpr int kBallsPerCall = 1;

}  // namespace

// Counts over the tutorial's own actions and those of its steps: with one call in the former and
// two in each of two steps, the result is 5. An id that matches no tutorial gives 0.
int FirstTutorial::BallsCalled(Call& call) {
  const int tutorialId = call.Get(kAppConstants).ftueTutorialId;
  int calls = 0;
  const auto count = [&](const std::vector<Ref<TutorialActionMessage>>& actions) {
    for (const auto& action : actions)
      if (action && action->type == kCallBall) ++calls;
  };
  for (const auto& tutorial : call.Get(kTutorials).values) {
    if (!tutorial || tutorial->tutorialId != tutorialId) continue;
    count(tutorial->actions);
    for (const auto& step : tutorial->steps)
      if (step) count(step->actions);
  }
  return calls * kBallsPerCall;
}

// Needs a record that is neither completed nor skipped, so the round has to be taken after the
// tutorial's first progress event and before its last.
bool FirstTutorial::TakeRound(Call& call) {
  const int tutorialId = call.Get(kAppConstants).ftueTutorialId;
  const auto& records = call.Edit(kTutorialProgress).data;
  // A lookup that adds nothing, unlike indexing: asking about the round must not start the
  // tutorial.
  const Ref<UserTutorialProgressMessage>* found = records.Find(tutorialId);
  if (!found || !*found) return false;
  const UserTutorialProgressMessage& record = **found;
  if (record.IsCompletedOrSkipped()) return false;
  // Reached only when the other conditions hold, so a call that comes too early does not use up
  // the one round. The old count is compared: 0 gives true, 1 and above give false.
  return call.Counter("FirstTutorialRoundsPaid")++ == 0;
}

}  // namespace Tarnix::Server

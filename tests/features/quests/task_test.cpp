#include "features/quests/task.h"

#include "game_data/events/game_events.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Tasks {
namespace {

using namespace Events;

/// Stores the progress, and notes each report: the progress, or "!" for a completion.
class Journal final : public ITaskDelegate, public ITaskProgress {
 public:
  void SetProgress(double progress) override { _progress = progress; }
  double GetProgress() const override { return _progress; }
  void OnTaskProgressUpdate(ITask& task) override {
    reports += std::to_string(task.GetProgressAsInt());
  }
  void OnTaskComplete(ITask&) override { reports += '!'; }

  std::string reports;

 private:
  double _progress = 0;
};

/// Three events with an amount of at least five.
template <class T>
class BigEventTask final : public TaskBase<T> {
 public:
  explicit BigEventTask(const Ref<Journal>& journal) : TaskBase<T>(journal, journal) {}
  double GetTarget() const override { return 3; }

 private:
  bool MatchesCriteria(const Core::IMatchable& eventReceived) const override {
    Core::MinRatingMatcher matcher;
    matcher.SetValueToCompare(kExactCriterionKey, 5);
    return matcher.Matches(eventReceived);
  }
};

using TaskTest = Testing::EngineTest;

TEST_F(TaskTest, CountsMatchingEventsWhileStarted) {
  const auto journal = New<Journal>();
  const auto task = New<BigEventTask<DestroyTilesEvent>>(journal);
  task->Start();
  task->Start();
  EventManager::Broadcast(DestroyTilesAndWinEvent("level", 1, 9));
  for (const int amount : {5, 4, 6, 7, 8})
    EventManager::Broadcast(DestroyTilesEvent("level", 1, amount));
  EXPECT_EQ(journal->reports, "123!4!");

  task->Stop();
  task->Start();  // it is complete
  EventManager::Broadcast(DestroyTilesEvent("level", 1, 9));
  EXPECT_EQ(task->GetProgress(), 4);
}

TEST_F(TaskTest, AnEventThatCriteriaCannotSeeAlwaysCounts) {
  const auto journal = New<Journal>();
  const auto task = New<BigEventTask<HaveExpEvent>>(journal);
  task->Start();
  EventManager::Broadcast(HaveExpEvent(1));
  EXPECT_EQ(journal->reports, "1");
}

}  // namespace
}  // namespace Tarnix::Tasks

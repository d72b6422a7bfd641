/*
 * Drives TaskBase through broadcast events and reads what it reports to its delegate. A Journal
 * serves as both the delegate and the progress store, so each matching event raises the stored
 * number and leaves it in the journal's text. Tasks listen only between Start and Stop, and the
 * cases cover repeated starts, events that criteria cannot inspect, a missing store, the null task
 * and the conversion of progress to an int.
 */
#include "features/quests/task.h"

#include <limits>
#include <utility>
#include <vector>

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
  // The journal is passed twice, once as the delegate to report to and once as the store that
  // keeps the progress.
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

// Of the amounts 5, 4, 6, 7, 8 the 4 is too small, so the reports read 1, 2, 3 with "!", then 4
// with "!" again: a started task goes on counting past its target. The second Start must not
// subscribe again, or each event would count twice. The win event has an amount of 9 but is of
// another type, so it doesn't count.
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
  // Start on a complete task doesn't listen again, so the 9 broadcast next leaves the progress at
  // 4.
  task->Start();  // it is complete
  EventManager::Broadcast(DestroyTilesEvent("level", 1, 9));
  EXPECT_EQ(task->GetProgress(), 4);
}

TEST_F(TaskTest, AnEventThatCriteriaCannotSeeAlwaysCounts) {
  const auto journal = New<Journal>();
  const auto task = New<BigEventTask<HaveExpEvent>>(journal);
  task->Start();
  // An amount of 1 is below the matcher's minimum of 5, yet it counts, because this event type
  // gives the criteria nothing to look at.
  EventManager::Broadcast(HaveExpEvent(1));
  EXPECT_EQ(journal->reports, "1");
}

/// Counts every event towards no target, with its progress kept nowhere.
class StorelessTask final : public TaskBase<HaveExpEvent> {
 public:
  explicit StorelessTask(const Ref<Journal>& journal) : TaskBase(journal, nullptr) {}
  double GetTarget() const override { return 0; }

 private:
  bool MatchesCriteria(const Core::IMatchable&) const override { return true; }
};

TEST_F(TaskTest, WithoutAStoreATaskReportsEachEventButNeverCountsOrCompletes) {
  const auto journal = New<Journal>();
  const auto task = New<StorelessTask>(journal);
  task->Start();
  // Each event is reported, but with no store the progress reads 0 every time, hence three zeros
  // and no "!".
  for (int i = 0; i < 3; ++i) EventManager::Broadcast(HaveExpEvent(1));
  EXPECT_EQ(journal->reports, "000") << "a target of 0 is not reached by progress that isn't kept";
  EXPECT_FALSE(task->IsComplete());

  const Ref<ITask> none = NullTask::Instance();
  EXPECT_EQ(none, NullTask::Instance());
  EXPECT_FALSE(none->IsComplete()) << "though 0 is more than its target of -1";
  EXPECT_EQ(none->GetTargetAsInt(), -1);
  EXPECT_EQ(none->GetProgressAsInt(), 0);
  EXPECT_FALSE(IsValid(none));
  EXPECT_FALSE(IsValid(nullptr));
  EXPECT_TRUE(IsValid(task));
}

// A progress from the server's record beyond an int's range threw while the task counted an
// event, and so did one of no number.
TEST_F(TaskTest, TheWholeProgressRoundsHalvesOutAndStaysInAnIntsRange) {
  const auto journal = New<Journal>();
  const auto task = New<BigEventTask<HaveExpEvent>>(journal);
  // Halves go away from zero on both sides. Values past the int limits must be clamped and NaN
  // caught before the conversion, since casting such a double to int is undefined in C++.
  for (const auto& [progress, whole] : std::vector<std::pair<double, int>>{
           {2.5, 3},
           {2.49, 2},
           {-2.5, -3},
           {3e9, std::numeric_limits<int>::max()},
           {-3e9, std::numeric_limits<int>::min()},
           {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
           {std::numeric_limits<double>::quiet_NaN(), 0}}) {
    journal->SetProgress(progress);
    EXPECT_EQ(task->GetProgressAsInt(), whole) << progress;
  }
}

}  // namespace
}  // namespace Tarnix::Tasks

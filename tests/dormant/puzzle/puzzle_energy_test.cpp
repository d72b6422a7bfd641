/*
 * Checks the energy balance kept by EnergyManager and the player record edited by PuzzleUserInfo.
 * Bind puts the fixture's own message records into the two singletons, so a test can set a field
 * before a call and read afterwards what the call wrote there. Change events go to a journal that
 * turns them into text lines, which makes both their content and their order comparable. Window
 * and refill times are given relative to the current clock, and waits are compared with a second
 * or two of tolerance. The singletons outlive a test, so TearDown disposes both, and the tests
 * without records depend on that.
 */
#include <limits>
#include <string>
#include <vector>

#include "base/format.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "dormant/dormant_game.h"
#include "dormant/puzzle/energy/energy_manager.h"
#include "dormant/puzzle/user/puzzle_user_info.h"
#include "features/economy/rewards/core_rewards.h"
#include "protocol/messages/dormant/puzzle/puzzle_events.gen.h"
#include "tests/support/client/change_event_journal.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Energy {
namespace {

using Puzzle::PuzzleUserInfo;

/// Keeps the puzzle's change events as "hints 1", "replay kit 0" and "infinite 600 from 1000".
class PuzzleJournal final : public Testing::ChangeEventJournal {
 public:
  // An event of another type fails all three casts and leaves no line, so an empty journal shows
  // only that none of these three kinds was queued.
  void AddChangeEvent(Ref<IChangeEvent> changeEvent) override {
    if (const auto hints = As<PuzzleHintsChangeEventMessage>(changeEvent)) {
      lines.push_back(Format("hints {0}", hints->hintsEnabled ? 1 : 0));
    } else if (const auto kit = As<LiveReplayKitChangeEventMessage>(changeEvent)) {
      lines.push_back(Format("replay kit {0}", kit->liveReplayKitEnabled ? 1 : 0));
    } else if (const auto infinite = As<InfiniteEnergyChangeEventMessage>(changeEvent)) {
      lines.push_back(Format("infinite {0} from {1}", infinite->timeForInfiniteEnergy,
                             infinite->infiniteEnergyLastCheckPoint));
    }
  }
};

// A refill of a fixed step every fixed number of seconds, so that waits and balances can be worked
// out by hand. Zero is accepted for either value and stands for a refill that cannot happen.
class FixedRefill final : public IEnergyDataSource {
 public:
  FixedRefill(int period, int step) : _period(period), _step(step) {}
  int EnergyRecoveryTime() override { return _period; }
  int EnergyIncrement() override { return _step; }

 private:
  int _period;
  int _step;
};

// The cast gives the same 32-bit seconds that the records hold, so times from here can be stored
// in them and subtracted from them directly.
int Now() {
  return static_cast<int>(Core::TimeUtils::Now());
}

/// A manager and a puzzle user model, each fed a record of its own unless the test says not.
class PuzzleEnergyTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Core::ChangeEventControllerLocator::Set(journal);
    // An energy reward is the live game's, and reaches the energy through the dormant game's hook.
    InstallDormantGame();
  }

  // Undoes SetUp: the dormant game's hook goes first, then the records, so that no reward of a
  // later test reaches what this one bound.
  void TearDown() override {
    UninstallDormantGame();
    EnergyManager::Instance()->Dispose();
    PuzzleUserInfo::Instance()->Dispose();
    EngineTest::TearDown();
  }

  // The checkpoint is set to the current second so that no refill has built up by the first
  // question. A test that needs elapsed time moves user->energyLastCheckpoint back after this
  // call; the puzzle record is filled in before it.
  Ref<EnergyManager> Bind(int energy, int maxEnergy) {
    user->energy = energy;
    user->maxEnergy = maxEnergy;
    user->energyLastCheckpoint = Now();
    PuzzleUserInfo::Instance()->SetData(puzzleUser);
    EnergyManager::Instance()->SetData(user);
    return EnergyManager::Instance();
  }

  Ref<PuzzleJournal> journal = New<PuzzleJournal>();
  Ref<UserInfoMessage> user = New<UserInfoMessage>();
  Ref<PuzzleUserInfoMessage> puzzleUser = New<PuzzleUserInfoMessage>();
};

TEST_F(PuzzleEnergyTest, AdditionsKeepToTheMaximumUnlessAllowedOverItAndNeverStoreBelowZero) {
  struct Case {
    int energy;
    int change;
    bool allowOverMax;
    int returned;
    int stored;
  };
  // With a maximum of 10, 8 + 5 stops at 10 unless going over is allowed, which gives 13. A
  // balance already over the maximum neither grows nor is cut back to it: 12 + 3 stays 12. Taking
  // 5 from 2 returns -3, which tells the caller how much was lacking, while 0 is stored.
  for (const auto [energy, change, allowOverMax, returned, stored] : {
           Case{8, 5, false, 10, 10},
           Case{8, 5, true, 13, 13},
           Case{12, 3, false, 12, 12},
           Case{12, -4, false, 8, 8},
           Case{2, -5, false, -3, 0},
       }) {
    SCOPED_TRACE(Format("{0} + {1}", energy, change));
    const auto manager = Bind(energy, 10);
    EXPECT_EQ(manager->AddToEnergy(change, allowOverMax), returned);
    EXPECT_EQ(manager->Energy(), stored);
    EXPECT_EQ(user->energy, stored);
  }
  EXPECT_TRUE(journal->lines.empty());
}

TEST_F(PuzzleEnergyTest, AnEnergyRewardGoesOverTheMaximumAndABalanceOverItIsNotFull) {
  const auto manager = Bind(10, 10);
  Rewards::EnergyReward(5).Apply();
  EXPECT_EQ(manager->Energy(), 15);
  // Being over the maximum counts as not full although nothing is left to wait for. A wait of 0
  // therefore does not mean that IsEnergyFull is true.
  EXPECT_FALSE(manager->IsEnergyFull());
  EXPECT_EQ(manager->TimeUntilFullEnergy(), 0);
  EXPECT_EQ(manager->TimeUntilNextEnergy(), 0);
}

TEST_F(PuzzleEnergyTest, AnInfiniteWindowThatEndedMeanwhileRefillsAndTellsTheServer) {
  // A window of 600 seconds that began 1000 seconds ago ended 400 seconds ago, before the manager
  // was bound.
  puzzleUser->timeForInfiniteEnergy = 600;
  puzzleUser->infiniteEnergyLastCheckPoint = Now() - 1000;
  const auto manager = Bind(3, 10);
  // The first question closes the ended window: the balance goes from 3 to the maximum of 10, both
  // window fields return to 0, and one event carries the zeros.
  EXPECT_EQ(manager->Energy(), 10);
  EXPECT_FALSE(manager->IsInfiniteEnergyActive());
  EXPECT_EQ(puzzleUser->timeForInfiniteEnergy, 0);
  EXPECT_EQ(puzzleUser->infiniteEnergyLastCheckPoint, 0);
  EXPECT_EQ(journal->lines, std::vector<std::string>{"infinite 0 from 0"});
}

TEST_F(PuzzleEnergyTest, AnOpenWindowIsResumedExtendedAndMakesTheBalanceFull) {
  const int start = Now() - 100;
  puzzleUser->timeForInfiniteEnergy = 600;
  puzzleUser->infiniteEnergyLastCheckPoint = start;
  const auto manager = Bind(3, 10);
  // While the window is open the balance counts as full, yet the stored 3 of 10 is still what
  // Energy returns.
  EXPECT_TRUE(manager->IsEnergyFull());
  EXPECT_EQ(manager->Energy(), 3);
  // Starting again lengthens the open window and keeps its start: 600 + 600 is 1200 seconds, of
  // which 100 have passed, so 1100 remain.
  manager->StartInfiniteEnergy(600, true);
  EXPECT_EQ(journal->lines, std::vector<std::string>{Format("infinite 1200 from {0}", start)});
  EXPECT_NEAR(manager->TimeUntilInfiniteEnergyStop(), 1100, 2);

  // Closing a window by hand gives the same refill to the maximum as one that runs out.
  manager->StopInfiniteEnergy();
  EXPECT_EQ(manager->Energy(), 10);
  manager->StartInfiniteEnergy(300, false);
  EXPECT_EQ(puzzleUser->timeForInfiniteEnergy, 300);
  // The last line is still the stop's: a start with false writes the record but queues no event.
  EXPECT_EQ(journal->lines.back(), "infinite 0 from 0");
}

// A window kept from before a restart is the player's whatever is asked first: a start extends it
// while it lasts, and closes it with its refill once it has ended, where a start before any other
// question wrote a new window over it.
TEST_F(PuzzleEnergyTest, AStartAskedFirstTakesUpTheKeptWindow) {
  const int start = Now() - 100;
  puzzleUser->timeForInfiniteEnergy = 600;
  puzzleUser->infiniteEnergyLastCheckPoint = start;
  // Nothing is asked of the manager between binding and starting, so the start itself has to take
  // the window from the record.
  Bind(3, 10)->StartInfiniteEnergy(600, true);
  EXPECT_EQ(puzzleUser->timeForInfiniteEnergy, 1200);
  EXPECT_EQ(puzzleUser->infiniteEnergyLastCheckPoint, start);
  EXPECT_EQ(journal->lines, std::vector<std::string>{Format("infinite 1200 from {0}", start)});

  EnergyManager::Instance()->Dispose();
  journal->lines.clear();
  // The length is still the 1200 written by the extension above, so a start 2000 seconds ago means
  // an end 800 seconds ago.
  puzzleUser->infiniteEnergyLastCheckPoint = Now() - 2000;
  const auto manager = Bind(3, 10);
  manager->StartInfiniteEnergy(300, true);
  // Read from the record, because a question to the manager could itself bring about the refill
  // that the start is meant to have made.
  EXPECT_EQ(user->energy, 10) << "the ended window's refill";
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"infinite 0 from 0",
                                                      Format("infinite 300 from {0}", Now())}));
}

// The records keep the clock's low 32 bits, which read below 0 from January 2038 on. No window,
// kept as (0, 0), is no window then too: it ended "at 0", after such a now, and read as open it
// gave infinite energy to a player who never had any.
TEST_F(PuzzleEnergyTest, NoWindowGivesNoInfiniteEnergyWhenTheClockReadsBelowZero) {
  // The clock goes back as it was whatever the test finds.
  const struct Restore {
    int64_t skew = Core::TimeUtils::TimeSkew();
    ~Restore() { Core::TimeUtils::SetTimeSkew(skew); }
  } restore;
  // Now() already contains the old skew, so adding the distance to 2^31 and 1000 more makes the
  // clock read 2^31 + 1000, whose low 32 bits are -2147482648. The shift is done in 64 bits
  // because 2^31 does not fit an int.
  Core::TimeUtils::SetTimeSkew(restore.skew + (int64_t{1} << 31) - Core::TimeUtils::Now() + 1000);
  ASSERT_LT(Now(), 0);
  const auto manager = Bind(3, 10);
  EXPECT_FALSE(manager->IsInfiniteEnergyActive());
  EXPECT_FALSE(manager->IsEnergyFull());
  EXPECT_EQ(manager->Energy(), 3);
  // A window opened then lasts its time, and once closed stays closed.
  manager->StartInfiniteEnergy(600, false);
  EXPECT_TRUE(manager->IsInfiniteEnergyActive());
  manager->StopInfiniteEnergy();
  EXPECT_FALSE(manager->IsInfiniteEnergyActive());
  EXPECT_EQ(manager->Energy(), 10);
}

TEST_F(PuzzleEnergyTest, RefillTimesCountTheNextStepAndTheWholeStepsAfterIt) {
  const auto manager = Bind(5, 10);
  manager->SetDataSource(New<FixedRefill>(60, 2));
  // Half of the 60 second period has passed, which leaves 30 seconds to the next refill.
  user->energyLastCheckpoint = Now() - 30;
  EXPECT_NEAR(manager->TimeUntilNextEnergy(), 30, 1);
  // Five missing at two a step: the next refill and two more.
  EXPECT_NEAR(manager->TimeUntilFullEnergy(), 30 + 2 * 60, 1);

  // 130 seconds hold two whole periods, so 2 * 2 is added to 5. The 10 seconds left over add
  // nothing yet.
  user->energyLastCheckpoint = Now() - 130;
  EXPECT_EQ(manager->Energy(), 9);

  // The balance is now 9 of 10, so these zeros do not come from being full: a step of 0 would
  // never fill it, and a period of 0 has no next refill to count down to.
  manager->SetDataSource(New<FixedRefill>(60, 0));
  EXPECT_EQ(manager->TimeUntilFullEnergy(), 0);
  manager->SetDataSource(New<FixedRefill>(0, 2));
  EXPECT_EQ(manager->TimeUntilNextEnergy(), 0);
}

TEST_F(PuzzleEnergyTest, WithoutRecordsEveryAnswerIsZeroAndNothingChanges) {
  // Bind is not called, so neither singleton has a record to read or write.
  const auto manager = EnergyManager::Instance();
  EXPECT_EQ(manager->AddToEnergy(5, true), 0);
  EXPECT_EQ(manager->Energy(), 0);
  EXPECT_FALSE(manager->IsEnergyFull());
  EXPECT_EQ(manager->TimeUntilFullEnergy(), 0);
  manager->StartInfiniteEnergy(600, true);
  manager->StopInfiniteEnergy();
  EXPECT_FALSE(manager->IsInfiniteEnergyActive());
  EXPECT_EQ(manager->TimeUntilInfiniteEnergyStop(), 0);

  const auto puzzle = PuzzleUserInfo::Instance();
  puzzle->SetHintsEnabled(true);
  puzzle->AddItem(7, 3);
  // Inventory gives an object to write to even without a record, but nothing written there is
  // kept: the quantity below is still 0.
  puzzle->Inventory()->data[7] = 4;
  EXPECT_EQ(puzzle->QuantityForItem(7), 0);
  EXPECT_FALSE(puzzle->HasCompletedTutorial(5));
  EXPECT_EQ(puzzle->EndTimeForLimitedTimeBoostSale(4), 0);
  EXPECT_TRUE(journal->lines.empty());
}

TEST_F(PuzzleEnergyTest, ThePuzzleUserEditsItsRecordAndQueuesItsTwoSettings) {
  Bind(0, 0);
  const auto puzzle = PuzzleUserInfo::Instance();
  std::vector<bool> raised;
  // The returned subscription is held in a variable for the length of the test, and raised is
  // declared before it because the closure writes to it by reference.
  const auto subscription = PuzzleUserInfo::OnLiveReplayKitEnabled().Subscribe(
      Closure([&](bool on) { raised.push_back(on); }));

  // Hints queue an event on each call, even when the value repeats. For the replay kit, setting
  // false first raises the local event but queues nothing, while the change to true does both.
  puzzle->SetHintsEnabled(false);
  puzzle->SetHintsEnabled(false);
  puzzle->SetLiveReplayKitEnabled(false);
  puzzle->SetLiveReplayKitEnabled(true);
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"hints 0", "hints 0", "replay kit 1"}));
  EXPECT_EQ(raised, (std::vector<bool>{false, true}));

  puzzle->AddItem(7, 3);
  EXPECT_EQ(puzzleUser->inventory->data[7], 3);
  // The third removal takes the count from 1 to 0, and the entry itself goes instead of staying as
  // a zero.
  for (int i = 0; i < 3; ++i) puzzle->RemoveSingleItem(7);
  EXPECT_EQ(puzzleUser->inventory->data.Find(7), nullptr);
  // The served count and a served grant stop at an int's ends instead of wrapping.
  puzzleUser->inventory->data[8] = std::numeric_limits<int>::max();
  puzzle->AddItem(8, 5);
  EXPECT_EQ(puzzle->QuantityForItem(8), std::numeric_limits<int>::max());
  puzzleUser->inventory->data[8] = std::numeric_limits<int>::min();
  puzzle->AddItem(8, -5);
  EXPECT_EQ(puzzle->QuantityForItem(8), std::numeric_limits<int>::min());

  // Completed tutorials form a plain list: adding one twice keeps it twice.
  puzzle->AddCompletedTutorial(5);
  puzzle->AddCompletedTutorial(5);
  EXPECT_EQ(puzzle->TutorialsCompleted(), (std::vector<int32_t>{5, 5}));
  EXPECT_TRUE(puzzle->HasCompletedTutorial(5));

  // Reading without sale data gives 0, and the update that follows creates the data it needs. The
  // end time is larger than 32 bits can hold, so it must stay 64-bit all the way through.
  puzzleUser->boostSaleData = nullptr;
  EXPECT_EQ(puzzle->EndTimeForLimitedTimeBoostSale(4), 0);
  puzzle->UpdateEndTimeTimeForLimitedTimeBoostSale(4, 5'000'000'000);
  EXPECT_EQ(puzzle->EndTimeForLimitedTimeBoostSale(4), 5'000'000'000);
}

class PuzzleEnergyInTheGameTest : public Testing::ClientTest {};

TEST_F(PuzzleEnergyInTheGameTest, AnEnergyRewardPassesHarmlessly) {
  StartClient();
  EXPECT_NO_THROW(Rewards::EnergyReward(5).Apply());
  // The client is started without binding any puzzle record, so the reward has no balance to add
  // to. The inventory is still an object that can be read, only empty.
  EXPECT_EQ(EnergyManager::Instance()->Energy(), 0);
  EXPECT_FALSE(PuzzleUserInfo::IsAvailable());
  EXPECT_TRUE(PuzzleUserInfo::Instance()->Inventory()->data.empty());
}

}  // namespace
}  // namespace Tarnix::Energy

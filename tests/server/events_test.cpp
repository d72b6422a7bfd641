// The limited-time events on the server: letters and pieces only from chests and only while the
// task needs them, a task's prize paid once, and the global event started for the player.

#include "server/features/events.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>

#include "engine/storage/data_directory.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/reward.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "protocol/messages/features/task_chain_events.gen.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "server/core.h"
#include "server/features/chests.h"
#include "server/features/global_events.h"
#include "server/features/round_completion.h"
#include "server/features/task_chains.h"
#include "server/features/wallet.h"
#include "server/game_server.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

constexpr int kCoins = 1;
constexpr int kKeys = 4;
constexpr int kRoom = 1;

/// A player logged in during the sample rotation, with its words event, at the level that opens
/// every event but the global one, which opens for them too (the sample data runs it for no one).
class EventsServerTest : public LocalServerTest {
 protected:
  EventsServerTest() {
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      call.User().level = kEveryEventsLevel;
      words = CopyOf(*Events::RunningEvent(call, EventTaskType::WordsOfTheWeek));
      Events::RunningEvent(call, EventTaskType::GlobalEvent)->eventMessage->minLevel = 1;
      global = CopyOf(*Events::RunningEvent(call, EventTaskType::GlobalEvent));
    });
  }

  static constexpr int kEveryEventsLevel = 8;

  void StartRound() {
    const auto start = New<GenerateAndStartBingoGameMessage>();
    start->requestMessage = New<RequestMessage>();
    start->requestMessage->method = "generateAndStartBingoGame";
    start->requestMessage->ct = "b";
    start->roomId = kRoom;
    start->cardCount = 1;
    start->requestMessage->requestTime = ++requestTime;
    ASSERT_FALSE(Send(start)->HasError());
    CallEveryBall();
  }

  int Id(const Ref<BingoEventMessage>& event) const { return event->eventMessage->eventId; }

  Ref<EventTaskFinishedChangeEventMessage> Finished(int taskIndex) {
    auto event = New<EventTaskFinishedChangeEventMessage>();
    event->eventId = Id(words);
    event->taskIndex = taskIndex;
    return event;
  }

  /// One chest opened for a key, dropping these letters for the words event.
  Ref<OpenChestsChangeEventMessage> Chest(std::vector<std::string> letters, int chests = 1) {
    auto event = New<OpenChestsChangeEventMessage>(chests, kRoom);
    event->currencyCostGroupMessage = New<GameCurrencyAmountGroupMessage>();
    event->currencyCostGroupMessage->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(kKeys, chests));
    auto payout = New<MysteryChestPayoutRewardMessage>();
    payout->eventRewards = New<BingoEventPayoutRewardsMessage>();
    payout->eventRewards->eventId = Id(words);
    payout->eventRewards->payoutsEarned = std::move(letters);
    event->payoutRewards.push_back(payout);
    return event;
  }

  Ref<LimitedTimeEventProgressMessage> Progress(int eventId) {
    Ref<LimitedTimeEventProgressMessage> progress;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { progress = CopyOf(Events::ProgressOf(call, eventId)); });
    return progress;
  }
  std::vector<std::string> Owned() {
    std::vector<std::string> owned;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      owned = Events::FindEvent(call, Id(words))->tasks.front()->payoutsOwned;
    });
    return owned;
  }
  int64_t Coins() {
    int64_t coins = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { coins = Wallet::Balance(call, kCoins); });
    return coins;
  }

  Ref<BingoEventMessage> words;
  Ref<BingoEventMessage> global;
};

TEST_F(EventsServerTest, EveryKindRunsAndTheGlobalEventNeedsNoIntro) {
  ASSERT_TRUE(words && global);
  EXPECT_EQ(Progress(Id(global))->eventDialogSeenFlag, 1);
  EXPECT_EQ(Progress(Id(words))->eventDialogSeenFlag, 0);
  EXPECT_EQ(Progress(Id(words))->lastEventDialogSeenTime, 0);
}

// An event that runs for hours doesn't call its words or pictures the week's.
TEST_F(EventsServerTest, AnEventsTextsNameNoLongerTimeThanItsRun) {
  constexpr int64_t kWeek = 7 * 24 * 3600;
  for (const EventTaskType kind : {EventTaskType::WordsOfTheWeek, EventTaskType::MysteryPuzzle}) {
    Ref<BingoEventMessage> event;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { event = CopyOf(*Events::RunningEvent(call, kind)); });
    ASSERT_TRUE(event) << static_cast<int>(kind);
    if (event->eventMessage->endTime - event->eventMessage->startTime >= kWeek) continue;
    std::vector<std::string> texts = {event->bodyTextIncomplete, event->bodyTextComplete};
    for (const auto& task : event->tasks) {
      texts.insert(texts.end(),
                   {task->headerText, task->bodyTextIncomplete, task->bodyTextComplete});
    }
    for (std::string text : texts) {
      std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
      EXPECT_EQ(text.find("week"), std::string::npos) << text;
    }
  }
}

TEST_F(EventsServerTest, ChestsDropOnlyWhatTheStartedTaskStillNeeds) {
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    auto& task = *Events::FindEvent(call, Id(words))->tasks.front();
    task.payoutsNeeded = {"L", "U", "C", "K"};
    task.payerDropRate = task.nonPayerDropRate = 100;
  });
  StartRound();
  WinChests(kRoom, 3);
  // Each chest drops the letter that its own seed picks among those still needed.
  const auto drops = [&](int firstChest, int chests) {
    std::vector<std::string> drawn;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      const Chests::DrawnOpening opening{
          .round = {.roomId = kRoom,
                    .ballTrain = CompletedRound::Deal(call).ballTrain,
                    .userId = call.User().id},
          .firstChest = firstChest};
      const auto& task = *Events::FindEvent(call, Id(words))->tasks.front();
      std::vector<std::string> needed = task.payoutsNeeded;
      for (const auto& owned : task.payoutsOwned) needed.erase(std::ranges::find(needed, owned));
      drawn = Events::DrawnDrops(opening, chests, Id(words), 100, needed);
    });
    return drawn;
  };
  const std::vector<std::string> first = drops(0, 1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_FALSE(Apply(Chest(first))) << "before the intro was seen";
  ASSERT_TRUE(Apply(New<EventStateFinishedChangeEventMessage>(Id(words), 1)));
  EXPECT_TRUE(Apply(Chest(first)));
  EXPECT_FALSE(Apply(Chest(first))) << "it needs one " << first[0];
  EXPECT_FALSE(Apply(Chest({"Z"}))) << "not in the words";
  const std::vector<std::string> next = drops(1, 2);
  ASSERT_EQ(next.size(), 2u);
  EXPECT_FALSE(Apply(Chest(next))) << "two letters from one chest";
  EXPECT_TRUE(Apply(Chest(next, 2)));
  EXPECT_EQ(Owned(), (std::vector<std::string>{first[0], next[0], next[1]}));
}

TEST_F(EventsServerTest, AFinishedTaskPaysOnceAndSeenBitsOnlyGrow) {
  ASSERT_TRUE(Apply(New<EventStateFinishedChangeEventMessage>(Id(words), 1)));
  EXPECT_FALSE(Apply(Finished(0))) << "no letter found yet";
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    auto& task = *Events::FindEvent(call, Id(words))->tasks.front();
    task.payoutsOwned = task.payoutsNeeded;
  });
  const int64_t coins = Coins();
  EXPECT_TRUE(Apply(Finished(0)));
  EXPECT_EQ(Coins(), coins + 2000);
  EXPECT_FALSE(Apply(Finished(0))) << "paid already";
  EXPECT_EQ(Coins(), coins + 2000);

  ASSERT_TRUE(Apply(New<EventStateFinishedChangeEventMessage>(Id(words), 2)));
  EXPECT_EQ(Progress(Id(words))->eventDialogSeenFlag, 3);  // a late, smaller set takes nothing back
  EXPECT_EQ(Progress(Id(words))->currentTaskId, 1);
}

// The time at which the player saw an event's dialog is the client's: the server keeps it within
// the account's life, so one dated at the far ends of the range is not kept wrapped into an int.
TEST_F(EventsServerTest, ASeenTimeIsKeptWithinTheAccountsLife) {
  int64_t created = 0;
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { created = call.User().createdTime; });
  const struct {
    int64_t dated, kept;
  } cases[] = {{now, now},
               {std::numeric_limits<int64_t>::max(), now + kClockTolerance},
               {int64_t{1} << 32, now + kClockTolerance},
               {std::numeric_limits<int64_t>::min(), created}};
  for (const auto& [dated, kept] : cases) {
    SCOPED_TRACE(dated);
    auto seen = New<EventStateFinishedChangeEventMessage>(Id(words), 1);
    seen->changeEventMessage->time = dated;
    ASSERT_TRUE(Apply(seen));
    EXPECT_EQ(Progress(Id(words))->lastEventDialogSeenTime, kept);
  }
}

/// A one-card round of 1,200 coins and 60 experience, with one bingo, that reports these points
/// for the global event, ended at that time.
Ref<CompleteBingoGameChangeEventMessage> ScoredRound(int eventId, int points, int64_t ended);

// The client takes part in an event only from the level at which it opens, so below it nothing of
// the event is the player's to earn: a words task finished (2,000 coins and 3 gems, every run of
// three hours), a letter from a chest, a global event's points, a task chain's draw and a super
// bracket's score (whose prizes, up to 3,000 coins and 3 power-ups, came every hour) are each
// refused a level short and taken at it. Before, a new player was paid them all.
TEST_F(EventsServerTest, AnEventPaysNoPlayerBelowTheLevelAtWhichItOpens) {
  const auto setLevel = [&](int level) {
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) { call.User().level = level; });
  };
  ASSERT_TRUE(Apply(New<EventStateFinishedChangeEventMessage>(Id(words), 1)));
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    auto& task = *Events::FindEvent(call, Id(words))->tasks.front();
    task.payerDropRate = task.nonPayerDropRate = 100;
    Events::FindEvent(call, Id(global))->eventMessage->minLevel = 5;
  });
  const struct {
    const char* what;
    int opens;
    std::function<Ref<IChangeEvent>()> event;
  } kCases[] = {
      {"a letter from a chest", words->eventMessage->minLevel,
       [&]() -> Ref<IChangeEvent> {
         WinChests(kRoom, 1);
         std::vector<std::string> drawn;
         server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
           const Chests::DrawnOpening opening{
               .round = {.roomId = kRoom,
                         .ballTrain = CompletedRound::Deal(call).ballTrain,
                         .userId = call.User().id}};
           drawn =
               Events::DrawnDrops(opening, 1, Id(words), 100,
                                  Events::FindEvent(call, Id(words))->tasks.front()->payoutsNeeded);
         });
         return Chest(drawn);
       }},
      {"a words task finished", words->eventMessage->minLevel,
       [&]() -> Ref<IChangeEvent> {
         server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
           auto& task = *Events::FindEvent(call, Id(words))->tasks.front();
           task.payoutsOwned = task.payoutsNeeded;
         });
         return Finished(0);
       }},
      {"a global event's points", 5,
       [&]() -> Ref<IChangeEvent> {
         StartRound();
         return ScoredRound(Id(global), 1000, now);
       }},
      {"a task chain's draw", 6,
       [&]() -> Ref<IChangeEvent> {
         Ref<UpdateTaskChainChangeEventMessage> update;
         server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
           const auto& chain = call.Edit(TaskChains::kProgress);
           const auto& entry = *chain.taskProgress.front();
           for (const auto& found : call.Get(TaskChains::kTemplates).values) {
             if (found->id != entry.taskId) continue;
             const TaskChains::Draw draw = TaskChains::DrawOf(call, *found, chain.eventId, 0, true);
             update = New<UpdateTaskChainChangeEventMessage>(chain.eventId, 0);
             update->taskId = entry.taskId;
             update->target = draw.target;
             update->rewardGroupId = draw.rewardGroupId;
           }
         });
         return update;
       }},
      {"a super bracket's score", 4,
       [&]() -> Ref<IChangeEvent> {
         const auto super =
             Model<UserSuperTournamentDataMessage>(LogIn(), "UserSuperTournamentData");
         StartRound();
         auto round = ScoredRound(0, 0, now);
         round->globalEventScore = nullptr;
         round->superTournamentScore = New<SuperTournamentScoreMessage>();
         round->superTournamentScore->bracketId = super ? super->bracketId : 0;
         round->superTournamentScore->score = 100;
         return round;
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    setLevel(c.opens - 1);
    const Ref<IChangeEvent> event = c.event();
    ASSERT_TRUE(event);
    EXPECT_FALSE(Apply(event)) << "a level short";
    setLevel(c.opens);
    EXPECT_TRUE(Apply(event));
  }
}

Ref<CompleteBingoGameChangeEventMessage> ScoredRound(int eventId, int points, int64_t ended) {
  auto round = New<CompleteBingoGameChangeEventMessage>();
  round->changeEventMessage = New<ChangeEventMessage>();
  round->changeEventMessage->time = ended;
  round->roomId = kRoom;
  round->cardsPlayed = 1;
  round->cardsBingoed = 1;
  round->numberBingos = 1;
  round->rewardedExperience = 60;
  round->rewardedCurrencyAmountGroup = New<GameCurrencyAmountGroupMessage>();
  round->rewardedCurrencyAmountGroup->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(kCoins, 1200));
  round->globalEventScore = New<GlobalEventScoreMessage>();
  round->globalEventScore->promotionEventId = eventId;
  round->globalEventScore->pointsEarned = points;
  return round;
}

TEST_F(EventsServerTest, ARoundBringsTheGlobalEventNoMorePointsThanItsScore) {
  const int64_t end = global->eventMessage->endTime;
  const struct {
    const char* what;
    int points;
    int64_t now;
    int64_t dealt;
    int64_t ended;
    bool taken;
  } kCases[] = {
      {"its score: the rewards, the experience and a bingo", 1261, end - 60, end - 70, end - 70,
       true},
      {"as many as the top threshold", 200'000, end - 60, end - 70, end - 70, false},
      {"late, within the hour", 1000, end + 600, end - 200, end - 10, true},
      {"ended after the event", 1000, end + 600, end - 200, end + 5, false},
      {"late by more than the hour", 1000, end + 5483, end - 200, end - 10, false},
      // A round dealt after the event's end can't have ended in it, beyond how far the client's
      // clock may stray from ours.
      {"dealt after the event and dated back into it", 1000, end + 600, end + 300, end - 10, false},
      {"on a clock behind ours by the tolerance", 1000, end + 600, end + 290, end - 10, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    now = c.dealt;
    StartRound();
    now = c.now;
    EXPECT_EQ(Apply(ScoredRound(Id(global), c.points, c.ended)), c.taken);
  }
}

// A threshold claimed is one of the event's keys, which are ints: a claim past what an int holds
// names none, though its low bits name one, where it was taken for that key and kept as the
// points already paid.
TEST_F(EventsServerTest, AThresholdClaimPastAnIntNamesNoThreshold) {
  auto& rewards =
      static_cast<GlobalEventRewardsV2Message&>(server->Data().Model(GlobalEvents::kRewards));
  rewards.thresholdRewards = New<GlobalEventRewardTierV2DictionaryMessage>();
  auto prize = New<RewardGroupMessage>();
  prize->rewardedCurrency = New<GameCurrencyAmountGroupMessage>();
  prize->rewardedCurrency->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kCoins, 50));
  rewards.thresholdRewards->data[100] = prize;
  constexpr int64_t kPastAnInt = int64_t{1} << 32;
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    auto& records = call.Edit(GlobalEvents::kProgress).values;
    auto record = std::ranges::find_if(
        records, [&](const auto& progress) { return progress->promotionEventId == Id(global); });
    ASSERT_NE(record, records.end());
    (*record)->points = kPastAnInt + 500;
  });

  const int64_t end = global->eventMessage->endTime;
  for (const int64_t claimed : {kPastAnInt + 100, int64_t{100}}) {
    SCOPED_TRACE(claimed);
    now = end - 70;
    StartRound();
    now = end - 60;
    auto round = ScoredRound(Id(global), 1261, end - 70);
    round->globalEventScore->rewardedPoints = claimed;
    EXPECT_EQ(Apply(round), claimed == 100);
  }
}

}  // namespace
}  // namespace Tarnix::Testing

namespace Tarnix::Testing {
namespace {

// A round's points are its deal's: five balls that make one pattern on one card pay at most 150
// coins, 3 tickets and 30 experience, which with the one bingo is 184 points, and no more.
TEST_F(EventsServerTest, ARoundsPointsAreBoundByItsOwnDeal) {
  const int64_t end = global->eventMessage->endTime;
  now = end - 70;
  for (const int points : {185, 184}) {
    StartRound();
    DealLast(FiveBallDeal());
    auto round = ScoredRound(Id(global), points, end - 70);
    round->rewardedExperience = 30;
    round->rewardedCurrencyAmountGroup->currencyAmounts = {
        New<GameCurrencyAmountMessage>(kCoins, 150), New<GameCurrencyAmountMessage>(3, 3)};
    EXPECT_EQ(Apply(round), points == 184) << points;
  }
  // A card that every ball reaches completes its twelve patterns in one claim, which its bingo
  // locks: 12 points for them, not 12 x 12.
  for (const int points : {150 + 3 + 30 + 144, 150 + 3 + 30 + 13, 150 + 3 + 30 + 12}) {
    StartRound();
    GameDataMessage deal = FiveBallDeal();
    deal.finiteBallCount = 75;
    DealLast(deal);
    auto round = ScoredRound(Id(global), points, end - 70);
    round->rewardedExperience = 30;
    round->rewardedCurrencyAmountGroup->currencyAmounts = {
        New<GameCurrencyAmountMessage>(kCoins, 150), New<GameCurrencyAmountMessage>(3, 3)};
    EXPECT_EQ(Apply(round), points == 150 + 3 + 30 + 12) << points;
  }
}

}  // namespace
}  // namespace Tarnix::Testing

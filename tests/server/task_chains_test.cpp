// The task chain on the server: every draw the one that the player's seed gives and the first draw
// kept, a task paid only when the rounds finished it, and progress that the server derives itself.

#include "server/features/task_chains.h"

#include "engine/storage/data_directory.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/features/task_chain_events.gen.h"
#include "server/features/wallet.h"
#include "server/game_server.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

constexpr int kCoins = 1;
constexpr int kTickets = 3;

/// A player logged in while the evening's chain runs: cards played first, target 10 and spread 2,
/// paying 500 coins (group 1) or 15 tickets (group 2).
class TaskChainServerTest : public LocalServerTest {
 protected:
  /// At the level at which the chain opens.
  TaskChainServerTest() {
    server->WithPlayer(server->PlayerOf("phone"), [](Call& call) { call.User().level = 6; });
  }

  Ref<UserTaskChainProgressMessage> Chain() {
    Ref<UserTaskChainProgressMessage> chain;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { chain = CopyOf(call.Edit(TaskChains::kProgress)); });
    return chain;
  }

  int64_t Balance(int currency) {
    int64_t balance = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { balance = Wallet::Balance(call, currency); });
    return balance;
  }

  Ref<UpdateTaskChainChangeEventMessage> Update(int taskIndex, int taskId, int target, int group,
                                                bool advance = false) {
    auto update = New<UpdateTaskChainChangeEventMessage>(Chain()->eventId, taskIndex);
    update->taskId = taskId;
    update->target = target;
    update->rewardGroupId = group;
    update->shouldAdvanceToNextTask = advance;
    return update;
  }

  /// The draw that the player's seed gives the task at `index`, as an honest client reports it.
  TaskChains::Draw Honest(int index) {
    TaskChains::Draw draw;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      const UserTaskChainProgressMessage& chain = call.Edit(TaskChains::kProgress);
      const UserTaskChainTaskProgressMessage& entry = *chain.taskProgress[index];
      for (const auto& found : call.Get(TaskChains::kTemplates).values) {
        if (found->id == entry.taskId) {
          draw = TaskChains::DrawOf(call, *found, chain.eventId, index, !entry.rewardGroup);
        }
      }
    });
    return draw;
  }

  /// A dealt round of four cards, reported done.
  void PlayARound() {
    const auto start = New<GenerateAndStartBingoGameMessage>();
    start->requestMessage = New<RequestMessage>();
    start->requestMessage->method = "generateAndStartBingoGame";
    start->requestMessage->ct = "b";
    start->roomId = 1;
    start->cardCount = 4;
    start->requestMessage->requestTime = ++requestTime;
    ASSERT_FALSE(Send(start)->HasError());
    auto round = New<CompleteBingoGameChangeEventMessage>();
    round->changeEventMessage = New<ChangeEventMessage>();
    round->roomId = 1;
    round->cardsPlayed = 4;
    ASSERT_TRUE(Apply(round));
  }
};

TEST_F(TaskChainServerTest, ADrawOutsideItsTemplateOrForAnotherTaskIsRefused) {
  const auto chain = Chain();
  ASSERT_GT(chain->eventId, 0) << "the evening's chain runs";
  ASSERT_EQ(chain->taskIndex, 0);
  const int task = chain->taskProgress[0]->taskId;
  for (const auto& [what, update] : std::vector<std::pair<const char*, Ref<IChangeEvent>>>{
           {"the upper end of the spread", Update(0, task, 12, 1)},
           {"below the spread", Update(0, task, 7, 1)},
           {"a group the template lacks", Update(0, task, 10, 9)},
           {"another task", Update(0, task + 1, 10, 1)},
           {"a task further on", Update(1, task, 10, 1)},
           {"collecting what isn't done", Update(1, 0, 0, 0, true)},
       }) {
    EXPECT_FALSE(Apply(update)) << what;
  }
  const TaskChains::Draw drawn = Honest(0);
  ASSERT_GE(drawn.target, 8);
  ASSERT_LE(drawn.target, 11);
  EXPECT_TRUE(Apply(Update(0, task, drawn.target, drawn.rewardGroupId)));
  EXPECT_EQ(Chain()->taskProgress[0]->target, drawn.target);
  // A second draw changes nothing: the first stands, and the answer carries it back.
  EXPECT_TRUE(Apply(Update(0, task, drawn.target == 9 ? 10 : 9, drawn.rewardGroupId)));
  EXPECT_EQ(Chain()->taskProgress[0]->target, drawn.target);
}

TEST_F(TaskChainServerTest, TheRoundsMakeTheProgressAndTheCollectPaysOnce) {
  const TaskChains::Draw drawn = Honest(0);
  ASSERT_TRUE(
      Apply(Update(0, Chain()->taskProgress[0]->taskId, drawn.target, drawn.rewardGroupId)));
  const int target = drawn.target;
  const int group = drawn.rewardGroupId;
  PlayARound();
  EXPECT_EQ(Chain()->taskProgress[0]->progress, 4);
  EXPECT_FALSE(Apply(Update(1, 0, 0, 0, true))) << "four of eight or more";
  while (Chain()->taskProgress[0]->progress < target) PlayARound();
  EXPECT_EQ(Chain()->taskProgress[0]->progress, target);

  const int64_t tickets = Balance(kTickets);
  const int64_t coins = Balance(kCoins);
  // The collect carries the next task's draw, which must be its seed's too.
  const TaskChains::Draw next = Honest(1);
  const int nextTask = Chain()->taskProgress[1]->taskId;
  EXPECT_FALSE(Apply(Update(1, nextTask, next.target + 1, next.rewardGroupId, true)));
  ASSERT_TRUE(Apply(Update(1, nextTask, next.target, next.rewardGroupId, true)));
  // Group 1 pays 500 coins, group 2 15 tickets.
  EXPECT_EQ(Balance(kTickets), tickets + (group == 2 ? 15 : 0));
  EXPECT_EQ(Balance(kCoins), coins + (group == 1 ? 500 : 0));
  EXPECT_EQ(Chain()->taskIndex, 1);
  EXPECT_EQ(Chain()->taskProgress[1]->target, next.target);
  EXPECT_FALSE(Apply(Update(2, 0, 0, 0, true))) << "the next task has only begun";
  EXPECT_EQ(Balance(kTickets), tickets + (group == 2 ? 15 : 0));
}

// A chain that the server began before its draws were seeded was drawn freely by its client, which
// may still hold such a draw unsent: until its run ends it takes any draw within the spread.
TEST_F(TaskChainServerTest, AChainBegunBeforeItsDrawsWereSeededTakesADrawWithinItsSpread) {
  server->WithPlayer(server->PlayerOf("phone"), [](Call& call) {
    call.Record<IntToIntDictionaryMessage>("task_chain_baselines").data.Remove(-2);
  });
  const int task = Chain()->taskProgress[0]->taskId;
  const int other = Honest(0).target == 8 ? 9 : 8;
  EXPECT_FALSE(Apply(Update(0, task, 12, 1))) << "beyond the spread";
  EXPECT_FALSE(Apply(Update(0, task, other, 0))) << "without a group";
  EXPECT_TRUE(Apply(Update(0, task, other, 1)));
  EXPECT_EQ(Chain()->taskProgress[0]->target, other);
}

}  // namespace
}  // namespace Tarnix::Testing

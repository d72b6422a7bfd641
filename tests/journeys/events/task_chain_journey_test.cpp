#include <limits>

#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/graphics/sprite.h"
#include "engine/runtime/random.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/events/limited_time_event_signals.h"
#include "features/events/task_chains/dialogs/task_chain_almost_expired_dialog.h"
#include "features/events/task_chains/dialogs/task_chain_expired_dialog.h"
#include "features/events/task_chains/hud/task_chain_hud_icon.h"
#include "features/events/task_chains/screen/task_chain_dialog.h"
#include "features/events/task_chains/screen/task_chain_grand_prize_info_dialog.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/task_chains/task_chain_tasks.h"
#include "features/events/task_chains/task_templates.h"
#include "features/events/task_chains/user_task_chain_progress.h"
#include "game/shell/bingo_touch_context_delegate.h"
#include "game/shell/lobby/lobby_controller.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "game_data/rooms/room_list.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/features/task_chain.gen.h"
#include "server/features/events.h"
#include "server/features/task_chains.h"
#include "tests/support/client/refusal_watch.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/dialog_closes.h"
#include "tests/support/game/journey_test.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::TaskChain {
namespace {

using namespace Testing;

constexpr int kCardsTemplate = 101;  // cards played: target 10, spread 2
constexpr int kGrandPrizeTemplate = 199;

/// Of the events only the task chain runs, and a new player meets it, which the sample data keeps
/// for a later level.
class TaskChainAloneJourney : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    offerEvents = true;
    auto& rotation =
        *Cast<BingoEventListMessage>(&server.Game().Data().Model(Server::Events::kRotation));
    std::erase_if(rotation.values, [](const Ref<BingoEventMessage>& event) {
      return event->tasks.empty() || event->tasks.front()->taskMessage->taskType !=
                                         static_cast<int>(EventTaskType::TaskChain);
    });
    for (const auto& event : rotation.values) event->eventMessage->minLevel = 1;
  }

  /// Boots, opens the chain from its intro's Play, and waits `settle` seconds for it to come in.
  void OpenTheChain(double settle = 1.5) {
    Boot();
    player.WaitFor("task_chain_intro_dialog");
    player.Wait(0.6);
    player.Tap("task_chain_intro_dialog/Panel/Body/Play");
    player.WaitFor("task_chain_dialog");
    player.Wait(settle);
  }

  /// What the graph of the first tile of that template shows: its mark, then whether it is chosen.
  static std::string Marks(const std::string& tile) {
    const auto tiles = Sight::Named(tile);
    if (tiles.empty()) return "no tile";
    const auto graph = tiles.front()->GetComponent<Animator>();
    if (!graph) return "no graph";
    return Format("{0} {1}", graph->CurrentStatePath(0), graph->CurrentStatePath(1));
  }
};

/// Only the task chain runs, and it is two entries long: ten cards or so to play, then the grand
/// prize of 5000 coins and 10 gems.
class TaskChainJourney : public TaskChainAloneJourney {
 protected:
  void SetUp() override {
    TaskChainAloneJourney::SetUp();
    auto& chain = *Cast<UserTaskChainProgressMessage>(
        &server.Game().Data().Model(Server::TaskChains::kChain));
    std::erase_if(chain.taskProgress, [](const Ref<UserTaskChainTaskProgressMessage>& entry) {
      return entry->taskId != kCardsTemplate && entry->taskId != kGrandPrizeTemplate;
    });
  }

  /// A round may bring a new level, whose dialog goes before the chain's.
  void CloseTheLevelUp() {
    player.Wait(0.5);
    if (player.CanTap("level_up_dialog/Panel/Close")) {
      player.Tap("level_up_dialog/Panel/Close");
      player.WaitUntilGone("level_up_dialog");
    }
  }

  /// The task's slider, which the player's look while waiting reads and taps away, has come and
  /// gone: over the results or, a moment later, over the next round's picker.
  void TheSliderHasShown(const std::string& slider) {
    player.WaitUntil("the task's slider", [&] {
      if (player.meanwhile) player.meanwhile();
      return !slider.empty();
    });
    player.WaitUntilGone("task_chain_task_progress_slider_view");
  }

  /// Boots, and lets the chain's intro go unanswered.
  void BootPastTheIntro() {
    Boot();
    player.WaitFor("task_chain_intro_dialog");
    player.Wait(0.6);
    player.Tap("task_chain_intro_dialog/Panel/Close");
    player.WaitUntilGone("task_chain_intro_dialog");
  }

  /// Rounds in Moonlit Garden until the one that finishes the first task opens the chain's screen.
  void PlayUntilTheTaskIsDone() {
    player.EnterRoom("Moonlit Garden");
    while (!player.Sees("task_chain_dialog")) {
      ASSERT_LT(Task(0)->Progress(), Task(0)->Target()) << "the task is done, and no screen opened";
      player.PlayARound({.cards = 4});
      CloseTheLevelUp();
    }
  }

  void TapCollect() {
    player.WaitFor("task_chain_dialog/Panel/Body/Bottom/Summary/Collect");
    player.Wait(0.6);
    player.Tap("task_chain_dialog/Panel/Body/Bottom/Summary/Collect");
  }

  static Ref<ITaskChainManager> Chain() { return TaskChainManagerLocator::GetManager(); }
  static Ref<ITaskChainTaskUIDataSource> Task(int index) {
    return Chain()->GetTaskUIDataSourceAtIndex(index);
  }

  Ref<UserTaskChainProgressMessage> StoredChain() {
    Ref<UserTaskChainProgressMessage> stored;
    server.WithPlayer([&](Server::Call& call) {
      stored = Server::CopyOf(call.Edit(Server::TaskChains::kProgress));
    });
    return stored;
  }

  /// The client's chain and the server's stand at the same task, with the same targets and
  /// progress.
  void ExpectTheServerHasTheChain() {
    ExpectServerAgrees();
    const auto stored = StoredChain();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->taskIndex, Chain()->CurrentTaskIndex());
    ASSERT_EQ(static_cast<int>(stored->taskProgress.size()), Chain()->NumberOfTasks());
    for (int i = 0; i < Chain()->NumberOfTasks(); ++i) {
      EXPECT_EQ(stored->taskProgress[i]->target, Task(i)->Target()) << "task " << i;
      EXPECT_EQ(std::min(stored->taskProgress[i]->progress, stored->taskProgress[i]->target),
                Task(i)->Progress())
          << "task " << i;
    }
  }
};

TEST_F(TaskChainJourney, TheChainIsPlayedCollectedAndItsGrandPrizePaidWhenItsDialogCloses) {
  Boot();
  // The chain's intro opens by itself, and its Play button opens the chain.
  player.WaitFor("task_chain_intro_dialog");
  player.Wait(0.6);
  player.Screenshot("task_chain_intro");
  player.Tap("task_chain_intro_dialog/Panel/Body/Play");
  player.WaitFor("task_chain_dialog");
  player.Wait(0.8);
  player.Screenshot("task_chain_first_task");
  EXPECT_EQ(Marks("task_chain_item_normal"), "Mark.Open Choice.Chosen");
  EXPECT_EQ(Marks("task_chain_item_grand_prize"), "Mark.Open Choice.Plain");

  // The first task's target is drawn from 8 to 11, and the server holds the same.
  const int target = Task(0)->Target();
  EXPECT_GE(target, 8);
  EXPECT_LE(target, 11);
  EXPECT_TRUE(player.Sees("task_chain_dialog/Panel/Body/Bottom/Summary/Play"));
  EXPECT_TRUE(player.SeesNo("task_chain_dialog/Panel/Body/Bottom/Summary/Collect"));
  player.Tap("task_chain_dialog/Panel/Body/Top/Info");
  player.Wait(0.4);
  EXPECT_TRUE(player.Sees("task_chain_dialog/Panel/Body/Bottom/Help"));
  player.Screenshot("task_chain_help");
  player.Tap("task_chain_dialog/Panel/Body/Top/Info");
  player.Tap("task_chain_dialog/Panel/Close");
  player.WaitUntilGone("task_chain_dialog");
  ExpectTheServerHasTheChain();

  // Four cards move the task forward without finishing it: the slider tells. It comes with what
  // else the round brought, over the next round's picker at the latest, and a tap sends it on.
  std::string slider;
  player.meanwhile = [&] {
    static constexpr char kLabel[] = "task_chain_task_progress_slider_view/Banner/Progress/Label";
    if (!slider.empty() || !player.Sees(kLabel)) return;
    player.Wait(0.5);
    slider = player.Read(kLabel);
    player.Screenshot("task_chain_progress_slider");
    player.Tap("task_chain_task_progress_slider_view/Banner");
  };
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 4});
  EXPECT_EQ(Task(0)->Progress(), 4);
  CloseTheLevelUp();
  TheSliderHasShown(slider);
  EXPECT_EQ(slider, Format("4/{0}", target));
  ExpectTheServerHasTheChain();

  // One card more reaches five, which the slider tells again.
  slider.clear();
  player.PlayARound({.cards = 1});
  CloseTheLevelUp();
  EXPECT_EQ(Task(0)->Progress(), 5);
  TheSliderHasShown(slider);
  EXPECT_EQ(slider, Format("5/{0}", target));
  player.meanwhile = nullptr;

  // The rounds that finish it open the chain's screen with Collect.
  int64_t coins = 0;
  while (!player.Sees("task_chain_dialog")) {
    ASSERT_LT(Task(0)->Progress(), target) << "the task is done, and no chain screen opened";
    player.PlayARound({.cards = 4});
    CloseTheLevelUp();
  }
  EXPECT_TRUE(player.SeesNo("task_chain_task_progress_slider_view"))
      << "the round that finishes the task moves no slider";
  EXPECT_TRUE(Task(0)->IsReadyToCollect());
  player.WaitFor("task_chain_dialog/Panel/Body/Bottom/Summary/Collect");
  player.Wait(0.6);
  player.Screenshot("task_chain_ready_to_collect");
  EXPECT_EQ(Marks("task_chain_item_normal"), "Mark.Done Choice.Chosen")
      << "a task waiting to be collected shows done";
  // Only the summary takes taps now, and the back button can't lose the collect.
  EXPECT_FALSE(player.CanTap("task_chain_dialog/Panel/Body/Top/Info"));
  player.PressBack();
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("task_chain_dialog/Panel/Body/Bottom/Summary/Collect"));
  coins = Balance(Currencies::Coins);
  const int64_t tickets = Balance(Currencies::Tickets);
  player.Tap("task_chain_dialog/Panel/Body/Bottom/Summary/Collect");

  // Collecting pays the task, and the token goes to the grand prize, whose dialog opens.
  EXPECT_TRUE(Balance(Currencies::Coins) == coins + 500 ||
              Balance(Currencies::Tickets) == tickets + 15);
  EXPECT_EQ(Chain()->CurrentTaskIndex(), 1);
  player.WaitFor("task_chain_grand_prize_dialog");
  player.Wait(0.8);
  player.Screenshot("task_chain_grand_prize");
  player.PressBack();
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("task_chain_grand_prize_dialog")) << "only Okay closes it";
  const int64_t beforePrize = Balance(Currencies::Coins);
  const int64_t gems = Balance(Currencies::Gems);
  player.Tap("task_chain_grand_prize_dialog/Panel/Body/Collect");
  player.Wait(0.8);
  EXPECT_EQ(Balance(Currencies::Coins), beforePrize) << "the animation pays nothing";
  player.Tap("task_chain_grand_prize_dialog/Panel/Body/Okay");
  player.WaitUntilGone("task_chain_grand_prize_dialog");
  player.WaitUntilGone("task_chain_dialog");
  EXPECT_EQ(Balance(Currencies::Coins), beforePrize + 5000);
  EXPECT_EQ(Balance(Currencies::Gems), gems + 10);
  EXPECT_TRUE(Chain()->IsComplete());
  ExpectTheServerHasTheChain();

  Restart();
  EXPECT_TRUE(Chain()->IsComplete());
  EXPECT_EQ(Balance(Currencies::Coins), beforePrize + 5000);
  ExpectTheServerHasTheChain();

  // Opened again, the finished chain stands on its grand prize, whose dialog is not owed again.
  TaskChainViewController::Present(New<TaskChainViewController>(nullptr),
                                   UI::ViewPresentation::Immediate);
  player.WaitFor("task_chain_dialog");
  player.Wait(0.8);
  EXPECT_TRUE(player.Sees("task_chain_dialog/Panel/Body/Bottom/GrandPrize"));
  EXPECT_TRUE(player.SeesNo("task_chain_dialog/Panel/Body/Bottom/Summary"));
  EXPECT_TRUE(player.Sees("task_chain_dialog/Panel/Body/Top/Chain/Done"));
  EXPECT_TRUE(player.SeesNo("task_chain_grand_prize_dialog"));
  player.Screenshot("task_chain_complete");
  EXPECT_EQ(Marks("task_chain_item_normal"), "Mark.Done Choice.Plain");
  EXPECT_EQ(Marks("task_chain_item_grand_prize"), "Mark.Done Choice.Chosen");
  player.Tap("task_chain_dialog/Panel/Close");
  player.WaitUntilGone("task_chain_dialog");
  EXPECT_EQ(Balance(Currencies::Coins), beforePrize + 5000);
}

// A draw that never reached the server, lost to a crash and made again offline, is the same draw,
// and the server takes it once the client is back.
// Two fingers on the grand prize's info in one frame open it once: closing it leaves the chain,
// not a second copy of the info.
TEST_F(TaskChainJourney, TwoFingersOnTheGrandPrizesInfoOpenItOnce) {
  constexpr char kInfo[] = "task_chain_grand_prize_info_dialog";
  OpenTheChain(0.8);
  player.ClickInOneFrame(
      {"task_chain_dialog/Panel/Body/Top/Prize", "task_chain_dialog/Panel/Body/Top/Prize"});
  player.WaitFor(kInfo);
  player.Wait(1);
  player.PressBack();
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo(kInfo)) << "a second info came up";
  while (player.Sees(kInfo)) {
    player.PressBack();
    player.Wait(1.5);
  }
  EXPECT_TRUE(player.Sees("task_chain_dialog"));
}

// Two fingers on the info button in one frame turn to the help page once, rather than there and
// straight back.
TEST_F(TaskChainJourney, TwoFingersOnTheInfoButtonTurnToTheHelpOnce) {
  constexpr char kInfo[] = "task_chain_dialog/Panel/Body/Top/Info";
  OpenTheChain(0.8);
  player.ClickInOneFrame({kInfo, kInfo});
  player.Wait(0.4);
  EXPECT_TRUE(player.Sees("task_chain_dialog/Panel/Body/Bottom/Help"));
  EXPECT_TRUE(player.SeesNo("task_chain_dialog/Panel/Body/Bottom/Summary/Play"));
}

// The screen's info page turned while it comes in or goes out gives it no taps: only the end of
// its show does, and its hide takes them for good.
TEST_F(TaskChainJourney, ThePagesTurnedAsTheScreenComesAndGoesLeaveItsTapsToItsShowAndHide) {
  OpenTheChain(0);
  const auto dialog = Sight::Named("task_chain_dialog").front();
  const auto group = dialog->GetComponent<CanvasGroup>();
  const auto info = Sight::Named("task_chain_dialog/Panel/Body/Top/Info").front();
  const auto turnThePage = [&] { info->GetComponent<Button>()->onClick.Invoke(); };
  ASSERT_LT(group->Alpha(), 1) << "the screen has already come in";
  turnThePage();
  EXPECT_FALSE(group->IsInteractable()) << "it comes in";
  player.Wait(1.5);
  EXPECT_TRUE(group->IsInteractable()) << "it has come in";
  turnThePage();
  EXPECT_TRUE(group->IsInteractable()) << "the page turned back once it had come in";
  player.PressBack();
  player.Wait(1.0 / 60);
  ASSERT_TRUE(player.Sees("task_chain_dialog"));
  turnThePage();
  EXPECT_FALSE(group->IsInteractable()) << "it goes out";
  player.WaitUntilGone("task_chain_dialog");
  EXPECT_FALSE(group->IsInteractable()) << "it has gone";
}

// Two fingers on Play in one frame take the player on the task's way once.
TEST_F(TaskChainJourney, TwoFingersOnPlayGoTheTasksWayOnce) {
  struct OnTheMap final : NullApplicationController {
    bool IsInWorldMap() const override { return true; }
    void GoToLobby(int, int) override { ++lobbies; }
    int lobbies = 0;
  };
  OpenTheChain(0.8);
  const Ref<IApplicationController> real = ApplicationControllerLocator::Get();
  const auto map = New<OnTheMap>();
  ApplicationControllerLocator::Set(map);
  player.ClickInOneFrame({"task_chain_dialog/Panel/Body/Bottom/Summary/Play",
                          "task_chain_dialog/Panel/Body/Bottom/Summary/Play"});
  ApplicationControllerLocator::Set(real);
  EXPECT_EQ(map->lobbies, 1);
  player.WaitUntilGone("task_chain_dialog");
}

// Two fingers on Collect, then on the grand prize's Okay, in one frame each: the task is paid
// once, the grand prize's dialog comes once, and the prize is paid once.
TEST_F(TaskChainJourney, TwoFingersOnCollectAndOnTheGrandPrizesOkayPayOnce) {
  constexpr char kCollect[] = "task_chain_dialog/Panel/Body/Bottom/Summary/Collect";
  constexpr char kOkay[] = "task_chain_grand_prize_dialog/Panel/Body/Okay";
  BootPastTheIntro();
  PlayUntilTheTaskIsDone();
  player.WaitFor(kCollect);
  player.Wait(0.6);
  const int64_t coins = Balance(Currencies::Coins);
  const int64_t tickets = Balance(Currencies::Tickets);
  player.ClickInOneFrame({kCollect, kCollect});
  EXPECT_EQ(Chain()->CurrentTaskIndex(), 1);
  EXPECT_FALSE(Chain()->IsComplete());
  EXPECT_TRUE((Balance(Currencies::Coins) == coins + 500) !=
              (Balance(Currencies::Tickets) == tickets + 15));
  player.WaitFor("task_chain_grand_prize_dialog");
  player.Wait(1.5);
  EXPECT_EQ(Sight::Named("task_chain_grand_prize_dialog").size(), 1u);
  const int64_t beforePrize = Balance(Currencies::Coins);
  player.ClickInOneFrame({kOkay, kOkay});
  player.WaitUntilGone("task_chain_grand_prize_dialog");
  player.WaitUntilGone("task_chain_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("task_chain_grand_prize_dialog"));
  EXPECT_TRUE(Chain()->IsComplete());
  EXPECT_EQ(Balance(Currencies::Coins), beforePrize + 5000);
  ExpectTheServerHasTheChain();
}

// The rewards' offset is seeded by the event's id and the task's place: an id at the top of the
// range, as the server may send, gives the same task the same offset, and the chain plays through.
TEST_F(TaskChainJourney, AnEventIdAtTheEndOfTheRangeStillSeedsTheRewardsOffset) {
  // The server numbers a template's runs by its id times 10,000 plus the run's number: template
  // 214748's run 3647 is the largest id there is.
  auto& rotation =
      *Cast<BingoEventListMessage>(&server.Game().Data().Model(Server::Events::kRotation));
  rotation.values.resize(1);
  auto& event = *rotation.values.front()->eventMessage;
  int64_t now = 0;
  server.WithPlayer([&](Server::Call& call) { now = call.Now(); });
  event.eventId = 214748;
  event.startTime = static_cast<int32_t>(now - 3647 * int64_t{event.endTime} - event.endTime / 2);
  BootPastTheIntro();
  ASSERT_EQ(Chain()->GetEvent()->EventId(), std::numeric_limits<int32_t>::max());
  PlayUntilTheTaskIsDone();
  TapCollect();
  player.WaitFor("task_chain_grand_prize_dialog");
  ASSERT_EQ(Chain()->CurrentTaskIndex(), 1);
  const int offset = New<TaskChainViewController>(nullptr)->RandomRewardItemViewOffset();
  EXPECT_EQ(New<TaskChainViewController>(nullptr)->RandomRewardItemViewOffset(), offset);
  player.Wait(1.5);
  player.Tap("task_chain_grand_prize_dialog/Panel/Body/Okay");
  player.WaitUntilGone("task_chain_grand_prize_dialog");
  player.WaitUntilGone("task_chain_dialog");
  EXPECT_TRUE(Chain()->IsComplete());
}

TEST_F(TaskChainJourney, ADrawLostToACrashIsDrawnAgainTheSameOfflineAndTaken) {
  Boot();
  player.WaitFor("task_chain_intro_dialog");
  player.Wait(0.6);
  player.Tap("task_chain_intro_dialog/Panel/Body/Play");
  player.WaitFor("task_chain_dialog");
  const int target = Task(0)->Target();
  ASSERT_GT(target, 0);
  ASSERT_EQ(Task(0)->Rewards().size(), 1u);
  // Group 1 pays 500 coins, group 2 15 tickets.
  const int rewardCount = Task(0)->Rewards().front()->Count();
  server.SetFault(Fault::Unreachable);
  const bool sent = StoredChain()->taskProgress[0]->target > 0;

  RestartAfterCrash();
  player.Wait(1);
  EXPECT_EQ(Task(0)->Target(), target);
  ASSERT_EQ(Task(0)->Rewards().size(), 1u);
  EXPECT_EQ(Task(0)->Rewards().front()->Count(), rewardCount);

  server.SetFault(Fault::None);
  Restart();
  EXPECT_EQ(Task(0)->Target(), target);
  ExpectTheServerHasTheChain();
  EXPECT_EQ(StoredChain()->taskProgress[0]->target, target) << (sent ? "sent" : "lost");
}

TEST_F(TaskChainJourney, TheNoticesShowTheChainsProgressAndTheIconItsCurrentTask) {
  BootPastTheIntro();
  const auto event = Chain()->GetEvent();
  ASSERT_TRUE(LimitedTimeEvents::IsValid(event));

  // The tray's icon: the current task's picture and progress, and the time left.
  const auto icon = New<TaskChainHUDIconViewController>();
  icon->SetParentContainer(SceneObject::Find("/MainCanvas"));
  icon->SetLimitedTimeEvent(event);
  icon->Present();
  player.WaitFor("task_chain_hud_view/Progress/Bar");
  EXPECT_EQ(player.Read("task_chain_hud_view/Progress/Bar/Label"),
            Format("0/{0}", Task(0)->Target()));
  player.Screenshot("task_chain_hud_icon");
  icon->Dismiss();

  // Warned that the chain ends soon, the player plays on into the chain's screen, and its
  // grand prize tells what it is.
  TaskChainAlmostExpiredViewController::Present(New<TaskChainAlmostExpiredViewController>(event),
                                                UI::ViewPresentation::Immediate);
  player.WaitFor("task_chain_almost_expired_dialog");
  player.Wait(0.6);
  EXPECT_EQ(player.Read("task_chain_almost_expired_dialog/Panel/Body/Progress/Label"), "0/1");
  player.Screenshot("task_chain_almost_expired");
  player.Tap("task_chain_almost_expired_dialog/Panel/Body/Play");
  player.WaitFor("task_chain_dialog");
  player.Wait(0.8);
  player.Tap("task_chain_dialog/Panel/Body/Row/Viewport/Content/task_chain_item_grand_prize");
  player.WaitFor("task_chain_grand_prize_info_dialog");
  player.Wait(0.6);
  EXPECT_TRUE(player.Sees("task_chain_grand_prize_info_dialog/Panel/Body/Incomplete"));
  EXPECT_TRUE(player.SeesNo("task_chain_grand_prize_info_dialog/Panel/Body/Complete"));
  // Its row shows the grand prize, as its controller fills any row that it is given.
  constexpr char kPrize[] = "task_chain_grand_prize_info_dialog/Panel/Body/Reward";
  const std::string shown = player.Read(Format("{0}/Item0/Amount", kPrize));
  EXPECT_FALSE(shown.empty());
  const auto row = Sight::Named(kPrize).front()->GetComponent<Game::RewardItemViewList>();
  row->Configure({});
  New<TaskChainGrandPrizeInfoViewController>()->PresentRewardItemViewList(*row);
  EXPECT_EQ(player.Read(Format("{0}/Item0/Amount", kPrize)), shown);
  player.Screenshot("task_chain_grand_prize_info");
  player.Tap("task_chain_grand_prize_info_dialog/Panel/Body/Okay");
  player.WaitUntilGone("task_chain_grand_prize_info_dialog");
  player.Tap("task_chain_dialog/Panel/Close");
  player.WaitUntilGone("task_chain_dialog");

  TaskChainExpiredViewController::Present(New<TaskChainExpiredViewController>(event),
                                          UI::ViewPresentation::Immediate);
  player.WaitFor("task_chain_expired_dialog");
  player.Wait(0.6);
  player.Screenshot("task_chain_expired");
  player.Tap("task_chain_expired_dialog/Panel/Body/Okay");
  player.WaitUntilGone("task_chain_expired_dialog");
  ExpectTheServerHasTheChain();
}

// The chain's screen, made as a finger goes down whose tap then leaves the lobby, waits for the
// lobby's return and comes then with a view of its own: its token and its tasks are on the new
// view, where they stayed with the one that went unseen, and the new one showed neither.
TEST_F(TaskChainJourney, AChainScreenThatGaveBackItsTurnComesAgainWithItsTokenAndTasks) {
  BootPastTheIntro();
  TaskChainViewController::Present(New<TaskChainViewController>(), UI::ViewPresentation::Immediate);
  GiveBackTheTurnOf("task_chain_dialog");
  const Ref<SceneObject> dialog = player.Find("task_chain_dialog");
  ASSERT_TRUE(dialog);
  const std::string token = Chain()->TokenPrefabName() + "(Clone)";
  int tokens = 0;
  const auto count = [&](const auto& self, const SceneObject& object) -> void {
    for (const SceneObject* child : object.Children()) {
      if (child->Name() == token && child->IsActiveInHierarchy()) ++tokens;
      self(self, *child);
    }
  };
  count(count, *dialog);
  EXPECT_EQ(tokens, 1);
  EXPECT_TRUE(player.Sees("task_chain_dialog/Panel/Body/Bottom/Summary/Play"));
  player.Tap("task_chain_dialog/Panel/Close");
  player.WaitUntilGone("task_chain_dialog");
}

// The chain's screen that a round's end opened lets the round's graph go on when it closes, but
// only from where it was opened: once the room has been left meanwhile, its closing sets nothing
// that a later visit's graph would find already set.
TEST_F(TaskChainJourney, AChainScreenClosedAfterItsRoomWasLeftLetsNoLaterRoundOn) {
  BootPastTheIntro();
  PlayUntilTheTaskIsDone();
  ASSERT_EQ(GamePlayer::RoomState(), "Base Layer.TaskChainTaskComplete");
  const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
  const Ref<Animator> graph = room->GetComponent<Animator>();
  graph->SetTrigger("RoomIsInactive");
  player.WaitUntil(
      "the room at rest", [] { return GamePlayer::RoomState() == "Base Layer.Rest"; }, 5);

  TapCollect();
  player.WaitFor("task_chain_grand_prize_dialog");
  player.Wait(0.8);
  player.Tap("task_chain_grand_prize_dialog/Panel/Body/Collect");
  player.Wait(0.8);
  player.Tap("task_chain_grand_prize_dialog/Panel/Body/Okay");
  player.WaitUntilGone("task_chain_grand_prize_dialog");
  player.WaitUntilGone("task_chain_dialog");
  EXPECT_FALSE(graph->GetBool("ShowTaskChainTaskCompleteTrigger"));
}

// The trail's leading flag takes no selection and the grand prize's entry tells what it pays; a
// task's rewards sit at one offset however often the screen opens, and drawing it moves nobody
// else's draws; the event's end closes the screen, except while the grand prize is owed.
TEST_F(TaskChainJourney, TheLeadSelectsNothingAndTheEventsEndClosesTheScreenUnlessThePrizeIsOwed) {
  OpenTheChain(0.8);
  ASSERT_EQ(Sight::Named("task_chain_item_normal").size(), 1u);
  const auto leads = Sight::Named("task_chain_item_first");
  const auto prizes = Sight::Named("task_chain_item_grand_prize");
  ASSERT_EQ(leads.size(), 1u) << "one entry before the first task";
  ASSERT_EQ(prizes.size(), 1u);

  // Locked, it takes no tap of its own: the touch falls through to the row.
  const auto lead = Sight::OwnArea(*leads.front());
  ASSERT_TRUE(lead);
  player.TapAt(lead->Center());
  player.Wait(0.4);
  EXPECT_TRUE(player.Sees("task_chain_dialog/Panel/Body/Bottom/Summary/Play")) << "still task 1";
  EXPECT_TRUE(player.SeesNo("task_chain_grand_prize_info_dialog"));
  player.Tap(prizes.front());
  player.WaitFor("task_chain_grand_prize_info_dialog");
  player.Wait(0.6);
  player.Tap("task_chain_grand_prize_info_dialog/Panel/Body/Okay");
  player.WaitUntilGone("task_chain_grand_prize_info_dialog");

  const Random::State before = Random::Save();
  const int offset = New<TaskChainViewController>(nullptr)->RandomRewardItemViewOffset();
  const int draw = Random::Range(0, 1 << 30);
  Random::Restore(before);
  EXPECT_EQ(New<TaskChainViewController>(nullptr)->RandomRewardItemViewOffset(), offset);
  EXPECT_EQ(Random::Range(0, 1 << 30), draw) << "the offset's draw is nobody else's";

  // A second screen, refused while this one shows, tells of no close: this one does, when it goes.
  const auto closes = New<Testing::DialogCloses>();
  closes->AttachToEvents();
  TaskChainViewController::Present(New<TaskChainViewController>(), UI::ViewPresentation::Immediate);
  EXPECT_EQ(closes->heard, 0);

  // Another event's end leaves the screen; its own closes it.
  const int eventId = Chain()->GetEvent()->EventId();
  auto& ended = BingoEvents::LimitedTimeEventSignals::OnLimitedTimeEventEnded();
  ended.Invoke(eventId + 1);
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("task_chain_dialog"));
  ended.Invoke(eventId);
  player.WaitUntilGone("task_chain_dialog");
  EXPECT_EQ(closes->heard, 1);
  closes->DetachFromEvents();

  // With the last task collected and the grand prize owed, the end waits for the prize.
  PlayUntilTheTaskIsDone();
  TapCollect();
  player.WaitFor("task_chain_grand_prize_dialog");
  ended.Invoke(eventId);
  player.Wait(0.8);
  EXPECT_EQ(Sight::Named("task_chain_dialog").size(), 1u) << "under the grand prize's dialog";
  player.Tap("task_chain_grand_prize_dialog/Panel/Body/Okay");
  player.WaitUntilGone("task_chain_grand_prize_dialog");
  player.WaitUntilGone("task_chain_dialog");
  EXPECT_TRUE(Chain()->IsComplete());
}

// A game left while the token glides to the owed grand prize leaves the prize owed: the chain's
// screen opened again places the token and opens the grand prize's dialog once, which pays once.
TEST_F(TaskChainJourney, AGrandPrizeOwedWhenTheGameWasLeftOpensOnceWithTheScreen) {
  BootPastTheIntro();
  PlayUntilTheTaskIsDone();
  TapCollect();
  player.Wait(0.1);  // in the middle of the token's glide
  Restart();
  ASSERT_EQ(Chain()->CurrentTaskIndex(), 1);
  ASSERT_FALSE(Chain()->IsComplete());
  const int64_t coins = Balance(Currencies::Coins);

  TaskChainViewController::Present(New<TaskChainViewController>(nullptr),
                                   UI::ViewPresentation::Immediate);
  player.WaitFor("task_chain_grand_prize_dialog");
  player.Wait(1.5);
  EXPECT_EQ(Sight::Named("task_chain_grand_prize_dialog").size(), 1u);
  player.Tap("task_chain_grand_prize_dialog/Panel/Body/Okay");
  player.WaitUntilGone("task_chain_grand_prize_dialog");
  player.WaitUntilGone("task_chain_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("task_chain_grand_prize_dialog")) << "owed once";
  EXPECT_TRUE(Chain()->IsComplete());
  EXPECT_EQ(Balance(Currencies::Coins), coins + 5000);
}

TEST_F(TaskChainJourney, AClosedIntroIsNotOfferedAgainWhileItsDialogGoes) {
  Boot();
  player.WaitFor("task_chain_intro_dialog");
  player.Wait(0.6);
  player.Tap("task_chain_intro_dialog/Panel/Close");
  // An answer of the server refreshes the notices at any moment, here while the dialog hides.
  player.Wait(0.05);
  LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()
      ->RefreshEventsAndNoticeOnGameContextUpdate();
  player.WaitUntilGone("task_chain_intro_dialog");
  player.Wait(3);
  EXPECT_TRUE(player.SeesNo("task_chain_intro_dialog")) << "the intro is owed once";
}

/// The evening's whole chain as the local server deals it, its player some tasks along.
class WholeTaskChainJourney : public TaskChainAloneJourney {};

// A task with a picture of its own wears it as a badge in its tile's corner, as small as the tick
// of a task done, clear of the task's picture and of the tile beside it.
TEST_F(WholeTaskChainJourney, ASpecialTasksBadgeStaysInItsTilesCorner) {
  OpenTheChain();
  player.Screenshot("task_chain_whole");
  const auto tiles = Sight::Named("task_chain_item_special");
  ASSERT_FALSE(tiles.empty()) << "the evening's chain has a task with a picture of its own";
  for (const auto& tile : tiles) {
    const auto area = Sight::OwnArea(*tile);
    const auto badge = Sight::OwnArea(*tile->FindChild("Display"));
    const auto picture = Sight::OwnArea(*tile->FindChild("Picture"));
    ASSERT_TRUE(area && badge && picture);
    EXPECT_LE(badge->width, 0.3f * area->width);
    EXPECT_LE(badge->height, 0.3f * area->width);
    const Rect overPicture = badge->Intersection(*picture);
    EXPECT_LE(overPicture.width * overPicture.height, 0.05f * badge->width * badge->height);
    EXPECT_GE(badge->x, area->x - 1) << "not over the tile beside it";
  }
}

// The row's tiles are pooled, and a tile comes back for another task when the screen opens again.
// A locked task hides its picture: its tile shows none, where it went on showing the picture of
// the task that it last stood for, under the lock.
TEST_F(WholeTaskChainJourney, ALockedTaskShowsNoPictureOfTheTaskWhoseTileItWas) {
  OpenTheChain();
  const auto lockedShowingAPicture = [] {
    std::vector<std::string> shown;
    for (const auto& tile : Sight::Named("task_chain_item_normal")) {
      const auto picture = tile->FindChild("Picture")->GetComponent<Image>();
      if (!tile->FindChild("Locked")->IsActiveSelf()) continue;
      if (picture->IsEnabled() && picture->GetSprite())
        shown.push_back(picture->GetSprite()->Name());
    }
    return shown;
  };
  EXPECT_EQ(lockedShowingAPicture(), std::vector<std::string>{});
  player.Tap("task_chain_dialog/Panel/Close");
  player.WaitUntilGone("task_chain_dialog");

  TaskChainViewController::Present(New<TaskChainViewController>(nullptr),
                                   UI::ViewPresentation::Immediate);
  player.WaitFor("task_chain_dialog");
  player.Wait(1.5);
  EXPECT_EQ(lockedShowingAPicture(), std::vector<std::string>{});
  player.Screenshot("task_chain_reopened");
}

// A template whose spread reaches no target above 0 leaves its task locked, and the draw that
// sets nothing is not sent: the server refused each one, and the state that it sent back with the
// refusal was drawn again and sent again, every few seconds for as long as the game ran.
TEST_F(TaskChainJourney, ATemplateThatDrawsNoTargetLeavesItsTaskLockedAndSendsNothing) {
  auto& templates =
      *Cast<TaskTemplateListMessage>(&server.Game().Data().Model(Server::TaskChains::kTemplates));
  for (const auto& each : templates.values) {
    if (each->id != kCardsTemplate) continue;
    each->target = 0;
    each->targetDelta = 0;
  }
  RefusalWatch refusals;
  BootPastTheIntro();
  player.Wait(20);
  EXPECT_TRUE(Task(0)->IsLocked());
  EXPECT_TRUE(Task(0)->Rewards().empty()) << "nothing of the draw is kept";
  EXPECT_TRUE(refusals.Refusals().empty());
}

using WinPatternTaskJourney = JourneyTest;

// Play on a task of win patterns leads to a room that offers one of them, unless the room in front
// of the player does: in the lobby that is the room that it has centred, not the one that the
// player last played in or came to the lobby for.
TEST_F(WinPatternTaskJourney, PlayLeadsFromTheCentredRoomToOneThatOffersThePattern) {
  Boot();
  const auto rooms = RoomList::Instance()->GetRoomsWithWinPatterns(std::vector<int>{1});
  ASSERT_TRUE(rooms && rooms->size() >= 2) << "two open rooms offer the first pattern";
  const Ref<IRoom> offering = rooms->at(0);
  const Ref<IRoom> alsoOffering = rooms->at(1);
  const Ref<IRoom> without = RoomList::Instance()->LoadById(2);
  ASSERT_TRUE(std::ranges::none_of(without->WinPatternIds(), [](int id) { return id == 1; }));

  auto taskTemplate = New<TaskTemplateMessage>();
  taskTemplate->taskType = static_cast<int>(TaskChainTaskType::WinPattern);
  taskTemplate->values = {1};
  const auto task =
      New<WinPatternTask>(New<UserTaskChainProgress>(), nullptr, New<TaskTemplate>(taskTemplate));
  const auto application = Cast<ApplicationController>(ApplicationController::Instance());
  const auto centred = [&] { return application->GetLobbyController()->Room()->RoomId(); };

  // Back from a round in a room that offers it, the player has paged on to one that doesn't.
  application->SetCurrentRoomId(offering->RoomId());
  player.FindRoom(without->DisplayName());
  EXPECT_EQ(New<BingoTouchContextDelegate>()->GetContextDictionary().At("room"),
            std::to_string(offering->RoomId()))
      << "a touch's log names the current room, the one last played";
  task->TriggerAction();
  player.Wait(1.5);
  EXPECT_EQ(centred(), offering->RoomId()) << "the lobby goes to the room that offers it";

  // The other way round, the centred room offers it: the lobby stays.
  application->SetCurrentRoomId(without->RoomId());
  player.FindRoom(alsoOffering->DisplayName());
  task->TriggerAction();
  player.Wait(1.5);
  EXPECT_EQ(centred(), alsoOffering->RoomId());
}

}  // namespace
}  // namespace Tarnix::Game::TaskChain

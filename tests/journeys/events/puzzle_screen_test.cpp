#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "engine/graphics/material.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_mesh.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "features/events/bingo_event_rewards.h"
#include "features/events/puzzle/mystery_puzzle_collection_controller.h"
#include "features/events/puzzle/mystery_puzzle_dialogs.h"
#include "game_data/events/schedule_events.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/core/reward.gen.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/live_ops/events/limited_time_event.gen.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/game/dialog_closes.h"
#include "tests/support/ui/view_test.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Game::BingoEvents {
namespace {

using enum LimitedTimeEventNoticeType;

Ref<BingoEventTaskMessage> PuzzleTask(int index, std::string picture,
                                      std::vector<std::string> owned, int coins) {
  auto task = New<BingoEventTaskMessage>();
  task->taskMessage = New<LimitedTimeEventTaskMessage>();
  task->taskMessage->taskId = index;
  task->taskMessage->taskType = static_cast<int>(EventTaskType::MysteryPuzzle);
  task->bodyTextIncomplete = "Find all six pieces of the garden gate.";
  task->bodyTextComplete = "The gate is whole!";
  task->puzzleImage = std::move(picture);
  task->payoutsNeeded = {"1", "2", "3", "4", "5", "6"};
  task->payoutsOwned = std::move(owned);
  task->payerRewards = New<RewardGroupMessage>();
  task->payerRewards->rewardedCurrency = New<GameCurrencyAmountGroupMessage>();
  task->payerRewards->rewardedCurrency->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(1, coins));
  task->nonPayerRewards = task->payerRewards;
  return task;
}

/// A puzzle of two pictures ending in two days; the first has pieces 1, 3 and 4.
Ref<BingoEvent> PuzzleEvent(std::vector<std::string> firstOwned = {"1", "3", "4"},
                            std::vector<std::string> secondOwned = {},
                            std::string firstPicture = "puzzle_garden_gate") {
  auto event = New<LimitedTimeEventMessage>();
  event->eventId = 43;
  event->eventType = static_cast<int>(EventTaskType::MysteryPuzzle);
  event->startTime = static_cast<int32_t>(Core::TimeUtils::Now() - 60);
  event->endTime = static_cast<int32_t>(Core::TimeUtils::Now() + 50 * 3600);
  auto message = New<BingoEventMessage>();
  message->eventMessage = event;
  message->bodyTextIncomplete = "Chests hide the pieces of these pictures.";
  message->bodyTextComplete = "Every picture is whole!";
  message->tableauImage = "puzzle_tableau_garden";
  message->tasks = {PuzzleTask(0, std::move(firstPicture), std::move(firstOwned), 1500),
                    PuzzleTask(1, "puzzle_rose_arch", std::move(secondOwned), 2500)};
  return New<BingoEvent>(message);
}

class PuzzleScreenJourney : public Testing::ViewTest {
 protected:
  PuzzleScreenJourney() : ViewTest(Testing::DrawnAtTheAskedSize()) {}

  /// Once the puzzle dialog is up and its sixth piece, just won, pulses: back, and the dialog goes.
  void CloseTheDialogAsTheLastPiecePulses() {
    player.WaitFor("mystery_puzzle_dialog");
    player.WaitUntil("the pulse", [&] {
      const auto puzzle = player.Find("mystery_puzzle_dialog")
                              ->GetComponentInChildren<MysteryPuzzleCollectionController>();
      return puzzle && puzzle->PuzzlePieces()[5]->GetMaterial() == puzzle->RecentlyOwnedMaterial();
    });
    player.PressBack();
    player.WaitUntilGone("mystery_puzzle_dialog");
  }
};

TEST_F(PuzzleScreenJourney, PiecesJustWonStandOutAndPulseBeforeTheScreenGoesOn) {
  StartViews();
  const Ref<SceneObject> dialog = ShowView("mystery_puzzle_dialog");
  const auto puzzle =
      dialog->GetComponentInChildren<MysteryPuzzleCollectionController>(Inactive::Include);
  ASSERT_TRUE(puzzle);
  bool ended = false;
  puzzle->Configure({.payoutsOwned = {"1", "3"},
                     .recentPayoutRewards = {BingoEventPayout(43, 0, "3")},
                     .puzzleTextureName = "puzzle_garden_gate",
                     .showEndComplete = Closure([&ended] { ended = true; })});
  const auto& pieces = puzzle->PuzzlePieces();
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(pieces[0]->GetMaterial(), puzzle->OwnedMaterial());
  EXPECT_EQ(pieces[2]->GetMaterial(), puzzle->RecentlyOwnedMaterial());
  for (const int missing : {1, 3, 4, 5})
    EXPECT_EQ(pieces[static_cast<size_t>(missing)]->GetMaterial(), puzzle->UnownedMaterial());
  EXPECT_FALSE(ended);  // the pulse plays first
  player.WaitUntil("the pulse", [&] { return ended; });
  // Only pieces that are owned show the picture.
  EXPECT_TRUE(puzzle->OwnedMaterial()->MainTexture());
  EXPECT_FALSE(puzzle->UnownedMaterial()->MainTexture());

  ended = false;
  puzzle->Configure({.payoutsOwned = {"1"},
                     .puzzleTextureName = "puzzle_garden_gate",
                     .showEndComplete = Closure([&ended] { ended = true; })});
  EXPECT_TRUE(ended);  // nothing new: no pulse
}

TEST_F(PuzzleScreenJourney, TheMainDialogShowsThePictureOfEachTabThatIsOpen) {
  StartViews();
  const auto controller = New<MysteryPuzzleTaskViewController>(PuzzleEvent());
  MysteryPuzzleTaskViewController::Present(controller, UI::ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_dialog");
  player.Wait(1.2);
  EXPECT_EQ(player.Read("Tab0/Off/Progress"), "3/6");
  EXPECT_TRUE(player.Sees("Tab1/Off/Lock"));
  EXPECT_TRUE(player.Sees("Picture/Incomplete"));
  player.Screenshot("mystery_puzzle_main");

  EXPECT_FALSE(player.CanTap("Tab1"));  // locked until the first picture is done
  EXPECT_EQ(controller->CurrentTaskIndex(), 0);
  // A tap on the lit tab keeps it lit, with its picture.
  player.Tap("Tab0");
  player.Wait(0.3);
  EXPECT_TRUE(player.Find("Tab0")->GetComponent<Toggle>()->IsOn());
  EXPECT_TRUE(player.Sees("Tab0/Selected"));
  EXPECT_TRUE(player.SeesNo("Tab1/Selected"));
  EXPECT_TRUE(player.Sees("Picture/Incomplete"));
  EXPECT_EQ(controller->CurrentTaskIndex(), 0);
  player.Tap("Main");
  player.WaitUntilGone("mystery_puzzle_dialog");
}

TEST_F(PuzzleScreenJourney, AFinishedPictureShowsWhole) {
  StartViews();
  const auto controller =
      New<MysteryPuzzleTaskViewController>(PuzzleEvent({"1", "2", "3", "4", "5", "6"}));
  // Collecting is the manager's: without one, the prize dialog opens and leaves the task as it is.
  MysteryPuzzleTaskViewController::Present(controller, UI::ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_dialog");
  player.WaitFor("rewards_won_dialog");
  player.Wait(0.6);
  player.Screenshot("mystery_puzzle_prize");
  player.Tap("Collect");
  player.Wait(1);
  EXPECT_TRUE(player.Sees("Picture/Complete"));
  EXPECT_TRUE(player.SeesNo("Picture/Incomplete"));
  player.Screenshot("mystery_puzzle_picture_whole");
}

// The last picture's prize, collected when the event can't be completed now (it ended while the
// prize showed, say), leaves the dialog on that picture and answering: no picture past the last is
// chosen, whose puzzle would never play to its end and give the dialog its input back.
TEST_F(PuzzleScreenJourney, TheLastPicturesPrizeLeavesTheDialogAnswering) {
  StartViews();
  const std::vector<std::string> all = {"1", "2", "3", "4", "5", "6"};
  const auto event = PuzzleEvent(all, all);
  event->GetEventProgress()->SetCurrentTaskIndex(1);
  const auto controller = New<MysteryPuzzleTaskViewController>(event);
  MysteryPuzzleTaskViewController::Present(controller, UI::ViewPresentation::Immediate);
  player.WaitFor("rewards_won_dialog");
  player.Wait(1);
  // What the game's manager does with the prize: the last picture is finished.
  event->GetEventProgress()->FinishCurrentTask();
  player.Tap("Collect");
  player.Wait(1.5);
  EXPECT_EQ(controller->CurrentTaskIndex(), 1);
  EXPECT_TRUE(player.Find("mystery_puzzle_dialog/Panel/Body")
                  ->GetComponent<CanvasGroup>()
                  ->IsInteractable());
  EXPECT_TRUE(player.Sees("Picture/Complete"));
  player.Screenshot("mystery_puzzle_last_prize_collected");
  player.Tap("mystery_puzzle_dialog/Panel/Body/Main");
  player.WaitUntilGone("mystery_puzzle_dialog");
}

// The kept dialog's finished picture is its last event's: a finished task that names no picture
// shows none, not the one that the dialog showed the time before.
TEST_F(PuzzleScreenJourney, AFinishedTaskWithNoPictureShowsNoneOfTheEventBefore) {
  StartViews();
  const std::vector<std::string> all = {"1", "2", "3", "4", "5", "6"};
  // The dialog's one raw image.
  const auto picture = [&] {
    const auto dialog = player.Find("mystery_puzzle_dialog");
    return dialog ? dialog->GetComponentInChildren<RawImage>(Inactive::Include) : nullptr;
  };
  for (const char* name : {"puzzle_garden_gate", ""}) {
    MysteryPuzzleTaskViewController::Present(
        New<MysteryPuzzleTaskViewController>(PuzzleEvent(all, {}, name)),
        UI::ViewPresentation::Immediate);
    player.WaitFor("rewards_won_dialog");
    player.Wait(1);
    player.Tap("Collect");
    player.Wait(1);
    ASSERT_TRUE(picture() && picture()->Owner().IsActiveInHierarchy()) << name;
    const bool named = *name != 0;
    EXPECT_EQ(static_cast<bool>(picture()->GetTexture()), named) << name;
    EXPECT_EQ(picture()->IsEnabled(), named) << name;
    player.Tap("mystery_puzzle_dialog/Panel/Body/Main");
    player.WaitUntilGone("mystery_puzzle_dialog");
  }
}

// The kept dialog's puzzle shows nothing of the event before while the next one's comes up: its
// pieces have the picture of their own event once it is configured, and none before.
TEST_F(PuzzleScreenJourney, AKeptPuzzleShowsNothingOfTheEventBeforeAsTheDialogComesUp) {
  StartViews();
  const auto puzzle = [&] {
    const auto dialog = player.Find("mystery_puzzle_dialog");
    return dialog ? dialog->GetComponentInChildren<MysteryPuzzleCollectionController>(
                        Inactive::Include)
                  : nullptr;
  };
  MysteryPuzzleTaskViewController::Present(New<MysteryPuzzleTaskViewController>(PuzzleEvent()),
                                           UI::ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_dialog");
  player.Wait(1.5);
  ASSERT_TRUE(puzzle());
  const Ref<Texture> before = puzzle()->OwnedMaterial()->MainTexture();
  ASSERT_TRUE(before);
  player.Tap("mystery_puzzle_dialog/Panel/Body/Main");
  player.WaitUntilGone("mystery_puzzle_dialog");

  MysteryPuzzleTaskViewController::Present(
      New<MysteryPuzzleTaskViewController>(PuzzleEvent({"2"}, {}, "puzzle_rose_arch")),
      UI::ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_dialog");
  for (int frame = 0; frame < 90; ++frame) {
    for (const auto& piece : puzzle()->PuzzlePieces()) {
      const auto& material = piece->GetMaterial();
      EXPECT_FALSE(piece->Owner().IsActiveInHierarchy() && material &&
                   material->MainTexture() == before)
          << "frame " << frame << ": " << piece->Owner().Name();
    }
    if (HasFailure()) break;
    player.Wait(1.0 / 60);
  }
  // Its own picture shows on the piece that it owns.
  const auto& owned = puzzle()->PuzzlePieces()[1];
  EXPECT_TRUE(owned->Owner().IsActiveInHierarchy());
  EXPECT_EQ(owned->GetMaterial(), puzzle()->OwnedMaterial());
  EXPECT_TRUE(puzzle()->OwnedMaterial()->MainTexture());
  player.Tap("mystery_puzzle_dialog/Panel/Body/Main");
  player.WaitUntilGone("mystery_puzzle_dialog");
}

// The finished picture's tab pressed again while its prize comes up doesn't bring a second prize.
TEST_F(PuzzleScreenJourney, AFinishedPicturesPrizeComesOnceWhateverTheTabs) {
  StartViews();
  const auto controller =
      New<MysteryPuzzleTaskViewController>(PuzzleEvent({"1", "2", "3", "4", "5", "6"}));
  MysteryPuzzleTaskViewController::Present(controller, UI::ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_dialog");
  player.Tap("Tab0");
  player.WaitFor("rewards_won_dialog");
  player.Wait(1);
  EXPECT_EQ(player.FindAll("rewards_won_dialog").size(), 1u);
  player.Tap("Collect");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("rewards_won_dialog")) << player.DescribeScreen();
}

// Two fingers on the main dialog's doors in one frame: it closes once, and whoever waits for it
// hears that once; a finished picture's prize comes once.
TEST_F(PuzzleScreenJourney, TwoFingersInOneFrameCloseTheMainDialogOnce) {
  StartViews();
  for (const bool finished : {false, true}) {
    const auto closes = New<Testing::DialogCloses>();
    closes->AttachToEvents();
    MysteryPuzzleTaskViewController::Present(
        New<MysteryPuzzleTaskViewController>(finished ? PuzzleEvent({"1", "2", "3", "4", "5", "6"})
                                                      : PuzzleEvent()),
        UI::ViewPresentation::Immediate);
    player.WaitFor("mystery_puzzle_dialog");
    if (finished) {
      player.WaitFor("rewards_won_dialog");
      player.Wait(1);
      player.ClickInOneFrame({"Collect", "Collect"});
      player.Wait(1);
      EXPECT_TRUE(player.SeesNo("rewards_won_dialog")) << player.DescribeScreen();
    }
    player.Wait(1.2);
    player.ClickInOneFrame({"mystery_puzzle_dialog/Main", "mystery_puzzle_dialog/Close",
                            "mystery_puzzle_dialog/Main"});
    player.WaitUntilGone("mystery_puzzle_dialog");
    player.Wait(1.5);
    EXPECT_TRUE(player.SeesNo("rewards_won_dialog")) << player.DescribeScreen();
    EXPECT_EQ(closes->heard, 1) << finished;
    closes->DetachFromEvents();
  }
}

TEST_F(PuzzleScreenJourney, NoticesAndTheEnd) {
  StartViews();
  for (const auto notice : {EventNoticeTypeIntro, EventNoticeTypeExpired}) {
    MysteryPuzzleEventViewController::Present(
        New<MysteryPuzzleEventViewController>(PuzzleEvent(), notice),
        UI::ViewPresentation::Immediate);
    player.WaitFor("mystery_puzzle_event_dialog");
    player.Wait(0.8);
    EXPECT_EQ(player.Sees("Art/Strike"), notice == EventNoticeTypeExpired);
    // The ended puzzle's notice says so in its line too, not that chests hide its pieces.
    EXPECT_EQ(player.SeesText("Chests hide the pieces"), notice == EventNoticeTypeIntro);
    EXPECT_EQ(player.SeesText("Watch for the next puzzle!"), notice == EventNoticeTypeExpired);
    // A notice counts the two days left in hours, not in days as the main dialog does.
    if (notice == EventNoticeTypeIntro) EXPECT_TRUE(player.SeesText("50:00:0"));
    player.Screenshot(notice == EventNoticeTypeIntro ? "mystery_puzzle_intro"
                                                     : "mystery_puzzle_expired");
    player.Tap("Main");
    player.WaitUntilGone("mystery_puzzle_event_dialog");
  }

  // The end over a notice that the back key would close: the key reaches neither.
  MysteryPuzzleEventViewController::Present(
      New<MysteryPuzzleEventViewController>(PuzzleEvent(), EventNoticeTypeIntro),
      UI::ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_event_dialog");
  player.Wait(0.8);
  MysteryPuzzleCompleteViewController::Present(
      New<MysteryPuzzleCompleteViewController>(PuzzleEvent()), UI::ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_final_tableau_dialog");
  player.Wait(1);
  player.PressBack();  // only its button closes it
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("mystery_puzzle_final_tableau_dialog"));
  player.Screenshot("mystery_puzzle_solved");
  player.Tap("mystery_puzzle_final_tableau_dialog/Main");
  player.WaitUntilGone("mystery_puzzle_final_tableau_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("mystery_puzzle_event_dialog")) << "the key went to the one beneath";
  player.PressBack();
  player.WaitUntilGone("mystery_puzzle_event_dialog");
}

using Testing::DialogCloses;

// Whoever waits for the main dialog hears its end once however it ends: closed, or abandoned
// before it showed. One refused while its twin is held is heard when the twin ends, so that the
// round's end doesn't go on while the twin is still to come.
TEST_F(PuzzleScreenJourney, WhoeverWaitsForTheMainDialogHearsItsEndOnceAlsoWhenItNeverShowed) {
  using UI::ViewPresentation;
  StartViews();
  const auto closes = New<DialogCloses>();
  closes->AttachToEvents();

  const auto shown = New<MysteryPuzzleTaskViewController>(PuzzleEvent());
  MysteryPuzzleTaskViewController::Present(shown, ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_dialog");
  const auto refused = New<MysteryPuzzleTaskViewController>(PuzzleEvent());
  MysteryPuzzleTaskViewController::Present(refused, ViewPresentation::Immediate);
  EXPECT_EQ(refused->HowItEnded(), UI::ViewPresenter::Ending::Refused);
  EXPECT_EQ(closes->heard, 0) << "refused while its twin shows: the twin tells";
  player.Wait(1);
  player.Tap("Main");
  player.WaitUntilGone("mystery_puzzle_dialog");
  EXPECT_EQ(closes->heard, 1) << "closed";

  // Behind a notice, it waits in the queue, and is given up there.
  MysteryPuzzleEventViewController::Present(
      New<MysteryPuzzleEventViewController>(PuzzleEvent(), EventNoticeTypeIntro),
      ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_event_dialog");
  const auto waiting = New<MysteryPuzzleTaskViewController>(PuzzleEvent());
  MysteryPuzzleTaskViewController::Present(waiting, ViewPresentation::Background);
  ASSERT_TRUE(waiting->Queued());
  waiting->Dismiss();
  EXPECT_EQ(closes->heard, 2) << "abandoned";
  // One presented at once takes the place of one that waits, which ends unheard: the round's end,
  // which presents it so, waits for it alone.
  const auto queued = New<MysteryPuzzleTaskViewController>(PuzzleEvent());
  MysteryPuzzleTaskViewController::Present(queued, ViewPresentation::Background);
  const auto atOnce = New<MysteryPuzzleTaskViewController>(PuzzleEvent());
  MysteryPuzzleTaskViewController::Present(atOnce, ViewPresentation::Immediate);
  EXPECT_FALSE(queued->Queued());
  EXPECT_EQ(closes->heard, 2) << "given up for the one at once";
  player.WaitFor("mystery_puzzle_dialog");
  player.Wait(1);
  player.Tap("mystery_puzzle_dialog/Panel/Body/Main");
  player.WaitUntilGone("mystery_puzzle_dialog");
  EXPECT_EQ(closes->heard, 3) << "the one at once, closed";
  player.Wait(0.5);
  player.Tap("Main");
  player.WaitUntilGone("mystery_puzzle_event_dialog");
  EXPECT_EQ(closes->heard, 3) << "a notice is no main dialog";

  // The end, too, leaves a refusal to the one that it shows in its place.
  MysteryPuzzleCompleteViewController::Present(
      New<MysteryPuzzleCompleteViewController>(PuzzleEvent()), ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_final_tableau_dialog");
  MysteryPuzzleCompleteViewController::Present(
      New<MysteryPuzzleCompleteViewController>(PuzzleEvent()), ViewPresentation::Immediate);
  EXPECT_EQ(closes->heard, 3);
  player.Wait(1);
  player.Tap("mystery_puzzle_final_tableau_dialog/Main");
  player.WaitUntilGone("mystery_puzzle_final_tableau_dialog");
  EXPECT_EQ(closes->heard, 4);
  closes->DetachFromEvents();
}

TEST_F(PuzzleScreenJourney, AReusedDialogKeepsNothingOfTheControllersThatShowedItBefore) {
  StartViews();
  std::vector<Weak<UI::ViewPresenter>> earlier;
  const auto show = [&](Ref<UI::ViewPresenter> controller, const char* name) {
    earlier.emplace_back(controller);
    controller = nullptr;
    player.WaitFor(name);
    player.Wait(1);
    player.Tap("Main");
    player.WaitUntilGone(name);
  };
  for (int showing = 0; showing < 3; ++showing) {
    auto notice = New<MysteryPuzzleEventViewController>(PuzzleEvent(), EventNoticeTypeExpired);
    MysteryPuzzleEventViewController::Present(notice, UI::ViewPresentation::Immediate);
    show(std::move(notice), "mystery_puzzle_event_dialog");
    auto main = New<MysteryPuzzleTaskViewController>(PuzzleEvent());
    MysteryPuzzleTaskViewController::Present(main, UI::ViewPresentation::Immediate);
    show(std::move(main), "mystery_puzzle_dialog");
    auto end = New<MysteryPuzzleCompleteViewController>(PuzzleEvent());
    MysteryPuzzleCompleteViewController::Present(end, UI::ViewPresentation::Immediate);
    show(std::move(end), "mystery_puzzle_final_tableau_dialog");
  }
  player.Wait(0.2);
  // Each dialog may still know the last one that configured it, and no earlier one: every showing
  // would otherwise add a listener that hears every later showing.
  for (size_t i = 0; i + 3 < earlier.size(); ++i) EXPECT_FALSE(earlier[i].Lock()) << i;
}

// The last piece just won pulses first; the player who closes the dialog meanwhile gets the prize
// the next time it opens, not over whatever follows.
TEST_F(PuzzleScreenJourney, APrizeWhosePulseWasCutShortComesWhenTheDialogOpensAgain) {
  StartViews();
  BingoEventRecentRewardsRegistry::Init();
  BingoEventPayoutReward::RewardApplied().Invoke(43, 0, {"6"});
  const auto event = PuzzleEvent({"1", "2", "3", "4", "5", "6"});
  MysteryPuzzleTaskViewController::Present(New<MysteryPuzzleTaskViewController>(event),
                                           UI::ViewPresentation::Immediate);
  CloseTheDialogAsTheLastPiecePulses();
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("rewards_won_dialog")) << player.DescribeScreen();

  BingoEventRecentRewardsRegistry::ClearRecentlyRewardedPayouts();
  MysteryPuzzleTaskViewController::Present(New<MysteryPuzzleTaskViewController>(event),
                                           UI::ViewPresentation::Immediate);
  player.WaitFor("rewards_won_dialog");
  player.Wait(1);
  EXPECT_EQ(player.FindAll("rewards_won_dialog").size(), 1u);
  player.Tap("Collect");
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("rewards_won_dialog")) << "one prize: " << player.DescribeScreen();
  BingoEventRecentRewardsRegistry::CleanUp();
}

// Closed as the pulse nears its end, the pulse ends while the dialog hides: the prize waits for
// the next opening rather than come up over whatever follows the closed dialog.
TEST_F(PuzzleScreenJourney, APulseThatEndsAsTheDialogHidesBringsNoPrizeUp) {
  StartViews();
  BingoEventRecentRewardsRegistry::Init();
  BingoEventPayoutReward::RewardApplied().Invoke(43, 0, {"6"});
  const auto event = PuzzleEvent({"1", "2", "3", "4", "5", "6"});
  MysteryPuzzleTaskViewController::Present(New<MysteryPuzzleTaskViewController>(event),
                                           UI::ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_dialog");
  player.WaitUntil("the pulse nearly over", [&] {
    const auto puzzle = player.Find("mystery_puzzle_dialog")
                            ->GetComponentInChildren<MysteryPuzzleCollectionController>();
    const auto pulse =
        puzzle ? puzzle->Owner().GetComponentInChildren<UI::TweenController>() : nullptr;
    return pulse && pulse->IsPlaying() && pulse->ClipTime() >= 0.9f;
  });
  player.PressBack();
  player.WaitUntilGone("mystery_puzzle_dialog");
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("rewards_won_dialog")) << player.DescribeScreen();

  // The prize is still owed, and comes with the dialog.
  BingoEventRecentRewardsRegistry::ClearRecentlyRewardedPayouts();
  MysteryPuzzleTaskViewController::Present(New<MysteryPuzzleTaskViewController>(event),
                                           UI::ViewPresentation::Immediate);
  player.WaitFor("rewards_won_dialog");
  BingoEventRecentRewardsRegistry::CleanUp();
}

// The pulse of a dialog closed while it plays is the last user's: the kept dialog lets go of it,
// and the next event that it shows neither ends that pulse nor brings up the last one's prize.
TEST_F(PuzzleScreenJourney, APulseCutShortStaysWithTheDialogsLastUser) {
  StartViews();
  BingoEventRecentRewardsRegistry::Init();
  BingoEventPayoutReward::RewardApplied().Invoke(43, 0, {"6"});
  auto first = New<MysteryPuzzleTaskViewController>(PuzzleEvent({"1", "2", "3", "4", "5", "6"}));
  const Weak<MysteryPuzzleTaskViewController> firstLeft(first);
  MysteryPuzzleTaskViewController::Present(first, UI::ViewPresentation::Immediate);
  first = nullptr;
  CloseTheDialogAsTheLastPiecePulses();
  player.Wait(0.5);
  EXPECT_FALSE(firstLeft.Lock()) << "the kept dialog still holds the one that it showed";

  BingoEventRecentRewardsRegistry::ClearRecentlyRewardedPayouts();
  MysteryPuzzleTaskViewController::Present(New<MysteryPuzzleTaskViewController>(PuzzleEvent()),
                                           UI::ViewPresentation::Immediate);
  player.WaitFor("mystery_puzzle_dialog");
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("rewards_won_dialog")) << player.DescribeScreen();
  player.Tap("Main");
  player.WaitUntilGone("mystery_puzzle_dialog");
  BingoEventRecentRewardsRegistry::CleanUp();
}

}  // namespace
}  // namespace Tarnix::Game::BingoEvents

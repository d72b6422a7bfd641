#include "debug/monkey/monkey.h"

#include <chrono>
#include <cstdlib>

#include "base/format.h"
#include "base/log.h"
#include "client/i_change_event_controller.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/engine.h"
#include "features/tutorials/tutorial_manager.h"
#include "game_data/app_constants.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "tests/support/client/refusal_watch.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

/// A brief run; GLIMMERHALL_MONKEY_FRAMES asks for a longer one and GLIMMERHALL_MONKEY_SEED for
/// other moves.
constexpr int64_t kBriefFrames = 6000;
constexpr uint64_t kSeed = 7;

int64_t FromEnvironment(const char* name, int64_t otherwise) {
  const char* value = std::getenv(name);
  return value ? std::strtoll(value, nullptr, 10) : otherwise;
}

class MonkeyTrial : public JourneyTest {
 protected:
  /// The whole game as a new player meets it: the first-time tutorial's offer, the daily bonus,
  /// the server's notices and events, the introductions, the ads and the promotions all come as
  /// they would.
  void OfferEverything() {
    offerDailyBonus = offerLooksIntro = offerBetModesIntro = offerScratcher = true;
    offerInterstitials = offerVideos = offerNotices = offerRoomNews = true;
    offerEvents = offerPromotion = offerFirstTutorial = true;
  }

  /// As a player who has had enough would: Escape, and whatever the dialog that it opens calls
  /// going back, until the lobby shows.
  void GoBackToTheLobby() {
    // The practice round can't be left until its rewards lead to the lobby, and its room, round
    // and results play over the lobby's state with balances of their own: a player who wants out
    // plays it to its end, as a monkey that goes only the ways on does. Its guide's waits go by
    // the clock rather than the frames, and the release build runs
    // frames so fast that ten minutes of the game's time pass in about a second of the clock: the
    // round is given both. It goes on for as long as the round's room is the game's, whatever
    // covers the lobby or whichever state shows meanwhile, since Back can't leave the round.
    if (player.HasThePracticeRoom()) {
      Debug::Monkey guided(1, 100, true);
      const auto start = std::chrono::steady_clock::now();
      for (int64_t frame = 0; player.HasThePracticeRoom() &&
                              (frame < kPracticeRoundFrames ||
                               std::chrono::steady_clock::now() - start < kPracticeRoundClock);
           ++frame) {
        guided.Act();
        RunFrames();
      }
      guided.Stop();
    }
    // As a player would: Back, and in a round the Leave that Back asks for; another Back would
    // only close that question again.
    for (int attempt = 0; attempt < 30 && !player.IsInLobby(); ++attempt) {
      // The question goes by itself when the round ends meanwhile, as it may under auto-play.
      constexpr char kLeave[] = "message_two_actions_dialog/Positive";
      if (player.SeesText("Leave the round?")) {
        if (player.CanTap(kLeave)) player.TapAt(player.PositionOf(kLeave));
      } else {
        player.PressBack();
      }
      player.Wait(2);
    }
    EXPECT_TRUE(player.IsInLobby()) << player.DescribeScreen();
  }

  bool TutorialIsOffered() const {
    return Tutorials::TutorialManager::Instance()->CanPlayTutorial(
        AppConstants::Instance()->FTUETutorialId());
  }

  /// The question whether to play the practice round is up.
  bool OfferIsUp() const { return player.Sees("message_two_actions_dialog"); }

  /// Whether the game, started again, asks about the tutorial, once it has either asked or gone on:
  /// it asks until the tutorial is played or declined, but a player who played it past the practice
  /// round's result goes on with it unasked.
  bool TheGameAsksAboutTheTutorial() {
    player.WaitUntil(
        "the tutorial's offer, or the tutorial going on unasked",
        [&] { return !TutorialIsOffered() || OfferIsUp(); }, 10);
    return OfferIsUp();
  }

  /// The monkey plays as a player does, so the server must take every event it sends.
  RefusalWatch refusals;

  /// Ten minutes of the game: the practice round's script takes about two.
  static constexpr int kPracticeRoundFrames = 36000;
  /// And half a minute of the clock, in which its guide's timed waits (a few seconds) go by.
  static constexpr std::chrono::seconds kPracticeRoundClock{30};
};

TEST_F(MonkeyTrial, PlaysAtRandomAndCanAlwaysGoBackToTheLobby) {
  const auto seed = static_cast<uint64_t>(FromEnvironment("GLIMMERHALL_MONKEY_SEED", kSeed));
  const int64_t frames = FromEnvironment("GLIMMERHALL_MONKEY_FRAMES", kBriefFrames);
  OfferEverything();
  Launch();
  // The monkey's own way on from a question is its "no"; odd seeds say yes to the tutorial for it,
  // so that they begin with the practice round.
  if (seed % 2 == 1) player.AcceptTheTutorial();

  Debug::Monkey monkey(seed);
  int quits = 0;
  for (int64_t frame = 0; frame < frames; ++frame) {
    monkey.Act();
    RunFrames();
    // It found the way out; a player would start the game again.
    if (Engine::Current().IsQuitRequested()) {
      monkey.Stop();
      ++quits;
      Restart();
      // The game asks again until the tutorial is played or declined, and an odd seed says yes
      // again, so that a quit in its first frames doesn't cost the run its practice round.
      if (seed % 2 == 1 && TheGameAsksAboutTheTutorial()) player.AcceptTheTutorial();
    }
  }
  monkey.Stop();
  Log::Info(Format("The monkey played {0} frames from seed {1}: {2}; it quit {3} times. {4}.",
                   frames, seed, monkey.Describe(), quits, monkey.DescribePlaces()));
  // Going back only looks at which screen is up: a spinner left standing over it for good is the
  // dead end that a player would have to kill the game to leave.
  EXPECT_LE(monkey.LongestSpinner().frames, Debug::Monkey::kLongestHonestSpinner)
      << "a spinner stood for good: " << monkey.DescribeLongestSpinner();

  GoBackToTheLobby();
  Screen::SetDisplay({.width = 1280, .height = 720});
  ExpectServerAgrees();
}

// A run that ends in the tutorial's practice round is not back: the round plays over the lobby's
// state, and its balances are not the server's until its rewards lead to the lobby.
TEST_F(MonkeyTrial, GoingBackFromThePracticeRoundPlaysItToTheLobby) {
  offerFirstTutorial = true;
  Launch();
  player.AcceptTheTutorial();
  player.WaitUntil("the practice round", [&] { return player.IsInThePracticeRound(); });
  GoBackToTheLobby();
  ExpectServerAgrees();
}

// A player who said yes and left the game at once was asked again at the next start, and a second
// yes led nowhere: the tutorial had no step to go back to, so it counted as declined.
TEST_F(MonkeyTrial, AQuitInTheTutorialsFirstFramesPlaysItFromItsStartAfterAnotherYes) {
  offerFirstTutorial = true;
  Launch();
  player.AcceptTheTutorial();
  RunFrames(30);
  Restart();
  ASSERT_TRUE(TutorialIsOffered());
  player.AcceptTheTutorial();
  player.WaitUntil("the practice round", [&] { return player.IsInThePracticeRound(); });
  GoBackToTheLobby();
  EXPECT_FALSE(TutorialIsOffered());
  ExpectServerAgrees();
}

// Its rewards are paid once: a player who leaves during the last step, over the lobby, comes back
// to that step, unasked, not to a second practice round whose free chest the server would refuse.
TEST_F(MonkeyTrial, AQuitInTheTutorialsLastStepComesBackToItAndPaysNothingTwice) {
  offerFirstTutorial = true;
  Launch();
  player.AcceptTheTutorial();
  player.WaitUntil("the practice round", [&] { return player.IsInThePracticeRound(); });
  GoBackToTheLobby();
  player.WaitUntil("the last step", [&] { return player.SeesText("You're all set!"); });
  Restart();
  player.WaitUntil("the last step", [&] { return player.SeesText("You're all set!"); });
  EXPECT_FALSE(OfferIsUp()) << "asked again for a practice round that can't come";
  EXPECT_FALSE(player.HasThePracticeRoom());
  player.Wait(0.5);
  player.Screenshot("tutorial_last_step_again");
  // It waits for the player to go on, and a Play tapped under it ends the tutorial in the room.
  player.Wait(6);
  EXPECT_TRUE(player.SeesText("You're all set!"));
  player.EnterRoom("Moonlit Garden");
  EXPECT_FALSE(TutorialIsOffered());
  ExpectServerAgrees();
}

// A player who left the game anywhere on the practice round's rewards, after its result was
// recorded, came back after another yes to the whole round again: its steps over the reward screen
// had nothing to come back to, so the round's first step was where it started again, and the server
// refused the second result and the second free chest. Left before the result, the round is played
// again; left after it, the lobby's last word comes, and nothing is paid or asked for twice. Left
// in the frames between the result and the reward screen, the round was played again, and the
// server refused its second result; left before the free chest was opened, the lobby's last word
// came without it. Either way the free chest reaches the player, once.
struct RewardsQuit {
  int step;  ///< the step that shows when the game goes, or kAsTheResultIsRecorded
  bool playsTheRoundAgain;
};

/// The game goes in the frame in which the round's result is queued, before the screen shows.
constexpr int kAsTheResultIsRecorded = 0;

/// Notes the round's result as the client queues it.
class ResultWatch final : public Core::IChangeEventPreCommitHook {
 public:
  Ref<IChangeEvent> EditChangeEventBeforeSubmit(Ref<IChangeEvent> event, uint32_t) override {
    if (Is<CompleteBingoGameChangeEventMessage>(event.Get())) recorded = true;
    return event;
  }
  bool recorded = false;
};

class MonkeyTrialOnTheRewards : public MonkeyTrial,
                                public testing::WithParamInterface<RewardsQuit> {};

TEST_P(MonkeyTrialOnTheRewards, AQuitComesBackToAStepThatMakesSenseAndPaysNothingTwice) {
  offerFirstTutorial = true;
  Launch();
  player.AcceptTheTutorial();
  int step = 0;
  Subscription steps = Tutorials::TutorialManager::TutorialAdvancedToStep().Subscribe(
      Closure([&](int, int advancedTo) { step = advancedTo; }));
  const auto result = New<ResultWatch>();
  Core::ChangeEventControllerLocator::Get()->AddPreCommitHook(result);
  Debug::Monkey guided(1, 100, true);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  const auto gone = [&] {
    return GetParam().step == kAsTheResultIsRecorded ? result->recorded : step == GetParam().step;
  };
  while (!gone()) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "at step " << step;
    guided.Act();
    RunFrames();
  }
  guided.Stop();
  if (GetParam().step == kAsTheResultIsRecorded) {
    EXPECT_FALSE(player.Sees("post_bingo_reward_dialog/Panel/Body/Buttons/Continue"))
        << "the screen was up already";
  }
  Restart();
  // Left before the result, the round is offered again; left after it, its last word comes back
  // unasked.
  if (GetParam().playsTheRoundAgain) {
    ASSERT_TRUE(TutorialIsOffered());
    player.AcceptTheTutorial();
    player.WaitUntil("the practice round", [&] { return player.IsInThePracticeRound(); });
  } else {
    player.WaitUntil("the last step", [&] { return player.SeesText("You're all set!"); });
    EXPECT_FALSE(OfferIsUp()) << "asked again for a practice round that can't come";
    EXPECT_FALSE(player.HasThePracticeRoom());
    // The lobby under it counts the collectible that the free chest paid, opened here or before.
    EXPECT_TRUE(player.SeesText("1 / 24")) << player.DescribeScreen();
    player.Wait(0.8);
    player.Screenshot(Format("tutorial_back_after_step_{0}", GetParam().step));
  }
  GoBackToTheLobby();
  // The last word waits for the player to go on, into a room, unless the way back went on there.
  player.WaitUntil(
      "the last step", [&] { return player.SeesText("You're all set!") || !TutorialIsOffered(); },
      30);
  if (TutorialIsOffered()) player.EnterRoom("Moonlit Garden");
  EXPECT_FALSE(TutorialIsOffered());
  // The round was paid once, and its free chest opened once, paying its collectible.
  Flush();
  EXPECT_EQ(server.ReceivedEvents<CompleteBingoGameChangeEventMessage>().size(), 1u);
  const auto chests = server.ReceivedEvents<OpenChestsChangeEventMessage>();
  ASSERT_EQ(chests.size(), 1u);
  ASSERT_EQ(chests[0]->payoutRewards.size(), 1u);
  EXPECT_EQ(chests[0]->payoutRewards[0]->rewardedCollectibleIds.size(), 1u);
  ExpectServerAgrees();
}

// Step 8 waits out the bingo's burst before the reward screen and the result, which is recorded as
// the screen comes; 15, the checkpoint after them, passes as the screen shows; 9 to 13 show the
// rewards, the free chest (opened at the end of 10) and the collection card.
INSTANTIATE_TEST_SUITE_P(EachStep, MonkeyTrialOnTheRewards,
                         testing::Values(RewardsQuit{8, true},
                                         RewardsQuit{kAsTheResultIsRecorded, false},
                                         RewardsQuit{15, false}, RewardsQuit{9, false},
                                         RewardsQuit{10, false}, RewardsQuit{11, false},
                                         RewardsQuit{12, false}, RewardsQuit{13, false}),
                         [](const testing::TestParamInfo<RewardsQuit>& info) {
                           if (info.param.step == kAsTheResultIsRecorded)
                             return std::string("AsTheResultIsRecorded");
                           return Format("Step{0}", info.param.step);
                         });

TEST_F(MonkeyTrial, GoingBackFromTheMiddleOfARoundLeavesIt) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  GoBackToTheLobby();
  ExpectServerAgrees();
}

// A dialog whose template had to load first arrived over the store's question, which had come
// later: the player saw "One moment…" for ever, and nothing else answered.
TEST_F(MonkeyTrial, TheStoresQuestionShowsOverItsWaitAfterARoomsMessage) {
  Boot();
  const int64_t gems = Balance(Currencies::Gems);
  // A message in a room loads the message's template, and the wait's is still to load.
  player.EnterRoom("Moonlit Garden");
  player.Tap("game_hud_root_view/Top/Scratcher/LockedTap");
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.WaitUntilGone("message_dialog");
  GoBackToTheLobby();

  player.Tap("lobby_hud_view/Top/Gems");
  player.Tap(
      "currency_store_dialog/Panel/Body/Pages/Gems/Slot4/currency_store_package_special(Clone)/"
      "Buy");
  player.WaitFor("message_dialog", 5);
  player.Wait(0.8);
  player.Screenshot("store_question_over_its_wait");
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.WaitUntil("the gems", [&] { return Balance(Currencies::Gems) > gems; });
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game

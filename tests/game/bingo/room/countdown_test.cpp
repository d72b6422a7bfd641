#include <limits>
#include <map>
#include <stdexcept>

#include "assets/templates/prefab_loader.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/animator.h"
#include "engine/content/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"
#include "game/bingo/clock/priority_action_after_delay_handler.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/hud/bingo_game_message_view_controller.h"
#include "game/bingo/room/waiting_countdown.h"
#include "game/bingo/room/waiting_countdown_view.h"
#include "game_data/app_constants.h"
#include "game_data/sound_definitions.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/bingo/power_ups/power_up.gen.h"
#include "protocol/messages/bingo/setup/waiting_tips.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/views/behaviours/timed_hiding.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;

class CountdownTest : public ViewTest {
 protected:
  /// Draws for screenshots when GLIMMERHALL_SCREENSHOTS asks for them.
  CountdownTest() : ViewTest(JourneyEngineOptions()) {}

  void LoadModels(Core::GameContextController& context) override {
    using enum Core::CacheDataType;
    AppConstants::Instance()->InitGameContextModel(context, "AppConstants", System, false);
    WaitingTipList::Instance()->InitGameContextModel(context, "WaitingTipList", System, false);
    SoundDefinitionList::Instance()->InitGameContextModel(context, "SoundDefinitionList", System,
                                                          false);
  }
  void SetUp() override {
    Core::ApplicationLifecycleUtils::Initialize();
    ScaledRealtimeManager::Initialize();
    SimulatedTime::Initialize();
  }

  /// A countdown as the request state makes it: it stops below 5 s until the deal is there.
  Ref<WaitingCountdown> StartCountdown(float seconds) {
    auto countdown = New<WaitingCountdown>(seconds, "host_garden", "female");
    countdown->PauseAtTime(5);
    countdown->FinishedCountdown += Closure([this] { ++finished; });
    countdown->Paused += Closure([this] { ++paused; });
    countdown->StartCountingDown();
    return countdown;
  }

  int finished = 0;
  int paused = 0;
};

TEST_F(CountdownTest, AnEarlyDealRunsTheWholeCountdownWithoutStopping) {
  StartViews();
  const auto countdown = StartCountdown(7);
  player.WaitFor("waiting_countdown_dialog");
  RunSeconds(1);
  countdown->ClearStoredTimeToPauseAt();
  countdown->Resume();
  RunSeconds(5.5);
  EXPECT_EQ(finished, 0) << "It lasts its whole length.";
  RunSeconds(0.7);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(paused, 0);
  player.WaitUntilGone("waiting_countdown_dialog");
  countdown->Dispose();
}

TEST_F(CountdownTest, ALateDealHoldsTheCountdownAtFiveAndItEndsFiveSecondsAfter) {
  StartViews();
  const auto countdown = StartCountdown(7);
  player.WaitFor("waiting_countdown_dialog");
  RunSeconds(1.9);
  EXPECT_EQ(paused, 0) << "Exactly 5 s left is no reason to stop.";
  RunSeconds(0.3);
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(player.Read("waiting_countdown_dialog/Panel/Time"), "00:05");
  player.Screenshot("countdown_held");

  RunSeconds(10);
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(player.Read("waiting_countdown_dialog/Panel/Time"), "00:05");

  countdown->ClearStoredTimeToPauseAt();
  countdown->Resume();
  RunSeconds(1.1);
  EXPECT_EQ(player.Read("waiting_countdown_dialog/Panel/Time"), "00:04");
  RunSeconds(3.5);
  EXPECT_EQ(finished, 0);
  RunSeconds(0.6);
  EXPECT_EQ(finished, 1);
  countdown->Dispose();
}

// A listener to the seconds left that fails (the dialog's label, its host, its voice) is logged,
// and the countdown still ends and the round still starts, where the failure ended the countdown's
// checks: it never finished, and the room waited for it for good.
TEST_F(CountdownTest, AListenerToTheSecondsThatFailsHoldsNoStart) {
  ExpectLoggedError("The listener failed");
  StartViews();
  const auto countdown = StartCountdown(7);
  countdown->WaitTimeUpdated += Closure([](float) { throw Error("The listener failed"); });
  int heard = 0;
  countdown->WaitTimeUpdated += Closure([&heard](float) { ++heard; });
  countdown->ClearStoredTimeToPauseAt();
  countdown->Resume();
  RunSeconds(7.5);
  EXPECT_EQ(finished, 1);
  EXPECT_GT(heard, 1);
  countdown->Dispose();
}

// A kept dialog is ready at once, so it shows the count's first seconds left, a difference of two
// readings of the round's clock: seven and a hair, which read 00:08 until the next check.
TEST_F(CountdownTest, AKeptDialogOpensOnTheCountsOwnSeconds) {
  StartViews();
  auto countdown = StartCountdown(7);
  const Ref<SceneObject> first = player.WaitFor("waiting_countdown_dialog");
  countdown->ClearStoredTimeToPauseAt();
  countdown->Resume();
  RunSeconds(7.5);
  ASSERT_EQ(finished, 1);
  player.WaitUntilGone("waiting_countdown_dialog");

  for (const float seconds : {7.0f, 9.0f}) {
    countdown = StartCountdown(seconds);
    ASSERT_EQ(player.WaitFor("waiting_countdown_dialog"), first) << "the same view, kept";
    EXPECT_EQ(player.Read("waiting_countdown_dialog/Panel/Time"),
              WaitingCountdownView::CountdownText(static_cast<int>(seconds)));
    countdown->Dispose();
    player.WaitUntilGone("waiting_countdown_dialog");
  }
}

// The host is in for the last seconds however the count comes to them: a count that passes over the
// first of them, as the clock does when it catches up a pause, brings the host in at the next one.
TEST_F(CountdownTest, TheHostComesInForTheLastSecondsEvenWhenTheCountJumpsOverTheFirst) {
  StartViews();
  // Long enough that its own checks don't come near the last seconds while the test tells them.
  const auto countdown = StartCountdown(60);
  const auto dialog = player.WaitFor("waiting_countdown_dialog");
  const auto host = dialog->FindChild("Character")->GetComponent<Animator>();
  ASSERT_TRUE(host);
  ASSERT_EQ(AppConstants::Instance()->CountdownMaxSoundNumber(), 5);
  countdown->WaitTimeUpdated(6.5f);
  RunSeconds(0.1);
  EXPECT_EQ(host->CurrentStatePath(), "Base Layer.Away");
  countdown->WaitTimeUpdated(3.5f);
  RunSeconds(0.1);
  EXPECT_EQ(host->CurrentStatePath(), "Base Layer.In")
      << "the host stays away through the last seconds";
  countdown->WaitTimeUpdated(2.5f);
  RunSeconds(1);
  EXPECT_EQ(host->CurrentStatePath(), "Base Layer.Idle")
      << "once in, the host is not brought in again";
  countdown->Dispose();
}

// A tip's pictures take turns at least a tenth of a second apart, whatever the pace served: one
// that is no number turned them every frame, each with a load, as a wait of no number ends at the
// next frame.
TEST_F(CountdownTest, ATipsPicturesTurnNoFasterThanTenTimesASecond) {
  auto& tips = server.GameModel<WaitingTipListMessage>("WaitingTipList");
  tips = *MessageYaml::Parse<WaitingTipListMessage>(R"(
    waitingTips: [{weight: 1, localizationKey: "TIP:DAUB",
                   tipStates: [{imageName: tip_daub, tipImageLocalizationKey: "TIP:DAUB:CAPTION"},
                               {imageName: tip_bingo, tipImageLocalizationKey: "TIP:BINGO:CAPTION"}]}])");
  StartViews();
  for (const float pace : {std::numeric_limits<float>::quiet_NaN(), 0.0f, -3.0f}) {
    SCOPED_TRACE(pace);
    auto served = New<WaitingTipListMessage>(tips);
    served->waitingTips.front()->animationDurationPerImage = pace;
    DeliverModels({{"WaitingTipList", served}});
    const auto countdown = StartCountdown(7);
    player.WaitFor("waiting_countdown_dialog");
    int turns = 0;
    std::string last = player.Read("waiting_countdown_dialog/Panel/Tip/Caption");
    for (int frame = 0; frame < 60; ++frame) {
      RunFrames(1);
      const std::string now = player.Read("waiting_countdown_dialog/Panel/Tip/Caption");
      if (now != last) ++turns;
      last = now;
    }
    EXPECT_GT(turns, 0) << "the pictures take turns";
    EXPECT_LE(turns, 12) << "in about a second";
    countdown->Dispose();
    player.WaitUntilGone("waiting_countdown_dialog");
  }
}

TEST_F(CountdownTest, DisposingBeforeTheDialogHasLoadedShowsNothing) {
  StartViews();
  const auto countdown = StartCountdown(7);
  countdown->Dispose();
  RunSeconds(1);
  EXPECT_TRUE(player.SeesNo("waiting_countdown_dialog"));
  EXPECT_EQ(finished, 0);
}

// A countdown disposed of while it waits at five seconds, as the room is left or its request
// fails, stays ended: a late deal's resume started its checks again and finished it.
TEST_F(CountdownTest, APausedCountdownDisposedOfResumesNothing) {
  StartViews();
  const auto countdown = StartCountdown(7);
  RunSeconds(2.2);
  ASSERT_EQ(paused, 1);
  int updates = 0;
  countdown->WaitTimeUpdated += Closure([&updates](float) { ++updates; });
  countdown->Dispose();
  countdown->ClearStoredTimeToPauseAt();
  countdown->Resume();
  countdown->StartCountingDown();
  RunSeconds(8);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(player.SeesNo("waiting_countdown_dialog"));
}

TEST_F(CountdownTest, TipsAreDrawnByTheirWeightsAndOneOfWeightZeroNever) {
  auto& tips = server.GameModel<WaitingTipListMessage>("WaitingTipList");
  tips.waitingTips.clear();
  for (const auto& [key, weight] : {std::pair{"TIP:A", 1}, {"TIP:B", 3}, {"TIP:C", 0}}) {
    auto tip = New<WaitingTipMessage>();
    tip->localizationKey = key;
    tip->weight = weight;
    tips.waitingTips.push_back(tip);
  }
  StartClient();
  std::map<std::string, int> drawn;
  for (int i = 0; i < 4000; ++i)
    ++drawn[WaitingTipList::Instance()->GetRandomWaitingTip()->LocalizationKey];
  EXPECT_EQ(drawn["TIP:C"], 0);
  EXPECT_NEAR(static_cast<double>(drawn["TIP:B"]) / drawn["TIP:A"], 3.0, 0.45);

  // Weights whose sum passes the largest int still draw a tip.
  const auto heavy = New<WaitingTipListMessage>();
  for (const char* key : {"TIP:D", "TIP:E"}) {
    auto tip = New<WaitingTipMessage>();
    tip->localizationKey = key;
    tip->weight = std::numeric_limits<int>::max();
    heavy->waitingTips.push_back(tip);
  }
  DeliverModels({{"WaitingTipList", heavy}});
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(WaitingTipList::Instance()->GetRandomWaitingTip());
}

// Each boost of the catalogue has a tip of its own, under its own picture, so that what it does
// on the cards is told before a round; one of them, drawn alone, reads whole in the countdown.
TEST_F(CountdownTest, EachBoostIsExplainedByATipOfItsOwn) {
  auto& tips = server.GameModel<WaitingTipListMessage>("WaitingTipList");
  const auto& powerUps = server.GameModel<PowerUpListMessage>("PowerUpList");
  ASSERT_FALSE(powerUps.values.empty());
  Ref<WaitingTipMessage> bomb;
  for (const auto& powerUp : powerUps.values) {
    const auto tip = std::ranges::find_if(tips.waitingTips, [&](const auto& candidate) {
      return candidate->weight > 0 && candidate->tipStates.size() == 1 &&
             candidate->tipStates.front()->imageName == powerUp->thumbnail;
    });
    ASSERT_NE(tip, tips.waitingTips.end()) << powerUp->name << " is explained nowhere";
    if (powerUp->name == "Daub Bomb") bomb = *tip;
  }
  ASSERT_TRUE(bomb);
  tips.waitingTips = {bomb};
  StartViews();
  const auto countdown = StartCountdown(7);
  player.WaitFor("waiting_countdown_dialog");
  RunSeconds(1);
  EXPECT_TRUE(player.SeesText("Daub Bomb"));
  EXPECT_TRUE(player.SeesText(
      "Daub Bomb puts a bomb on your card. Daub its square, and the squares around it are daubed "
      "for free."));
  player.Screenshot("countdown_boost_tip");
  countdown->Dispose();
}

TEST_F(CountdownTest, AnEmptyTipListDrawsNoTipAndTheDialogStillCounts) {
  server.GameModel<WaitingTipListMessage>("WaitingTipList").waitingTips.clear();
  StartViews();
  EXPECT_FALSE(WaitingTipList::Instance()->GetRandomWaitingTip());
  const auto countdown = StartCountdown(7);
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(player.Read("waiting_countdown_dialog/Panel/Time"), "00:07");
  countdown->Dispose();
}

// The countdown's view is kept for the next round's: a tip without pictures there shows its words
// alone, not the picture and caption of the tip before it.
TEST_F(CountdownTest, ATipWithoutPicturesShowsNoneOfTheTipBeforeIt) {
  auto& tips = server.GameModel<WaitingTipListMessage>("WaitingTipList");
  tips.waitingTips.resize(1);
  ASSERT_FALSE(tips.waitingTips.front()->tipStates.empty());
  StartViews();
  auto countdown = StartCountdown(7);
  const Ref<SceneObject> first = player.WaitFor("waiting_countdown_dialog");
  RunSeconds(1);
  const Ref<Image> picture =
      player.Find("waiting_countdown_dialog/Panel/Tip/Picture")->GetComponent<Image>();
  const Ref<TextGraphic> tipText =
      player.Find("waiting_countdown_dialog/Panel/Tip/Text")->GetComponent<TextGraphic>();
  const Ref<TextGraphic> caption =
      player.Find("waiting_countdown_dialog/Panel/Tip/Caption")->GetComponent<TextGraphic>();
  ASSERT_TRUE(picture->IsEnabled());
  ASSERT_NE(caption->GetText(), "");
  countdown->Dispose();
  player.WaitUntilGone("waiting_countdown_dialog");

  auto words = New<WaitingTipListMessage>();
  words->waitingTips.push_back(New<WaitingTipMessage>());
  words->waitingTips.back()->localizationKey = "TIP:BINGO";
  words->waitingTips.back()->weight = 1;
  DeliverModels({{"WaitingTipList", words}});
  countdown = StartCountdown(7);
  EXPECT_EQ(player.WaitFor("waiting_countdown_dialog"), first) << "the same view, kept";
  RunSeconds(1);
  ASSERT_TRUE(picture && caption && tipText);
  EXPECT_FALSE(picture->IsEnabled());
  EXPECT_EQ(caption->GetText(), "");
  EXPECT_NE(player.Read("waiting_countdown_dialog/Panel/Tip/Text"), "");
  player.Screenshot("countdown_words_only_tip");
  countdown->Dispose();
  player.WaitUntilGone("waiting_countdown_dialog");

  // And the pictures of the next tip that has some come back.
  DeliverModels({{"WaitingTipList", MessageYaml::Parse<WaitingTipListMessage>(R"(
    waitingTips: [{weight: 1, localizationKey: "TIP:CHEST", animationDurationPerImage: 2,
                   tipStates: [{imageName: tip_chest, tipImageLocalizationKey: "TIP:CHEST:CAPTION"}]}])")}});
  countdown = StartCountdown(7);
  player.WaitFor("waiting_countdown_dialog");
  RunSeconds(1);
  EXPECT_TRUE(picture->IsEnabled());
  EXPECT_NE(caption->GetText(), "");
  countdown->Dispose();
  player.WaitUntilGone("waiting_countdown_dialog");

  // With no tip left to draw the well stays empty.
  DeliverModels({{"WaitingTipList", New<WaitingTipListMessage>()}});
  countdown = StartCountdown(7);
  player.WaitFor("waiting_countdown_dialog");
  RunSeconds(1);
  EXPECT_FALSE(picture->IsEnabled());
  EXPECT_EQ(caption->GetText(), "");
  EXPECT_EQ(tipText->GetText(), "");
  countdown->Dispose();
}

/// Ends offered in one frame are judged at its end: the player's win beats a loss, and of equal
/// offers the first stands.
TEST_F(CountdownTest, TheEndsOfARoundInOneFrameAreArbitratedByPriority) {
  StartClient();
  struct Case {
    std::vector<std::pair<int, std::string>> offers;
    bool splitAcrossFrames;
    std::string fired;
  };
  const std::vector<Case> cases = {
      {{{1, "NoBingosLeft"}, {10, "BingoedAllCards"}}, false, "BingoedAllCards"},
      {{{10, "BingoedAllCards"}, {1, "NoBingosLeft"}}, false, "BingoedAllCards"},
      {{{1, "NoBingosLeft"}, {1, "RanOutOfBallsToCall"}}, false, "NoBingosLeft"},
      {{{1, "NoBingosLeft"}, {10, "BingoedAllCards"}}, true, "NoBingosLeft"},
  };
  for (const auto& test : cases) {
    const auto handler = PriorityActionAfterDelayHandler::CreateWaitOneFrameHandler();
    std::vector<std::string> fired;
    for (const auto& [priority, name] : test.offers) {
      handler->UpdateDelayedActionWithPriority(priority,
                                               Closure([&fired, name] { fired.push_back(name); }));
      if (test.splitAcrossFrames) RunFrames(2);
    }
    RunFrames(2);
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired.front(), test.fired);
    handler->Dispose();
  }
}

/// An end whose action fails, or that is offered from within the action that ends the wait, still
/// has a wait of its own to be run at: the round is never left with an end that nothing runs.
TEST_F(CountdownTest, AnEndOfferedAfterAFailedOrWithinAnEndingActionIsStillRun) {
  std::vector<Delegate<void()>> waits;
  const auto handler = New<PriorityActionAfterDelayHandler>(
      Closure([&waits](Delegate<void()> action) -> Ref<Core::ICoroutineHelper> {
        waits.push_back(std::move(action));
        return Core::NullCoroutineHelper::Instance();
      }));
  handler->UpdateDelayedActionWithPriority(
      10, Closure([] { throw std::runtime_error("the trigger could not be set"); }));
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_THROW(waits.back()(), std::runtime_error);

  std::vector<std::string> fired;
  handler->UpdateDelayedActionWithPriority(1, Closure([&] {
                                             fired.push_back("NoBingosLeft");
                                             handler->UpdateDelayedActionWithPriority(
                                                 1, Closure([&] { fired.push_back("Next"); }));
                                           }));
  ASSERT_EQ(waits.size(), 2u) << "the offer after a failed action starts no wait";
  waits.back()();
  ASSERT_EQ(waits.size(), 3u) << "the offer made as an end ran starts no wait";
  waits.back()();
  EXPECT_EQ(fired, (std::vector<std::string>{"NoBingosLeft", "Next"}));
  handler->Dispose();
}

// The calls begin under the message, so it goes again within a second or so, off the cards' rows
// before the numbers there matter.
TEST_F(CountdownTest, TheMessageBeforeTheCallsShowsItsTextAndGoesByItself) {
  StartViews();
  BingoGameMessageViewController::Present(
      New<BingoGameMessageViewController>("Daub away!", "pre_bingo_game_message"),
      UI::ViewPresentation::Immediate);
  player.WaitFor("pre_bingo_game_message");
  EXPECT_TRUE(player.SeesText("Daub away!"));
  player.WaitUntilGone("pre_bingo_game_message", 1.6);
}

// How long a message stays is its template's alone: the caller may dismiss it sooner, but nothing
// in the message's own code cuts a longer stay short.
TEST_F(CountdownTest, AMessageStaysAsLongAsItsTemplateSays) {
  StartViews();
  const Ref<SceneObject> kept = Resources::Load<SceneObject>("pre_bingo_game_message");
  ASSERT_TRUE(kept->GetComponent<UI::DismissViewAfterDelay>()) << "the message's template times it";
  const Ref<UI::DismissViewAfterDelay> timer = kept->GetComponent<UI::DismissViewAfterDelay>();
  const float authored = timer->DismissDelay();
  timer->SetDismissDelay(2.5f);
  BingoGameMessageViewController::Present(
      New<BingoGameMessageViewController>("Daub away!", "pre_bingo_game_message"),
      UI::ViewPresentation::Immediate);
  player.WaitFor("pre_bingo_game_message");
  player.Wait(2);
  EXPECT_TRUE(player.SeesText("Daub away!")) << "a longer stay is kept";
  player.WaitUntilGone("pre_bingo_game_message", 1.5);
  timer->SetDismissDelay(authored);
}

// The waiting countdown whose template comes without what it shows goes unseen and says so, where
// it stood bare over the room and waited in its pool to be handed to the next round as it came.
TEST_F(CountdownTest, AWaitingCountdownThatComesWithoutWhatItShowsGoesAndTheNextIsWhole) {
  StartViews();
  const std::string name = WaitingCountdownViewController::kViewName;
  const auto bare = Tarnix::Testing::StripTemplateOnce<UI::ReusableView>(name);
  // A countdown that stands still: the view is all that is looked at.
  const auto countdown = New<NullWaitingCountdown>();
  const auto first = New<WaitingCountdownViewController>(countdown, "", "");
  WaitingCountdownViewController::Present(first, UI::ViewPresentation::Immediate);
  player.Wait(0.5);
  EXPECT_FALSE(bare) << "the bare countdown stays";
  first->Dismiss();
  player.Wait(0.5);

  const auto next = New<WaitingCountdownViewController>(countdown, "", "");
  WaitingCountdownViewController::Present(next, UI::ViewPresentation::Immediate);
  player.Wait(0.5);
  const auto shown = player.FindAll(name);
  EXPECT_TRUE(!shown.empty() && shown.front()->ChildCount() > 0)
      << "the next round was handed the bare countdown";
  next->Dismiss();
  player.Wait(0.5);
}

// A message whose template comes without its words goes unseen and says so, and still tells that it
// has gone, where it went by bare and then waited in its pool to be handed to the next message.
TEST_F(CountdownTest, AMessageThatComesWithoutItsWordsGoesAndSaysSo) {
  StartViews();
  const std::string name = "pre_bingo_game_message";
  const auto bare = Tarnix::Testing::StripTemplateOnce<UI::ReusableView>(name);
  int gone = 0;
  const auto message = New<BingoGameMessageViewController>("Daub away!", name);
  message->ViewControllerDismissed +=
      Closure([&](const Ref<BingoGameMessageViewController>&) { ++gone; });
  BingoGameMessageViewController::Present(message, UI::ViewPresentation::Immediate);
  player.Wait(0.5);
  EXPECT_FALSE(bare) << "the bare message stays";
  EXPECT_EQ(gone, 1);

  BingoGameMessageViewController::Present(New<BingoGameMessageViewController>("Daub away!", name),
                                          UI::ViewPresentation::Immediate);
  player.WaitFor(name);
  EXPECT_TRUE(player.SeesText("Daub away!"));
  player.WaitUntilGone(name, 1.6);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo

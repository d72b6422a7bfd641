#include <chrono>

#include "base/format.h"
#include "core/time/time_utils.h"
#include "features/events/words/words_of_the_week_dialog.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/core/reward.gen.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/live_ops/events/limited_time_event.gen.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::BingoEvents {
namespace {

using enum LimitedTimeEventNoticeType;

/// A words event that ends in a day and a half, with the sentence and the letters owned, paying
/// 500 coins.
Ref<BingoEvent> WordsEvent(std::string sentence, std::vector<std::string> owned) {
  auto event = New<LimitedTimeEventMessage>();
  event->eventId = 41;
  event->eventType = static_cast<int>(EventTaskType::WordsOfTheWeek);
  event->startTime = static_cast<int32_t>(Core::TimeUtils::Now() - 60);
  event->endTime = static_cast<int32_t>(Core::TimeUtils::Now() + 36 * 3600);
  auto task = New<BingoEventTaskMessage>();
  task->taskMessage = New<LimitedTimeEventTaskMessage>();
  task->taskMessage->taskType = static_cast<int>(EventTaskType::WordsOfTheWeek);
  task->wordsOfWeekSentence = std::move(sentence);
  task->payoutsOwned = std::move(owned);
  task->payerRewards = New<RewardGroupMessage>();
  task->payerRewards->rewardedCurrency = New<GameCurrencyAmountGroupMessage>();
  task->payerRewards->rewardedCurrency->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(1, 500));
  task->nonPayerRewards = task->payerRewards;
  auto message = New<BingoEventMessage>();
  message->eventMessage = event;
  message->tasks.push_back(task);
  return New<BingoEvent>(message);
}

std::string Row(const std::vector<std::string>& letters) {
  std::string text;
  for (const auto& letter : letters) text += letter == " " ? "_" : letter;
  return text;
}

TEST(WordsOfTheWeekLetters, OwnedLettersFillTheEarliestPlacesOnceEach) {
  struct Case {
    std::string sentence;
    std::vector<std::string> owned;
    std::vector<std::string> rows;  // "_" for a space
  };
  // "?" is the placeholder's text without strings: the key itself is never shown, so compare
  // against what the table gives.
  for (const auto& [sentence, owned, rows] : std::vector<Case>{
           {"AB A", {"A", "B"}, {"AB_?"}},
           {"AAB", {"A"}, {"A??"}},
           {"TWO\nLINES", {"O", "S"}, {"??O", "????S"}},
           {"Ab", {"a", "B"}, {"??"}},
           {"caf\xC3\xA9", {"\xC3\xA9"}, {"???\xC3\xA9"}},
       }) {
    const auto event = WordsEvent(sentence, owned);
    auto letters = WordsOfTheWeekViewController::MakeLetterRows(event->Tasks().front().Get());
    std::vector<std::string> shown;
    for (auto& row : letters) {
      for (auto& letter : row) {
        if (letter != " " && std::find(owned.begin(), owned.end(), letter) == owned.end())
          letter = "?";
      }
      shown.push_back(Row(row));
    }
    EXPECT_EQ(shown, rows) << sentence;
  }
}

// A reply can own as many letters as it holds, each its own, and hide as long a sentence: each
// letter is counted and each place finds its letter in time with their number, where each was
// sought through all the others, which held the dialog's making for seconds.
TEST(WordsOfTheWeekLetters, ManyOwnedLettersAndPlacesAreMatchedInTimeWithTheirNumber) {
  constexpr int kLetters = 30000;
  std::vector<std::string> owned;
  std::string sentence;
  for (int i = 0; i < kLetters; ++i) owned.push_back(Format("p{0}", i));
  for (int i = 0; i < kLetters; ++i) sentence += static_cast<char>('a' + i % 26);
  owned.push_back("z");
  const auto event = WordsEvent(sentence, owned);
  const auto began = Tarnix::Testing::WorkClock::now();
  const auto letters = WordsOfTheWeekViewController::MakeLetterRows(event->Tasks().front().Get());
  EXPECT_LT(std::chrono::duration<double>(Tarnix::Testing::WorkClock::now() - began).count(), 1.0);
  ASSERT_EQ(letters.size(), 1u);
  ASSERT_EQ(letters[0].size(), static_cast<size_t>(kLetters));
  EXPECT_EQ(std::ranges::count(letters[0], "z"), 1) << "the one z owned fills the first z";
  EXPECT_EQ(letters[0][25], "z");
}

/// Each notice of the dialog as the player sees it.
class WordsScreenJourney : public Testing::ViewTest {
 protected:
  WordsScreenJourney() : ViewTest(Testing::DrawnAtTheAskedSize()) {}

  /// The notice over an event whose player owns the letters given.
  Ref<WordsOfTheWeekViewController> Show(LimitedTimeEventNoticeType notice,
                                         std::vector<std::string> owned = {"G", "L", "I", "M", "B",
                                                                           "N", "O", "G", "H"}) {
    auto controller = New<WordsOfTheWeekViewController>(
        WordsEvent("GLIMMER HALL\nBINGO NIGHTS", std::move(owned)), notice);
    WordsOfTheWeekViewController::Present(controller, UI::ViewPresentation::Immediate);
    player.WaitFor("words_of_the_week_dialog");
    player.Wait(0.6);
    return controller;
  }
};

TEST_F(WordsScreenJourney, TheIntroExplainsAndTheExpiredNoticeStrikesThePrize) {
  StartViews();
  const auto intro = Show(EventNoticeTypeIntro);
  EXPECT_TRUE(player.Sees("Instructions"));
  EXPECT_TRUE(player.SeesNo("Slash"));
  EXPECT_TRUE(player.Sees("TimeLeft"));
  EXPECT_TRUE(player.CanTap("Panel/Close"));
  EXPECT_TRUE(player.SeesNo("Row2"));  // two lines of words
  player.Screenshot("words_of_the_week_intro");
  player.Tap("Panel/Close");
  player.WaitUntilGone("words_of_the_week_dialog");

  Show(EventNoticeTypeExpired);
  EXPECT_TRUE(player.Sees("Slash"));
  EXPECT_TRUE(player.SeesNo("Instructions"));
  player.Screenshot("words_of_the_week_expired");
  player.Tap("Main");
  player.WaitUntilGone("words_of_the_week_dialog");
}

TEST_F(WordsScreenJourney, TheCompletedNoticeCanOnlyBeCollected) {
  StartViews();
  // Every letter found, as the completed notice only comes then.
  const auto completed =
      Show(EventNoticeTypeCompleted, {"G", "L", "I", "M", "M", "E", "R", "H", "A", "L", "L",
                                      "B", "I", "N", "G", "O", "N", "I", "G", "H", "T", "S"});
  EXPECT_TRUE(player.SeesNo("TimeLeft"));
  EXPECT_FALSE(player.CanTap("Panel/Close"));
  player.Screenshot("words_of_the_week_completed");
  player.Tap("Main");
  player.WaitFor("rewards_won_dialog");
  EXPECT_TRUE(completed->Showing());  // under the prize until it is collected
  player.Tap("Collect");
  player.WaitUntilGone("words_of_the_week_dialog");
}

// Two fingers on Collect in one frame open one prize, not two.
TEST_F(WordsScreenJourney, TwoFingersOnCollectOpenOnePrize) {
  StartViews();
  Show(EventNoticeTypeCompleted, {"G", "L", "I", "M", "M", "E", "R", "H", "A", "L", "L",
                                  "B", "I", "N", "G", "O", "N", "I", "G", "H", "T", "S"});
  player.ClickInOneFrame({"Main", "Main"});
  player.WaitFor("rewards_won_dialog");
  player.Wait(0.6);
  EXPECT_EQ(player.FindAll("rewards_won_dialog").size(), 1u);
  player.Tap("Collect");
  player.WaitUntilGone("words_of_the_week_dialog");
  player.Wait(0.6);
  EXPECT_TRUE(player.SeesNo("rewards_won_dialog"));
}

}  // namespace
}  // namespace Tarnix::Game::BingoEvents

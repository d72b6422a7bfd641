#include <algorithm>

#include "base/format.h"
#include "engine/ui/controls/toggle.h"
#include "game_data/limited_time_events/limited_time_event.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "protocol/messages/live_ops/events/limited_time_event.gen.h"
#include "server/features/events.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::BingoEvents {
namespace {

using namespace Testing;
using namespace Testing::Currencies;

constexpr char kWordsDialog[] = "words_of_the_week_dialog";

/// The server's rotation holds only words events here: each needs A, A and B, the player starts
/// with one A, and every chest drops a letter that is still missing.
class WordsJourney : public JourneyTest {
 protected:
  WordsJourney() { offerEvents = true; }

  void NeedAAndB() {
    auto& rotation =
        static_cast<BingoEventListMessage&>(server.Game().Data().Model(Server::Events::kRotation));
    std::erase_if(rotation.values, [](const Ref<BingoEventMessage>& event) {
      return event->tasks.empty() || event->tasks.front()->taskMessage->taskType !=
                                         static_cast<int>(EventTaskType::WordsOfTheWeek);
    });
    for (const auto& event : rotation.values) {
      // Here a new player meets the words, which the sample data keeps for later levels.
      event->eventMessage->minLevel = 1;
      event->maxChestPayoutPerGame = -1;
      const auto& task = event->tasks.front();
      task->wordsOfWeekSentence = "ABA";
      task->payoutsNeeded = {"A", "A", "B"};
      task->payoutsOwned = {"A"};
      task->payerDropRate = 100;
      task->nonPayerDropRate = 100;
    }
  }

  /// The words' first run only, begun a day ago and over `seconds` from now.
  void OneRunEndingIn(int64_t seconds) {
    NeedAAndB();
    auto& rotation =
        static_cast<BingoEventListMessage&>(server.Game().Data().Model(Server::Events::kRotation));
    rotation.values.resize(1);
    rotation.values.front()->eventMessage->minLevel = 1;  // as above
    int64_t now = 0;
    server.WithPlayer([&](Server::Call& call) { now = call.Now(); });
    constexpr int64_t kLength = 86400;
    rotation.values.front()->eventMessage->startTime =
        static_cast<int32_t>(now + seconds + 1 - kLength);
    rotation.values.front()->eventMessage->endTime = static_cast<int32_t>(kLength);
  }

  /// Closes each words dialog that opens within `seconds`, and says how it looked: "tip" for one
  /// that shows how to play, "plain" for one that doesn't.
  std::vector<std::string> WordsNoticesWithin(double seconds) {
    std::vector<std::string> seen;
    for (double waited = 0; waited < seconds; waited += 0.5) {
      player.Wait(0.5);
      if (player.Sees("FullScreenAdDialog")) player.Tap("FullScreenAdDialog/Panel/Close");
      if (!player.Sees(kWordsDialog) || !player.CanTap("words_of_the_week_dialog/Panel/Close"))
        continue;
      player.Wait(0.6);
      seen.push_back(player.Sees("words_of_the_week_dialog/Panel/Body/Instructions") ? "tip"
                                                                                     : "plain");
      player.Screenshot(Format("words_notice_{0}", seen.size()));
      player.Tap("words_of_the_week_dialog/Panel/Close");
      player.WaitUntilGone(kWordsDialog);
    }
    return seen;
  }

  Ref<BingoEventMessage> StoredEvent(int eventId) {
    const auto list = server.Stored<BingoEventListMessage>("BingoEventList");
    for (const auto& event : list->values) {
      if (event->eventMessage->eventId == eventId) return event;
    }
    return nullptr;
  }

  /// The event that the chests dropped letters for.
  int DropEventId() const {
    for (const auto& opening : server.ReceivedEvents<OpenChestsChangeEventMessage>()) {
      for (const auto& payout : opening->payoutRewards) {
        if (payout && payout->eventRewards) return payout->eventRewards->eventId;
      }
    }
    return 0;
  }

  /// What the chests that the server heard of dropped, sorted.
  std::vector<std::string> DroppedLetters() const {
    std::vector<std::string> letters;
    for (const auto& opening : server.ReceivedEvents<OpenChestsChangeEventMessage>()) {
      for (const auto& payout : opening->payoutRewards) {
        if (!payout || !payout->eventRewards) continue;
        for (const auto& letter : payout->eventRewards->payoutsEarned) letters.push_back(letter);
      }
    }
    std::ranges::sort(letters);
    return letters;
  }

  int ChestsOpened() const {
    int chests = 0;
    for (const auto& opening : server.ReceivedEvents<OpenChestsChangeEventMessage>())
      chests += opening->chestCount;
    return chests;
  }

  /// The reward dialog, with its chests, and then whatever words dialog the round brings.
  void CollectTheRound() {
    player.WaitUntil(
        "the reward dialog", [this] { return player.Sees("post_bingo_reward_dialog"); }, 60);
    player.Wait(1.5);
    player.Tap("Buttons/Continue");
    player.Wait(1.5);
    int looks = 0;
    player.WaitUntil(
        "the reward dialog to go",
        [&] {
          if (!player.Sees("post_bingo_reward_dialog")) return true;
          // A collectible from a chest shows its collection first.
          if (player.Sees("post_game_collection_dialog")) {
            if (player.CanTap("post_game_collection_dialog/Panel/Body/Side/Continue"))
              player.Tap("post_game_collection_dialog/Panel/Body/Side/Continue");
            return false;
          }
          if (player.CanTap("Chests/KeyOffer/Open")) {
            player.Tap("Chests/KeyOffer/Open");
            return false;
          }
          if (player.CanTap("Buttons/Skip")) {
            player.Tap("Buttons/Skip");
          } else if (++looks % 20 == 0 && player.CanTap("Buttons/Continue")) {
            player.Tap("Buttons/Continue");
          }
          return false;
        },
        30);
    player.Wait(1.5);
    CollectTheEvent();
  }

  /// Collects what the event's dialog that a round brings offers, and closes it; false when there
  /// is none.
  virtual bool CollectTheEvent() {
    if (!player.Sees(kWordsDialog)) return false;
    CollectTheWords();
    return true;
  }

  /// The words dialog that a round brings, which may come after the level-up that it brings too:
  /// collects the words' prize when it offers it, and closes the dialog.
  void CollectTheWords() {
    if (!player.Sees(kWordsDialog)) return;
    player.Wait(0.6);
    player.Screenshot("words_of_the_week_after_round");
    if (player.Read("words_of_the_week_dialog/Panel/Body/Main/Label") == "Collect") {
      ++collects;
      // The round's end waits for it, rather than offer the next cards beneath it.
      if (player.RoomState() == "Base Layer.LimitedTimeEvents") ++collectsBeforeTheNextRound;
      player.Tap("Main");
      player.WaitFor("rewards_won_dialog");
      player.Wait(0.8);
      player.Tap("Collect");
    } else {
      player.Tap("Panel/Close");
    }
    player.WaitUntilGone(kWordsDialog, 10);
  }

  /// A round can bring a level up, which offers the next room, and the tournaments' screens.
  void CloseWhatTheRoundOpened() {
    // What a round brings comes before the next cards are offered.
    for (int look = 0; look < 40; ++look) {
      player.Wait(0.8);
      bool closed = CollectTheEvent();
      for (const std::string dialog : {"level_up_dialog", "super_tournament_hub_dialog"}) {
        if (!player.Sees(dialog)) continue;
        for (const std::string button : {"/Panel/Body/Later", "/Panel/Close"}) {
          if (!player.CanTap(dialog + button)) continue;
          player.Tap(dialog + button);
          closed = true;
          break;
        }
      }
      if (!closed && player.CanChooseCards(1)) return;
    }
  }

  /// The task that the event is at, on the server and on the client; they must agree.
  void ExpectTaskIndex(int eventId, int index) {
    int stored = -1;
    const auto progress = server.Stored<LimitedTimeEventProgressListMessage>("EventProgress");
    for (const auto& record : progress->values) {
      if (record->eventId == eventId) stored = record->currentTaskId;
    }
    EXPECT_EQ(stored, index);
    const auto local =
        LimitedTimeEvents::LimitedTimeEventProgressDictionary::Instance()->GetEventProgressById(
            eventId);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->CurrentTaskIndex(), index);
  }

  int collects = 0;
  int collectsBeforeTheNextRound = 0;
};

TEST_F(WordsJourney, ChestsDropExactlyTheMissingLettersAndTheWordsPayOnce) {
  NeedAAndB();
  SetStoredBalance(Keys, 60);
  Boot();
  player.WaitFor(kWordsDialog, 10);  // the intro of a new event
  player.Wait(0.6);
  player.Tap("Main");
  player.WaitUntilGone(kWordsDialog);

  player.EnterRoom("Moonlit Garden");
  const int64_t coins = Balance(Coins);
  int64_t roundCoins = 0;
  // Until three chests have opened: the words are done by then, and a third chest finds nothing.
  for (int round = 0; round < 12 && ChestsOpened() < 3; ++round) {
    const int64_t before = Balance(Coins);
    const int collectsBefore = collects;
    CloseWhatTheRoundOpened();
    player.StartRound({.cards = 4});
    player.WaitForTheRace();
    player.PlayItOut();
    CollectTheRound();
    if (collects == collectsBefore) roundCoins += Balance(Coins) - before;
    Flush();
  }
  ASSERT_GE(ChestsOpened(), 3);
  EXPECT_EQ(collects, 1) << "the words are collected once";
  EXPECT_EQ(collectsBeforeTheNextRound, 1) << "the round's end waits for them";
  EXPECT_EQ(DroppedLetters(), (std::vector<std::string>{"A", "B"}))
      << "chests drop only what the words still need";
  const auto stored = StoredEvent(DropEventId());
  ASSERT_TRUE(stored);
  auto owned = stored->tasks.front()->payoutsOwned;
  std::ranges::sort(owned);
  EXPECT_EQ(owned, (std::vector<std::string>{"A", "A", "B"}));
  EXPECT_GT(Balance(Coins), coins + roundCoins);
  ExpectTaskIndex(DropEventId(), 1);
  ExpectServerAgrees();
  const int64_t paid = StoredBalance(Coins);

  Restart();
  player.Wait(2);
  player.Screenshot("words_after_restart");
  EXPECT_TRUE(player.SeesNo(kWordsDialog))
      << player.Read("words_of_the_week_dialog/Panel/Body/Body");
  EXPECT_EQ(StoredBalance(Coins), paid) << "the prize is paid once";
  EXPECT_EQ(Balance(Coins), paid);
  ExpectTaskIndex(DropEventId(), 1);
  ExpectServerAgrees();
}

TEST_F(WordsJourney, WellBeforeTheEndANewPlayerHearsOfTheWordsOnce) {
  OneRunEndingIn(5 * 3600);
  offerPromotion = true;
  Boot();
  EXPECT_EQ(WordsNoticesWithin(12), std::vector<std::string>{"tip"});
}

TEST_F(WordsJourney, InTheLastHalfHourTheIntroIsFollowedOnceByTheNoticeThatTheWordsEndSoon) {
  // Each notice is owed once: the intro, with how to play, and then the reminder of the last half
  // hour, without it; the promotion waits between them.
  OneRunEndingIn(1000);
  offerPromotion = true;
  Boot();
  EXPECT_EQ(WordsNoticesWithin(12), (std::vector<std::string>{"tip", "plain"}));
  Flush();
  const auto progress = server.Stored<LimitedTimeEventProgressListMessage>("EventProgress");
  std::vector<int> seenFlags;
  for (const auto& record : progress->values) {
    if (record->eventDialogSeenFlag & 1) seenFlags.push_back(record->eventDialogSeenFlag);
  }
  EXPECT_EQ(seenFlags, std::vector<int>{1 | 4}) << "the intro and the reminder, of one run";
  Restart();
  EXPECT_TRUE(WordsNoticesWithin(5).empty());
}

TEST_F(WordsJourney, WordsThatEndedWhileThePlayerWasAwaySayTheyAreGoneOnce) {
  OneRunEndingIn(120);
  Boot();
  player.WaitFor(kWordsDialog, 10);  // the intro
  player.Wait(0.6);
  player.Tap("words_of_the_week_dialog/Panel/Close");
  player.WaitUntilGone(kWordsDialog);
  Flush();

  const std::string gone = "These words are gone. New ones hide in the chests of the next event!";
  int told = 0;
  for (int start = 0; start < 2; ++start) {
    Restart(start == 0 ? 3600 : 60);
    for (double waited = 0; waited < 8; waited += 0.5) {
      player.Wait(0.5);
      if (!player.CanTap("words_of_the_week_dialog/Panel/Close")) continue;
      player.Wait(0.6);
      if (player.Read("words_of_the_week_dialog/Panel/Body/Body") == gone) {
        ++told;
        player.Screenshot("words_gone_after_restart");
      }
      player.Tap("words_of_the_week_dialog/Panel/Close");
      player.WaitUntilGone(kWordsDialog);
    }
    Flush();
  }
  EXPECT_EQ(told, 1) << "the words' end is told once, at the first start after it";
}

constexpr char kPuzzleDialog[] = "mystery_puzzle_dialog";

/// The garden puzzle alone: a new player meets it with five pieces of its first picture, and every
/// chest drops a piece.
class PuzzleJourney : public WordsJourney {
 protected:
  void OnePieceShort() {
    auto& rotation =
        static_cast<BingoEventListMessage&>(server.Game().Data().Model(Server::Events::kRotation));
    std::erase_if(rotation.values, [](const Ref<BingoEventMessage>& event) {
      return event->tableauImage != "puzzle_tableau_garden";
    });
    ASSERT_EQ(rotation.values.size(), 1u);
    const auto& event = rotation.values.front();
    event->eventMessage->minLevel = 1;
    event->eventMessage->startTime = 0;
    event->maxChestPayoutPerGame = -1;
    for (const auto& task : event->tasks) task->payerDropRate = task->nonPayerDropRate = 100;
    event->tasks.front()->payoutsOwned = {"1", "2", "3", "4", "5"};
  }

  /// The puzzle that a round brings, which its prize may already cover: collects the prize, sees
  /// the next picture come up, and closes the dialog.
  bool CollectTheEvent() override {
    if (!player.Sees(kPuzzleDialog) && !player.Sees("rewards_won_dialog")) return false;
    // The round's end waits for it, rather than offer the next cards beneath it.
    if (player.RoomState() == "Base Layer.LimitedTimeEvents") ++shownBeforeTheNextRound;
    player.WaitFor("rewards_won_dialog", 4);
    if (player.Sees("rewards_won_dialog")) {
      ++collects;
      player.Wait(0.8);
      player.Screenshot("mystery_puzzle_round_prize");
      player.Tap("Collect");
      player.WaitUntilGone("rewards_won_dialog");
      player.Wait(1);
      player.Screenshot("mystery_puzzle_round_next");
      nextSelected =
          player.Find("mystery_puzzle_dialog/Panel/Body/Tabs/Tab1")->GetComponent<Toggle>()->IsOn();
    }
    player.Tap("mystery_puzzle_dialog/Panel/Close");
    player.WaitUntilGone(kPuzzleDialog, 10);
    return true;
  }

  int shownBeforeTheNextRound = 0;
  bool nextSelected = false;
};

TEST_F(PuzzleJourney, TheLastPieceFromAChestFinishesThePictureWhosePrizeIsPaidOnce) {
  OnePieceShort();
  SetStoredBalance(Keys, 60);
  Boot();
  player.WaitFor("mystery_puzzle_event_dialog", 10);  // the intro of a new event
  player.Wait(0.6);
  player.Tap("Main");
  player.WaitUntilGone("mystery_puzzle_event_dialog");
  player.EnterRoom("Moonlit Garden");
  for (int round = 0; round < 12 && collects == 0; ++round) {
    CloseWhatTheRoundOpened();
    player.StartRound({.cards = 4});
    player.WaitForTheRace();
    player.PlayItOut();
    CollectTheRound();
    Flush();
  }
  ASSERT_EQ(collects, 1) << "the first picture's prize";
  EXPECT_EQ(shownBeforeTheNextRound, 1) << "the round's end waits for the puzzle";
  EXPECT_TRUE(nextSelected) << "the next picture comes up after the prize";
  const int eventId = DropEventId();
  const auto stored = StoredEvent(eventId);
  ASSERT_TRUE(stored);
  auto owned = stored->tasks.front()->payoutsOwned;
  std::ranges::sort(owned);
  EXPECT_EQ(owned, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  ExpectTaskIndex(eventId, 1);
  ExpectServerAgrees();
  const int64_t paid = StoredBalance(Coins);

  Restart();
  player.Wait(3);
  EXPECT_TRUE(player.SeesNo("rewards_won_dialog")) << "the prize is paid once";
  EXPECT_EQ(StoredBalance(Coins), paid);
  ExpectTaskIndex(eventId, 1);
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::BingoEvents

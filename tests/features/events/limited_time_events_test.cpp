#include <algorithm>
#include <set>

#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/random/chest_draws.h"
#include "core/time/time_utils.h"
#include "engine/runtime/random.h"
#include "features/economy/chests/mystery_chest_payout_reward.h"
#include "features/events/bingo_event.h"
#include "features/events/bingo_event_rewards.h"
#include "features/events/bingo_events_mystery_chest_payout_modifier.h"
#include "features/events/manager/bingo_limited_time_event_manager.h"
#include "features/events/presentation/limited_time_events_present_complete_view_action.h"
#include "features/events/words/words_of_the_week_dialog.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "game_data/app_constants.h"
#include "game_data/events/round_events.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/user/app_user_info.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "server/features/events.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/game/dialog_closes.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::BingoEvents {
namespace {

using namespace LimitedTimeEvents;
using enum LimitedTimeEventNoticeType;
using Core::CacheDataType;

constexpr int kWords = 1;  // templates of the server's rotation
constexpr int kPuzzle = 3;

int TemplateOf(int eventId) {
  return eventId / 10000;
}

/// The events' models and the game's manager, against the local server's rotation.
class LimitedTimeEventsTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    AppConstants::Instance()->InitGameContextModel(context, "AppConstants", CacheDataType::System,
                                                   false);
    AppUserInfo::Instance()->InitGameContextModel(context, "UserInfo", CacheDataType::User, false);
    LimitedTimeEventProgressDictionary::Instance()->InitGameContextModel(
        context, LimitedTimeEventProgressDictionary::kGameContextKey, CacheDataType::User, false);
    events = New<BingoEventList>();
    events->InitGameContextModel(context, BingoEventList::kGameContextKey, CacheDataType::User,
                                 false);
    LimitedTimeEventListFactory::SetEventsList(events);
  }

  void TearDown() override {
    LimitedTimeEventManagerLocator::SetManager(nullptr);
    LimitedTimeEventListFactory::SetEventsList(nullptr);
    if (events) events->Dispose();
    ClientTest::TearDown();
  }

  BingoEventMessage& Template(int id) {
    auto& rotation =
        *Cast<BingoEventListMessage>(&server.Game().Data().Model(Server::Events::kRotation));
    for (const auto& event : rotation.values) {
      if (event->eventMessage->eventId == id) return *event;
    }
    throw std::runtime_error("no such template");
  }

  /// Keeps only these templates, each open at every level and running once for a day that ends
  /// the given seconds from the server's now.
  void RunOnly(std::vector<std::pair<int, int64_t>> endsIn) {
    auto& rotation =
        *Cast<BingoEventListMessage>(&server.Game().Data().Model(Server::Events::kRotation));
    int64_t now = 0;
    server.WithPlayer([&](Server::Call& call) { now = call.Now(); });
    std::erase_if(rotation.values, [&](const Ref<BingoEventMessage>& event) {
      return std::ranges::none_of(
          endsIn, [&](const auto& wanted) { return wanted.first == event->eventMessage->eventId; });
    });
    for (const auto& [id, seconds] : endsIn) {
      auto& event = *Template(id).eventMessage;
      event.startTime = static_cast<int32_t>(now + seconds + 1 - 86400);
      event.endTime = 86400;
      event.minLevel = 1;
    }
  }

  /// The player has seen every intro, a while ago; `owned` payouts of the first task are found.
  void StartEvents(std::vector<std::string> owned = {}) {
    server.WithPlayer([&](Server::Call& call) {
      Server::Events::Rotate(call);
      for (const auto& record : call.Edit(Server::Events::kEventProgress).values)
        record->eventDialogSeenFlag |= 1;
      for (const auto& event : call.Edit(Server::Events::kEventList).values)
        event->tasks.front()->payoutsOwned = owned;
    });
  }

  Ref<BingoEventList> events;

  Ref<BingoLimitedTimeEventManager> Install() {
    auto manager = BingoLimitedTimeEventManager::Create(Core::ChangeEventControllerLocator::Get());
    LimitedTimeEventManagerLocator::SetManager(manager);
    return manager;
  }

  /// The running one of the template.
  Ref<ILimitedTimeEvent> Listed(int templateId) {
    for (const auto& event : events->Events()) {
      if (TemplateOf(event->EventId()) == templateId && !event->IsExpiredEvent()) return event;
    }
    return NullLimitedTimeEvent::Instance();
  }

  int StoredFlags(const ILimitedTimeEvent& event) {
    const auto stored = server.Stored<LimitedTimeEventProgressListMessage>("EventProgress");
    for (const auto& record : stored->values) {
      if (record->eventId == event.EventId()) return record->eventDialogSeenFlag;
    }
    return -1;
  }
};

TEST_F(LimitedTimeEventsTest, TheFirstStepWaitsAndThenMarksReachTheServerAsWholeBitSets) {
  RunOnly({{kWords, 7200}});
  StartClient();
  const auto manager = Install();
  const auto words = Listed(kWords);
  ASSERT_TRUE(IsValid(words));
  EXPECT_TRUE(manager->ShouldShowIntroDialog(words));
  EXPECT_FALSE(manager->CanParticipateInEvent(words));  // not until the intro is seen

  Testing::RunSeconds(0.5);
  EXPECT_TRUE(manager->ActiveEventsUserCanParticipateIn().empty());
  EXPECT_FALSE(manager->RefreshEvents(false));  // nothing sorted yet, nothing changed
  Testing::RunSeconds(0.5);                     // the first, forced step has run

  manager->OnEventIntroDialogSeen(words);
  EXPECT_EQ(manager->ActiveEventsUserCanParticipateIn(), std::vector{words});
  EXPECT_FALSE(manager->ShouldShowIntroDialog(words));
  // Seen just now: the main dialog waits for its cooldown.
  EXPECT_FALSE(manager->ShouldShowEventMainDialog(words));
  manager->OnEventExpiredDialogSeen(words);
  EXPECT_FALSE(manager->CanParticipateInEvent(words));
  EXPECT_FALSE(manager->IsEligibleForEvent(words));

  Flush();
  EXPECT_EQ(StoredFlags(*words), 9);  // 1 | 8, as one set
  RestartClient();
  EXPECT_EQ(SeenFlags(*Listed(kWords)), 9);
}

TEST_F(LimitedTimeEventsTest, AWordsDialogMadeWithoutItsEventShowsTheRunningOnesLetters) {
  RunOnly({{kWords, 7200}});
  auto& task = *Template(kWords).tasks.front();
  task.wordsOfWeekSentence = "AB\nA";
  task.payoutsNeeded = {"A", "B", "A"};
  StartEvents({"B"});
  StartClient();
  Install();
  Testing::RunSeconds(1);  // the first step sorts the events
  ASSERT_TRUE(IsValid(Listed(kWords)));

  // The tray's way in: no event given, the running words event is found on first use.
  const auto dialog = New<WordsOfTheWeekViewController>(nullptr, EventNoticeTypeMainDialog);
  const auto first = dialog->GetLettersForRow(0);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[1], "B");
  EXPECT_NE(first[0], "A");  // not found yet
  EXPECT_EQ(dialog->GetLettersForRow(1).size(), 1u);
  EXPECT_TRUE(dialog->GetLettersForRow(2).empty());
}

TEST_F(LimitedTimeEventsTest, ThreeChestsDropExactlyWhatTheTaskStillNeeds) {
  RunOnly({{kWords, 7200}, {kPuzzle, 7200}});
  auto& words = *Template(kWords).tasks.front();
  words.payoutsNeeded = {"A", "A", "B"};
  words.payerDropRate = words.nonPayerDropRate = 100;
  Template(kWords).maxChestPayoutPerGame = -1;
  auto& puzzle = Template(kPuzzle);
  puzzle.tasks.resize(1);
  puzzle.tasks.front()->payoutsNeeded = {"1", "2", "3", "4", "5", "6"};
  puzzle.tasks.front()->payerDropRate = puzzle.tasks.front()->nonPayerDropRate = 100;
  puzzle.maxChestPayoutPerGame = 2;
  StartEvents({"A"});
  StartClient();
  Install();
  Testing::RunSeconds(1);  // the manager's first step sorts the events

  BingoEventsMysteryChestPayoutModifier modifier(nullptr, 1);
  const Core::ChestDraws::RoundChests round{.roomId = 1, .ballTrain = {7, 21, 44}, .userId = 5};
  EXPECT_TRUE(modifier.ModifyPayoutsBeforeApply(0, {}, round, 0).empty());
  const auto first = modifier.ModifyPayoutsBeforeApply(3, {}, round, 0);
  std::multiset<std::string> letters;
  int pieces = 0;
  for (const auto& payout : first) {
    const auto drop = Cast<MysteryChest::MysteryChestPayoutRewardEvent>(payout);
    ASSERT_EQ(drop->PayoutsEarned().size(), 1u);
    if (TemplateOf(drop->EventId()) == kWords) letters.insert(drop->PayoutsEarned().front());
    if (TemplateOf(drop->EventId()) == kPuzzle) ++pieces;
  }
  EXPECT_EQ(letters, (std::multiset<std::string>{"A", "B"}));
  EXPECT_EQ(pieces, 2);  // the puzzle's cap for the round
  // The cap counts across the round's packages; the letters aren't owned until applied.
  for (const auto& payout : modifier.ModifyPayoutsBeforeApply(3, {}, round, 3)) {
    EXPECT_EQ(TemplateOf(Cast<MysteryChest::MysteryChestPayoutRewardEvent>(payout)->EventId()),
              kWords);
  }
}

// Each chest rolls for an event and picks what drops from its own seed for that event, which the
// server draws again: the roll is the first draw of a generator seeded by the chest and the event,
// the pick among what the task still needs its second. The same chests drop the same again.
TEST_F(LimitedTimeEventsTest, ChestsDropWhatTheirOwnSeedsDrawForTheEvent) {
  RunOnly({{kWords, 7200}});
  auto& words = *Template(kWords).tasks.front();
  words.payoutsNeeded = {"A", "B", "C", "D", "E", "F", "G", "H"};
  words.payerDropRate = words.nonPayerDropRate = 50;
  Template(kWords).maxChestPayoutPerGame = -1;
  StartEvents();
  StartClient();
  Install();
  Testing::RunSeconds(1);
  const int eventId = Listed(kWords)->EventId();

  const Core::ChestDraws::RoundChests round{.roomId = 2, .ballTrain = {3, 61, 18, 40}, .userId = 9};
  const auto drops = [&](int firstChest, int chests) {
    BingoEventsMysteryChestPayoutModifier modifier(nullptr, 1);
    std::vector<std::string> names;
    for (const auto& payout : modifier.ModifyPayoutsBeforeApply(chests, {}, round, firstChest))
      names.push_back(
          Cast<MysteryChest::MysteryChestPayoutRewardEvent>(payout)->PayoutsEarned()[0]);
    return names;
  };
  std::vector<std::string> candidates = words.payoutsNeeded;
  std::vector<std::string> expected;
  for (int chest = 2; chest < 10; ++chest) {
    Core::UniformlyDistributedSystemRandomProvider random(
        Core::ChestDraws::SeedOfEventDrop(round, chest, eventId));
    if (random.GetRandomIntegerInRange(0, 100) >= 50) continue;
    const int at = random.GetRandomIntegerInRange(0, static_cast<int>(candidates.size()));
    expected.push_back(candidates[at]);
    candidates.erase(candidates.begin() + at);
  }
  ASSERT_GT(expected.size(), 0u);
  ASSERT_LT(expected.size(), 8u) << "a rate of one in two";
  EXPECT_EQ(drops(2, 8), expected);
  Random::Seed(77);
  EXPECT_EQ(drops(2, 8), expected) << "whatever the engine's generator holds";
  EXPECT_NE(drops(3, 8), expected) << "other chests, other drops";
}

TEST_F(LimitedTimeEventsTest, ALetterWonJoinsItsTaskAndTheRecentListAndMergesOnlyWithItsKind) {
  RunOnly({{kWords, 7200}, {kPuzzle, 7200}});
  Template(kWords).tasks.front()->payoutsNeeded = {"A", "A", "B"};
  StartEvents();
  StartClient();
  Install();
  Testing::RunSeconds(1);
  const auto words = Listed(kWords);
  const auto puzzle = Listed(kPuzzle);
  ASSERT_TRUE(IsValid(words));
  ASSERT_TRUE(IsValid(puzzle));
  EXPECT_TRUE(Is<NullLimitedTimeEventTask>(words->GetTaskAtIndex(-1)));
  EXPECT_TRUE(Is<NullLimitedTimeEventTask>(words->GetTaskAtIndex(words->GetTaskCount())));
  BingoEventRecentRewardsRegistry::Init();

  const auto letterB = MakePayoutReward({words->EventId(), 0, "B"});
  ASSERT_TRUE(Is<WordsOfTheWeekReward>(letterB));
  EXPECT_TRUE(Is<MysteryPuzzleReward>(MakePayoutReward({puzzle->EventId(), 0, "1"})));
  const auto letters = letterB->Add(MakePayoutReward({words->EventId(), 0, "A"}));
  ASSERT_TRUE(letters);
  EXPECT_EQ(letters->Count(), 2);
  EXPECT_EQ(letters->DisplayText(), "BA");
  EXPECT_FALSE(letterB->Add(MakePayoutReward({puzzle->EventId(), 0, "1"})));
  EXPECT_FALSE(letterB->Add(New<WordsOfTheWeekReward>(BingoEventPayout(words->EventId(), 1, "C"))));
  // Its icons are its kind's large one, a sum's too, until another is set; it plays nothing.
  EXPECT_EQ(letters->DisplaySpriteName(), "icon_wotw.png");
  EXPECT_EQ(MakePayoutReward({puzzle->EventId(), 0, "1"})->DisplayInteractiveSpriteName(),
            "icon_puzzles.png");
  EXPECT_EQ(letterB->InteractiveSoundName(), "");
  letterB->SetDisplaySpriteNameLarge("letter_b.png");
  EXPECT_EQ(letterB->DisplaySpriteName(), "letter_b.png");

  const auto task = Cast<BingoEventTask>(words->GetTaskAtIndex(0));
  letters->Apply();
  EXPECT_EQ(task->PayoutsOwned(), (std::vector<std::string>{"B", "A"}));
  EXPECT_FALSE(task->CanCompleteTask());
  // The goal counts names and doesn't match them: a third letter of any kind completes it.
  New<WordsOfTheWeekReward>(BingoEventPayout(words->EventId(), 0, "C"))->Apply();
  EXPECT_TRUE(task->CanCompleteTask());
  // A letter of an event that isn't running, or of a task it lacks, is dropped.
  New<WordsOfTheWeekReward>(BingoEventPayout(words->EventId() + 1, 0, "D"))->Apply();
  New<WordsOfTheWeekReward>(BingoEventPayout(words->EventId(), 5, "E"))->Apply();
  EXPECT_EQ(task->PayoutsOwned().size(), 3u);

  EXPECT_TRUE(BingoEventRecentRewardsRegistry::HasRecentlyRewardedPayouts(words->EventId()));
  EXPECT_FALSE(BingoEventRecentRewardsRegistry::HasRecentlyRewardedPayouts(puzzle->EventId()));
  const auto recent = BingoEventRecentRewardsRegistry::GetRecentlyRewardedPayouts(0);
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0].payoutRewards, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(recent[1].payoutRewards, (std::vector<std::string>{"C"}));
  BingoEventRecentRewardsRegistry::ClearRecentlyRewardedPayouts();
  EXPECT_TRUE(BingoEventRecentRewardsRegistry::GetRecentlyRewardedPayouts(0).empty());
  BingoEventRecentRewardsRegistry::CleanUp();
}

TEST_F(LimitedTimeEventsTest, AFinishedTaskIsPaidOnceAndItsEndIsAnnouncedOnce) {
  RunOnly({{kWords, 3}});
  Template(kWords).tasks.front()->payoutsNeeded = {"A"};
  StartEvents({"A"});
  StartClient();
  const auto manager = Install();
  const auto words = Listed(kWords);
  EXPECT_TRUE(manager->CanCompleteEvent(words));  // one task, its goal met
  EXPECT_FALSE(manager->ShouldShowEventMainDialog(words));

  manager->HandleTaskCompletedInEvent(words);
  manager->HandleTaskCompletedInEvent(words);  // nothing is left to finish
  EXPECT_EQ(words->GetEventProgress()->CurrentTaskIndex(), 1);
  Flush();
  const auto stored = server.Stored<LimitedTimeEventProgressListMessage>("EventProgress");
  const auto record = std::ranges::find_if(
      stored->values, [&](const auto& progress) { return progress->eventId == words->EventId(); });
  ASSERT_NE(record, stored->values.end());
  EXPECT_EQ((*record)->currentTaskId, 1);

  int ends = 0;
  const auto counted = BingoLimitedTimeEventManager::OnLimitedTimeEventEnded().Subscribe(
      Closure([&ends](int) { ++ends; }));
  Testing::RunSeconds(6);  // past its end, through several steps
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(words->IsExpiredEvent());
}

// A sign-in that moved the device to another account replaces the manager once per switch: the
// old one goes with its loop, and the new one, whose first step is a forced one 0.8 s on, announces
// the ends afresh.
TEST_F(LimitedTimeEventsTest, AnAccountSwitchReplacesTheManagerWhoseSuccessorAnnouncesEndsAfresh) {
  RunOnly({{kWords, 3}});
  StartEvents();
  StartClient();
  auto manager = Install();
  int ends = 0;
  const auto counted = BingoLimitedTimeEventManager::OnLimitedTimeEventEnded().Subscribe(
      Closure([&ends](int) { ++ends; }));
  Testing::RunSeconds(6);
  ASSERT_EQ(ends, 1);

  for (int switchNumber = 1; switchNumber <= 2; ++switchNumber) {
    Core::SocialSignOn::SocialSignOnManager::OnDidChangeUserFromSocialSignIn().Invoke();
    auto next = As<BingoLimitedTimeEventManager>(LimitedTimeEventManagerLocator::GetManager());
    ASSERT_TRUE(next) << "switch " << switchNumber;
    EXPECT_NE(next, manager) << "switch " << switchNumber;
    EXPECT_TRUE(Testing::GoesWhenLetGo(manager)) << "switch " << switchNumber;
    Testing::RunSeconds(0.5);
    EXPECT_EQ(ends, switchNumber) << "nothing before the first step, switch " << switchNumber;
    Testing::RunSeconds(2);
    EXPECT_EQ(ends, switchNumber + 1) << "switch " << switchNumber;
    manager = next;
  }
}

// A manager let go without its disposal goes with its last holder, whether its loop is still
// waiting for its first step or has stepped already: the loop holds it only weakly, through its
// waits too, where it had held itself alive, and stepping, for good.
TEST_F(LimitedTimeEventsTest, AManagerLetGoWithoutItsDisposalGoesWithItsLastHolder) {
  RunOnly({{kWords, 7200}});
  StartEvents();
  StartClient();
  int changes = 0;
  const auto counted = BingoLimitedTimeEventManager::OnLimitedTimeEventsChanged().Subscribe(
      Closure([&changes] { ++changes; }));
  auto waiting = BingoLimitedTimeEventManager::Create(Core::ChangeEventControllerLocator::Get());
  EXPECT_TRUE(Testing::GoesWhenLetGo(waiting)) << "before its first step";
  auto stepped = BingoLimitedTimeEventManager::Create(Core::ChangeEventControllerLocator::Get());
  Testing::RunSeconds(1);
  ASSERT_EQ(changes, 1) << "its first, forced step";
  EXPECT_TRUE(Testing::GoesWhenLetGo(stepped)) << "between two steps";
}

// A listener of the manager's signals that throws is logged, and the others still hear: the
// dialog whose seen mark raised the signal goes on, rather than stay up with its button throwing,
// and every dialog that waits for an event's end hears of it, once.
TEST_F(LimitedTimeEventsTest, AListenerThatThrowsLeavesTheOthersHearingAndTheCallerGoingOn) {
  Testing::ExpectLoggedError("a listener that fails");
  RunOnly({{kWords, 3}});
  StartEvents();
  StartClient();
  const auto manager = Install();
  const auto words = Listed(kWords);
  const auto failingChanged = BingoLimitedTimeEventManager::OnLimitedTimeEventsChanged().Subscribe(
      Closure([] { throw std::runtime_error("a listener that fails"); }));
  const auto failingEnded = BingoLimitedTimeEventManager::OnLimitedTimeEventEnded().Subscribe(
      Closure([](int) { throw std::runtime_error("a listener that fails"); }));
  int changes = 0;
  const auto countedChanges = BingoLimitedTimeEventManager::OnLimitedTimeEventsChanged().Subscribe(
      Closure([&changes] { ++changes; }));
  int ends = 0;
  const auto countedEnds = BingoLimitedTimeEventManager::OnLimitedTimeEventEnded().Subscribe(
      Closure([&ends](int) { ++ends; }));

  EXPECT_NO_THROW(manager->OnEventIntroDialogSeen(words));
  EXPECT_EQ(changes, 1);
  Testing::RunSeconds(6);  // past its end, through several steps
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Testing::CountLogged("a step of the limited-time events"), 0)
      << "no step fails for a listener";
}

TEST_F(LimitedTimeEventsTest, ARoundHoldsTheStepsAndANewListIsSortedWhenItEnds) {
  RunOnly({{kWords, 7200}});
  StartEvents();
  StartClient();
  const auto manager = Install();
  int changes = 0;
  const auto counted = BingoLimitedTimeEventManager::OnLimitedTimeEventsChanged().Subscribe(
      Closure([&changes] { ++changes; }));

  Tarnix::Events::EventManager::Broadcast(Events::LimitedTimeEventsSuppressStartEvent{});
  EXPECT_TRUE(manager->IsSuppressingRefresh());
  Testing::RunSeconds(2);                                // steps come and go unheard
  manager->RefreshEventsAndNoticeOnGameContextUpdate();  // a new list meanwhile
  EXPECT_TRUE(manager->ActiveEventsUserCanParticipateIn().empty());
  EXPECT_EQ(changes, 0);

  Tarnix::Events::EventManager::Broadcast(Events::LimitedTimeEventsSuppressEndEvent{});
  EXPECT_FALSE(manager->IsSuppressingRefresh());
  EXPECT_EQ(manager->ActiveEventsUserCanParticipateIn(), std::vector{Listed(kWords)});
  EXPECT_EQ(changes, 1);  // at once, not at the next step
  Testing::RunSeconds(2);
  EXPECT_EQ(changes, 1);  // nothing changed since

  // A round without a new list: the held steps aren't made up when it ends.
  Tarnix::Events::EventManager::Broadcast(Events::LimitedTimeEventsSuppressStartEvent{});
  Tarnix::Events::EventManager::Broadcast(Events::LimitedTimeEventsSuppressEndEvent{});
  EXPECT_EQ(changes, 1);
}

TEST_F(LimitedTimeEventsTest, OnlyAStartedEventOwesItsEndNoticeAndOnlyUntilItIsSeen) {
  RunOnly({{kWords, 3}, {kPuzzle, 3}});
  StartEvents();
  server.WithPlayer([&](Server::Call& call) {
    for (const auto& record : call.Edit(Server::Events::kEventProgress).values) {
      if (TemplateOf(record->eventId) == kPuzzle) record->eventDialogSeenFlag = 0;
    }
  });
  StartClient();
  const auto manager = Install();
  const auto words = Listed(kWords);
  const auto puzzle = Listed(kPuzzle);
  ASSERT_TRUE(IsValid(words) && IsValid(puzzle));
  EXPECT_FALSE(IsValid(manager->EventToShowExpiredDialogFor()));  // both still run

  Testing::RunSeconds(6);  // past both ends
  ASSERT_TRUE(words->IsExpiredEvent() && puzzle->IsExpiredEvent());
  EXPECT_EQ(manager->EventToShowExpiredDialogFor(), words);  // the puzzle's intro never showed
  EXPECT_TRUE(manager->CanShowEventIcon(words));
  manager->OnEventExpiredDialogSeen(words);
  EXPECT_FALSE(IsValid(manager->EventToShowExpiredDialogFor()));
  EXPECT_FALSE(manager->CanShowEventIcon(words));
  EXPECT_TRUE(manager->GetActiveEvents().empty());
}

// A notice whose kind has no dialog, here a global event's main dialog, opens nothing; the loop
// that offers it on every step waits for no close. Telling of one would let the round's end, which
// waits for the dialog that it showed, go on while that dialog is still up.
TEST_F(LimitedTimeEventsTest, ANoticeWithoutADialogTellsOfACloseOnlyToWhoeverAskedForItAtOnce) {
  constexpr int kGlobal = 5;
  RunOnly({{kGlobal, 7200}});
  StartClient();
  const auto manager = Install();
  const auto global = Listed(kGlobal);
  ASSERT_TRUE(IsValid(global) && global->IsGlobalEvent());
  ASSERT_TRUE(manager->ShouldShowEventMainDialog(global));
  const auto closes = New<Testing::DialogCloses>();
  closes->AttachToEvents();

  Testing::RunSeconds(3);  // its main dialog is offered at every step
  EXPECT_EQ(closes->heard, 0);
  BingoLimitedTimeEventManager::PresentDialogForEvent(global, EventNoticeTypeMainDialog,
                                                      UI::ViewPresentation::Immediate);
  EXPECT_EQ(closes->heard, 1) << "asked for at once: whoever asked waits for it";
  closes->DetachFromEvents();
}

class InARoom final : public NullApplicationController {
 public:
  bool IsInRoom() const override { return true; }
};

/// Fails every push that it hears of while it is held.
class FailingListener final : public UI::PresentViewAction,
                              public UI::IOtherPresentationEventSubscriber {
 public:
  FailingListener() : PresentViewAction(Closure([] {})) {}
  void OnWillPushOtherAction(UI::IViewPresentationManager&, UI::IPresentationAction&,
                             UI::ViewPresentation) override {
    throw Error("a listener's fault");
  }
  void OnDidRemoveOtherAction(UI::IViewPresentationManager&, UI::IPresentationAction&,
                              UI::ViewPresentation) override {}
};

// The notices that fall due in a room are held for the lobby while they are pushed. A listener
// that fails as it hears of one of those pushes is logged and the push is made, and the holding
// ends all the same: every later dialog would be held with them.
// A step that fails, here through a listener to the changed list, is logged and the steps go on,
// where the failure ended the routine that makes them: no event ended or began, and no notice
// came, until the next start.
TEST_F(LimitedTimeEventsTest, AStepThatFailsLeavesTheLaterStepsComing) {
  RunOnly({{kWords, 2}});
  StartEvents();
  StartClient();
  Tarnix::Testing::ExpectLoggedError("The listener failed");
  const auto manager = Install();
  int heard = 0;
  const auto failing =
      BingoLimitedTimeEventManager::OnLimitedTimeEventsChanged().Subscribe(Closure([&heard] {
        if (++heard == 1) throw Error("The listener failed");
      }));
  Testing::RunSeconds(1);  // the first, forced step sorts the events, and its listener fails
  EXPECT_EQ(heard, 1);
  Testing::RunSeconds(4);  // past its end
  EXPECT_EQ(heard, 2);
  EXPECT_TRUE(manager->ActiveEventsUserCanParticipateIn().empty());
}

TEST_F(LimitedTimeEventsTest, ANoticeThatFailsInARoomLeavesTheLaterDialogsFree) {
  RunOnly({{kWords, 3600}});
  StartEvents();
  server.WithPlayer([&](Server::Call& call) {
    for (const auto& record : call.Edit(Server::Events::kEventProgress).values)
      record->eventDialogSeenFlag = 0;  // its introduction is owed
  });
  StartClient();
  const auto manager = Install();
  const auto queue = UI::ViewPresentationManager::Instance();
  queue->Initialize();
  const auto failing = New<FailingListener>();
  queue->Push(failing, UI::ViewPresentation::Background);
  ApplicationControllerLocator::Set(New<InARoom>());
  Tarnix::Testing::ExpectLoggedError("a listener's fault");
  manager->RefreshEventsAndNoticePeriodically(true);
  ApplicationControllerLocator::Set(nullptr);
  queue->Remove(failing);

  queue->Push(New<UI::PresentViewAction>(Closure([] {})), UI::ViewPresentation::Background);
  EXPECT_TRUE(queue->HasViewsToShow()) << "a dialog pushed in the lobby is held";
  queue->Reset();
}

TEST(LimitedTimeEventModel, TimesCountThroughTheEndOnTheClockIn32Bits) {
  struct Case {
    int start, end, threshold;  // seconds from now
    bool upcoming, active, expired, almostExpired;
  };
  for (const auto& [start, end, threshold, upcoming, active, expired, almost] : std::vector<Case>{
           {0, 100, 0, false, true, false, false},     // starting now is running
           {-100, 0, 50, false, true, false, false},   // ending now is running, not almost over
           {-100, -1, 50, false, false, true, false},  // over
           {1, 100, 0, true, false, false, false},     // not yet
           {-100, 30, 50, false, true, false, true},   // inside its last 50 s
           {-100, 30, 0, false, true, false, false},   // no threshold, never almost over
       }) {
    auto message = New<LimitedTimeEventMessage>();
    const int32_t now = Core::TimeUtils::Now32();
    message->eventId = 4;
    message->startTime = now + start;
    message->endTime = now + end;
    message->almostExpiredThreshold = threshold;
    const LimitedTimeEvent event(message);
    EXPECT_EQ(event.IsUpcomingEvent(), upcoming) << start << ".." << end;
    EXPECT_EQ(event.IsActiveEvent(), active) << start << ".." << end;
    EXPECT_EQ(event.IsExpiredEvent(), expired) << start << ".." << end;
    EXPECT_EQ(event.IsAlmostExpiredEvent(), almost) << start << ".." << end;
  }
  EXPECT_FALSE(LimitedTimeEvent(New<LimitedTimeEventMessage>()).IsGlobalEvent());
  EXPECT_EQ(GetRemainingTime(NullLimitedTimeEvent::Instance()), 0);

  // A correction that carries the clock past 2038 finds today's event over, where the clock cut to
  // its low bits read as today and kept it running.
  auto today = New<LimitedTimeEventMessage>();
  today->startTime = Core::TimeUtils::Now32() - 100;
  today->endTime = Core::TimeUtils::Now32() + 100;
  Core::TimeUtils::SetTimeSkew(int64_t{1} << 32);
  const LimitedTimeEvent spoiled(today);
  EXPECT_TRUE(spoiled.IsExpiredEvent());
  EXPECT_FALSE(spoiled.IsActiveEvent());
  Core::TimeUtils::SetTimeSkew(0);
  EXPECT_FALSE(IsValid(NullLimitedTimeEvent::Instance()->GetTaskAtIndex(0)));
}

/// A dialog controller class for the action's uniqueness.
class NoticeController final : public Object {
 public:
  void Show() { ++shown; }
  int shown = 0;
};
class OtherController final : public Object {
 public:
  void Show() {}
};

class EventDialogActionTest : public Testing::EngineTest {
 protected:
  using Action = LimitedTimeEventsPresentCompleteViewAction<NoticeController>;

  void SetUp() override {
    queue = UI::ViewPresentationManager::Instance();
    queue->PauseBackgroundViewPresentation();  // they wait
  }

  Ref<Action> Push(int eventId, bool dropOnEnd) {
    const auto controller = New<NoticeController>();
    controllers.push_back(controller);
    auto action = New<Action>(Bind(controller, &NoticeController::Show), eventId, dropOnEnd);
    queue->Push(action, UI::ViewPresentation::Background);
    return action;
  }
  bool Waits(const Ref<UI::IPresentationAction>& action) {
    return queue->Find(action, UI::ViewPresentation::Background) == action;
  }

  Ref<UI::ViewPresentationManager> queue;
  std::vector<Ref<NoticeController>> controllers;
};

TEST_F(EventDialogActionTest, OneOfAKindWaitsAndLeavesWhenItsEventEndsOrARoundBegins) {
  const auto intro = Push(7, true);
  const auto refused = Push(8, true);  // another event, same kind of dialog
  EXPECT_TRUE(Waits(intro));
  EXPECT_FALSE(queue->Find(refused, UI::ViewPresentation::Background) == refused);
  const auto other = New<LimitedTimeEventsPresentCompleteViewAction<OtherController>>(
      Bind(New<OtherController>(), &OtherController::Show), 7, false);
  queue->Push(other, UI::ViewPresentation::Background);
  EXPECT_TRUE(Waits(other));  // another kind waits beside it

  BingoLimitedTimeEventManager::OnLimitedTimeEventEnded().Invoke(8);
  EXPECT_TRUE(Waits(intro));
  BingoLimitedTimeEventManager::OnLimitedTimeEventEnded().Invoke(7);
  EXPECT_FALSE(Waits(intro));
  EXPECT_TRUE(Waits(other));  // built to stay when its event ends

  const auto again = Push(7, false);  // the kind is free again
  EXPECT_TRUE(Waits(again));
  Tarnix::Events::EventManager::Broadcast(Events::BingoGameBeginEvent(1));
  EXPECT_FALSE(Waits(again));
  EXPECT_FALSE(Waits(other));
  EXPECT_EQ(controllers[0]->shown + controllers[2]->shown, 0);
}

TEST_F(EventDialogActionTest, OneForgottenByAResetQueueLeavesTheNextOfItsKindAlone) {
  Push(7, true);
  queue->Reset();  // torn down without a word to what it held
  queue->Initialize();

  const auto controller = New<NoticeController>();
  const auto shown = New<Action>(Bind(controller, &NoticeController::Show), 9, true);
  queue->Push(shown, UI::ViewPresentation::Immediate);
  ASSERT_EQ(controller->shown, 1);

  Tarnix::Events::EventManager::Broadcast(Events::BingoGameBeginEvent(1));
  BingoLimitedTimeEventManager::OnLimitedTimeEventEnded().Invoke(7);
  EXPECT_EQ(queue->Find(shown, UI::ViewPresentation::Immediate), shown);
  queue->Remove(shown);
}

}  // namespace
}  // namespace Tarnix::Game::BingoEvents
